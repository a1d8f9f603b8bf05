/*
 * Checks how SDL events, posted messages, timers and termination signals come out of the
 * Win32-style message queue. The tests make a window through the fixture, push events carrying its
 * SDL window id or post messages directly, and then take the results with Take or PeekMessageW.
 * SDL events join the queue when it is looked at, so where a test places its looks decides the
 * order it sees. Keyboard state and the text of a key follow the messages taken, not the events
 * pushed. The fake clock and the failure switch live outside the fixture, so a test that sets one
 * also resets it.
 */
#include "WindowFixture.h"

#include "Platform/Win32/Sync.h"

#include "Platform/Win32/WindowSystem.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using gvtest::WindowFixture;
using win32::LPARAM;
using win32::UINT;
using win32::WPARAM;

// These masks are combined with the expected lParam as they are, so they must already sit at their
// final bit positions, unlike the scan code, which Scan shifts into place.
constexpr LPARAM kRepeat = win32::KF_REPEAT_BIT;
constexpr LPARAM kUp = win32::KF_UP_BIT;
constexpr LPARAM kAlt = win32::KF_ALTDOWN_BIT;
constexpr LPARAM kExtended = win32::KF_EXTENDED_BIT;

// The messages carry SDL's own scancode number in the high word and the repeat count in the low
// word. SDL_SCANCODE_A is 4, so a first press of A gives 0x00040001.
LPARAM Scan(SDL_Scancode code) { return static_cast<LPARAM>(code) << 16; }

