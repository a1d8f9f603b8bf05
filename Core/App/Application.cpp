/*
 * Carries the process from entry to exit code. WinMain prepares COM and the arguments, gets the
 * one Application through the registered factory, then calls Initialize and Execute in that order.
 * Update takes a message through the base class, then drops finished threads and decides when the
 * run loop may end.
 */
#include "Core/App/Application.h"

#include "Platform/Win32/Process.h"

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
ApplicationFactory gFactory = nullptr;
}

void SetApplicationFactory(ApplicationFactory factory) { gFactory = factory; }

Application* Application::CreateSingleton() {
    if (gFactory == nullptr) {
        std::fputs("gleamvale: no application class registered\n", stderr);
        std::abort();
    }
    return gFactory();
}

Application::Application(bool autoFinish, bool finishOnLastThread)
    : ApplicationWin32(autoFinish), mFinishOnLastThread(finishOnLastThread) {
    // Set in this constructor, so sInstance already points here while derived constructors run. A
    // second object leaves it alone.
    if (sInstance == nullptr) sInstance = this;
}

Application::~Application() = default;

BRResultEnum Application::Update(float dt) {
    if (const BRResultEnum result = ApplicationWin32::Update(dt); result != BR_OK) return result;
    for (auto it = mThreads.begin(); it != mThreads.end();) {
        ThreadWin32* thread = *it;
        // A stopped thread stays listed until its children are gone. It leaves the list before it
        // is deleted, so the list holds no dangling pointer.
        if (thread->mStopRequested && thread->HasNoChildren()) {
            it = mThreads.erase(it);
            if (thread->mDeleteWhenDone) delete thread;
        } else {
            ++it;
        }
    }
    // With no thread registered this holds from the first update: the stop flag is set at once,
    // and the loop then lasts as long as the task has children.
    if (mThreads.empty()) {
        if (mFinishOnLastThread) Finish();
        mStopRequested = true;
    }
    return BR_OK;
}

void Application::Stop() {
    for (ThreadWin32* thread : mThreads) thread->Finish();
}

bool Application::AddThread(ThreadWin32* thread) {
    mThreads.push_back(thread);
    return true;
}

int WinMain() {
    win32::CoInitialize(nullptr);
    std::vector<std::wstring> arguments = win32::CommandLineToArgvW();
    if (!arguments.empty()) arguments.erase(arguments.begin());
    else arguments.clear();

    Application& application = Application::Instance();
    application.mArguments.swap(arguments);

    if (application.Initialize() != BR_OK) {
        std::fprintf(stderr, "gleamvale: %s\n",
                     application.mFailureReason.empty() ? "platform preparation failed"
                                                        : application.mFailureReason.c_str());
        return 1;
    }
    application.Execute();
    win32::CoUninitialize();
    // Tested before the exit code: Execute sets 1 for any failed Init, yet a hand-over ends with
    // 0.
    if (application.mHandedOverToRunningInstance) {
        std::fputs("gleamvale: already running; its window was raised\n", stderr);
        return 0;
    }
    if (application.mExitCode != 0) {
        std::fprintf(stderr, "gleamvale: %s\n",
                     application.mFailureReason.empty() ? "start-up failed"
                                                        : application.mFailureReason.c_str());
    }
    return application.mExitCode;
}

}  // namespace app
