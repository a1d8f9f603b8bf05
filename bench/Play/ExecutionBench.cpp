// One released chain played out on a full board: eight chips ending on a chained bomb, every
// frame at 1/60 s until the last execution (its strikes, the falling and the refill) has
// ended. Reports the frames it took and the chips it collected.

#include "Core/Base/Random.h"
#include "Play/GameField.h"
#include "Play/ScorePanel.h"
#include "tests/Play/DrawnBoard.h"
#include "tests/Support/TestLevel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kTick = 1.0f / 60.0f;

void BM_ChainWithChainedBomb(benchmark::State& state) {
    std::uint64_t frames = 0;
    std::uint64_t collected = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        math::GetRandomSeed() = seed++;
        gvtest::TestLevel field;
        field.WithScorePanel();
        std::vector<std::string> drawing = Filled('r');
        drawing[0][7] = '#';
        auto board = std::make_unique<DrawnBoard>(drawing);
        board->SetEvents(&field);
        board->InitGrid();
        board->SetColours({kColorRed, kColorBlue, kColorGreen, kColorYellow});
        board->mBonusValues.mChainedBomb = {3, 2, 2};
        std::vector<math::Point> cells;
        for (std::int32_t column = 0; column < 8; ++column) cells.emplace_back(column, 0);
        auto execution = std::make_unique<ChainExecution>();
        execution->Init(board.get(), cells.data(), static_cast<std::uint32_t>(cells.size()));
        board->mExecutions.push_back(std::move(execution));
        state.ResumeTiming();

        while (!board->mExecutions.empty() && frames < 1000000) {
            board->OnUpdate(kTick);
            ++frames;
        }
        benchmark::DoNotOptimize(board->mChips.size());

        state.PauseTiming();
        collected += field.View().ChainCount();
        board.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["chips"] = benchmark::Counter(static_cast<double>(collected), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChainWithChainedBomb)->Unit(benchmark::kMicrosecond);

}  // namespace
