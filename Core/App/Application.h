#pragma once

#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/Singletone.h"

#include <list>

namespace app {

class Application;
using ApplicationFactory = Application* (*)();

// The executable (or a test) names the concrete application class before the first use of
// Application::Instance(); the engine itself knows none.
void SetApplicationFactory(ApplicationFactory factory);

class Application : public base::Singletone<Application>, public ApplicationWin32 {
public:
    Application(bool autoFinish, bool finishOnLastThread);
    ~Application() override;

    // Creates the instance through the registered factory.
    static Application* CreateSingleton();

    // Platform preparation; 0 on success.
    virtual BRResultEnum Initialize() { return InitPlatform(); }
    // Start-up; the framework replaces it. Also the task's Init, which Execute marks as done.
    BRResultEnum Init() override { return InitApplication(); }

    BRResultEnum Update(float dt) override;
    void Stop() override;
    bool AddThread(ThreadWin32* thread);

    // Registered by ThreadWin32::Start; empty in this program.
    std::list<ThreadWin32*> mThreads;
    // The process exit code.
    int mExitCode = 0;
    // Start-up found the program running already and raised its window: a normal end.
    bool mHandedOverToRunningInstance = false;
    bool mFinishOnLastThread;
};

// The process entry: COM, arguments, platform preparation, start-up and run loop. Returns the
// exit code: 0 after a normal run, 1 when platform preparation or start-up failed.
int WinMain();

}  // namespace app
