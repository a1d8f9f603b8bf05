// The order the singletons go at exit: the application first (its destructor deletes the
// renderer, window and frames while the resources still exist), then the resource manager
// (whose unloading logs), and the log after both. The exit's teardown is run for real, in a
// child process, and each goes on record as it goes. A subscriber to the screen-mode message
// that those singletons delete at exit still unsubscribes safely.

#include "Core/Base/Log.h"
#include "Core/Base/ProcessEnd.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Direct3D9.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::string gGone;

const char* Resources() { return resource::ResourceManager::Peek() != nullptr ? "resources alive" : "resources gone"; }

class BareGame : public framework::GameApplication {
public:
    ~BareGame() override { gGone += std::string("application (") + Resources() + ");"; }
    BRResultEnum InitGame() override { return BR_OK; }
    BRResultEnum UpdateGame(float) override { return BR_OK; }
};

// The log deletes its outputs as it goes.
class GoneOutput : public base::LogOutput {
public:
    ~GoneOutput() override { gGone += std::string("log (") + Resources() + ");"; }
    void Write(const std::wstring&) override {}
};

TEST(TeardownOrder, ApplicationThenResourcesThenLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The log and the resource manager exist before the application, as they do in
            // the program.
            base::MainLog::Instance().AddTextOutput(new GoneOutput);
            resource::ResourceManager::Instance();
            new BareGame;
            base::SingletoneRegistry::Instance().DestroySingletons();
            std::fprintf(stderr, "gone: %s\n", gGone.c_str());
            // The singletons are gone: nothing at exit may reach them.
            std::quick_exit(0);
        },
        testing::ExitedWithCode(0), "gone: application \\(resources alive\\);log \\(resources gone\\);");
}

// The threads of this process.
std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A game with a window and a device on it, as the program has them at exit; its destructor
// notes whether the window system is still up and lets both go.
class WindowedGame : public framework::GameApplication {
public:
    WindowedGame() {
        win32::WNDCLASSEXW windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = L"GleamvaleTeardownTest";
        win32::RegisterClassExW(&windowClass);
        mHandle = win32::CreateWindowExW(0, L"GleamvaleTeardownTest", L"", 0x82CA0000u, 0, 0, 64, 64, nullptr,
                                         nullptr, nullptr, nullptr);
        mD3D = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
        d3d9::D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 64;
        params.BackBufferHeight = 64;
        params.BackBufferCount = 1;
        params.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
        params.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
        params.hDeviceWindow = mHandle;
        params.Windowed = 1;
        if (mHandle != nullptr && mD3D != nullptr)
            mD3D->CreateDevice(d3d9::D3DADAPTER_DEFAULT, d3d9::D3DDEVTYPE_HAL, mHandle,
                               d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &mDevice);
    }
    ~WindowedGame() override {
        gGone += std::string("application (video ") + (win32::detail::VideoStarted() ? "up" : "down") + ");";
        if (mDevice != nullptr) mDevice->Release();
        if (mD3D != nullptr) mD3D->Release();
        win32::DestroyWindow(mHandle);
    }
    BRResultEnum InitGame() override { return BR_OK; }
    BRResultEnum UpdateGame(float) override { return BR_OK; }

    win32::HWND mHandle = nullptr;
    d3d9::IDirect3D9* mD3D = nullptr;
    d3d9::IDirect3DDevice9* mDevice = nullptr;
};

// The exit's teardown ends the singletons first, the platform under them after: the
// application still has its window system, and then no thread is left but this one (the GL
// driver's, its shader cache's, the audio device's and the mixer's have all ended), so the
// leak checker that runs after it stops no thread caught in the middle of a call.
TEST(TeardownOrder, TheSingletonsThenThePlatformLeaveNoOtherThreadRunning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* game = new WindowedGame;
            SoundSystem::Instance();
            std::fprintf(stderr, "device: %s\n", game->mDevice != nullptr ? "yes" : "no");
            std::fprintf(stderr, "threads running: %s\n", ThreadCount() > 1 ? "yes" : "no");
            base::EndProcess();
            // A thread that was joined may stay listed for a moment.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (ThreadCount() > 1 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::fprintf(stderr, "gone: %s video %s; threads left %zu\n", gGone.c_str(),
                         win32::detail::VideoStarted() ? "up" : "down", ThreadCount() - 1);
            std::quick_exit(0);
        },
        testing::ExitedWithCode(0),
        "device: yes\nthreads running: yes\ngone: application \\(video up\\); video down; threads left 0\n");
}

// The options dialog subscribes when it opens, long after the registry's exit handler was
// installed, and goes with the game's frames in that handler: the message's subscribers must
// still be there then. A real exit, with every exit handler and static destructor.
class ScreenModeListener : public framework::GameApplication {
public:
    ScreenModeListener() { framework::SwitchScreenModeMessage::Subscribe(this); }
    ~ScreenModeListener() override {
        const bool unsubscribed = framework::SwitchScreenModeMessage::Unsubscribe(this);
        std::fprintf(stderr, "unsubscribed: %s\n", unsubscribed ? "yes" : "no");
    }
    BRResultEnum InitGame() override { return BR_OK; }
    BRResultEnum UpdateGame(float) override { return BR_OK; }
};

TEST(TeardownOrder, ScreenModeSubscriberDeletedAtExitUnsubscribes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            base::SingletoneRegistry::Instance();
            new ScreenModeListener;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "unsubscribed: yes");
}

}  // namespace
