#include "tools/contentgen/HiddenCut.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace contentgen {

namespace {

std::uint32_t* Row(cairo_surface_t* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

// Keeps a cell set only where the whole run of 2 margin + 1 cells centred on it is set, along
// rows (step 1) or columns (step width) of a width x height grid; the margin cells at the ends of
// each line are left unset.
std::vector<std::uint8_t> Erode(const std::vector<std::uint8_t>& cells, int width, int height, int margin, bool rows) {
    std::vector<std::uint8_t> eroded(cells.size(), 0);
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    const std::ptrdiff_t step = rows ? 1 : width;
    for (int line = 0; line < lines; ++line) {
        const std::ptrdiff_t start = rows ? static_cast<std::ptrdiff_t>(line) * width : line;
        int run = 0;
        for (int i = 0; i < length; ++i) {
            run = cells[static_cast<std::size_t>(start + i * step)] != 0 ? run + 1 : 0;
            if (run >= 2 * margin + 1) eroded[static_cast<std::size_t>(start + (i - margin) * step)] = 1;
        }
    }
    return eroded;
}

}  // namespace

int CutHiddenPixels(cairo_surface_t* target, int x, int y, const std::vector<PlacedPicture>& covers, int margin) {
    cairo_surface_flush(target);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    margin = std::max(margin, 0);
    std::vector<std::uint8_t> hidden(static_cast<std::size_t>(width) * height, 0);
    for (const PlacedPicture& cover : covers) {
        cairo_surface_flush(cover.surface);
        // The cover's box in the target's pixels, and the part of it over the target.
        const int coverLeft = cover.x + cover.box.x - x, coverTop = cover.y + cover.box.y - y;
        const int coverRight = coverLeft + cover.box.width, coverBottom = coverTop + cover.box.height;
        const int left = std::max(coverLeft, 0), top = std::max(coverTop, 0);
        const int right = std::min(coverRight, width), bottom = std::min(coverBottom, height);
        if (left >= right || top >= bottom) continue;
        // That part with the margin all round: set where the cover is opaque or the target absent.
        const int gridWidth = right - left + 2 * margin, gridHeight = bottom - top + 2 * margin;
        std::vector<std::uint8_t> solid(static_cast<std::size_t>(gridWidth) * gridHeight, 0);
        for (int row = 0; row < gridHeight; ++row) {
            const int ty = top - margin + row;
            const bool inTarget = ty >= 0 && ty < height;
            const bool inCover = ty >= coverTop && ty < coverBottom;
            const std::uint32_t* pixels = inCover ? Row(cover.surface, ty + y - cover.y) : nullptr;
            for (int column = 0; column < gridWidth; ++column) {
                const int tx = left - margin + column;
                bool set = !inTarget || tx < 0 || tx >= width;
                if (!set && inCover && tx >= coverLeft && tx < coverRight)
                    set = (pixels[tx + x - cover.x] >> 24) == 255;
                solid[static_cast<std::size_t>(row) * gridWidth + column] = set ? 1 : 0;
            }
        }
        const std::vector<std::uint8_t> deep =
            Erode(Erode(solid, gridWidth, gridHeight, margin, true), gridWidth, gridHeight, margin, false);
        for (int ty = top; ty < bottom; ++ty)
            for (int tx = left; tx < right; ++tx)
                if (deep[static_cast<std::size_t>(ty - top + margin) * gridWidth + (tx - left + margin)] != 0)
                    hidden[static_cast<std::size_t>(ty) * width + tx] = 1;
    }
    int cut = 0;
    for (int ty = 0; ty < height; ++ty) {
        std::uint32_t* pixels = Row(target, ty);
        for (int tx = 0; tx < width; ++tx) {
            if (hidden[static_cast<std::size_t>(ty) * width + tx] == 0 || pixels[tx] == 0) continue;
            pixels[tx] = 0;
            ++cut;
        }
    }
    cairo_surface_mark_dirty(target);
    return cut;
}

}  // namespace contentgen
