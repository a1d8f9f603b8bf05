/*
 * Paces frames against the performance counter while the thread's messages keep being dispatched.
 * EndFrame, called once per frame, waits for a deadline carried from frame to frame.
 * WaitForMessage is for idling: it waits about one period at most and leaves the message queued.
 */
#include "Framework/FrameLimiter.h"

#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Sync.h"

namespace framework {

std::uint32_t FrameLimiter::UsableRate(std::uint32_t reported) {
    if (reported < kLowestRate || reported > kHighestRate) return kDefaultRate;
    return reported;
}

FrameLimiter::FrameLimiter() {
    win32::LARGE_INTEGER frequency{};
    win32::QueryPerformanceFrequency(&frequency);
    // Kept above 0 because Milliseconds divides by it.
    mFrequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    SetRefreshRate(kDefaultRate);
}

void FrameLimiter::SetRefreshRate(std::uint32_t reported) {
    mRate = UsableRate(reported);
    mPeriod = mFrequency / mRate;
}

std::int64_t FrameLimiter::Now() {
    win32::LARGE_INTEGER counter{};
    win32::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

std::uint32_t FrameLimiter::Milliseconds(std::int64_t ticks) const {
    // Rounds up, so a wait does not end just short of the deadline: at 1000000 ticks a second,
    // 1500 ticks give 2.
    const std::int64_t milliseconds = (ticks * 1000 + mFrequency - 1) / mFrequency;
    return static_cast<std::uint32_t>(milliseconds < 1 ? 1 : milliseconds);
}

std::int64_t FrameLimiter::EndFrame() {
    const std::int64_t now = Now();
    if (!mStarted) {
        mStarted = true;
        mDeadline = now + mPeriod;
        return 0;
    }
    if (now >= mDeadline) {
        // Skips missed deadlines but stays on the same grid: deadline 100, period 10 and now 125
        // add 30, giving 130.
        mDeadline += ((now - mDeadline) / mPeriod + 1) * mPeriod;
        return 0;
    }
    WaitUntil(mDeadline);
    // Counts from the old deadline, not the current time, so late wake-ups do not add up.
    mDeadline += mPeriod;
    return Now() - now;
}

void FrameLimiter::WaitUntil(std::int64_t deadline) {
    for (;;) {
        const std::int64_t now = Now();
        if (now >= deadline) return;
        win32::MSG message;
        if (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
            win32::TranslateMessage(&message);
            win32::DispatchMessageW(&message);
            continue;
        }
        // Also returns when input arrives, so the loop dispatches it and checks the time again.
        win32::MsgWaitForMultipleObjects(0, nullptr, win32::FALSE, Milliseconds(deadline - now), win32::QS_ALLINPUT);
    }
}

void FrameLimiter::WaitForMessage() {
    win32::MSG message;
    if (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_NOREMOVE)) return;
    win32::MsgWaitForMultipleObjects(0, nullptr, win32::FALSE, Milliseconds(mPeriod), win32::QS_ALLINPUT);
}

}  // namespace framework
