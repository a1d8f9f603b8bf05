#pragma once
// The receiver of key and mouse events; positions are in game coordinates.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"

#include <cstdint>
#include <vector>

namespace input {

// One point of a touch event.
struct Touch {
    std::uint32_t id = 0;
    math::Vector2 position;
};
using TouchList = std::vector<Touch>;

// The key codes the GUI answers to (Enter is 271 whichever Enter key was pressed).
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyEnter = 271;

// Buttons: 1 left, 3 right. Key codes are the engine's own numbering (InputWin32's table);
// a release always arrives with code 0. Every operation must be implemented.
class InputListener {
public:
    virtual ~InputListener() = default;

    virtual BRResultEnum OnMouseDown(const math::Vector2& position, int button) = 0;
    virtual BRResultEnum OnMouseUp(const math::Vector2& position, int button) = 0;
    virtual BRResultEnum OnMouseDoubleClick(const math::Vector2& position, int button) = 0;
    virtual BRResultEnum OnMouseMove(const math::Vector2& position) = 0;
    // A move while a button is down.
    virtual BRResultEnum OnMouseDrag(const math::Vector2& position) = 0;
    // Positive away from the user, 120 a notch.
    virtual BRResultEnum OnMouseWheel(const math::Vector2& position, int delta) = 0;
    virtual BRResultEnum OnMouseLeave(const math::Vector2& position) = 0;
    virtual BRResultEnum OnKeyDown(int keyCode) = 0;
    virtual BRResultEnum OnKeyUp(int keyCode) = 0;
    // One UTF-16 unit.
    virtual BRResultEnum OnChar(char16_t character) = 0;
    // The Win32 input never reports touches.
    virtual BRResultEnum OnTouchBegin(const TouchList& touches, std::uint32_t value) = 0;
    virtual BRResultEnum OnTouchMove(const TouchList& touches, std::uint32_t value) = 0;
    virtual BRResultEnum OnTouchEnd(const TouchList& touches, std::uint32_t value) = 0;
    virtual BRResultEnum OnTouchCancel(const TouchList& touches, std::uint32_t value) = 0;
};

}  // namespace input
