// The order the singletons go at exit: the application first (its destructor deletes the
// renderer, window and frames while the resources still exist), then the resource manager
// (whose unloading logs), and the log after both. The exit's teardown is run for real, in a
// child process, and each goes on record as it goes. A subscriber to the screen-mode message
// that those singletons delete at exit still unsubscribes safely.

#include "Core/Base/Log.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"
#include "Framework/SwitchScreenModeMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
