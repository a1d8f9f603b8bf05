// The frame limiter on a fake clock: how long a frame waits, where the next deadline lies after
// slow frames and stalls, which reported rates are paced by, and that messages posted while it
// waits are taken and dispatched before the wait ends.

#include "Framework/FrameLimiter.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Sync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using framework::FrameLimiter;

constexpr std::int64_t kMillisecond = 1'000'000;  // counter ticks (ns)
constexpr std::int64_t kPeriod60 = 1'000'000'000 / 60;

// The performance counter and the message wait of the stand-in, driven by the test: a wait
// moves the clock on by the time asked for, and may post a message on its way.
class FakeClock : public ::testing::Test {
protected:
    void SetUp() override {
        mNow = 1'000 * kMillisecond;
        win32::test::SetFakePerformanceCounter(&mNow);
        win32::test::SetFakeWait(&FakeClock::Wait, this);
        DropMessages();
    }
    void TearDown() override {
        DropMessages();
        win32::test::SetFakeWait(nullptr, nullptr);
        win32::test::SetFakePerformanceCounter(nullptr);
    }
    static void Wait(win32::DWORD milliseconds, void* context) {
        auto* self = static_cast<FakeClock*>(context);
        self->mWaits.push_back(milliseconds);
        if (self->mPostOnWait > 0) {
            --self->mPostOnWait;
            win32::PostMessageW(nullptr, win32::WM_APP + 7, 0, 0);
        }
        // A message posted during the wait ends it early: half of the time asked for passes.
        self->mNow += static_cast<std::int64_t>(milliseconds) * kMillisecond / (self->mPostOnWait >= 0 ? 2 : 1);
    }
    static void DropMessages() {
        win32::MSG message;
        while (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {}
    }
    // A frame of the given length, then the limiter's pacing; the ticks waited.
    std::int64_t Frame(FrameLimiter& limiter, std::int64_t length) {
        mNow += length;
        return limiter.EndFrame();
    }

    std::int64_t mNow = 0;
    std::vector<win32::DWORD> mWaits;
    // Messages still to post, one per wait; -1 when the test posts none.
    int mPostOnWait = -1;
};

TEST_F(FakeClock, FramesWaitOutTheirPeriodOnAGridOfWholePeriods) {
    FrameLimiter limiter;
    ASSERT_EQ(limiter.Rate(), 60u);
    ASSERT_EQ(limiter.Period(), kPeriod60);
    // The first frame sets the grid: the next one may start at once and ends a period later.
    EXPECT_EQ(Frame(limiter, 5 * kMillisecond), 0);
    const std::int64_t grid = limiter.Deadline();
    EXPECT_EQ(grid, mNow + kPeriod60);

    // A 2 ms frame waits the rest of the period (asked in whole milliseconds, rounded up).
    const std::int64_t waited = Frame(limiter, 2 * kMillisecond);
    EXPECT_NEAR(static_cast<double>(waited), static_cast<double>(kPeriod60 - 2 * kMillisecond), 1.0 * kMillisecond);
    EXPECT_GE(mNow, grid);
    EXPECT_LT(mNow, grid + kMillisecond);
    EXPECT_EQ(limiter.Deadline(), grid + kPeriod60);

    // A 25 ms frame waits nothing; the next deadline is the next whole period after it.
    const std::int64_t start = mNow;
    EXPECT_EQ(Frame(limiter, 25 * kMillisecond), 0);
    EXPECT_EQ(mNow, start + 25 * kMillisecond);
    EXPECT_EQ(limiter.Deadline(), grid + 2 * kPeriod60);
    EXPECT_GT(limiter.Deadline(), mNow);

    // A 3 s stall: no run of instant frames follows; the frames after it are one period apart.
    EXPECT_EQ(Frame(limiter, 3000 * kMillisecond), 0);
    EXPECT_GT(limiter.Deadline(), mNow);
    EXPECT_LE(limiter.Deadline(), mNow + kPeriod60);
    EXPECT_EQ((limiter.Deadline() - grid) % kPeriod60, 0);
    std::int64_t next = limiter.Deadline();
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_GT(Frame(limiter, 1 * kMillisecond), 0) << "frame " << frame;
        EXPECT_GE(mNow, next) << "frame " << frame;
        EXPECT_LT(mNow - next, kMillisecond) << "frame " << frame;
        EXPECT_EQ(limiter.Deadline(), next + kPeriod60) << "frame " << frame;
        next = limiter.Deadline();
    }
}

TEST_F(FakeClock, ReportedRatesOutsideWhatMonitorsRunAtPaceAt60Hz) {
    struct Case {
        std::uint32_t reported;
        std::uint32_t paced;
    };
    const Case cases[] = {{0, 60}, {20, 60}, {29, 60}, {1000, 60}, {241, 60},
                          {30, 30}, {75, 75}, {144, 144}, {240, 240}};
    for (const Case& c : cases) {
        FrameLimiter limiter;
        limiter.SetRefreshRate(c.reported);
        EXPECT_EQ(limiter.Rate(), c.paced) << c.reported << " Hz";
        EXPECT_EQ(limiter.Period(), 1'000'000'000 / c.paced) << c.reported << " Hz";
        // The frame after the one that sets the grid ends one paced period after it.
        Frame(limiter, 1 * kMillisecond);
        const std::int64_t deadline = limiter.Deadline();
        EXPECT_EQ(deadline - mNow, limiter.Period()) << c.reported << " Hz";
        Frame(limiter, 1 * kMillisecond);
        EXPECT_GE(mNow, deadline) << c.reported << " Hz";
        EXPECT_LT(mNow, deadline + kMillisecond) << c.reported << " Hz";
    }
}

TEST_F(FakeClock, MessagesPostedDuringTheWaitAreHandledBeforeTheNextFrame) {
    FrameLimiter limiter;
    Frame(limiter, 1 * kMillisecond);
    const std::int64_t deadline = limiter.Deadline();
    mPostOnWait = 2;
    Frame(limiter, 1 * kMillisecond);
    // Each message cut a wait short; the limiter took it and went on waiting to the deadline.
    EXPECT_GE(mWaits.size(), 3u);
    EXPECT_GE(mNow, deadline);
    win32::MSG message;
    EXPECT_FALSE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_NOREMOVE));

    // A minimised window's wait: at once with a message waiting, else at most one period.
    mWaits.clear();
    mPostOnWait = -1;
    win32::PostMessageW(nullptr, win32::WM_APP + 8, 0, 0);
    limiter.WaitForMessage();
    EXPECT_TRUE(mWaits.empty());
    DropMessages();
    limiter.WaitForMessage();
    ASSERT_EQ(mWaits.size(), 1u);
    EXPECT_GE(static_cast<std::int64_t>(mWaits[0]) * kMillisecond, kPeriod60);
    EXPECT_LE(static_cast<std::int64_t>(mWaits[0]) * kMillisecond, kPeriod60 + kMillisecond);
}

}  // namespace
