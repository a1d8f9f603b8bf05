#pragma once
// A level's field for the panels and the slot machine tested without a board: the effects go to
// particles of its own (to none while mWithParticles is false), each time-up is counted and
// each slot result is kept. The level itself is put together as TestLevel puts it.

#include "Kit/EffectHolders.h"
#include "tests/Support/TestLevel.h"

#include <cstdint>
#include <vector>

namespace gvtest {

class FakeGameField : public TestLevel {
public:
    ParticlesController* GetScreenParticles() override { return mWithParticles ? &mParticles : nullptr; }
    void OnTimeUp() override { ++mTimeUps; }
    BRResultEnum OnSlotResult(const std::vector<std::int32_t>& symbols) override {
        mSlotResults.push_back(symbols);
        return BR_OK;
    }

    ParticlesController mParticles;
    bool mWithParticles = true;
    int mTimeUps = 0;
    std::vector<std::vector<std::int32_t>> mSlotResults;
};

}  // namespace gvtest
