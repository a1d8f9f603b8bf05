// The game at exit: its destructor makes the one save and lets go of the store's document,
// and clears the particle atlases, so the store and the particle system must outlive it even
// when they were made before it (as a test process or a different start-up order makes them).
// The exit's teardown runs for real, in a child process.

#include "Core/Base/Singletone.h"
#include "Core/File/Profiles.h"
#include "Core/Render/ParticleSystem.h"
#include "Shell/Game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(GameTeardown, TheStoreAndTheParticlesMadeBeforeTheGameOutliveIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            file::Profiles::Instance();
            render::ParticleSystem::Instance();
            new Game;
            base::SingletoneRegistry::Instance().DestroySingletons();
            std::fprintf(stderr, "torn down\n");
            std::quick_exit(0);
        },
        testing::ExitedWithCode(0), "torn down");
}

}  // namespace
