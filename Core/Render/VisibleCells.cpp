/*
 * Keeps a coarse map of which 8 x 8 texel cells can show or hide what is behind them, and turns it
 * into a short list of rectangles to draw. Reset sizes the map, Report feeds alpha values through
 * MarkAround into two bits per cell, and Cover reads the result once every texel has been counted.
 * Cover works in stages: runs within a cell row, growth down through equal runs, merging of
 * neighbours, and a final check that the list is worth using.
 */
#include "Core/Render/VisibleCells.h"

#include "Core/Render/ImageLimits.h"

#include <algorithm>
#include <atomic>

namespace render {

namespace {

// Incremented before use, so the first map gets 1 and 0 is left to mean no map. It is atomic so
// that maps made on different threads still get different serials.
std::atomic<std::uint64_t> gLastSerial{0};

}  // namespace

void VisibleCells::Reset(std::int32_t width, std::int32_t height) {
    Clear();
    if (width <= 0 || height <= 0) return;
    // Multiplied in 64 bits, since two int32 sizes can overflow a 32-bit product.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxImagePixels) return;
    mWidth = width;
    mHeight = height;
    // Rounded up so that a partial cell at the edge is counted: a width of 20 gives 27 / 8 = 3
    // columns, the last covering 4 texels.
    mColumns = (width + kCellSize - 1) / kCellSize;
    mRows = (height + kCellSize - 1) / kCellSize;
    mCells.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows), 0);
    mSerial = ++gLastSerial;
}

void VisibleCells::Clear() {
    mWidth = 0;
    mHeight = 0;
    mColumns = 0;
    mRows = 0;
    mReported = 0;
    mSerial = 0;
    mCells.clear();
}

std::uint8_t VisibleCells::CellAt(std::int32_t column, std::int32_t row) const {
    // Does no range check; callers must pass a cell inside the map.
    return mCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(column)];
}

bool VisibleCells::IsVisible(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows) return false;
    return (CellAt(column, row) & kVisibleBit) != 0;
}

bool VisibleCells::IsOpaque(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows) return false;
    // Opaque means that no see-through texel was reported, so a cell with no reports yet also
    // passes; this is why the map must be complete first.
    return (CellAt(column, row) & kSeeThroughBit) == 0;
}

void VisibleCells::MarkAround(std::int32_t x, std::int32_t y, std::uint8_t bit) {
    // The cells whose grown box holds (x, y): those within kMargin texels of it.
    const std::int32_t firstColumn = std::max(x - kMargin, 0) / kCellSize;
    // Clamping to the last texel keeps the index inside the row: at width 16, x = 15 gives 15 / 8
    // = 1 rather than 2. Away from the edges, x = 8 reaches from 7 to 9 and marks columns 0 and 1.
    const std::int32_t lastColumn = std::min(x + kMargin, mWidth - 1) / kCellSize;
    const std::int32_t firstRow = std::max(y - kMargin, 0) / kCellSize;
    const std::int32_t lastRow = std::min(y + kMargin, mHeight - 1) / kCellSize;
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        std::uint8_t* cells = mCells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns);
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) cells[column] |= bit;
    }
}

namespace {

std::int64_t Area(const TexelRect& rect) { return static_cast<std::int64_t>(rect.mWidth) * rect.mHeight; }

bool Intersect(const TexelRect& a, const TexelRect& b) {
    // The comparisons are strict, so rectangles that only share an edge do not intersect.
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

TexelRect Union(const TexelRect& a, const TexelRect& b) {
    const std::int32_t left = std::min(a.mX, b.mX);
    const std::int32_t top = std::min(a.mY, b.mY);
    const std::int32_t right = std::max(a.mX + a.mWidth, b.mX + b.mWidth);
    const std::int32_t bottom = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
    return TexelRect{left, top, right - left, bottom - top};
}

// Replaces a rectangle and the one right below it by their bounding box while that adds at most
// kMergeWaste texels and overlaps no third rectangle, so the rectangles stay disjoint.
void MergeNeighbours(std::vector<TexelRect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = 0; j < rects.size(); ++j) {
            const TexelRect& upper = rects[i];
            const TexelRect& lower = rects[j];
            if (lower.mY != upper.mY + upper.mHeight || lower.mX >= upper.mX + upper.mWidth ||
                upper.mX >= lower.mX + lower.mWidth) {
                continue;
            }
            const TexelRect both = Union(upper, lower);
            // A 16 x 8 rectangle above a 24 x 8 one with the same left edge has a 24 x 16 box: 384
            // - 128 - 192 = 64 wasted texels, so they may merge.
            if (Area(both) - Area(upper) - Area(lower) > VisibleCells::kMergeWaste) continue;
            bool free = true;
            for (std::size_t k = 0; k < rects.size() && free; ++k) {
                free = k == i || k == j || !Intersect(both, rects[k]);
            }
            if (!free) continue;
            rects[i] = both;
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            // Erasing an earlier entry shifts the grown rectangle down by one, and i has to follow
            // it.
            if (j < i) --i;
            // The grown rectangle may now take the one below it as well.
            j = static_cast<std::size_t>(-1);
        }
    }
}

}  // namespace

