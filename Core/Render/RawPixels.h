#pragma once
// Raw layer pixels: rows of 32-bit A8R8G8B8 words, stored little-endian, as layout containers
// hand out the pixels of Photoshop layers. A pixel is opaque for hit tests when its alpha is
// at least AlphaMask::kOpaqueFrom; every pixel copied is reported to the visible cells. Depends on nothing but the standard library, so that it can be fuzzed on its own.

#include <cstdint>

namespace render {

class AlphaMask;

// Copies pixelCount pixels of row y from bytes (4 per pixel) to destinationRow as A8R8G8B8
// words and sets their mask bits.
void CopyRawRow(const std::uint8_t* bytes, std::uint32_t pixelCount, std::int32_t y, std::uint8_t* destinationRow,
                AlphaMask& mask);

// Copies a width x height image from size bytes, rows pitch bytes apart in destination.
// Returns the number of whole pixels the bytes held (the last row may end early). Nothing is
// copied for a size that is not positive or a pitch below width x 4.
std::uint64_t CopyRawPixels(const std::uint8_t* bytes, std::uint64_t size, std::int32_t width, std::int32_t height,
                            std::int32_t pitch, std::uint8_t* destination, AlphaMask& mask);

}  // namespace render
