#pragma once

#include "Core/Base/Task.h"
#include "Platform/Win32/Types.h"

namespace app {

class ThreadBase : public base::Task {
public:
    using base::Task::Task;
};

// A task that can run the loop: Run is the run loop of the process.
class ThreadWin32 : public ThreadBase {
public:
    using ThreadBase::ThreadBase;
    ~ThreadWin32() override;

    // Registers with the application and creates a suspended platform thread (nothing in
    // this program resumes it). False when the thread cannot be created.
    virtual bool Start(int priority);
    // The run loop: ticks this task with the frame time until it is stopped and childless.
    virtual void Run();
    // 0 idle, 1 below normal, 2 normal, 3 above normal, 4 high, 5 real time; others normal.
    virtual void SetPriority(int level);

    static win32::DWORD ThreadProc(void* parameter);

    // While set, the loop measures time but does not update the tree.
    bool mPaused = false;
    // The platform thread after Start; the application keeps its module handle here.
    win32::HANDLE mHandle = nullptr;

private:
    // mHandle is a thread this object created (and must release).
    bool mOwnsThread = false;
};

class Thread : public ThreadWin32 {
public:
    using ThreadWin32::ThreadWin32;
};

}  // namespace app