TEST_F(WindowFixture, KeyEventsBecomeKeyMessages) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    struct Row {
        const char* name;
        bool down;
        SDL_Scancode code;
        SDL_Keycode sym;
        Uint16 mod;
        bool repeat;
        UINT message;
        WPARAM key;
        LPARAM lParam;
    };
    // The virtual key comes from the key symbol and the lParam from the scancode, as the Q
    // position with the symbol 'a' shows. A release has the repeat bit set along with the up bit,
    // because the key was down before. Releasing Alt is still a system message with the Alt bit,
    // although the modifiers are already 0. Control with Alt, which is how AltGr arrives, must
    // stay an ordinary key or its characters could not be typed. F10 is a system key without the
    // Alt bit.
    const Row rows[] = {
        {"letter", true, SDL_SCANCODE_A, SDLK_a, 0, false, win32::WM_KEYDOWN, 'A', 1 | Scan(SDL_SCANCODE_A)},
        {"letter from the layout", true, SDL_SCANCODE_Q, SDLK_a, 0, false, win32::WM_KEYDOWN, 'A', 1 | Scan(SDL_SCANCODE_Q)},
        {"repeat", true, SDL_SCANCODE_A, SDLK_a, 0, true, win32::WM_KEYDOWN, 'A', 1 | Scan(SDL_SCANCODE_A) | kRepeat},
        {"release", false, SDL_SCANCODE_A, SDLK_a, 0, false, win32::WM_KEYUP, 'A', 1 | Scan(SDL_SCANCODE_A) | kRepeat | kUp},
        {"digit", true, SDL_SCANCODE_7, SDLK_7, 0, false, win32::WM_KEYDOWN, '7', 1 | Scan(SDL_SCANCODE_7)},
        {"enter", true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, false, win32::WM_KEYDOWN, win32::VK_RETURN,
         1 | Scan(SDL_SCANCODE_RETURN)},
        {"keypad enter", true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, false, win32::WM_KEYDOWN, win32::VK_RETURN,
         1 | Scan(SDL_SCANCODE_KP_ENTER) | kExtended},
        {"left shift is VK_SHIFT", true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false, win32::WM_KEYDOWN,
         win32::VK_SHIFT, 1 | Scan(SDL_SCANCODE_LSHIFT)},
        {"right control is VK_CONTROL, extended", true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, false,
         win32::WM_KEYDOWN, win32::VK_CONTROL, 1 | Scan(SDL_SCANCODE_RCTRL) | kExtended},
        {"alt is VK_MENU, system", true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, false, win32::WM_SYSKEYDOWN,
         win32::VK_MENU, 1 | Scan(SDL_SCANCODE_LALT) | kAlt},
        {"alt+enter", true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false, win32::WM_SYSKEYDOWN, win32::VK_RETURN,
         1 | Scan(SDL_SCANCODE_RETURN) | kAlt},
        {"alt released", false, SDL_SCANCODE_LALT, SDLK_LALT, 0, false, win32::WM_SYSKEYUP, win32::VK_MENU,
         1 | Scan(SDL_SCANCODE_LALT) | kAlt | kRepeat | kUp},
        {"control+alt is not system", true, SDL_SCANCODE_E, SDLK_e, KMOD_LALT | KMOD_LCTRL, false, win32::WM_KEYDOWN,
         'E', 1 | Scan(SDL_SCANCODE_E)},
        {"F10 is system", true, SDL_SCANCODE_F10, SDLK_F10, 0, false, win32::WM_SYSKEYDOWN, win32::VK_F10,
         1 | Scan(SDL_SCANCODE_F10)},
        {"arrow", true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false, win32::WM_KEYDOWN, win32::VK_LEFT,
         1 | Scan(SDL_SCANCODE_LEFT) | kExtended},
        {"keypad digit with num lock", true, SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, false, win32::WM_KEYDOWN,
         win32::VK_NUMPAD0 + 5, 1 | Scan(SDL_SCANCODE_KP_5)},
        {"semicolon", true, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, false, win32::WM_KEYDOWN, win32::VK_OEM_1,
         1 | Scan(SDL_SCANCODE_SEMICOLON)},
    };
    for (const Row& row : rows) {
        PushKey(row.down, row.code, row.sym, row.mod, row.repeat);
        const std::vector<win32::MSG> messages = Take();
        // Exactly one message per event: an extra character message or a leftover of the previous
        // row would fail here, before the first element is read.
        ASSERT_EQ(messages.size(), 1u) << row.name;
        EXPECT_EQ(messages[0].hwnd, mWindow) << row.name;
        EXPECT_EQ(messages[0].message, row.message) << row.name;
        EXPECT_EQ(messages[0].wParam, row.key) << row.name;
        EXPECT_EQ(messages[0].lParam, row.lParam) << row.name;
    }
    // A key without a virtual key, and a key for no window, give nothing.
    PushKey(true, SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE);
    EXPECT_TRUE(Take().empty());
    SDL_Event stray{};
    stray.type = SDL_KEYDOWN;
    // An id far above the window's own, so that no window answers to it.
    stray.key.windowID = mWindowId + 1000;
    stray.key.state = SDL_PRESSED;
    stray.key.keysym.scancode = SDL_SCANCODE_A;
    stray.key.keysym.sym = SDLK_a;
    Push(stray);
    EXPECT_TRUE(Take().empty()) << "a key for a window that does not exist";
    // The same key for the window still arrives: the stray one was dropped, not the queue stuck.
    PushKey(true, SDL_SCANCODE_A, SDLK_a);
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(WindowFixture, MouseEventsBecomeMouseMessages) {
    ASSERT_NE(MakeWindow(L"", 0x82CA0000u, 100, 50, 320, 200), nullptr);
    struct Row {
        const char* name;
        bool down;
        Uint8 button;
        Uint8 clicks;
        UINT message;
        WPARAM wParam;
    };
    // The wParam tells which buttons are down after the event, so a left press carries MK_LBUTTON
    // and its release 0. Even click counts give a double click and odd ones a plain press. The
    // left button is released before the right one starts, otherwise the right press would carry
    // both flags. For the extra button the high word names the button, and it stays 1 on release
    // while the low word drops to 0.
    const Row rows[] = {
        {"left press", true, SDL_BUTTON_LEFT, 1, win32::WM_LBUTTONDOWN, win32::MK_LBUTTON},
        {"left release", false, SDL_BUTTON_LEFT, 1, win32::WM_LBUTTONUP, 0},
        {"second press is a double click", true, SDL_BUTTON_LEFT, 2, win32::WM_LBUTTONDBLCLK, win32::MK_LBUTTON},
        {"release after it", false, SDL_BUTTON_LEFT, 2, win32::WM_LBUTTONUP, 0},
        {"third press is a press again", true, SDL_BUTTON_LEFT, 3, win32::WM_LBUTTONDOWN, win32::MK_LBUTTON},
        {"fourth is a double click", true, SDL_BUTTON_LEFT, 4, win32::WM_LBUTTONDBLCLK, win32::MK_LBUTTON},
        {"left release again", false, SDL_BUTTON_LEFT, 1, win32::WM_LBUTTONUP, 0},
        {"right press", true, SDL_BUTTON_RIGHT, 1, win32::WM_RBUTTONDOWN, win32::MK_RBUTTON},
        {"right double", true, SDL_BUTTON_RIGHT, 2, win32::WM_RBUTTONDBLCLK, win32::MK_RBUTTON},
        {"right release", false, SDL_BUTTON_RIGHT, 1, win32::WM_RBUTTONUP, 0},
        {"middle is its own message", true, SDL_BUTTON_MIDDLE, 1, win32::WM_MBUTTONDOWN, win32::MK_MBUTTON},
        {"middle release", false, SDL_BUTTON_MIDDLE, 1, win32::WM_MBUTTONUP, 0},
        {"extra button", true, SDL_BUTTON_X1, 1, win32::WM_XBUTTONDOWN, win32::MAKEWPARAM(win32::MK_XBUTTON1, 1)},
        {"extra release", false, SDL_BUTTON_X1, 1, win32::WM_XBUTTONUP, win32::MAKEWPARAM(0, 1)},
    };
    for (const Row& row : rows) {
        PushButton(row.down, row.button, 12, 34, row.clicks);
        const std::vector<win32::MSG> messages = Take();
        ASSERT_EQ(messages.size(), 1u) << row.name;
        EXPECT_EQ(messages[0].message, row.message) << row.name;
        EXPECT_EQ(messages[0].wParam, row.wParam) << row.name;
        EXPECT_EQ(messages[0].lParam, win32::MAKELPARAM(12, 34)) << row.name;
    }

    // Moves in client coordinates; moves outside the client area are dropped, but a release
    // there is delivered (with negative coordinates kept signed).
    PushMotion(319, 199);
    PushMotion(320, 10);
    PushMotion(-1, 10);
    PushButton(false, SDL_BUTTON_LEFT, -5, 250);
    // Four events went in and two come out. The client area is 320 by 200, so (319, 199) is its
    // last pixel, while x = 320 and x = -1 each lie one pixel outside.
    const std::vector<win32::MSG> messages = Take();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, win32::WM_MOUSEMOVE);
    EXPECT_EQ(messages[0].lParam, win32::MAKELPARAM(319, 199));
    EXPECT_EQ(messages[1].message, win32::WM_LBUTTONUP);
    // The coordinate is stored in 16 bits, -5 as 0xFFFB, and has to be read back with its sign.
    // Read as unsigned, it would be 65531.
    EXPECT_EQ(win32::GET_X_LPARAM(messages[1].lParam), -5);
    EXPECT_EQ(win32::GET_Y_LPARAM(messages[1].lParam), 250);
}

