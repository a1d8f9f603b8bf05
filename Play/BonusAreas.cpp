/*
 * Works out which board cells a bonus strike collects and which cells lie around them. Init has to
 * run first, since the area methods and the random pick read the board, the rings or the scratch
 * array it sets up. The bomb walks precomputed rings outwards, while the lightning steps along
 * four arms; both append collected cells to the strike's mArea, surrounding cells to mOuter, and
 * record in mExtent how far they got. Cells in mArea are checked against the grid, but those in
 * mOuter are not, so readers of mOuter can meet coordinates outside the board.
 */
#include "Play/BonusAreas.h"

#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Core/Match3/Board.h"
#include "Play/TavrinChip.h"

#include <algorithm>
#include <map>

namespace {

math::Point Add(const math::Point& a, const math::Point& b) { return math::Point(a.x + b.x, a.y + b.y); }

// Draws `count` different entries of 0 .. size - 1: each draw takes a random position of what
// is left and moves the last entry into it. `left` ends with the entries not drawn, in order.
template <class Take>
void DrawDistinct(std::vector<std::uint32_t>& left, std::uint32_t count, Take take) {
    // A count above the size simply takes every entry, and the empty check also keeps the modulo
    // below from dividing by zero.
    for (std::uint32_t k = 0; k < count && !left.empty(); ++k) {
        const std::uint32_t r = math::Random() % static_cast<std::uint32_t>(left.size());
        // The entry must be used before the last one overwrites it: from {0, 1, 2, 3} with r = 1,
        // it takes 1 and leaves {0, 3, 2}.
        take(left[r]);
        left[r] = left.back();
        left.pop_back();
    }
}

std::vector<std::uint32_t> Indices(std::uint32_t size) {
    std::vector<std::uint32_t> indices(size);
    for (std::uint32_t i = 0; i < size; ++i) indices[i] = i;
    return indices;
}

}  // namespace

void BonusAreas::Init(match3::Board* board) {
    mBoard = board;
    const std::int32_t columns = static_cast<std::int32_t>(board->mColumns);
    const std::int32_t rows = static_cast<std::int32_t>(board->mRows);
    std::map<std::int32_t, std::vector<math::Point>> bySquare;
    // Offsets span the whole grid in both directions, so the rings reach every cell from any
    // centre on it.
    for (std::int32_t dx = 1 - columns; dx <= columns - 1; ++dx) {
        // The integer square is an exact key, so (3, 4) and (5, 0) share ring 25; the map's
        // ascending order makes ring 0 the centre alone.
        for (std::int32_t dy = 1 - rows; dy <= rows - 1; ++dy) bySquare[dx * dx + dy * dy].push_back(math::Point(dx, dy));
    }
    mRings.clear();
    for (auto& [square, offsets] : bySquare) {
        BonusRing ring;
        ring.mOffsets = std::move(offsets);
        ring.mRadius = math::Sqrt(static_cast<float>(square));
        mRings.push_back(std::move(ring));
    }
    // One slot for each cell, so RandomStrikeCell can fill it without checking the size.
    mScratch.assign(board->mColumns * board->mRows, math::Point());
}

bool BonusAreas::TryAdd(BonusStrike& strike, const math::Point& centre, const math::Point& offset) const {
    const math::Point cell = Add(centre, offset);
    if (!mBoard->IsInside(cell)) return false;
    strike.mArea.push_back(cell);
    return true;
}

// With n = 7 on a large enough board, ring 0 takes 1 and ring 1 takes 4; the last 2 are drawn from
// the four diagonals of ring 2, which becomes mExtent.
void BonusAreas::BombArea(BonusStrike& strike, const math::Point& centre, std::uint32_t n) {
    // Every strike collects at least its centre; an empty area has nothing to centre the blast on.
    if (n == 0) n = 1;
    bool complete = false;
    for (std::uint32_t index = 0; index < mRings.size() && n > 0; ++index) {
        const BonusRing& ring = mRings[index];
        const std::uint32_t size = static_cast<std::uint32_t>(ring.mOffsets.size());
        if (n >= size) {
            // Offsets outside the grid use up their share all the same.
            for (const math::Point& offset : ring.mOffsets) TryAdd(strike, centre, offset);
            n -= size;
            if (n == 0) {
                strike.mExtent = index;
                complete = true;
            }
            continue;
        }
        std::vector<std::uint32_t> left = Indices(size);
        DrawDistinct(left, n, [&](std::uint32_t i) { TryAdd(strike, centre, ring.mOffsets[i]); });
        n = 0;
        strike.mExtent = index;
        for (std::uint32_t i : left) strike.mOuter.push_back(Add(centre, ring.mOffsets[i]));
        complete = true;
    }
    // When n exceeds the offsets of all rings together, no ring is the last one, and mExtent and
    // mOuter stay as they came.
    if (!complete) return;
    const float reach = 1.5f * mRings[strike.mExtent].mRadius;
    for (std::uint32_t index = strike.mExtent; index < mRings.size() && mRings[index].mRadius <= reach; ++index) {
        for (const math::Point& offset : mRings[index].mOffsets) strike.mOuter.push_back(Add(centre, offset));
    }
}

