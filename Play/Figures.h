#pragma once
// The four figures a chain can trace with four consecutive cells: 1 "g" (L and J), 2 "line",
// 3 "z" (S and Z), 4 "bomb" (the square). The table from three successive moves to a figure,
// the search along a chain, the queue of found figures that the collection steps empty, and the
// bonus chips a release earns.

#include "Core/Base/Point.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class BoardEvents;
class FigureTarget;

// The figures are numbered 1 to kFigureCount.
constexpr std::int32_t kFigureCount = 4;

// One move between consecutive chain cells: (dcol, drow), each -1, 0 or 1.
using FigureMoves = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// The 36 move triples and their figures, built on first use.
const std::map<FigureMoves, std::int32_t>& FigureTable();
// The figure the four cells trace, or 0.
std::int32_t FigureOfCells(const math::Point* cells);

// A run of chain cells in path order: four cells of a figure, or cells of none (figure 0).
struct FigureMatch {
    std::uint32_t steps = 0;
    std::int32_t figure = 0;
    // Index in the chain of the run's first cell.
    std::uint32_t firstCell = 0;
};

// Windows of four cells from the chain's start: an unlocked figure takes its four cells, else
// the window moves on by one cell, which is queued with the cells of no figure before the next
// figure. Cells after the last figure are not queued.
std::vector<FigureMatch> FindFigureMatches(const math::Point* cells, std::uint32_t length, const BoardEvents& level);

// One collection step against a queue of entries with a `steps` field: the step count grows by
// one; when it reaches the first entry's steps, that entry leaves the queue into out, the
// count keeps the rest, and the result is true. At most one entry per step.
template <class Entry, class Queue>
bool StepFigureQueue(Queue& queue, std::uint32_t& stepCount, Entry& out) {
    stepCount += 1;
    if (queue.empty() || stepCount < queue.front().steps) return false;
    out = queue.front();
    stepCount -= out.steps;
    queue.erase(queue.begin());
    return true;
}

// A chip of the released chain that becomes a bonus chip at its collection.
struct FigureBonus {
    std::uint32_t cell = 0;
    std::int32_t kind = 0;
};

// The release: each traced figure, in order, advances its figure on the panel; every completed
// set turns one of the chain's last chips into that figure's bonus, the set completed first on
// the earlier chip.
std::vector<FigureBonus> ReleaseFigures(const std::vector<std::int32_t>& figures, std::uint32_t length,
                                        FigureTarget& panel);