TEST_F(WindowFixture, TouchesArriveAsTheLeftButton) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = mWindowId;
    // SDL marks the mouse events it makes out of touches with this id. They must be translated
    // like those of a real mouse and not filtered out.
    motion.motion.which = SDL_TOUCH_MOUSEID;
    motion.motion.x = 20;
    motion.motion.y = 30;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = mWindowId;
    press.button.which = SDL_TOUCH_MOUSEID;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    press.button.x = 20;
    press.button.y = 30;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    Push(motion);
    Push(press);
    // This move comes after the press, so it may not be merged with the move before it. The
    // expected list has one move on each side of the press.
    motion.motion.x = 25;
    Push(motion);
    release.button.x = 25;
    Push(release);
    const std::vector<win32::MSG> messages = Take();
    const std::vector<std::pair<UINT, LPARAM>> expected = {
        {win32::WM_MOUSEMOVE, win32::MAKELPARAM(20, 30)},
        {win32::WM_LBUTTONDOWN, win32::MAKELPARAM(20, 30)},
        {win32::WM_MOUSEMOVE, win32::MAKELPARAM(25, 30)},
        {win32::WM_LBUTTONUP, win32::MAKELPARAM(25, 30)},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i].first) << i;
        EXPECT_EQ(messages[i].lParam, expected[i].second) << i;
    }
}

// SDL counts the clicks; the distance it allows between two presses of a double click is
// Windows' (a 4-pixel square), not its own 32 pixels.
TEST_F(WindowFixture, DoubleClicksAreCountedWithinWindowsDistance) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    const char* radius = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS);
    ASSERT_NE(radius, nullptr);
    // A radius reaches to both sides of the first press, so 2 stands for a square 4 pixels wide.
    EXPECT_STREQ(radius, "2");
}

TEST_F(WindowFixture, WheelIsInNotchesOf120AtTheScreenPosition) {
    ASSERT_NE(MakeWindow(L"", 0x82CA0000u, 100, 50, 320, 200), nullptr);
    int x = 0, y = 0;
    // Wheel messages carry screen coordinates, unlike the button messages above. The position is
    // asked from SDL instead of reusing 100 and 50, because the window system may place the window
    // elsewhere.
    SDL_GetWindowPosition(win32::GetSdlWindow(mWindow), &x, &y);
    struct Row {
        Sint32 notches;
        Uint32 direction;
        int delta;
    };
    // One notch is 120, so -2 notches give -240. A flipped wheel reports the opposite sign, so 1
    // becomes -120.
    const Row rows[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120},
                        {-2, SDL_MOUSEWHEEL_NORMAL, -240},
                        {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (const Row& row : rows) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = mWindowId;
        event.wheel.y = row.notches;
        event.wheel.direction = row.direction;
        event.wheel.mouseX = 40;
        event.wheel.mouseY = 30;
        Push(event);
        const std::vector<win32::MSG> messages = Take();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, win32::WM_MOUSEWHEEL);
        EXPECT_EQ(win32::GET_WHEEL_DELTA_WPARAM(messages[0].wParam), row.delta);
        EXPECT_EQ(win32::GET_X_LPARAM(messages[0].lParam), x + 40);
        EXPECT_EQ(win32::GET_Y_LPARAM(messages[0].lParam), y + 30);
    }
    // A sideways turn is no vertical wheel message.
    SDL_Event sideways{};
    sideways.type = SDL_MOUSEWHEEL;
    sideways.wheel.windowID = mWindowId;
    sideways.wheel.x = 1;
    Push(sideways);
    EXPECT_TRUE(Take().empty());
}

