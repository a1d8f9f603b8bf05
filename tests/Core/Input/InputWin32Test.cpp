/*
 * Checks how input::InputWin32 turns keyboard and mouse input into listener events, key states and
 * a modifier mask. Key tests send a message through the Win32 queue and then call the input
 * object, while mouse tests call its handlers directly with client points. A converter doubles
 * those points before they reach the recorder, and the tests compare the recorded lines as whole
 * sequences, so order matters as much as content. The keyboard state lives outside the fixture,
 * which therefore resets it before and after each test.
 */
#include "Core/Input/Win32/InputWin32.h"
#include "tests/Core/Input/RecordingListener.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using win32::UINT;

using Recorder = gvtest::RecordingListener;

// The input object is given the addresses of the listener and the converter, so it is declared
// after them: they are built before it and destroyed after it.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { win32::test::ResetKeyboardState(); }
    void TearDown() override {
        // The failure switch outlives a test that turns it on and does not turn it off, so it is
        // cleared here for the tests that follow.
        win32::test::SetKeyboardStateFails(false);
        win32::test::ResetKeyboardState();
    }

    // A key message taken from the queue, as the window would be given it, then handed to
    // the input object.
    void Key(UINT message, UINT key, win32::LPARAM lParam) {
        // Removing a key message from the queue is what brings the thread's keyboard state up to
        // date on Windows. Calling OnKey without this round trip would leave that state unaware of
        // the key. A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(win32::PostMessageW(nullptr, message, key, lParam));
        win32::MSG taken;
        ASSERT_TRUE(win32::PeekMessageW(&taken, nullptr, 0, 0, win32::PM_REMOVE));
        if (message == win32::WM_KEYDOWN || message == win32::WM_SYSKEYDOWN) mInput.OnKey(key, lParam);
        else mInput.OnKeyUp(key, lParam);
    }
    // The 1 is the repeat count in the low bits of lParam. The repeat bit says the key was already
    // down, which separates an auto-repeat from a first press.
    void Press(UINT key, bool repeat = false) { Key(win32::WM_KEYDOWN, key, repeat ? 1 | win32::KF_REPEAT_BIT : 1); }
    // A key-up message carries both bits: the key was down before, and it is now going up.
    void Release(UINT key) { Key(win32::WM_KEYUP, key, 1 | win32::KF_REPEAT_BIT | win32::KF_UP_BIT); }

    Recorder mListener;
    // With factor 2 a client point (1,2) reaches the listener as (2,4).
    gvtest::ScalingConverter mConverter{2.0f};
    input::InputWin32 mInput{&mListener, &mConverter};
};

