#pragma once
// The width and height that a BMP, GIF, JPEG, PNG or TGA file declares, read from its header
// alone, so that a size beyond the device's limits is refused before the decoder allocates
// anything for it. Depends on nothing but the standard library, so that it can be fuzzed.

#include <cstddef>
#include <cstdint>

namespace render {

enum ImageFileKind : std::uint32_t {
    IMAGE_FILE_BMP,
    IMAGE_FILE_GIF,
    IMAGE_FILE_JPEG,
    IMAGE_FILE_PNG,
    IMAGE_FILE_TGA,
};

// False when the header is too short or not of that kind. A bottom-up BMP's negative height
// is given as its size. For a GIF, the logical screen grown to hold every frame.
bool ReadImageHeaderSize(const std::uint8_t* bytes, std::size_t size, ImageFileKind kind, std::int64_t& width,
                         std::int64_t& height);

}  // namespace render
