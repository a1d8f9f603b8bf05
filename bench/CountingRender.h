#pragma once
// The Direct3D 9 back end counting the draws it makes on the device, for the benchmarks that
// report draws per frame.

#include "Core/Render/DX9/RenderDX9.h"

#include <cstddef>
#include <cstdint>

namespace benchutil {

class CountingRender : public render::RenderDX9 {
public:
    BRResultEnum DoDrawPrimitive(std::uint32_t type, std::uint32_t start, std::uint32_t count) override {
        ++mDraws;
        return RenderDX9::DoDrawPrimitive(type, start, count);
    }
    BRResultEnum DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize, std::uint32_t startIndex,
                                        std::uint32_t count, std::uint32_t lowestVertex,
                                        std::uint32_t vertexCount) override {
        ++mDraws;
        return RenderDX9::DoDrawIndexedPrimitive(type, indexSize, startIndex, count, lowestVertex, vertexCount);
    }
    std::size_t mDraws = 0;
};

}  // namespace benchutil
