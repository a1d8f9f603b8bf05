// One turn of a task tree: the cost the run loop pays per frame before any drawing.
#include "Core/Base/Task.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Leaf : public base::Task {
public:
    Leaf() : base::Task(false, false, false, false) {}
    BRResultEnum Update(float dt) override {
        mTime += dt;
        return BR_OK;
    }
    float mTime = 0.0f;
};

void BM_TickTree(benchmark::State& state) {
    base::Task root(false, false, true, true);
    std::vector<std::unique_ptr<Leaf>> leaves;
    for (int64_t i = 0; i < state.range(0); ++i) {
        leaves.push_back(std::make_unique<Leaf>());
        root.AddChild(leaves.back().get());
    }
    for (auto _ : state) benchmark::DoNotOptimize(root.Tick(0.016f));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickTree)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
