#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/App/OwnApplication.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// An application with no window: the loop must end after its first turn.
class TurnCounter : public app::Application {
public:
    TurnCounter() : app::Application(true, false) {}
    BRResultEnum InitApplication() override {
        ++mStartUps;
        return BR_OK;
    }
    BRResultEnum Update(float dt) override {
        ++mTurns;
        return app::Application::Update(dt);
    }
    int mStartUps = 0;
    int mTurns = 0;
};

TEST(Application, WithoutChildrenTheLoopEndsAfterOneTurnAndReturnsZero) {
    const apptest::OwnApplication own;
    const char* argv[] = {"/opt/gleamvale", "--data_path", "/srv/data"};
    win32::SetProcessArguments(3, argv);
    const std::string data = testing::TempDir() + "gv-application-data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    app::SetApplicationFactory([]() -> app::Application* { return new TurnCounter; });
    const int code = app::WinMain();
    auto& application = static_cast<TurnCounter&>(app::Application::Instance());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(application.mStartUps, 1);  // the first tick does not start it up again
    EXPECT_EQ(application.mTurns, 1);
    EXPECT_EQ(application.mArguments, (std::vector<std::wstring>{L"--data_path", L"/srv/data"}));
    EXPECT_FALSE(application.mExecutableFolder.empty());
    EXPECT_EQ(application.mExecutableFolder.back(), L'/');
    EXPECT_EQ(application.mExecutableName, L"test_Core_App");
    EXPECT_EQ(application.mAppDataFolder.back(), L'/');
}

// Start-up fails: the loop still runs (one turn, nothing keeps it alive), then the process
// says why in one line and exits 1.
class FailingStartUp : public app::Application {
public:
    FailingStartUp() : app::Application(true, false) {}
    BRResultEnum InitApplication() override { return BR_FAIL; }
    BRResultEnum Update(float dt) override {
        std::fputs("turn\n", stderr);
        return app::Application::Update(dt);
    }
};

TEST(ApplicationDeathTest, FailedStartUpRunsTheLoopThenExitsOneWithAReason) {
    // A fresh process: the application singleton of this one may already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string data = testing::TempDir() + "gv-application-data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EXIT(
        {
            win32::SetProcessArguments(0, nullptr);
            app::SetApplicationFactory([]() -> app::Application* { return new FailingStartUp; });
            std::exit(app::WinMain());
        },
        testing::ExitedWithCode(1),
        "^log initialized\nturn\ngleamvale: start-up failed with result 1 \\(see log.html\\)\n"
        "log terminated\n$");
}

TEST(Application, HtmlLogFileIsAnnouncedOnlyToTheDebuggerOutput) {
    const apptest::OwnApplication own;
    app::SetApplicationFactory([]() -> app::Application* { return new TurnCounter; });
    app::Application& application = app::Application::Instance();
    const std::string data = testing::TempDir() + "gv-application-data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (base::MainLog::Instance().mTextOutputs.empty()) {
        ASSERT_EQ(application.Initialize(), BR_OK);
    }

    // The case's own folder: another copy of the program (a whole run beside the single case)
    // writes its log file elsewhere.
    const gvtest::ScratchFolder scratch;
    const std::string folder = (scratch.Root() / "gv-application-log/").string();
    std::filesystem::create_directories(folder);
    { std::ofstream stale(folder + "log.html"); stale << "an earlier run"; }
    testing::internal::CaptureStderr();
    EXPECT_EQ(application.InitLogFile(win32::Utf8ToWide(folder)), BR_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), folder + "log.html(0): Html log file\n");
    EXPECT_EQ(application.mLogFolder, win32::Utf8ToWide(folder));

    // The file is new and holds only the page head: the message naming it went elsewhere.
    std::ifstream file(folder + "log.html", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, win32::WideToUtf8(base::Log::kHtmlHead));
}

}  // namespace
