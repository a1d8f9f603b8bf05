/*
 * Turns window input into listener calls in game coordinates while tracking button, key and
 * modifier states. Mouse handlers convert the point first, then store any button state, then call
 * the listener, so the listener sees current values. Key-down messages go through Update, whose
 * pressed and held states tell a first press from a repeat, and are then tried as text. The
 * constructor builds the key tables, so translation works from the first message on. Results
 * returned by the listener are not used.
 */
#include "Core/Input/Win32/InputWin32.h"

#include "Platform/Win32/Keyboard.h"

namespace input {

InputWin32::InputWin32(InputListener* listener, CoordConverter* converter)
    : mListener(listener), mConverter(converter) {
    InitKeyTable();
}

// Overwrites mMousePosition, which the handlers then pass on by reference; a listener that needs
// the point after the next mouse event must copy it.
const math::Vector2& InputWin32::Convert(const math::Vector2& position) {
    mConverter->ConvertPoint(mMousePosition, position);
    return mMousePosition;
}

void InputWin32::OnMouseButtonDown(const math::Vector2& position, int button) {
    Convert(position);
    // The bounds-checked at() throws before the listener is called, so a button number outside 0
    // to 3 never reaches it.
    mButtonStates.at(static_cast<std::size_t>(button)) = kButtonDown;
    mListener->OnMouseDown(mMousePosition, button);
}

void InputWin32::OnMouseButtonUp(const math::Vector2& position, int button) {
    Convert(position);
    mButtonStates.at(static_cast<std::size_t>(button)) = kButtonUp;
    mListener->OnMouseUp(mMousePosition, button);
}

void InputWin32::OnMouseDoubleClick(const math::Vector2& position, int button) {
    Convert(position);
    // Replaces the down state, so moves that follow arrive as OnMouseMove until another event
    // changes this button, unless a different button is down.
    mButtonStates.at(static_cast<std::size_t>(button)) = kButtonDoubleClicked;
    mListener->OnMouseDoubleClick(mMousePosition, button);
}

void InputWin32::OnMouseMove(const math::Vector2& position) {
    Convert(position);
    bool dragging = false;
    // One button in a drag state is enough: states {0, 1, 0, 4} give a drag because of button 1,
    // while {0, 4, 0, 0} give a plain move.
    for (const std::uint32_t state : mButtonStates) dragging = dragging || IsDragButtonState(state);
    if (dragging) mListener->OnMouseDrag(mMousePosition);
    else mListener->OnMouseMove(mMousePosition);
}

void InputWin32::OnMouseWheel(const math::Vector2& position, int delta) {
    Convert(position);
    mListener->OnMouseWheel(mMousePosition, delta);
}

void InputWin32::OnMouseLeave(const math::Vector2& position) {
    Convert(position);
    mListener->OnMouseLeave(mMousePosition);
}

void InputWin32::OnKey(win32::UINT virtualKey, win32::LPARAM lParam) {
    // Must run before the test below: it moves a newly pressed key from up to pressed, and on an
    // auto-repeat from pressed to held, which suppresses a second OnKeyDown.
    Update();
    // Keeps the index inside the 256 key states.
    const std::uint32_t key = virtualKey & 0xFF;
    if (mKeyStates[key] == kKeyPressed) mListener->OnKeyDown(static_cast<int>(KeyCodeOf(key)));
    wchar_t character = 0;
    // Only a result of exactly 1 is a finished character; keys without text give 0 and dead keys a
    // negative value, and neither calls OnChar.
    if (win32::ToUnicode(virtualKey, static_cast<win32::UINT>(lParam), mKeyboardState.data(), &character, 1, 0) == 1)
        mListener->OnChar(static_cast<char16_t>(character));
}

void InputWin32::OnKeyUp(win32::UINT, win32::LPARAM) { mListener->OnKeyUp(0); }

BRResultEnum InputWin32::Update() {
    // Cleared before the read, so a failed read leaves no modifiers set while the key states keep
    // their earlier values.
    mModifierMask = 0;
    if (!win32::GetKeyboardState(mKeyboardState.data())) return BR_FAIL;
    for (std::size_t key = 0; key < mKeyStates.size(); ++key) {
        std::uint32_t& state = mKeyStates[key];
        // The high bit means the key is down. Successive updates with a key down, down, up, up
        // give pressed, held, released, up; a key seen down only once goes from pressed straight
        // to up.
        if ((mKeyboardState[key] & 0x80) != 0) state = (state == kKeyPressed || state == kKeyHeld) ? kKeyHeld : kKeyPressed;
        else state = state == kKeyHeld ? kKeyReleased : kKeyUp;
    }
    struct Modifier {
        win32::UINT key;
        std::uint32_t bit;
    };
    static constexpr Modifier kModifiers[] = {
        {win32::VK_LSHIFT, kModifierLeftShift},     {win32::VK_RSHIFT, kModifierRightShift},
        {win32::VK_LCONTROL, kModifierLeftControl}, {win32::VK_RCONTROL, kModifierRightControl},
        {win32::VK_LMENU, kModifierLeftAlt},        {win32::VK_RMENU, kModifierRightAlt},
    };
    for (const Modifier& modifier : kModifiers)
        if (mKeyStates[modifier.key] == kKeyHeld) mModifierMask |= modifier.bit;
    return BR_OK;
}

void InputWin32::InitKeyTable() {
    using namespace win32;
    // Codes not assigned below keep virtual key 0.
    mVirtualKeyByKeyCode.fill(0);
    auto& table = mVirtualKeyByKeyCode;
    table[8] = VK_BACK;
    table[9] = VK_TAB;
    table[12] = VK_CLEAR;
    table[13] = VK_RETURN;
    table[19] = VK_PAUSE;
    table[27] = VK_ESCAPE;
    table[32] = VK_SPACE;
    for (UINT digit = 0; digit < 10; ++digit) table[48 + digit] = '0' + digit;
    table[58] = VK_OEM_1;
    table[59] = VK_OEM_1;
    // Letter codes are lowercase ASCII, while virtual keys use uppercase: code 99 ('c') maps to 67
    // ('C').
    for (UINT letter = 0; letter < 26; ++letter) table[97 + letter] = 'A' + letter;
    table[127] = VK_DELETE;
    for (UINT digit = 0; digit < 10; ++digit) table[256 + digit] = VK_NUMPAD0 + digit;
    table[266] = VK_DECIMAL;
    table[267] = VK_DIVIDE;
    table[268] = VK_MULTIPLY;
    table[269] = VK_SUBTRACT;
    table[270] = VK_ADD;
    table[271] = VK_RETURN;
    table[273] = VK_UP;
    table[274] = VK_DOWN;
    table[275] = VK_RIGHT;
    table[276] = VK_LEFT;
    table[277] = VK_INSERT;
    table[278] = VK_HOME;
    table[279] = VK_END;
    table[280] = VK_PRIOR;
    table[281] = VK_NEXT;
    for (UINT function = 0; function < 15; ++function) table[282 + function] = VK_F1 + function;
    table[300] = VK_NUMLOCK;
    table[301] = VK_CAPITAL;
    table[302] = VK_SCROLL;
    table[303] = VK_RSHIFT;
    table[304] = VK_LSHIFT;
    table[305] = VK_RCONTROL;
    table[306] = VK_LCONTROL;
    table[307] = VK_LMENU;
    table[308] = VK_RMENU;
    table[311] = VK_LWIN;
    table[312] = VK_RWIN;
    table[315] = VK_HELP;
    table[316] = VK_PRINT;
    table[317] = VK_SNAPSHOT;
    // Inverting with the highest key code winning is what gives VK_RETURN 271, VK_OEM_1 59
    // and virtual key 0 (every unlisted code) 323.
    mKeyCodeByVirtualKey.fill(0);
    // Every table entry is a virtual key below 256, so the index stays in range.
    for (std::uint32_t code = 0; code < kKeyCodeCount; ++code) mKeyCodeByVirtualKey[table[code]] = code;
}

}  // namespace input
