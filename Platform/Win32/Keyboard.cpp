/*
 * Keeps a 256-entry table of key and mouse-button states that follows the messages taken from the
 * queue, not the physical keyboard. OnMessageRemoved feeds it: each removed key or button message
 * updates the table, and a key-down also leaves its key, typed text and origin behind. ToUnicode
 * reads that remembered key-down, so it must be asked about a key after its message was removed
 * and before the next key-down is. VirtualKeyFromSdl, IsExtendedKey and ScanCodeFromSdl work on
 * the other end, giving the values from which key messages are built. One mutex guards the table
 * and the remembered key-down.
 */
#include "Platform/Win32/Keyboard.h"

#include "Platform/Win32/WindowSystem.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>

namespace win32 {

namespace {

struct KeyboardState {
    std::mutex lock;
    // Bit 0x80 of an entry means the key is down, bit 0x01 is the toggle state of a lock key. Both
    // sides of Shift, Ctrl and Alt have entries of their own beside the generic one.
    std::array<BYTE, 256> keys{};
    // The key-down last taken from the queue.
    UINT currentKey = 0;
    // Empty when the key-down brought no text; ToUnicode then works out a character itself.
    std::u16string currentText;
    // Tells a platform key that typed nothing from a posted one, because the US layout may stand
    // in for the second alone.
    bool currentFromPlatform = false;
};

KeyboardState& State() {
    static KeyboardState state;
    return state;
}

// Lets a test make GetKeyboardState fail. ResetKeyboardState leaves it as it is, so a test has to
// switch it off again itself.
std::atomic<bool> gKeyboardStateFails{false};

bool IsDown(const std::array<BYTE, 256>& keys, UINT key) { return (keys[key] & 0x80) != 0; }

// The generic modifier entry follows its two sides.
void SyncGeneric(std::array<BYTE, 256>& keys, UINT generic, UINT left, UINT right) {
    // With both Shift keys held, releasing the left one leaves the generic entry at 0x80, since
    // the right one is still down. The toggle bit is carried over untouched.
    const bool down = IsDown(keys, left) || IsDown(keys, right);
    keys[generic] = static_cast<BYTE>((keys[generic] & 0x01) | (down ? 0x80 : 0x00));
}

// The left/right entry that a generic modifier message stands for.
UINT SideOf(UINT key, LPARAM lParam) {
    // The extended bit tells right from left for Ctrl and Alt, but IsExtendedKey does not report
    // the right Shift, so Shift is told apart by its scan code. That works because key messages
    // carry SDL scan codes. A posted message with neither set counts as the left key.
    const bool extended = (lParam & KF_EXTENDED_BIT) != 0;
    const UINT scan = static_cast<UINT>((lParam >> 16) & 0xFF);
    switch (key) {
    case VK_SHIFT: return scan == SDL_SCANCODE_RSHIFT ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return key;
    }
}

void SetKey(std::array<BYTE, 256>& keys, UINT key, bool down, bool repeat) {
    if (key > 0xFF) return;
    // A lock key flips on the press and not on auto-repeat, or holding it would make it flicker.
    // Caps Lock goes 0x00, 0x81 while held, 0x01 after release, then 0x80 and 0x00 on the next
    // press and release.
    if (down && !repeat && (key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL)) keys[key] ^= 0x01;
    keys[key] = static_cast<BYTE>((keys[key] & 0x01) | (down ? 0x80 : 0x00));
    // The generic entries are rebuilt from their sides after each change, so a direct write to
    // VK_SHIFT, VK_CONTROL or VK_MENU would lose its down bit here. ApplyKeyMessage therefore maps
    // those keys to a side first.
    SyncGeneric(keys, VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    SyncGeneric(keys, VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    SyncGeneric(keys, VK_MENU, VK_LMENU, VK_RMENU);
}

void ApplyKeyMessage(std::array<BYTE, 256>& keys, UINT key, LPARAM lParam, bool down) {
    const bool repeat = (lParam & KF_REPEAT_BIT) != 0;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        SetKey(keys, SideOf(key, lParam), down, repeat);
    } else {
        SetKey(keys, key, down, repeat);
    }
}

// A US layout, for key messages that a test posted without platform text.
char16_t UsLayoutCharacter(UINT key, const BYTE* state) {
    const bool shift = state != nullptr && (state[VK_SHIFT] & 0x80) != 0;
    const bool caps = state != nullptr && (state[VK_CAPITAL] & 0x01) != 0;
    if (key >= 'A' && key <= 'Z') {
        // Shift and Caps Lock cancel each other out: with both on, the A key gives 'a'. Digits and
        // punctuation below look at Shift alone.
        const bool upper = shift != caps;
        return static_cast<char16_t>(upper ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') {
        // Indexed by the digit, so it starts with the character above 0: Shift+2 reads index 2,
        // '@'.
        static constexpr char16_t kShifted[] = u")!@#$%^&*(";
        return shift ? kShifted[key - '0'] : static_cast<char16_t>(key);
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    struct Oem {
        UINT key;
        char16_t plain;
        char16_t shifted;
    };
    static constexpr Oem kOem[] = {
        {VK_SPACE, u' ', u' '},      {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'},
        {VK_OEM_COMMA, u',', u'<'},  {VK_OEM_MINUS, u'-', u'_'},  {VK_OEM_PERIOD, u'.', u'>'},
        {VK_OEM_2, u'/', u'?'},      {VK_OEM_3, u'`', u'~'},      {VK_OEM_4, u'[', u'{'},
        {VK_OEM_5, u'\\', u'|'},     {VK_OEM_6, u']', u'}'},      {VK_OEM_7, u'\'', u'"'},
        {VK_MULTIPLY, u'*', u'*'},   {VK_ADD, u'+', u'+'},        {VK_SUBTRACT, u'-', u'-'},
        {VK_DECIMAL, u'.', u'.'},    {VK_DIVIDE, u'/', u'/'},
    };
    for (const Oem& entry : kOem)
        if (entry.key == key) return shift ? entry.shifted : entry.plain;
    return 0;
}

char16_t ControlCharacter(UINT key) {
    switch (key) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

}  // namespace

BOOL GetKeyboardState(BYTE* state) {
    // The caller's buffer must hold 256 bytes; on failure it is left unwritten.
    if (state == nullptr || gKeyboardStateFails.load()) return FALSE;
    KeyboardState& keyboard = State();
    std::lock_guard<std::mutex> hold(keyboard.lock);
    for (std::size_t i = 0; i < keyboard.keys.size(); ++i) state[i] = keyboard.keys[i];
    return TRUE;
}

int ToUnicode(UINT key, UINT scanCode, const BYTE* state, wchar_t* buffer, int capacity, UINT) {
    // The top bit of the scan code marks a key being released, which types nothing.
    if ((scanCode & 0x80000000u) != 0) return 0;
    std::u16string text;
    {
        KeyboardState& keyboard = State();
        std::lock_guard<std::mutex> hold(keyboard.lock);
        // The remembered text belongs to one key-down, so asking about another key yields nothing
        // rather than that key's text.
        if (key != keyboard.currentKey || key == 0) return 0;
        text = keyboard.currentText;
        if (text.empty()) {
            // Ctrl together with Alt does not count as Ctrl, because layouts with AltGr use that
            // pair to type ordinary characters.
            const bool control = state != nullptr && (state[VK_CONTROL] & 0x80) != 0 && (state[VK_MENU] & 0x80) == 0;
            char16_t unit = ControlCharacter(key);
            // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3.
            if (unit == 0 && control && key >= 'A' && key <= 'Z') unit = static_cast<char16_t>(key - 'A' + 1);
            // A platform key without text stays silent here: the user's real layout had nothing
            // for it, and a guess from the US layout could be wrong.
            if (unit == 0 && !keyboard.currentFromPlatform && !control) unit = UsLayoutCharacter(key, state);
            if (unit != 0) text.push_back(unit);
        }
    }
    const int count = static_cast<int>(text.size());
    // Text longer than the capacity is not copied at all, yet its length is still returned, so a
    // caller must compare the result with its capacity before reading the buffer. No terminating
    // zero is written.
    if (buffer != nullptr && count <= capacity)
        for (int i = 0; i < count; ++i) buffer[i] = static_cast<wchar_t>(text[static_cast<std::size_t>(i)]);
    return count;
}

namespace test {
void SetKeyboardStateFails(bool fails) { gKeyboardStateFails.store(fails); }
void ResetKeyboardState() {
    KeyboardState& keyboard = State();
    std::lock_guard<std::mutex> hold(keyboard.lock);
    keyboard.keys.fill(0);
    keyboard.currentKey = 0;
    keyboard.currentText.clear();
    keyboard.currentFromPlatform = false;
}
}  // namespace test

namespace detail {

// PeekMessageW calls this when it removes a queued message, not when it merely looks at one. A
// key-up changes the table but keeps the remembered key-down. A double-click message counts as a
// press, since it takes the place of the second button-down.
void OnMessageRemoved(const MSG& message, const std::u16string& text, bool fromPlatform) {
    KeyboardState& keyboard = State();
    std::lock_guard<std::mutex> hold(keyboard.lock);
    const UINT key = static_cast<UINT>(message.wParam & 0xFF);
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        ApplyKeyMessage(keyboard.keys, key, message.lParam, true);
        keyboard.currentKey = key;
        keyboard.currentText = text;
        keyboard.currentFromPlatform = fromPlatform;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP: ApplyKeyMessage(keyboard.keys, key, message.lParam, false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SetKey(keyboard.keys, VK_LBUTTON, true, false); break;
    case WM_LBUTTONUP: SetKey(keyboard.keys, VK_LBUTTON, false, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: SetKey(keyboard.keys, VK_RBUTTON, true, false); break;
    case WM_RBUTTONUP: SetKey(keyboard.keys, VK_RBUTTON, false, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: SetKey(keyboard.keys, VK_MBUTTON, true, false); break;
    case WM_MBUTTONUP: SetKey(keyboard.keys, VK_MBUTTON, false, false); break;
    default: break;
    }
}

UINT VirtualKeyFromSdl(const SDL_Keysym& key) {
    // Letters and digits follow the layout; everything else its position.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<UINT>('A' + (key.sym - SDLK_a));
    // SDL's digit key codes are the ASCII digits, which are also the virtual keys.
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return static_cast<UINT>(key.sym);
    const SDL_Scancode code = key.scancode;
    // Reached when the layout gives no Latin letter or digit. A Cyrillic letter takes the key of
    // its position, and a top-row key that types '&' unshifted still becomes '1'.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<UINT>('A' + (code - SDL_SCANCODE_A));
    // SDL places 0 after 9, so 0 cannot join this range and is handled in the switch.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<UINT>('1' + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK_F1 + static_cast<UINT>(code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + static_cast<UINT>(code - SDL_SCANCODE_F13);
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        if (numLock) return VK_NUMPAD0 + 1 + static_cast<UINT>(code - SDL_SCANCODE_KP_1);
        // Without Num Lock the keypad digits act as navigation keys, listed in the order 1 to 9:
        // keypad 7 reads index 6, VK_HOME.
        static constexpr UINT kNavigation[] = {VK_END,  VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                               VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
        return kNavigation[code - SDL_SCANCODE_KP_1];
    }
    switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_RETURN2: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_CLEAR:
    case SDL_SCANCODE_CLEAR: return VK_CLEAR;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_HELP: return VK_HELP;
    case SDL_SCANCODE_SELECT: return VK_SELECT;
    // Both sides give the generic key, as in Windows key messages; SideOf finds the side again
    // from the scan code or extended bit.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
    }
}

// Separates keys that share a virtual key, such as keypad Enter from the main Enter, or the arrow
// block from the keypad arrows without Num Lock.
bool IsExtendedKey(const SDL_Keysym& key) {
    switch (key.scancode) {
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION: return true;
    default: return false;
    }
}

// The mask keeps the code within the eight bits that a key message has for it. SideOf compares
// those bits with an SDL scan code, so changing the numbering here would break its test for the
// right Shift.
UINT ScanCodeFromSdl(const SDL_Keysym& key) { return static_cast<UINT>(key.scancode) & 0xFF; }

}  // namespace detail

}  // namespace win32
