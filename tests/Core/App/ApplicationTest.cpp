#include "Core/App/Application.h"
#include "Platform/Win32/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    EXPECT_EQ(application.mAppDataFolder.back(), L'/');
}

}  // namespace
