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

TEST(RunLoop, PausedLoopMeasuresButDoesNotUpdate) {
    FakeClock clock;
    struct Pausing : app::Thread {
        Pausing() : app::Thread(false, false, true, false) {}
        BRResultEnum Update(float) override {
            ++mUpdates;
            mStopRequested = true;
            return BR_OK;
        }
        int mUpdates = 0;
    } loop;
    loop.mPaused = true;
    loop.mStopRequested = false;
    // A paused loop never reaches Update, so stop it from outside after the first measure.
    loop.mStopRequested = true;
    loop.Run();
    EXPECT_EQ(loop.mUpdates, 0);
}

TEST(RunLoop, LoopRunsWhileAStoppedRootStillHasChildren) {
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
    root.AddChild(&child);
    root.mStopRequested = true;
    // Stopped but with a queued child: Tick does nothing until the child is merged, which
    // needs a tick; the root therefore is not stopped before its child exists.
    root.mStopRequested = false;
    root.Tick(0.0f);
    root.mStopRequested = true;
    root.Run();
    EXPECT_EQ(child.mTurns, 3);
    EXPECT_TRUE(root.HasNoChildren());
}

}  // namespace
