#pragma once

#include <cstdint>

namespace app {

class TimerBase {};

// The frame timer over the performance counter.
class TimerLocalWin32 : public TimerBase {
public:
    virtual ~TimerLocalWin32() = default;
    void Start();
    // Sets the last frame time to the seconds since the previous Start or Tick.
    void Tick();

    float mLastFrameTime = 0.0f;
    std::int64_t mFrequency = 1;
    std::int64_t mLastCounter = 0;
};

class TimerLocal : public TimerLocalWin32 {};

}  // namespace app
