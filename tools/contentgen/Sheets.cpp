/*
 * Packs a list of pictures into one power-of-two image. PackSheet tries growing widths; for each,
 * PlaceRows sets every picture's position and reports the height used. Once a size is accepted,
 * CopyWithEdges copies the pixels together with their repeated borders. The positions stay in the
 * caller's list, where they can be read after the call.
 */
#include "tools/contentgen/Sheets.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace contentgen {

namespace {

constexpr int kLargestSheet = 4096;

// The smallest power of two not below value: 5 gives 8, 8 stays 8, and 0 gives 1.
int PowerOfTwoAtLeast(int value) {
    int size = 1;
    while (size < value) size *= 2;
    return size;
}

// Places the pictures in rows no wider than width; the height used, or 0 when one is wider.
int PlaceRows(std::vector<SheetPicture>& pictures, int width) {
    // x and y are the next free corner, and row is the height of the tallest picture in the
    // current row, which decides where the next row begins.
    int x = 0, y = 0, row = 0;
    for (SheetPicture& picture : pictures) {
        const int w = picture.image.width + 2 * kSheetGutter;
        const int h = picture.image.height + 2 * kSheetGutter;
        if (w > width) return 0;
        if (x + w > width) {
            x = 0;
            y += row;
            row = 0;
        }
        // The stored corner is that of the picture itself, inside its gutter. A later attempt with
        // another width overwrites it.
        picture.x = x + kSheetGutter;
        picture.y = y + kSheetGutter;
        x += w;
        row = std::max(row, h);
    }
    return y + row;
}

// The picture with its edge pixels repeated kSheetGutter times on every side.
void CopyWithEdges(const SheetPicture& picture, RgbaImage& sheet) {
    const RgbaImage& image = picture.image;
    for (int sy = -kSheetGutter; sy < image.height + kSheetGutter; ++sy) {
        // Clamping maps gutter positions to the nearest edge pixel. It needs at least one row and
        // column, so PackSheet skips empty pictures.
        const int from = std::clamp(sy, 0, image.height - 1);
        for (int sx = -kSheetGutter; sx < image.width + kSheetGutter; ++sx) {
            const int column = std::clamp(sx, 0, image.width - 1);
            const std::uint8_t* source = &image.pixels[(static_cast<std::size_t>(from) * image.width + column) * 4];
            std::uint8_t* target =
                &sheet.pixels[(static_cast<std::size_t>(picture.y + sy) * sheet.width + picture.x + sx) * 4];
            std::memcpy(target, source, 4);
        }
    }
}

}  // namespace

RgbaImage PackSheet(std::vector<SheetPicture>& pictures) {
    int widest = 1;
    for (const SheetPicture& picture : pictures) widest = std::max(widest, picture.image.width + 2 * kSheetGutter);
    RgbaImage sheet;
    // Starts at the narrowest width that fits the widest picture. A packing 128 wide that uses 200
    // rows needs a height of 256, so 256 wide is tried next.
    for (int width = PowerOfTwoAtLeast(widest); width <= kLargestSheet; width *= 2) {
        const int used = PlaceRows(pictures, width);
        if (used == 0) continue;
        const int height = PowerOfTwoAtLeast(used);
        // Wide rows first; a sheet taller than wide is tried one size wider.
        if (height > width && width < kLargestSheet) continue;
        if (height > kLargestSheet) break;
        sheet.width = width;
        sheet.height = height;
        sheet.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        for (const SheetPicture& picture : pictures)
            if (picture.image.width > 0 && picture.image.height > 0) CopyWithEdges(picture, sheet);
        return sheet;
    }
    return RgbaImage{};
}

}  // namespace contentgen
