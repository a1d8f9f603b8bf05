#pragma once
// The mouse events of the hit test, one record per kind. Each kind names the bit that asks a
// listener's bubble mask for its bubbled form.

#include <cstdint>

namespace layer {

struct OnMouseDown {
    // As the input delivers it: 1 left, 3 right.
    std::uint32_t button = 0;
    static constexpr std::uint32_t kBubbleBit = 1;
};

struct OnMouseUp {
    std::uint32_t button = 0;
    static constexpr std::uint32_t kBubbleBit = 2;
};

// No frame raises it (a double click reaches the layers as a further press), but listeners
// can be handed one directly.
struct OnMouseDoubleClick {
    std::uint32_t button = 0;
    static constexpr std::uint32_t kBubbleBit = 4;
};

struct OnMouseMove {
    static constexpr std::uint32_t kBubbleBit = 8;
};

struct OnMouseDrag {
    static constexpr std::uint32_t kBubbleBit = 16;
};

struct OnMouseWheel {
    std::int16_t delta = 0;
    static constexpr std::uint32_t kBubbleBit = 32;
};

}  // namespace layer