// Moves that follow each other directly shrink to the last one, but never across another input
// event. Six moves, one press and one key give five messages: the moves to 1, 2 and 3 become (3,
// 3) before the press, 4 and 5 become (5, 5) before the key, and 6 stands alone. Merging across
// the press would shift the place where a drag starts.
TEST_F(WindowFixture, MovesCoalesceAndInputKeepsItsOrder) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    PushMotion(1, 1);
    PushMotion(2, 2);
    PushMotion(3, 3);
    PushButton(true, SDL_BUTTON_LEFT, 3, 3);
    PushMotion(4, 4);
    PushMotion(5, 5);
    PushKey(true, SDL_SCANCODE_B, SDLK_b);
    PushMotion(6, 6);
    const std::vector<win32::MSG> messages = Take();
    const std::vector<std::pair<UINT, LPARAM>> expected = {
        {win32::WM_MOUSEMOVE, win32::MAKELPARAM(3, 3)}, {win32::WM_LBUTTONDOWN, win32::MAKELPARAM(3, 3)},
        {win32::WM_MOUSEMOVE, win32::MAKELPARAM(5, 5)}, {win32::WM_KEYDOWN, 1 | Scan(SDL_SCANCODE_B)},
        {win32::WM_MOUSEMOVE, win32::MAKELPARAM(6, 6)},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i].first) << i;
        EXPECT_EQ(messages[i].lParam, expected[i].second) << i;
    }
    // Moves while the button is held say so.
    EXPECT_EQ(messages[2].wParam & win32::MK_LBUTTON, win32::MK_LBUTTON);
}

TEST_F(WindowFixture, PlatformMouseMessagesAskForTheCursorShape) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    PushMotion(5, 5);
    win32::MSG message;
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    // WM_SETCURSOR does not come out of the queue. It is sent straight to the window procedure
    // while the move is being taken, so it shows up in what the window received.
    ASSERT_EQ(sReceived.size(), 1u);
    EXPECT_EQ(sReceived[0].message, win32::WM_SETCURSOR);
    // The high word of the lParam names the mouse message that caused the question.
    EXPECT_EQ(win32::HIWORD(static_cast<std::uintptr_t>(sReceived[0].lParam)), win32::WM_MOUSEMOVE);
    // A posted move does not.
    sReceived.clear();
    win32::PostMessageW(mWindow, win32::WM_MOUSEMOVE, 0, 0);
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_TRUE(sReceived.empty());
}

// Pushes six key events before taking the first, then compares the state after each message. A
// state read live from the platform would already show the final keys at the first step and fail.
TEST_F(WindowFixture, KeyboardStateFollowsTheMessagesTaken) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    // A press and its release both wait in the queue: the press still reads as down while
    // it is being handled.
    PushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    PushKey(true, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    PushKey(false, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    PushKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    PushKey(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT);
    PushKey(true, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_RSHIFT);
    struct Step {
        UINT key;
        bool down;
        bool leftShift;
        bool shift;
    };
    // One step per pushed event, in the same order. The two shift keys share VK_SHIFT in the
    // message, so the leftShift column tells them apart: the fifth step has shift down but left
    // shift up, because the right key is held.
    const Step steps[] = {
        {win32::VK_SHIFT, true, true, true},  {'A', true, true, true},
        {'A', false, true, true},             {win32::VK_SHIFT, false, false, false},
        {win32::VK_SHIFT, true, false, true}, {win32::VK_CAPITAL, true, false, true},
    };
    win32::BYTE state[256];
    for (const Step& step : steps) {
        win32::MSG message;
        ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE));
        ASSERT_EQ(message.wParam, step.key);
        ASSERT_TRUE(win32::GetKeyboardState(state));
        // The high bit of a state byte means the key is down; the low bit, checked for Caps Lock
        // below, is the toggle.
        EXPECT_EQ((state[step.key] & 0x80) != 0, step.down) << step.key;
        EXPECT_EQ((state[win32::VK_LSHIFT] & 0x80) != 0, step.leftShift) << step.key;
        EXPECT_EQ((state[win32::VK_SHIFT] & 0x80) != 0, step.shift) << step.key;
    }
    EXPECT_NE(state[win32::VK_RSHIFT] & 0x80, 0);
    // Caps Lock toggles on its press.
    EXPECT_EQ(state[win32::VK_CAPITAL] & 0x01, 1);

    // The switch stays set until it is cleared, so it is turned off right after the one call that
    // has to fail.
    win32::test::SetKeyboardStateFails(true);
    EXPECT_FALSE(win32::GetKeyboardState(state));
    win32::test::SetKeyboardStateFails(false);
}

