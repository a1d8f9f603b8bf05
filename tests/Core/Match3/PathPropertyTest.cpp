// Random boards and random drags: after every drag the chain keeps the rules it is built on.

#include "Core/Base/Random.h"
#include "tests/Core/Match3/GridBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using math::Point;

std::vector<std::string> RandomDrawing(std::uint32_t columns, std::uint32_t rows) {
    static const char kSymbols[] = "rbgy*";
    std::vector<std::string> drawing(rows, std::string(columns, 'r'));
    for (std::string& line : drawing) {
        for (char& symbol : line) {
            // One bonus chip in eight; the rest one of four colours.
            const std::uint32_t draw = math::Random() % 8;
            // Draws 1 to 7 are folded onto four symbols: 4 gives red, 1 and 5 blue, 2 and 6 green,
            // 3 and 7 yellow. Red is therefore half as frequent as each of the other colours.
            symbol = draw == 0 ? '*' : kSymbols[draw % 4];
        }
    }
    return drawing;
}

// Replays the chips' notifications into their selected and valid states.
struct ChipStates {
    std::set<std::string> mSelected;
    std::set<std::string> mValid;
    std::int32_t mAddsMinusRemoves = 0;

    void Replay(std::vector<std::string>& journal) {
        for (const std::string& event : journal) {
            // The chip's name is what follows the last space. A valid event also carries the cell
            // passed to the chip, as in "valid 1,0 1,0", so cutting at the first space would take
            // both. "rem" has no space and its name is not used.
            const std::string name = event.substr(event.rfind(' ') + 1);
            if (event.starts_with("sel ")) mSelected.insert(name);
            if (event.starts_with("desel ")) mSelected.erase(name);
            if (event.starts_with("valid ")) mValid.insert(name);
            if (event.starts_with("leave ")) mValid.erase(name);
            if (event.starts_with("add ")) ++mAddsMinusRemoves;
            if (event == "rem") --mAddsMinusRemoves;
        }
        // Emptied so that the next replay does not apply the same events again.
        journal.clear();
    }
};

// Sideways or up and down by one cell; a diagonal step sums to 2 and a repeated cell to 0, and
// both fail.
bool Adjacent(const Point& a, const Point& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

TEST(PathProperties, RandomDragsKeepTheChainsRules) {
    // A fixed seed gives the same boards and drags from run to run, so the board and drag numbers
    // in a failure message can be found again.
    math::GetRandomSeed() = 12345;
    for (int boardIndex = 0; boardIndex < 150; ++boardIndex) {
        const std::uint32_t columns = 3 + math::Random() % 6;
        const std::uint32_t rows = 3 + math::Random() % 6;
        gridboard::Board board(RandomDrawing(columns, rows));
        ASSERT_EQ(board.Init(), BR_OK);
        const Point start(static_cast<std::int32_t>(math::Random() % columns),
                          static_cast<std::int32_t>(math::Random() % rows));
        // The events of this start stay in the journal and are replayed together with those of the
        // first drag, so the states begin empty and still account for the first cell.
        board.mPath.Start(start.x, start.y);
        ChipStates states;
        // Stays valid through all the drags, because the board is not regrouped after Init.
        const match3::Cell& startCell = board.GetCell(start);
        for (int dragIndex = 0; dragIndex < 40; ++dragIndex) {
            // Mostly near the end of the chain, sometimes anywhere, sometimes just off the grid.
            const Point last = board.mPath.GetCell(board.mPath.GetLength() - 1);
            // Every third drag uses 9, giving offsets from -4 to 4; the others use 3, giving -1 to
            // 1. The offset may be zero, so the target can also be the end of the chain itself.
            const std::uint32_t reach = dragIndex % 3 == 0 ? 9 : 3;
            const Point target(last.x + static_cast<std::int32_t>(math::Random() % reach) - static_cast<std::int32_t>(reach / 2),
                               last.y + static_cast<std::int32_t>(math::Random() % reach) - static_cast<std::int32_t>(reach / 2));
            // Whether the drag must end the chain on the target.
            bool reachable = false;
            if (board.IsInside(target)) {
                for (std::uint32_t i = 0; i < startCell.mGroupCount; ++i) {
                    const match3::Group& group = *startCell.mGroups[i];
                    if (!group.HasMember(target)) continue;
                    if (board.mPath.IsKindFixed() && !match3::KindsMatch(group.mKind, board.mPath.GetChosenKind())) continue;
                    reachable = true;
                }
            }
            const std::string before = board.Chain();
            board.mPath.DragTo(target.x, target.y);
            SCOPED_TRACE(::testing::Message() << "board " << boardIndex << " drag " << dragIndex << " to "
                                              << gridboard::CellName(target) << " from " << before);

            const std::vector<Point> cells = board.mPath.GetCells();
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(cells[0], start);
            if (reachable) {
                EXPECT_EQ(cells.back(), target);
            } else {
                // A target that cannot be reached must leave the chain exactly as it was, not
                // shortened.
                EXPECT_EQ(board.Chain(), before);
            }
            std::set<std::string> names;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                names.insert(gridboard::CellName(cells[k]));
                if (k > 0) {
                    EXPECT_TRUE(Adjacent(cells[k - 1], cells[k]));
                }
            }
            EXPECT_EQ(names.size(), cells.size()) << "cells repeat";

            // Some group of the start holds the whole chain.
            bool held = false;
            for (std::uint32_t i = 0; i < startCell.mGroupCount && !held; ++i) {
                held = std::all_of(cells.begin(), cells.end(),
                                   [&](const Point& cell) { return startCell.mGroups[i]->HasMember(cell); });
            }
            // The exception for a single cell covers a wildcard that touches no coloured chip: it
            // is in no group, so nothing holds it.
            EXPECT_TRUE(held || cells.size() == 1);
            if (board.mPath.IsKindFixed()) {
                for (const Point& cell : cells) {
                    EXPECT_TRUE(match3::KindsMatch(board.GetChip(cell)->mKind, board.mPath.GetChosenKind()));
                }
            } else if (startCell.mGroupCount >= 2) {
                for (const Point& cell : cells) {
                    EXPECT_EQ(board.GetChip(cell)->mKind, match3::kWildcardKind);
                }
            }

            states.Replay(board.mJournal);
            EXPECT_EQ(states.mSelected, names);
            // Chips are in the valid state exactly while the chain has three or more cells, and
            // then it is the whole chain, including the cells added before the third.
            EXPECT_EQ(states.mValid, cells.size() >= 3 ? names : std::set<std::string>());
            EXPECT_EQ(states.mAddsMinusRemoves, static_cast<std::int32_t>(cells.size()));
            // Later drags build on this chain, so going on after a failure would bury the first
            // cause under others that follow from it.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