bool VisibleCells::Cover(const TexelRect& region, std::vector<TexelRect>& out) const {
    out.clear();
    // Written as a subtraction because region.mX + region.mWidth could overflow for a bad region.
    if (!IsComplete() || region.mWidth <= 0 || region.mHeight <= 0 || region.mX < 0 || region.mY < 0 ||
        region.mX > mWidth - region.mWidth || region.mY > mHeight - region.mHeight) {
        return false;
    }
    const std::int32_t left = region.mX;
    const std::int32_t top = region.mY;
    const std::int32_t right = region.mX + region.mWidth;
    const std::int32_t bottom = region.mY + region.mHeight;
    const std::int32_t firstColumn = left / kCellSize;
    const std::int32_t lastColumn = (right - 1) / kCellSize;
    // Rectangles that reached the bottom of the previous cell row and may grow into this one.
    std::vector<std::size_t> open;
    std::vector<std::size_t> stillOpen;
    for (std::int32_t row = top / kCellSize; row <= (bottom - 1) / kCellSize; ++row) {
        // Cells are clipped to the region: with top 12 and bottom 20, row 1 covers texels 12 to 15
        // and row 2 covers 16 to 19.
        const std::int32_t rowTop = std::max(row * kCellSize, top);
        const std::int32_t rowHeight = std::min((row + 1) * kCellSize, bottom) - rowTop;
        stillOpen.clear();
        std::size_t next = 0;
        for (std::int32_t column = firstColumn; column <= lastColumn;) {
            if (!IsVisible(column, row)) {
                ++column;
                continue;
            }
            // A run of visible cells; a gap that costs less than a quad is bridged.
            std::int32_t end = column;
            for (std::int32_t after = end + 1; after <= lastColumn; ++after) {
                if (!IsVisible(after, row)) continue;
                // In a full row of height 8, a gap of 4 cells costs 4 * 8 * 8 = 256 and is
                // bridged; 5 cells cost 320 and end the run.
                if (static_cast<std::int64_t>(after - end - 1) * kCellSize * rowHeight > kMergeWaste) break;
                end = after;
            }
            const std::int32_t runLeft = std::max(column * kCellSize, left);
            const std::int32_t runRight = std::min((end + 1) * kCellSize, right);
            // Advanced before the match below, whose continue would otherwise repeat the same run
            // forever.
            column = end + 1;
            // The open rectangles are in left-to-right order, as the runs are.
            while (next < open.size() && out[open[next]].mX < runLeft) ++next;
            // Only a run with the same left edge and width extends a rectangle downwards; any
            // other starts a new one.
            if (next < open.size() && out[open[next]].mX == runLeft && out[open[next]].mWidth == runRight - runLeft) {
                out[open[next]].mHeight += rowHeight;
                stillOpen.push_back(open[next]);
                ++next;
                continue;
            }
            // Twice the final limit is allowed here because merging may still bring the count
            // down; the cap also bounds the work of MergeNeighbours, which compares rectangles
            // pairwise.
            if (out.size() == 2 * kMostRects) {
                out.clear();
                return false;
            }
            out.push_back(TexelRect{runLeft, rowTop, runRight - runLeft, rowHeight});
            stillOpen.push_back(out.size() - 1);
        }
        // Rectangles not extended in this row drop out, so a row with nothing visible closes them
        // all.
        open.swap(stillOpen);
    }
    MergeNeighbours(out);
    std::int64_t area = 0;
    for (const TexelRect& rect : out) area += Area(rect);
    const double whole = static_cast<double>(region.mWidth) * static_cast<double>(region.mHeight);
    // The rectangles are disjoint, so their areas add up without counting a texel twice. For a 64
    // x 64 region the limit is 3686.4 texels: 57 full cells (3648) are kept, 58 (3712) mean
    // drawing it whole.
    if (out.size() > kMostRects || static_cast<double>(area) > kWholeShare * whole) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace render