TEST_F(WindowFixture, ToUnicodeAnswersWithTheTextOfTheKeyDown) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    struct Row {
        const char* name;
        SDL_Scancode code;
        SDL_Keycode sym;
        const char* text;  // null: no text event
        int count;
        wchar_t unit;
    };
    // Printable keys get their text from the text event pushed behind the key, so the same key and
    // symbol give 'a' or 'A'. Enter and Backspace produce their control characters without such an
    // event. For U+1F600 the return value is 2, although the call is told there is room for one
    // unit, so the unit column is not compared there; nor is it for the rows that type nothing.
    const Row rows[] = {
        {"typed letter", SDL_SCANCODE_A, SDLK_a, "a", 1, L'a'},
        {"typed capital", SDL_SCANCODE_A, SDLK_a, "A", 1, L'A'},
        {"accented letter", SDL_SCANCODE_E, SDLK_e, "\xC3\xA9", 1, 0xE9},
        {"beyond the BMP takes two units", SDL_SCANCODE_E, SDLK_e, "\xF0\x9F\x98\x80", 2, 0},
        {"enter types a carriage return", SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, 1, 0x0D},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr, 1, 0x08},
        {"an arrow types nothing", SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr, 0, 0},
        {"a letter without text types nothing", SDL_SCANCODE_B, SDLK_b, nullptr, 0, 0},
    };
    win32::BYTE state[256] = {};
    for (const Row& row : rows) {
        PushKey(true, row.code, row.sym);
        if (row.text != nullptr) PushText(row.text);
        win32::MSG message;
        // Taking the key-down is what makes its text available to ToUnicode, so the message has to
        // be removed before the question is asked.
        ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) << row.name;
        ASSERT_EQ(message.message, win32::WM_KEYDOWN) << row.name;
        // The text event went with its key-down.
        EXPECT_FALSE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_NOREMOVE)) << row.name;
        wchar_t buffer[2] = {0, 0};
        EXPECT_EQ(win32::ToUnicode(static_cast<UINT>(message.wParam), static_cast<UINT>(message.lParam), state,
                                   buffer, 1, 0),
                  row.count)
            << row.name;
        if (row.count == 1) {
            EXPECT_EQ(buffer[0], row.unit) << row.name;
        }
        // Another key than the one taken types nothing.
        EXPECT_EQ(win32::ToUnicode('Z', 0, state, buffer, 1, 0), 0) << row.name;
        Take();
    }
}

// A posted key has no platform text behind it, so its character is worked out from the virtual key
// and the state array passed in. Shift is taken from that array and not from a real key, which is
// why no shift message is posted. '1' with shift gives '!', and without shift 'A' gives a small
// 'a'.
TEST_F(WindowFixture, PostedKeysTypeFromAUsLayout) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    struct Row {
        UINT key;
        bool shift;
        wchar_t unit;
    };
    const Row rows[] = {{'A', false, L'a'}, {'A', true, L'A'}, {'1', true, L'!'}, {win32::VK_OEM_1, false, L';'},
                        {win32::VK_SPACE, false, L' '}, {win32::VK_NUMPAD0 + 7, false, L'7'}};
    for (const Row& row : rows) {
        win32::PostMessageW(mWindow, win32::WM_KEYDOWN, row.key, 1);
        win32::MSG message;
        ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE));
        win32::BYTE state[256] = {};
        if (row.shift) state[win32::VK_SHIFT] = 0x80;
        wchar_t unit = 0;
        EXPECT_EQ(win32::ToUnicode(row.key, 1, state, &unit, 1, 0), 1) << row.key;
        EXPECT_EQ(unit, row.unit) << row.key;
        // A key-up scan code types nothing.
        EXPECT_EQ(win32::ToUnicode(row.key, 0xC0000001u, state, &unit, 1, 0), 0);
    }
}

