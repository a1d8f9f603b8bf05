#pragma once
// One fuzz input over the image readers that take outside bytes without a library: the DDS
// reader and the raw layer pixels. Shared by the libFuzzer target and the unit test that
// replays the seed files, so both run exactly the same code.
//
// Byte 0 % 3 selects the reader: 0, the DDS reader over the rest as a DDS file; 1, raw
// pixels with width = byte 1, height = byte 2, destination padding = byte 3 % 8 and a mask
// byte 4 % 3 pixels smaller than the image (writes past it must be dropped), then the pixels;
// 2, the header sizes of the DevIL formats, kind = byte 1 % 5, then the file.

#include <cstddef>
#include <cstdint>

namespace render::fuzz {

// Traps when a reader breaks one of its promises (bytes copied beyond a level, a mask bit set
// outside the image); memory faults are left to the sanitizers.
void FuzzImageDecoders(const std::uint8_t* data, std::size_t size);

}  // namespace render::fuzz
