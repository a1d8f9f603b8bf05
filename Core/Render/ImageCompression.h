#pragma once
// An image's pixel format, as its texture is created with.

#include <cstdint>

namespace render {

enum ImageCompression : std::uint32_t {
    IMAGE_UNCOMPRESSED = 0,  // 32-bit A8R8G8B8
    IMAGE_DXT1 = 1,
    IMAGE_DXT3 = 2,
    IMAGE_DXT5 = 3,
};

}  // namespace render