TEST_F(WindowFixture, TimersTickOnlyWhenTheQueueIsEmpty) {
    std::int64_t now = 1'000'000'000;
    // The fake counter reads the local variable through this pointer, so advancing now moves the
    // time. It is installed before the timer is set, because the due time is counted from it, and
    // taken out at the end, before the variable goes out of scope.
    win32::test::SetFakePerformanceCounter(&now);
    ASSERT_NE(MakeWindow(L""), nullptr);
    ASSERT_EQ(win32::SetTimer(mWindow, 100, 10, nullptr), 100u);
    win32::MSG message;
    EXPECT_FALSE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    // The counter runs in nanoseconds, so the 10 ms timer is due after 10,000,000. One less gives
    // nothing, and the single step below makes it due.
    now += 9'999'999;
    EXPECT_FALSE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    now += 1;
    // The timer is due as well by now, but the posted message comes first. The timer message
    // appears at the next look, once the queue is empty.
    win32::PostMessageW(mWindow, win32::WM_USER, 0, 0);
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_USER);
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_TIMER);
    EXPECT_EQ(message.wParam, 100u);
    // However long the queue was not looked at, one timer message waits at a time.
    now += 55'000'000;
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_TIMER);
    EXPECT_FALSE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_TRUE(win32::KillTimer(mWindow, 100));
    // Two full intervals pass after the timer was removed, so a tick still owed to it would show
    // up here.
    now += 20'000'000;
    EXPECT_FALSE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    win32::test::SetFakePerformanceCounter(nullptr);
}

// The message wait of the frame limiter: it ends when a message is posted (from another thread
// too), when a timer falls due or when the timeout has passed, and leaves the queue as it is.
TEST_F(WindowFixture, MessageWaitEndsOnAMessageATimerOrTheTimeout) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    using Clock = std::chrono::steady_clock;
    win32::MSG message;
    Clock::time_point start = Clock::now();
    // No handles and an empty queue leave the timeout as the sole way out. The elapsed time is
    // checked too, since a wait that returned at once with the same code would turn the frame
    // limiter into a busy loop.
    EXPECT_EQ(win32::MsgWaitForMultipleObjects(0, nullptr, win32::FALSE, 30, win32::QS_ALLINPUT), win32::WAIT_TIMEOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

    // The delay gives the main thread time to enter the wait, so the post has to wake it and is
    // not just found on entry.
    std::thread poster([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        win32::PostMessageW(mWindow, win32::WM_USER + 3, 0, 0);
    });
    start = Clock::now();
    EXPECT_EQ(win32::MsgWaitForMultipleObjects(0, nullptr, win32::FALSE, 10'000, win32::QS_ALLINPUT),
              win32::WAIT_OBJECT_0);
    // The timeout is ten seconds, so ending within five shows that the message ended the wait. The
    // wide margin allows for a slow machine.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    poster.join();
    // The wait reported the message without removing it, so it must still be there to take.
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_USER + 3u);

    // Timers count whole milliseconds: the wait ends on the timer, not at once, within a tick.
    start = Clock::now();
    ASSERT_EQ(win32::SetTimer(mWindow, 100, 40, nullptr), 100u);
    EXPECT_EQ(win32::MsgWaitForMultipleObjects(0, nullptr, win32::FALSE, 10'000, win32::QS_ALLINPUT),
              win32::WAIT_OBJECT_0);
    // The timer is set to 40 ms. The lower bound is 38 because times rounded to whole milliseconds
    // may end the wait slightly early.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(38));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_TIMER);
    EXPECT_TRUE(win32::KillTimer(mWindow, 100));
    // Handles are not waited on.
    const win32::HANDLE handle = mWindow;
    EXPECT_EQ(win32::MsgWaitForMultipleObjects(1, &handle, win32::FALSE, 0, win32::QS_ALLINPUT), win32::WAIT_FAILED);
}

TEST_F(WindowFixture, WindowEventsBecomeWindowMessages) {
    ASSERT_NE(MakeWindow(L"", 0x82CA0000u, 100, 50, 320, 200), nullptr);
    struct Row {
        Uint8 event;
        Sint32 data1, data2;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // A move takes its position from the event data. The restored row has zeros in its data but
    // expects 320 by 200, so the size must be asked from the window itself. Minimizing comes
    // before restoring, which gives the restore a minimized window to act on.
    const Row rows[] = {
        {SDL_WINDOWEVENT_MOVED, 70, 80, win32::WM_MOVE, 0, win32::MAKELPARAM(70, 80)},
        {SDL_WINDOWEVENT_MINIMIZED, 0, 0, win32::WM_SIZE, win32::SIZE_MINIMIZED, 0},
        {SDL_WINDOWEVENT_RESTORED, 0, 0, win32::WM_SIZE, win32::SIZE_RESTORED, win32::MAKELPARAM(320, 200)},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, win32::WM_ACTIVATEAPP, 1, 0},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, win32::WM_ACTIVATEAPP, 0, 0},
        {SDL_WINDOWEVENT_CLOSE, 0, 0, win32::WM_CLOSE, 0, 0},
    };
    for (const Row& row : rows) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = mWindowId;
        event.window.event = row.event;
        event.window.data1 = row.data1;
        event.window.data2 = row.data2;
        Push(event);
        const std::vector<win32::MSG> messages = Take();
        // The event is a Uint8, which a stream prints as a character, so it is converted to int to
        // give a readable number.
        ASSERT_EQ(messages.size(), 1u) << int(row.event);
        EXPECT_EQ(messages[0].message, row.message) << int(row.event);
        EXPECT_EQ(messages[0].wParam, row.wParam) << int(row.event);
        EXPECT_EQ(messages[0].lParam, row.lParam) << int(row.event);
    }
}

