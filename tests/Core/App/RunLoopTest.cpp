/*
 * Checks frame timing and the end of the task loop against a performance counter that moves only
 * when a test advances it. The timer test ticks after each change of the counter, while the loop
 * tests call Run(), which hands the elapsed time to Update on each turn. Run() returns once the
 * root's stop flag is set and no child is left.
 */
#include "Core/App/Thread.h"
#include "Core/App/TimerLocal.h"
#include "Platform/Win32/Sync.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Installs a fake performance counter for one test.
class FakeClock {
public:
    FakeClock() { win32::test::SetFakePerformanceCounter(&mNow); }
    ~FakeClock() { win32::test::SetFakePerformanceCounter(nullptr); }
    std::int64_t mNow = 1'000;
};

TEST(TimerLocal, FrameTimeIsTheRawCounterDifference) {
    FakeClock clock;
    app::TimerLocal timer;
    timer.Start();
    struct Step {
        std::int64_t advance;
        float seconds;
    };
    // The counter counts 1'000'000'000 units a second, so 16'000'000 gives 0.016 s and one unit
    // 1e-9 s. Long steps are not capped: 2.5 s comes through whole.
    const Step steps[] = {{0, 0.0f}, {16'000'000, 0.016f}, {0, 0.0f}, {2'500'000'000, 2.5f}, {1, 1e-9f}};
    for (const Step& step : steps) {
        clock.mNow += step.advance;
        timer.Tick();
        EXPECT_FLOAT_EQ(timer.mLastFrameTime, step.seconds);
    }
}

// The loop's root: ends itself after a number of turns and records each dt.
class Loop : public app::Thread {
public:
    Loop(FakeClock& clock, std::vector<std::int64_t> advances)
        : app::Thread(false, false, true, false), mClock(clock), mAdvances(std::move(advances)) {}
    BRResultEnum Update(float dt) override {
        mTimes.push_back(dt);
        // mAdvances[0] is never applied, as the first turn has no time behind it. After turn 1 the
        // size is 1, so mAdvances[1] moves the clock and becomes the dt of turn 2.
        if (mTimes.size() >= mAdvances.size()) mStopRequested = true;
        else mClock.mNow += mAdvances[mTimes.size()];
        return BR_OK;
    }
    FakeClock& mClock;
    std::vector<std::int64_t> mAdvances;
    std::vector<float> mTimes;
};

TEST(RunLoop, PassesTheRawTimeSinceThePreviousTurn) {
    FakeClock clock;
    Loop loop(clock, {0, 10'000'000, 0, 250'000'000});
    loop.Run();
    ASSERT_EQ(loop.mTimes.size(), 4u);
    EXPECT_FLOAT_EQ(loop.mTimes[0], 0.0f);
    EXPECT_FLOAT_EQ(loop.mTimes[1], 0.01f);
    EXPECT_FLOAT_EQ(loop.mTimes[2], 0.0f);
    EXPECT_FLOAT_EQ(loop.mTimes[3], 0.25f);
}

TEST(RunLoop, KeepsTurningWhileAStoppedRootStillHasChildren) {
    FakeClock clock;
    struct Child : base::Task {
        Child() : base::Task(false, false, true, false) {}
        BRResultEnum Update(float) override {
            if (++mTurns == 3) mStopRequested = true;
            return BR_OK;
        }
        int mTurns = 0;
    } child;
    app::Thread root(false, false, true, false);
    root.mChildren.push_back(&child);
    root.mStopRequested = true;
    root.Run();
    // The root ends only in the turn after its last child was removed.
    EXPECT_EQ(child.mTurns, 3);
    EXPECT_TRUE(root.HasNoChildren());
}

}  // namespace
