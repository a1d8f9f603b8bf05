#pragma once
// One fuzz input through the whole image path: render::ImageLoader::Load, then the copy into a
// padded texture and its alpha mask. Byte 0 % 5 picks the extension (".bmp", ".gif", ".jpg",
// ".png", ".tga"); the rest is the file. Traps when the loader gives no image without a log
// line, or an image whose size is out of range or whose copy writes outside its rows.

#include <cstddef>
#include <cstdint>

namespace il::fuzz {

void FuzzImageLoader(const std::uint8_t* data, std::size_t size);

}  // namespace il::fuzz
