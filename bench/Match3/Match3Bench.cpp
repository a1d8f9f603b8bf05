// Group finding and the chain's path search on random 8 x 8 boards of four colours with a few
// bonus chips, as the game deals them.

#include "Core/Base/Random.h"
#include "Core/Match3/Board.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class SilentChip : public match3::Chip {
public:
    BRResultEnum Select() override { return BR_OK; }
    BRResultEnum Deselect() override { return BR_OK; }
    BRResultEnum EnterValidChain(const math::Point&) override { return BR_OK; }
    BRResultEnum LeaveValidChain() override { return BR_OK; }
};

class RandomBoard : public match3::Board {
public:
    BRResultEnum CreateChips() override {
        for (std::uint32_t column = 0; column < mColumns; ++column) {
            for (std::uint32_t row = 0; row < mRows; ++row) {
                auto chip = std::make_unique<SilentChip>();
                mCells[column][row].mChip = chip.get();
                mChips.push_back(std::move(chip));
            }
        }
        Deal();
        return BR_OK;
    }
    // New kinds for every chip: one in sixteen a bonus chip, the rest one of four colours.
    void Deal() {
        for (auto& chip : mChips) {
            const std::uint32_t draw = math::Random() % 16;
            chip->mKind = draw == 0 ? match3::kWildcardKind
                                    : match3::ChipKind(match3::kColourKindBase + 1 + static_cast<std::int32_t>(draw % 4));
        }
    }
    void PathCellAdded(std::int32_t, std::int32_t) override {}
    void PathCellRemoved() override {}
};

std::unique_ptr<RandomBoard> MakeBoard() {
    auto board = std::make_unique<RandomBoard>();
    board->Init(8, 8, math::Vector3(), math::Vector3(1, 1, 0));
    return board;
}

void BM_FindGroups(benchmark::State& state) {
    math::GetRandomSeed() = 1;
    auto board = MakeBoard();
    for (auto _ : state) {
        state.PauseTiming();
        board->Deal();
        state.ResumeTiming();
        board->FindGroups();
        benchmark::DoNotOptimize(board->HasMove());
    }
}
BENCHMARK(BM_FindGroups);

// A press on the first cell of the largest group, then a jump to each of its other members in
// key order: every jump that is not a neighbour runs the search.
void BM_PathSearch(benchmark::State& state) {
    math::GetRandomSeed() = 1;
    auto board = MakeBoard();
    std::int64_t jumps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board->Deal();
        board->FindGroups();
        const match3::Group* largest = nullptr;
        for (const auto& group : board->mGroups) {
            if (largest == nullptr || group->mMembers.size() > largest->mMembers.size()) largest = group.get();
        }
        std::vector<math::Point> members;
        for (const auto& [cell, links] : largest->mMembers) members.push_back(cell);
        state.ResumeTiming();
        board->mPath.Start(members[0].x, members[0].y);
        for (std::size_t i = members.size(); i-- > 1;) board->mPath.DragTo(members[i].x, members[i].y);
        benchmark::DoNotOptimize(board->mPath.GetLength());
        board->mPath.Clear(true);
        jumps += static_cast<std::int64_t>(members.size()) - 1;
    }
    state.counters["jumps"] = benchmark::Counter(static_cast<double>(jumps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PathSearch);

}  // namespace