// The arm counters are added to, not reset, and the surrounding cells are derived from them, so
// the strike must arrive with them at zero. With n = 7, the centre and four cells at distance 1
// leave 2, which go to two random arms at distance 2.
void BonusAreas::LightningArea(BonusStrike& strike, const math::Point& centre, std::uint32_t n) {
    // A size of 0 would leave the remaining count to wrap around.
    if (n == 0) n = 1;
    TryAdd(strike, centre, math::Point(0, 0));
    std::uint32_t remaining = n - 1;
    // Arms in the order right, down, left, up.
    std::uint32_t* const arms[4] = {&strike.mRight, &strike.mDown, &strike.mLeft, &strike.mUp};
    const auto armOffset = [](std::uint32_t arm, std::int32_t d) {
        static constexpr std::int32_t kDirection[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return math::Point(kDirection[arm][0] * d, kDirection[arm][1] * d);
    };
    if (remaining == 0) {
        strike.mExtent = 1;
    } else {
        std::int32_t d = 1;
        bool done = false;
        const std::int32_t reach = static_cast<std::int32_t>(std::max(mBoard->mColumns, mBoard->mRows));
        while (remaining >= 4) {
            // Stages beyond the grid add nothing: go straight to the last full one.
            if (d > reach) {
                // Keeps 4 to 7 cells for the final stages, so mExtent comes out as if each stage
                // had been walked: d = 9 with 30 remaining becomes d = 15 with 6.
                const std::uint32_t skipped = (remaining - 4) / 4;
                d += static_cast<std::int32_t>(skipped);
                remaining -= 4 * skipped;
            }
            for (std::uint32_t arm = 0; arm < 4; ++arm) {
                // An arm's length counts only cells inside the grid, though a cell outside still
                // uses up its share of n.
                if (TryAdd(strike, centre, armOffset(arm, d))) ++*arms[arm];
            }
            if (remaining == 4) {
                strike.mExtent = static_cast<std::uint32_t>(d);
                done = true;
                break;
            }
            remaining -= 4;
            ++d;
        }
        // The break above leaves remaining at 4, so done is what prevents a further stage.
        if (!done && remaining > 0) {
            strike.mExtent = static_cast<std::uint32_t>(d);
            std::vector<std::uint32_t> left = Indices(4);
            DrawDistinct(left, remaining, [&](std::uint32_t arm) {
                if (TryAdd(strike, centre, armOffset(arm, d))) ++*arms[arm];
            });
        }
    }

    std::vector<math::Point>& outer = strike.mOuter;
    // The diagonals are the cells beside each arm at distance 1, shared by neighbouring arms,
    // which is why the side loop below starts at 2.
    for (const math::Point diagonal : {math::Point(1, 1), math::Point(1, -1), math::Point(-1, 1), math::Point(-1, -1)}) {
        outer.push_back(Add(centre, diagonal));
    }
    for (std::uint32_t arm = 0; arm < 4; ++arm) {
        // The cell just past each arm's tip; an arm of length 0 gives the centre's direct
        // neighbour.
        outer.push_back(Add(centre, armOffset(arm, static_cast<std::int32_t>(*arms[arm]) + 1)));
    }
    // The two cells beside each arm, from distance 2 to its length.
    static constexpr std::int32_t kSide[4][2] = {{0, 1}, {1, 0}, {0, 1}, {1, 0}};
    for (std::uint32_t arm = 0; arm < 4; ++arm) {
        const math::Point side(kSide[arm][0], kSide[arm][1]);
        for (std::int32_t i = 2; i <= static_cast<std::int32_t>(*arms[arm]); ++i) {
            const math::Point along = armOffset(arm, i);
            outer.push_back(Add(centre, Add(along, side)));
            outer.push_back(Add(centre, Add(along, math::Point(-side.x, -side.y))));
        }
    }
}

math::Point BonusAreas::RandomStrikeCell() {
    std::uint32_t count = 0;
    for (std::uint32_t column = 0; column < mBoard->mColumns; ++column) {
        for (std::uint32_t row = 0; row < mBoard->mRows; ++row) {
            const math::Point cell(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            const match3::Cell& here = mBoard->GetCell(cell);
            if (here.mBlocked || here.mChip == nullptr || static_cast<const TavrinChip*>(here.mChip)->mBonus) continue;
            mScratch[count++] = cell;
        }
    }
    // Avoids a modulo by zero; the cell returned here may be blocked, empty or hold a bonus chip.
    if (count == 0) {
        const std::int32_t column = static_cast<std::int32_t>(math::Random() % mBoard->mColumns);
        const std::int32_t row = static_cast<std::int32_t>(math::Random() % mBoard->mRows);
        return math::Point(column, row);
    }
    // Only the first count entries belong to this call; later ones may be left over from earlier
    // calls.
    return mScratch[math::Random() % count];
}