TEST_F(WindowFixture, QuitAndTerminationSignalsCloseEachWindowOnce) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Push(quit);
    std::vector<win32::MSG> messages = Take();
    // Two quit events waiting together ask for the same thing, so the window gets a single close
    // message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, win32::WM_CLOSE);
    EXPECT_EQ(messages[0].hwnd, mWindow);

    // SIGHUP too, unless the test was started with it ignored (nohup): then it stays ignored.
    struct sigaction hangUp {};
    // A null new action just reads the current handling. The expected count for SIGHUP depends on
    // it: 0 if it is ignored, otherwise 1.
    sigaction(SIGHUP, nullptr, &hangUp);
    const std::size_t hangUpCloses = hangUp.sa_handler == SIG_IGN ? 0u : 1u;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::raise(signal);
        // The request is taken before the next signal is raised. Left waiting, the signals would
        // merge into one request and the later ones would give no message.
        messages = Take();
        ASSERT_EQ(messages.size(), signal == SIGHUP ? hangUpCloses : 1u) << signal;
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].message, win32::WM_CLOSE);
        }
    }
}

TEST_F(WindowFixture, SignalsWithinTheGraceAreOneRequestAndASignalNobodyTakesUpEndsTheProcess) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    // The extra 200 ms put the second signal clearly behind the grace even if the clock or the
    // scheduler is slightly off.
    constexpr auto kPastGrace = std::chrono::milliseconds(win32::detail::kCloseSignalGraceMs + 200);
    struct Case {
        const char* name;
        int windows;
        // Between the two signals: the first taken up or not, the windows left, a wait past the grace.
        bool taken;
        int windowsAfter;
        bool wait;
        bool ends;
    };
    // Signals back to back (a process group stopped, Ctrl+C twice) are one request, whether the
    // first still waits or its teardown runs; past the grace, a request nobody took up (the
    // program hangs) or a signal after the last window does what the signal does by default.
    const Case cases[] = {
        {"second signal before the first was taken", 1, false, 1, false, false},
        {"second signal during the teardown of the first", 1, true, 0, false, false},
        {"second signal past the grace, the first never taken", 1, false, 1, true, true},
        {"a signal past the grace after the last window", 0, false, 0, true, true},
    };
    std::vector<pid_t> children;
    for (const Case& c : cases) {
        // Two of the cases are meant to end the process, so each runs in a child. The children are
        // started before any is waited for, so their pauses overlap instead of adding up.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Nothing of the parent's requests: taken up, and, without windows, the grace over.
            win32::detail::SetLiveWindowCount(1);
            win32::detail::TakeCloseSignal();
            // From here the child plays the case. With a window the first signal is raised at
            // once; without one no first signal is raised, and the child just waits until the
            // grace of the request taken above is over.
            win32::detail::SetLiveWindowCount(c.windows);
            if (c.windows == 0) std::this_thread::sleep_for(kPastGrace);
            else std::raise(SIGTERM);
            // The request is taken only if the case asks for it; otherwise the short circuit
            // leaves it waiting for the second signal to meet.
            const bool taken = c.taken && win32::detail::TakeCloseSignal();
            win32::detail::SetLiveWindowCount(c.windowsAfter);
            // The case without windows has already waited above, so it is skipped here.
            if (c.wait && c.windows != 0) std::this_thread::sleep_for(kPastGrace);
            // The second signal decides the case. Where the process is expected to end, it ends
            // here by the default action, and the exit below is not reached.
            std::raise(SIGTERM);
            // Still one request: taken up once, or waiting once.
            win32::detail::SetLiveWindowCount(1);
            // Counts what is left after the second signal. If the first request was taken, nothing
            // may wait now. If it was not, exactly one may wait, so a second take must come back
            // empty.
            const bool waiting = win32::detail::TakeCloseSignal();
            // Exit code 0 is the expected result; 3 and 4 tell which of the two kinds of case
            // failed. _exit is used so that the child does not run the exit handlers it inherited
            // from the parent.
            _exit(c.taken ? (taken && !waiting ? 0 : 3) : (waiting && !win32::detail::TakeCloseSignal() ? 0 : 4));
        }
        children.push_back(child);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
        const Case& c = cases[i];
        if (c.ends) {
            // A child that exited normally counts as signal 0, so a failure shows 0 against
            // SIGTERM. WTERMSIG has a meaning just for a child that a signal ended.
            EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGTERM) << c.name;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << c.name;
        }
    }
}

