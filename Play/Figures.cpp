/*
 * Turns the path of a chain into figures, and figures into bonus chips. The rows below become a
 * lookup keyed by three successive moves; FigureOfCells subtracts neighbouring cells to make such
 * a key, and FindFigureMatches tries it along the chain, asking the level which figures count.
 * ReleaseFigures feeds figure numbers to the panel and puts the bonuses it grants on the chain's
 * tail. Only the table outlives a call.
 */
#include "Play/Figures.h"

#include "Play/BoardEvents.h"
#include "Play/FigureTarget.h"

namespace {

struct Move {
    std::int32_t dx, dy;
};
constexpr Move kLeft{-1, 0}, kUp{0, -1}, kRight{1, 0}, kDown{0, 1};

struct Row {
    std::int32_t figure;
    Move first, second, third;
};

// A key describes the path, not the outline, so the same square needs a row for each starting
// corner and each direction of travel.
constexpr Row kRows[] = {
    // 2 line
    {2, kUp, kUp, kUp}, {2, kRight, kRight, kRight}, {2, kDown, kDown, kDown}, {2, kLeft, kLeft, kLeft},
    // 4 bomb
    {4, kUp, kRight, kDown}, {4, kUp, kLeft, kDown}, {4, kRight, kUp, kLeft}, {4, kRight, kDown, kLeft},
    {4, kDown, kRight, kUp}, {4, kDown, kLeft, kUp}, {4, kLeft, kUp, kRight}, {4, kLeft, kDown, kRight},
    // 3 z
    {3, kUp, kRight, kUp}, {3, kUp, kLeft, kUp}, {3, kRight, kUp, kRight}, {3, kRight, kDown, kRight},
    {3, kDown, kRight, kDown}, {3, kDown, kLeft, kDown}, {3, kLeft, kUp, kLeft}, {3, kLeft, kDown, kLeft},
    // 1 g
    {1, kUp, kUp, kRight}, {1, kUp, kUp, kLeft}, {1, kUp, kRight, kRight}, {1, kUp, kLeft, kLeft},
    {1, kRight, kUp, kUp}, {1, kRight, kRight, kUp}, {1, kRight, kRight, kDown}, {1, kRight, kDown, kDown},
    {1, kDown, kRight, kRight}, {1, kDown, kDown, kRight}, {1, kDown, kDown, kLeft}, {1, kDown, kLeft, kLeft},
    {1, kLeft, kUp, kUp}, {1, kLeft, kDown, kDown}, {1, kLeft, kLeft, kUp}, {1, kLeft, kLeft, kDown},
};

}  // namespace

const std::map<FigureMoves, std::int32_t>& FigureTable() {
    static const std::map<FigureMoves, std::int32_t> table = [] {
        std::map<FigureMoves, std::int32_t> built;
        for (const Row& row : kRows) {
            built[FigureMoves(row.first.dx, row.first.dy, row.second.dx, row.second.dy, row.third.dx, row.third.dy)] =
                row.figure;
        }
        return built;
    }();
    return table;
}

std::int32_t FigureOfCells(const math::Point* cells) {
    const FigureMoves moves(cells[1].x - cells[0].x, cells[1].y - cells[0].y, cells[2].x - cells[1].x,
                            cells[2].y - cells[1].y, cells[3].x - cells[2].x, cells[3].y - cells[2].y);
    const auto found = FigureTable().find(moves);
    return found == FigureTable().end() ? 0 : found->second;
}

std::vector<FigureMatch> FindFigureMatches(const math::Point* cells, std::uint32_t length, const BoardEvents& level) {
    std::vector<FigureMatch> queue;
    if (cells == nullptr) return queue;
    std::uint32_t skipped = 0;
    std::uint32_t i = 0;
    // The length test comes first because the subtraction is unsigned: with length 3 the bound
    // would wrap to a huge number.
    while (length >= 4 && i <= length - 4) {
        const std::int32_t figure = FigureOfCells(cells + i);
        if (figure != 0 && level.IsFigureUnlocked(figure)) {
            // If a six-cell chain has its figure at cell 2, skipped is 2 here, so {2, 0, 0} is
            // queued before {4, figure, 2}.
            if (skipped > 0) queue.push_back(FigureMatch{skipped, 0, i - skipped});
            skipped = 0;
            queue.push_back(FigureMatch{4, figure, i});
            i += 4;
        } else {
            ++skipped;
            ++i;
        }
    }
    return queue;
}

std::vector<FigureBonus> ReleaseFigures(const std::vector<std::int32_t>& figures, std::uint32_t length,
                                        FigureTarget& panel) {
    // Indexed by the figure number, so slot 0 stays unused.
    std::uint32_t counters[5] = {};
    std::vector<std::int32_t> kinds;
    for (std::int32_t figure : figures) {
        if (figure < 1 || figure > 4) continue;
        const std::int32_t kind = panel.AdvanceFigure(figure, counters[figure]);
        if (kind != 0) kinds.push_back(kind);
    }
    std::vector<FigureBonus> bonuses;
    const std::uint32_t n = static_cast<std::uint32_t>(kinds.size());
    // With length 7 and two kinds the bonuses land on cells 5 and 6. More kinds than chips give
    // none, which also keeps length - n from wrapping.
    for (std::uint32_t j = 0; j < n && n <= length; ++j) bonuses.push_back(FigureBonus{length - n + j, kinds[j]});
    return bonuses;
}
