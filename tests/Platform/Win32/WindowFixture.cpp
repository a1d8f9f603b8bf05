/*
 * Gives each test a window whose procedure logs what it receives, and turns synthetic SDL events
 * into messages the test can collect. The Push helpers stamp events with the id saved by
 * MakeWindow, so a window has to be made first; Take then pumps the queue and hands back the
 * results. The log is static because the window procedure is a plain function with no fixture to
 * reach.
 */
#include "WindowFixture.h"

#include <cstdlib>
#include <cstring>

namespace gvtest {

std::vector<Received> WindowFixture::sReceived;

namespace {

win32::LRESULT RecordingProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
    // User data is read before the default handling runs, so the entry shows the value as it stood
    // on arrival.
    WindowFixture::sReceived.push_back(
        Received{window, message, wParam, lParam, win32::GetWindowLongW(window, win32::GWL_USERDATA)});
    return win32::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void WindowFixture::SetUp() {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::WNDCLASSEXW windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = win32::CS_DBLCLKS;
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.lpszClassName = kClassName;
    // From the second test on the class name is already registered; that call fails and changes
    // nothing, so its result is ignored.
    win32::RegisterClassExW(&windowClass);
    sReceived.clear();
    win32::test::ResetKeyboardState();
}

void WindowFixture::TearDown() {
    // A test may have destroyed its window itself.
    if (win32::IsWindow(mWindow)) win32::DestroyWindow(mWindow);
    Take();
    win32::test::SetCursorPosOverride(nullptr);
    win32::test::SetFrameOverride(nullptr);
    win32::test::ResetKeyboardState();
}

win32::HWND WindowFixture::MakeWindow(const std::wstring& title, win32::DWORD style, int x, int y, int width,
                                      int height) {
    mWindow = win32::CreateWindowExW(0, kClassName, title.c_str(), style, x, y, width, height, nullptr, nullptr,
                                     nullptr, nullptr);
    if (mWindow != nullptr) mWindowId = SDL_GetWindowID(win32::GetSdlWindow(mWindow));
    // Whatever SDL said about the new window is not part of any test.
    Take();
    sReceived.clear();
    return mWindow;
}

std::vector<win32::MSG> WindowFixture::Take(win32::UINT first, win32::UINT last) {
    std::vector<win32::MSG> messages;
    win32::MSG message;
    while (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
        // The timer message is already off the queue here and is not returned, even if the filter
        // covers it.
        if (message.message == win32::WM_TIMER) break;
        // Both bounds 0 means no filter. Take(5) leaves last at 0 and so matches nothing, yet
        // still empties the queue.
        if ((first == 0 && last == 0) || (message.message >= first && message.message <= last))
            messages.push_back(message);
    }
    return messages;
}

// A failed assertion leaves only Push; the calling test runs on.
void WindowFixture::Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

void WindowFixture::PushKey(bool down, SDL_Scancode code, SDL_Keycode sym, Uint16 mod, bool repeat) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = mWindowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    Push(event);
}

void WindowFixture::PushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = mWindowId;
    // The event starts zeroed and the last byte is never written, so longer text is cut but stays
    // terminated.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    Push(event);
}

void WindowFixture::PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = mWindowId;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

void WindowFixture::PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = mWindowId;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

}  // namespace gvtest