TEST_F(WindowFixture, DefaultHandlingClosesOnAltF4) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    // The default handler posts WM_CLOSE instead of destroying the window itself, so the program
    // can still answer the request in its own window procedure.
    EXPECT_EQ(win32::DefWindowProcW(mWindow, win32::WM_SYSKEYDOWN, win32::VK_F4, 1 | kAlt), 0);
    win32::MSG message;
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_CLOSE);
    // Without Alt it is only F4.
    win32::DefWindowProcW(mWindow, win32::WM_KEYDOWN, win32::VK_F4, 1);
    EXPECT_FALSE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_REMOVE));
    // The default close destroys the window.
    win32::DispatchMessageW(&message);
    // Here the default handler gets the close message itself. After it the handle must no longer
    // count as a window.
    win32::DefWindowProcW(mWindow, win32::WM_CLOSE, 0, 0);
    EXPECT_FALSE(win32::IsWindow(mWindow));
}

// One queue in arrival order: a posted message never overtakes input that is already in the
// queue, and input still waiting on the platform joins at the next look at the queue, behind
// what was posted before it. The game's scripted tests post input between platform events and
// rely on this order.
TEST_F(WindowFixture, PostedAndInputMessagesKeepTheOrderTheyJoinedIn) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    std::vector<win32::UINT> order;
    // Takes whatever waits but records just key-downs and messages from WM_USER upward, so other
    // window messages in between do not disturb the comparison.
    const auto takeAll = [&] {
        for (const win32::MSG& message : Take()) {
            if (message.message == win32::WM_KEYDOWN || message.message >= win32::WM_USER) order.push_back(message.message);
        }
    };
    // A post joins the queue at once, while the key waits on the platform until the next look.
    // Both posts are therefore ahead of the key, although it was pushed between them.
    win32::PostMessageW(mWindow, win32::WM_USER + 1, 0, 0);
    PushKey(true, SDL_SCANCODE_A, SDLK_a);
    win32::PostMessageW(mWindow, win32::WM_USER + 2, 0, 0);
    takeAll();
    EXPECT_EQ(order, (std::vector<win32::UINT>{win32::WM_USER + 1, win32::WM_USER + 2, win32::WM_KEYDOWN}));

    order.clear();
    // This time the peek brings B into the queue before the post, so B stays ahead of WM_USER + 3.
    // C is pushed afterwards and joins when the messages are taken, behind both.
    PushKey(true, SDL_SCANCODE_B, SDLK_b);
    win32::MSG peeked;
    ASSERT_TRUE(win32::PeekMessageW(&peeked, nullptr, 0, 0, win32::PM_NOREMOVE));  // the key joins here
    win32::PostMessageW(mWindow, win32::WM_USER + 3, 0, 0);
    PushKey(true, SDL_SCANCODE_C, SDLK_c);
    takeAll();
    EXPECT_EQ(order, (std::vector<win32::UINT>{win32::WM_KEYDOWN, win32::WM_USER + 3, win32::WM_KEYDOWN}));
}

TEST_F(WindowFixture, FiltersPickTheirWindowAndRange) {
    ASSERT_NE(MakeWindow(L""), nullptr);
    // Posted to no window. A look that names mWindow passes over it, and a look without a window
    // finds it.
    win32::PostMessageW(nullptr, win32::WM_USER + 1, 0, 0);
    win32::PostMessageW(mWindow, win32::WM_USER + 2, 0, 0);
    win32::PostMessageW(mWindow, win32::WM_USER + 3, 0, 0);
    win32::MSG message;
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, 0, 0, win32::PM_NOREMOVE));
    EXPECT_EQ(message.message, win32::WM_USER + 2);
    // The range starts and ends at the same message, so WM_USER + 3 is taken past the older
    // WM_USER + 2, which keeps its place and is found again below.
    ASSERT_TRUE(win32::PeekMessageW(&message, mWindow, win32::WM_USER + 3, win32::WM_USER + 3, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_USER + 3);
    ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_USER + 1);
    EXPECT_EQ(message.hwnd, nullptr);
    // A message without a window has no procedure to go to, so dispatching it does nothing and
    // returns 0.
    EXPECT_EQ(win32::DispatchMessageW(&message), 0);
    ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE));
    EXPECT_EQ(message.message, win32::WM_USER + 2);
    EXPECT_FALSE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE));
}

}  // namespace
