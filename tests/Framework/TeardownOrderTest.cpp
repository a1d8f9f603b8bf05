// The order the singletons go at exit: the application first (its destructor deletes the
// renderer, window and frames while the resources still exist), then the resource manager
// (whose unloading logs), and the log after both.

#include "Core/Base/Log.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class BareGame : public framework::GameApplication {
public:
    BRResultEnum InitGame() override { return BR_OK; }
    BRResultEnum UpdateGame(float) override { return BR_OK; }
};

TEST(TeardownOrder, ApplicationThenResourcesThenLog) {
    // The log and the resource manager exist before the application, as they do in the program.
    base::MainLog::Instance();
    resource::ResourceManager::Instance();
    // Torn down at exit with the others.
    auto* game = new BareGame;
    base::SingletoneRegistry& registry = base::SingletoneRegistry::Instance();
    ASSERT_TRUE(registry.Sort());
    const auto& order = registry.GetInstances();
    auto at = [&](const base::SingletoneBase* item) { return std::find(order.begin(), order.end(), item) - order.begin(); };
    const auto application = at(static_cast<base::SingletoneBase*>(static_cast<app::Application*>(game)));
    const auto resources = at(&resource::ResourceManager::Instance());
    const auto log = at(&base::MainLog::Instance());
    EXPECT_LT(application, resources);
    EXPECT_LT(resources, log);
    EXPECT_EQ(framework::gGameApplication, game);
}

}  // namespace
