/*
 * Measures frame times with the performance counter; Start must come before the first Tick, as it
 * reads the frequency and the first counter value.
 */
#include "Core/App/Win32/TimerLocalWin32.h"

#include "Platform/Win32/Sync.h"

namespace app {

void TimerLocalWin32::Start() {
    win32::LARGE_INTEGER value {};
    win32::QueryPerformanceFrequency(&value);
    mFrequency = value.QuadPart;
    win32::QueryPerformanceCounter(&value);
    mLastCounter = value.QuadPart;
}

void TimerLocalWin32::Tick() {
    win32::LARGE_INTEGER value {};
    win32::QueryPerformanceCounter(&value);
    // Subtracting as integers first keeps full precision: 166667 counts at 10000000 per second
    // give about 0.0167.
    mLastFrameTime = static_cast<float>(static_cast<double>(value.QuadPart - mLastCounter) /
                                        static_cast<double>(mFrequency));
    mLastCounter = value.QuadPart;
}

}  // namespace app
