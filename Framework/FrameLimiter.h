#pragma once
// Frame pacing: a frame is made at most once per refresh period of the display. A frame that
// ends early waits out the rest of its period on the performance counter, handling the thread's
// window messages while it waits, without spinning. Deadlines lie on a grid of whole periods: a
// slow frame does not make the next ones burst, and a long stall is not followed by a run of
// instant frames. The frame time the tree sees stays the measured one (the run loop's timer).

#include <cstdint>

namespace framework {

class FrameLimiter {
public:
    // The rate paced by when the display reports none, or one no monitor really runs at.
    static constexpr std::uint32_t kDefaultRate = 60;
    static constexpr std::uint32_t kLowestRate = 30;
    static constexpr std::uint32_t kHighestRate = 240;

    // The rate to pace by for a reported refresh rate (Hz): kDefaultRate for 0 and for rates
    // outside kLowestRate..kHighestRate.
    static std::uint32_t UsableRate(std::uint32_t reported);

    FrameLimiter();

    // The display's refresh rate as reported; the new period counts from the next deadline on.
    void SetRefreshRate(std::uint32_t reported);
    // After a frame: waits until the frame's deadline, handling messages, then moves the
    // deadline on by one period; a frame that ended after its deadline waits nothing and the
    // next deadline is the next whole period after now. The first frame only sets the grid.
    // Returns the counter ticks waited.
    std::int64_t EndFrame();
    // A turn that made no frame (a minimised window): returns at once when a message waits,
    // else waits for one, at most one period.
    void WaitForMessage();

    std::uint32_t Rate() const { return mRate; }
    // In performance-counter ticks.
    std::int64_t Period() const { return mPeriod; }
    // The counter value before which no next frame starts; 0 before the first frame.
    std::int64_t Deadline() const { return mDeadline; }

private:
    static std::int64_t Now();
    // Milliseconds, rounded up, for a positive number of ticks.
    std::uint32_t Milliseconds(std::int64_t ticks) const;
    // Handles messages, and waits for them, until the counter reaches deadline.
    void WaitUntil(std::int64_t deadline);

    std::int64_t mFrequency = 1;
    std::uint32_t mRate = kDefaultRate;
    std::int64_t mPeriod = 1;
    std::int64_t mDeadline = 0;
    bool mStarted = false;
};

}  // namespace framework