// The side-neutral shift, control and menu keys give 0, while their left and right forms have
// codes of their own, such as 304 for VK_LSHIFT. Keys without an entry, such as VK_F24, also give
// 0, but virtual key 0 itself gives 323.
TEST_F(InputTest, KeyCodesComeFromTheInvertedTable) {
    struct Row {
        UINT virtualKey;
        std::uint32_t code;
    };
    const Row rows[] = {
        {win32::VK_RETURN, 271},  {win32::VK_OEM_1, 59},   {0, 323},                {win32::VK_SHIFT, 0},
        {win32::VK_CONTROL, 0},   {win32::VK_MENU, 0},     {'A', 97},               {'Z', 122},
        {'0', 48},                {'9', 57},               {win32::VK_BACK, 8},     {win32::VK_ESCAPE, 27},
        {win32::VK_SPACE, 32},    {win32::VK_DELETE, 127}, {win32::VK_LEFT, 276},   {win32::VK_UP, 273},
        {win32::VK_RIGHT, 275},   {win32::VK_DOWN, 274},   {win32::VK_PRIOR, 280},  {win32::VK_END, 279},
        {win32::VK_F1, 282},      {win32::VK_F15, 296},    {win32::VK_NUMPAD0, 256}, {win32::VK_NUMPAD9, 265},
        {win32::VK_MULTIPLY, 268}, {win32::VK_ADD, 270},   {win32::VK_SUBTRACT, 269}, {win32::VK_DECIMAL, 266},
        {win32::VK_DIVIDE, 267},  {win32::VK_LSHIFT, 304}, {win32::VK_RSHIFT, 303}, {win32::VK_LCONTROL, 306},
        {win32::VK_RCONTROL, 305}, {win32::VK_LMENU, 307}, {win32::VK_RMENU, 308},  {win32::VK_CAPITAL, 301},
        {win32::VK_NUMLOCK, 300}, {win32::VK_SCROLL, 302}, {win32::VK_PRINT, 316},  {win32::VK_SNAPSHOT, 317},
        {win32::VK_HELP, 315},    {win32::VK_LWIN, 311},   {win32::VK_OEM_PLUS, 0}, {win32::VK_F24, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(mInput.KeyCodeOf(row.virtualKey), row.code) << "virtual key " << row.virtualKey;
}

TEST_F(InputTest, MouseEventsFollowTheButtonStates) {
    struct Step {
        char kind;  // d down, u up, c double click, m move, w wheel, l leave
        // A wheel step carries its delta here, such as -120; move and leave steps ignore the
        // value.
        int button;
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> events;
    };
    // Steps are in client coordinates and events in converted ones, hence the doubled numbers. A
    // move becomes a drag while a button is in the down state, whichever button it is. A button
    // held after a double click is in a different state, so the same move is reported as a plain
    // move.
    const Case cases[] = {
        {"press, move, release", {{'d', 1, 1, 2}, {'m', 0, 3, 4}, {'u', 1, 3, 4}}, {"down1(2,4)", "drag(6,8)", "up1(6,8)"}},
        {"a move with no button held", {{'m', 0, 5, 5}}, {"move(10,10)"}},
        {"right button drags too", {{'d', 3, 0, 0}, {'m', 0, 1, 1}, {'u', 3, 1, 1}, {'m', 0, 2, 2}},
         {"down3(0,0)", "drag(2,2)", "up3(2,2)", "move(4,4)"}},
        {"a double click held down moves, not drags", {{'d', 1, 0, 0}, {'u', 1, 0, 0}, {'c', 1, 0, 0}, {'m', 0, 1, 0}},
         {"down1(0,0)", "up1(0,0)", "double1(0,0)", "move(2,0)"}},
        {"wheel and leave", {{'w', -120, 1, 1}, {'l', 0, -1, 3}}, {"wheel-120(2,2)", "leave(-2,6)"}},
    };
    for (const Case& c : cases) {
        Recorder listener;
        // Each case gets its own input object and recorder, so a button left down, as in the
        // double click case, cannot turn a later case's move into a drag.
        input::InputWin32 input(&listener, &mConverter);
        for (const Step& step : c.steps) {
            const math::Vector2 at(step.x, step.y);
            switch (step.kind) {
            case 'd': input.OnMouseButtonDown(at, step.button); break;
            case 'u': input.OnMouseButtonUp(at, step.button); break;
            case 'c': input.OnMouseDoubleClick(at, step.button); break;
            case 'm': input.OnMouseMove(at); break;
            case 'w': input.OnMouseWheel(at, step.button); break;
            case 'l': input.OnMouseLeave(at); break;
            }
        }
        EXPECT_EQ(listener.mEvents, c.events) << c.name;
        // The remembered position is the converted one, and every kind of step updates it: the
        // leave at (-1,3) ends as (-2,6).
        EXPECT_EQ(input.mMousePosition, math::Vector2(c.steps.back().x * 2, c.steps.back().y * 2)) << c.name;
    }
}

TEST_F(InputTest, ButtonStatesAndTheOutOfRangeButton) {
    mInput.OnMouseButtonDown(math::Vector2(), 1);
    EXPECT_EQ(mInput.mButtonStates[1], input::kButtonDown);
    mInput.OnMouseDoubleClick(math::Vector2(), 3);
    EXPECT_EQ(mInput.mButtonStates[3], input::kButtonDoubleClicked);
    mInput.OnMouseButtonUp(math::Vector2(), 1);
    EXPECT_EQ(mInput.mButtonStates[1], input::kButtonUp);
    // Button numbers index the state array directly. 3 is still accepted above, while 4 is past
    // the end and throws instead of writing there.
    EXPECT_THROW(mInput.OnMouseButtonDown(math::Vector2(), 4), std::out_of_range);
}

// Three presses give one key-down, for the press without the repeat bit, but three characters.
// Character 97 is 'a', as no shift is held.
TEST_F(InputTest, RepeatsGiveCharactersButNoFurtherKeyDown) {
    Press('A');
    Press('A', true);
    Press('A', true);
    Release('A');
    EXPECT_EQ(mListener.mEvents, (std::vector<std::string>{"keydown97", "char97", "char97", "char97", "keyup0"}));
}

// The key code for 'A' stays 97 with shift held, but the character becomes 65, the capital letter.
// Return gives both a key code, 271, and a character, 13.
TEST_F(InputTest, ShiftChangesTheCharacterNotTheKeyCode) {
    Press(win32::VK_SHIFT);
    Press('A');
    Release('A');
    Release(win32::VK_SHIFT);
    Press(win32::VK_RETURN);
    // Shift and its release have no key code; the key-up code is always 0.
    EXPECT_EQ(mListener.mEvents, (std::vector<std::string>{"keydown0", "keydown97", "char65", "keyup0", "keyup0",
                                                           "keydown271", "char13"}));
}

// A press already runs one update, so the key reads as pressed straight away. A release does not:
// the released state appears at the next update and lasts until the one after it.
TEST_F(InputTest, KeyStatesStepOncePerUpdate) {
    Press('B');
    EXPECT_EQ(mInput.mKeyStates['B'], input::kKeyPressed);
    ASSERT_EQ(mInput.Update(), BR_OK);
    EXPECT_EQ(mInput.mKeyStates['B'], input::kKeyHeld);
    Release('B');
    ASSERT_EQ(mInput.Update(), BR_OK);
    EXPECT_EQ(mInput.mKeyStates['B'], input::kKeyReleased);
    ASSERT_EQ(mInput.Update(), BR_OK);
    EXPECT_EQ(mInput.mKeyStates['B'], input::kKeyUp);

    // Pressed and released between two updates: 1, then 0, never 3.
    Press('C');
    Release('C');
    ASSERT_EQ(mInput.Update(), BR_OK);
    EXPECT_EQ(mInput.mKeyStates['C'], input::kKeyUp);
}

// The mask counts held keys, not freshly pressed ones, so shift is missing right after the press
// and appears one update later. The side-neutral VK_SHIFT is reported as left shift.
TEST_F(InputTest, ModifierMaskShowsLeftShiftFromTheSecondUpdate) {
    Press(win32::VK_SHIFT);  // OnKey updates once: pressed
    EXPECT_EQ(mInput.mModifierMask, 0u);
    ASSERT_EQ(mInput.Update(), BR_OK);
    EXPECT_EQ(mInput.mModifierMask, input::kModifierLeftShift);
    Release(win32::VK_SHIFT);
    ASSERT_EQ(mInput.Update(), BR_OK);
    EXPECT_EQ(mInput.mModifierMask, 0u);
}

TEST_F(InputTest, UnreadableKeyboardStateFailsTheUpdate) {
    win32::test::SetKeyboardStateFails(true);
    EXPECT_EQ(mInput.Update(), BR_FAIL);
    EXPECT_EQ(mInput.mModifierMask, 0u);
}

}  // namespace
