#pragma once
// Turns the window's input messages into listener events and keeps per-key states.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"
#include "Platform/Win32/Types.h"

#include <array>
#include <cstdint>

namespace input {

// Button states.
constexpr std::uint32_t kButtonUp = 0;
constexpr std::uint32_t kButtonDown = 1;
// Never stored; the drag test counts it as down all the same.
constexpr std::uint32_t kButtonHeld = 2;
constexpr std::uint32_t kButtonDoubleClicked = 4;

// A button in this state makes a mouse move a drag: down or held. A double-clicked button held
// down does not.
constexpr bool IsDragButtonState(std::uint32_t state) { return state == kButtonDown || state == kButtonHeld; }

// Key states, refreshed by Update.
constexpr std::uint32_t kKeyUp = 0;
constexpr std::uint32_t kKeyPressed = 1;   // went down since the previous update
constexpr std::uint32_t kKeyHeld = 2;
constexpr std::uint32_t kKeyReleased = 3;  // went up after being held

// Modifier mask bits (only keys held since an earlier update count).
constexpr std::uint32_t kModifierLeftShift = 0x1;
constexpr std::uint32_t kModifierRightShift = 0x2;
constexpr std::uint32_t kModifierLeftControl = 0x40;
constexpr std::uint32_t kModifierRightControl = 0x80;
constexpr std::uint32_t kModifierLeftAlt = 0x100;
constexpr std::uint32_t kModifierRightAlt = 0x200;

// Key codes one past the highest.
constexpr std::size_t kKeyCodeCount = 324;

class InputWin32 {
public:
    // Neither is owned.
    InputWin32(InputListener* listener, CoordConverter* converter);

    // Positions are client coordinates. Buttons 1 (left) and 3 (right); 4 or more throws
    // std::out_of_range.
    void OnMouseButtonDown(const math::Vector2& position, int button);
    void OnMouseButtonUp(const math::Vector2& position, int button);
    void OnMouseDoubleClick(const math::Vector2& position, int button);
    void OnMouseMove(const math::Vector2& position);
    void OnMouseWheel(const math::Vector2& position, int delta);
    void OnMouseLeave(const math::Vector2& position);
    // Key-down messages (repeats included): one OnKeyDown per press, OnChar per message.
    void OnKey(win32::UINT virtualKey, win32::LPARAM lParam);
    // Always OnKeyUp(0).
    void OnKeyUp(win32::UINT virtualKey, win32::LPARAM lParam);

    // Reads the keyboard state and steps the key states; 1 when it cannot be read.
    BRResultEnum Update();
    void InitKeyTable();

    // The engine's key code of a virtual key (0 for keys without one).
    std::uint32_t KeyCodeOf(std::uint32_t virtualKey) const {
        return virtualKey < kKeyCodeCount ? mKeyCodeByVirtualKey[virtualKey] : 0;
    }

    InputListener* mListener;
    CoordConverter* mConverter;
    // The converted position of the last mouse event.
    math::Vector2 mMousePosition;
    // By button number.
    std::array<std::uint32_t, 4> mButtonStates{};
    // By virtual key.
    std::array<std::uint32_t, 256> mKeyStates{};
    std::array<win32::BYTE, 256> mKeyboardState{};
    std::array<std::uint32_t, kKeyCodeCount> mVirtualKeyByKeyCode{};
    std::array<std::uint32_t, kKeyCodeCount> mKeyCodeByVirtualKey{};
    std::uint32_t mModifierMask = 0;

private:
    const math::Vector2& Convert(const math::Vector2& position);
};

}  // namespace input
