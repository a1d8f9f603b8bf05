/*
 * Drives a task either as the process's run loop or as the body of a platform thread, since
 * ThreadProc just calls Run. Run measures each frame with its own timer and passes the seconds to
 * Tick.
 */
#include "Core/App/Win32/ThreadWin32.h"

#include "Core/App/Application.h"
#include "Core/App/TimerLocal.h"
#include "Platform/Win32/Sync.h"

namespace app {

ThreadWin32::~ThreadWin32() {
    // Only a handle made by Start is closed; the application stores a module handle in the same
    // field.
    if (mOwnsThread) win32::CloseThreadHandle(mHandle);
}

bool ThreadWin32::Start(int priority) {
    Application::Instance().AddThread(this);
    mHandle = win32::CreateThread(nullptr, 0, &ThreadWin32::ThreadProc, this, win32::CREATE_SUSPENDED, nullptr);
    if (mHandle == nullptr) return false;
    mOwnsThread = true;
    SetPriority(priority);
    return true;
}

win32::DWORD ThreadWin32::ThreadProc(void* parameter) {
    static_cast<ThreadWin32*>(parameter)->Run();
    return 0;
}

void ThreadWin32::SetPriority(int level) {
    static constexpr int kLevels[] = {
        win32::THREAD_PRIORITY_IDLE,         win32::THREAD_PRIORITY_BELOW_NORMAL,
        win32::THREAD_PRIORITY_NORMAL,       win32::THREAD_PRIORITY_ABOVE_NORMAL,
        win32::THREAD_PRIORITY_HIGHEST,      win32::THREAD_PRIORITY_TIME_CRITICAL,
    };
    const int priority = level >= 0 && level < 6 ? kLevels[level] : win32::THREAD_PRIORITY_NORMAL;
    if (mHandle != nullptr) win32::SetThreadPriority(mHandle, priority);
}

void ThreadWin32::Run() {
    TimerLocal timer;
    timer.Start();
    for (;;) {
        if (mStopRequested && HasNoChildren()) break;
        timer.Tick();
        // Tested after the timer tick, so time spent paused is not delivered as one huge frame on
        // resuming.
        if (mPaused) continue;
        Tick(timer.mLastFrameTime);
    }
}

}  // namespace app
