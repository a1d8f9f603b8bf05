// The particle system over the particle library stand-in: loading a file (folders, the name
// map, atlases, damaged and missing files), and the emitter's state table.

#include "tests/Support/ImageFixtures.h"
#include "tests/Support/RecordingRender.h"

#include "Core/Base/Singletone.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/TextureHandle.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace render;

// Six emitters with five distinct names, since "star" appears both at the root and in "menu". The
// two stars differ in their interpolation setting, which shows which one was kept. "pulse" is
// short enough to run to its end in the state table, and "steady" has a high rate, so its particle
// count shows how much time an update covered.
constexpr const char* kEffects = R"(<Particles version="1">
  <Atlas file="spark.png"/>
  <Atlas file="missing.png"/>
  <Atlas file="glow.png"/>
  <Emitter name="star" seed="1"><Type rate="10"/></Emitter>
  <Folder name="menu">
    <Emitter name="star" seed="2" interpolation="0"><Type rate="20"/></Emitter>
    <Folder name="deep"><Emitter name="glow"><Type atlas="2" rate="30"/></Emitter></Folder>
    <Emitter name="fly"><Type rate="40"/></Emitter>
  </Folder>
  <Emitter name="pulse" duration="0.5" step_ms="10"><Type rate="100" life="0.2"/></Emitter>
  <Emitter name="steady" duration="1" step_ms="20" interpolation="0"><Type rate="1000" life="5" max="5000"/></Emitter>
</Particles>)";

class ParticleSystemTest : public gvtest::FileLayerTest {
protected:
    // The base fixture comes first because Put needs its file layer. missing.png is deliberately
    // not written, so slot 1 of the atlases fails to load. The library's emitter count is taken
    // before any system exists and is the mark TearDown compares with.
    void SetUp() override {
        FileLayerTest::SetUp();
        const render::test::Bytes8 png = render::test::MakePng(render::test::ThresholdPicture());
        Put("data/fx/fx2.ptc", kEffects);
        Put("data/fx/spark.png", std::string(png.begin(), png.end()));
        Put("data/fx/glow.png", std::string(png.begin(), png.end()));
        mBaseEmitters = magic::Magic_GetEmitterCount();
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
        mSystem = std::make_unique<ParticleSystem>(mRegistry);
        mSystem->mFolder = "data/fx/";
    }
    // The atlases and the system go first, since the count can match only after the templates are
    // released. Copies made by a test are locals of its body and are already destroyed here. The
    // file layer is taken down last.
    void TearDown() override {
        mSystem->ClearAtlases();
        mSystem.reset();
        // Templates and copies alike went back to the library.
        EXPECT_EQ(magic::Magic_GetEmitterCount(), mBaseEmitters);
        FileLayerTest::TearDown();
    }

    // Hands the caller its own copy of the named template. A missing name is reported with EXPECT,
    // because gtest's ASSERT macros need a function returning void, and the null is then passed
    // back to the caller.
    std::unique_ptr<ParticleEmitter> Create(const char* name) {
        std::unique_ptr<ParticleEmitter> emitter(mSystem->CreateEmitter(name));
        EXPECT_NE(emitter, nullptr) << name;
        if (emitter) emitter->SetRandomMode(0);
        return emitter;
    }

    base::SingletoneRegistry mRegistry;
    render::test::RecordingRender mRender;
    std::unique_ptr<ParticleSystem> mSystem;
    std::uint32_t mBaseEmitters = 0;
};

TEST_F(ParticleSystemTest, LoadingTakesEveryEmitterByNameAndTheAtlasesByTextureId) {
    mSystem->mLoopMode = 1;
    mSystem->Load("fx2", &mRender);
    // The map is keyed by the bare name and folders add nothing to the key, so six emitters give
    // five entries.
    ASSERT_EQ(mSystem->mEmitters.size(), 5u);
    for (const char* name : {"star", "glow", "fly", "pulse", "steady"}) EXPECT_EQ(mSystem->mEmitters.count(name), 1u) << name;
    // The star of the folder "menu" is found after the root's and replaces it; the replaced
    // template went back to the library.
    EXPECT_EQ(magic::Magic_GetEmitterCount(), mBaseEmitters + 5);
    // The star kept is the one from "menu", whose own setting is interpolation="0", so true here
    // can come only from the system's mode.
    EXPECT_TRUE(magic::Magic_IsInterpolationMode(mSystem->mEmitters["star"]->mHandle)) << "mode 1 turns it on";

    // The missing atlas keeps its place, so index = texture id.
    ASSERT_EQ(mSystem->mAtlases.size(), 3u);
    EXPECT_NE(mSystem->GetAtlas(0), nullptr);
    // A slot whose picture failed and an index past the end both give null, so a caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(mSystem->GetAtlas(1), nullptr);
    EXPECT_NE(mSystem->GetAtlas(2), nullptr);
    EXPECT_EQ(mSystem->GetAtlas(3), nullptr);
    EXPECT_NE(mLog.find(L"missing"), std::wstring::npos);

    // Copies are new library emitters that start stopped; unknown names give null.
    std::unique_ptr<ParticleEmitter> copy = Create("star");
    EXPECT_NE(copy->mHandle, mSystem->mEmitters["star"]->mHandle);
    EXPECT_EQ(copy->GetState(), PARTICLE_STATE_STOPPED);
    // Names are matched with their case, and a folder's name is not an emitter's.
    EXPECT_EQ(mSystem->CreateEmitter("Star"), nullptr);
    EXPECT_EQ(mSystem->CreateEmitter("menu"), nullptr);

    // The vector itself is emptied, not just its entries. TearDown calls this again, so clearing
    // an empty list has to work too.
    mSystem->ClearAtlases();
    EXPECT_TRUE(mSystem->mAtlases.empty());
}

// Loading a second file adds to the first instead of replacing it, so the texture ids of the
// second file have to be shifted by the number of atlases already present.
TEST_F(ParticleSystemTest, EmittersOfASecondFileDrawWithThatFilesAtlases) {
    const render::test::Bytes8 png = render::test::MakePng(render::test::ThresholdPicture());
    Put("data/fx/ring.png", std::string(png.begin(), png.end()));
    Put("data/fx/more.ptc", R"(<Particles version="1">
  <Atlas file="ring.png"/>
  <Emitter name="ring" duration="1" step_ms="10"><Type atlas="0" burst="1" life="5" size="10"/></Emitter>
</Particles>)");
    mSystem->Load("fx2", &mRender);
    mSystem->Load("more", &mRender);
    // Three slots from fx2, the empty one included, plus one from the second file. If the failed
    // atlas were not counted, "ring" would point at the wrong slot.
    ASSERT_EQ(mSystem->mAtlases.size(), 4u);
    ASSERT_NE(mSystem->GetAtlas(3), nullptr);

    // Each emitter draws with the atlas its own file names: texture id 0 of the second file
    // is the fourth atlas, id 2 of the first file stays the third.
    const struct {
        const char* emitter;
        std::size_t atlas;
    } rows[] = {{"ring", 3}, {"glow", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.emitter);
        std::unique_ptr<ParticleEmitter> emitter = Create(row.emitter);
        ASSERT_NE(emitter, nullptr);
        emitter->SetState(PARTICLE_STATE_PLAYING);
        // Long enough for both rows to have something to draw: "ring" bursts at once, and "glow"
        // at 30 per second makes 1.5 particles in 0.05 s.
        emitter->Update(0.05);
        // Drops the draws of the row before, which used another atlas and would fail the loop
        // below.
        mRender.mDraws.clear();
        mRender.BeginFrame();
        mRender.BeginScene();
        {
            Graphics graphics(&mRender);
            ParticleDrawOptions options;
            ASSERT_EQ(emitter->Draw(&graphics, nullptr, options), BR_OK);
        }
        mRender.EndScene();
        mRender.Present();
        ASSERT_EQ(mRender.ExecuteCommands(), BR_OK);
        // Without this the loop below would pass on an empty list, having checked nothing.
        ASSERT_FALSE(mRender.mDraws.empty());
        for (const test::DeviceDraw& draw : mRender.mDraws) {
            EXPECT_EQ(draw.mState.mTexture, mSystem->mAtlases[row.atlas]->GetTexture());
        }
    }
}

// The star kept by the map has interpolation="0" in the file, while "fly" names no setting and is
// on by default. Mode 0 therefore shows the two differing, mode 1 makes both true and mode 2 both
// false.
TEST_F(ParticleSystemTest, InterpolationModeZeroKeepsTheFilesSettingAndTwoTurnsItOff) {
    const struct {
        std::int32_t mode;
        bool star;
        bool fly;
    } rows[] = {{0, false, true}, {1, true, true}, {2, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        // A system of its own for each row, because the mode is applied while loading and has to
        // be set before Load. The null renderer shows that emitters load without one.
        ParticleSystem system(mRegistry);
        system.mFolder = "data/fx/";
        system.mInterpolationMode = row.mode;
        system.Load("fx2.ptc", nullptr);
        EXPECT_EQ(magic::Magic_IsInterpolationMode(system.mEmitters["star"]->mHandle), row.star);
        EXPECT_EQ(magic::Magic_IsInterpolationMode(system.mEmitters["fly"]->mHandle), row.fly);
        system.ClearAtlases();
    }
}

TEST_F(ParticleSystemTest, AMissingOrDamagedFileIsLoggedAndLeavesNoEmitters) {
    const struct {
        const char* name;
        const char* bytes;
        const wchar_t* logged;
    } rows[] = {
        {"absent", nullptr, L"cannot find particle file data/fx/absent"},
        {"empty.ptc", "", L"data/fx/empty.ptc: empty file"},
        {"broken.ptc", "<Particles version=\"1\">\n<Emitter name=\"a\" duration=\"-1\"><Type/></Emitter></Particles>",
         L"data/fx/broken.ptc: line 2: <Emitter> duration=\"-1\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.bytes) Put(std::string("data/fx/") + row.name, row.bytes);
        // The same log serves all rows, so it is emptied to keep an earlier message from
        // satisfying a later check.
        mLog.clear();
        mSystem->Load(row.name, &mRender);
        EXPECT_TRUE(mSystem->mEmitters.empty());
        EXPECT_TRUE(mSystem->mAtlases.empty());
        EXPECT_EQ(mSystem->CreateEmitter("star"), nullptr);
        EXPECT_NE(mLog.find(row.logged), std::wstring::npos) << mLog;
    }
}

// A pack archive cut short after it was opened reads fewer bytes than the entry's size:
// nothing is parsed.
TEST_F(ParticleSystemTest, AShortReadLoadsNothing) {
    // The effect goes into a pack mounted over the data/ folder, so that the load reads from the
    // archive and not from the loose file SetUp wrote.
    Put("source/fx/fx2.ptc", kEffects);
    gvtest::PackFolder(L"source", L"data.dat");
    Manager().mMounts[L"data/"] = L"data.dat";
    // This lookup has to come before the cut, while the archive is still whole: the entry keeps
    // its full size and only the later read comes up short.
    ASSERT_TRUE(Manager().FileExists(L"data/fx/fx2.ptc"));
    const std::filesystem::path archive = mScratch.Root() / "data.dat";
    std::filesystem::resize_file(archive, std::filesystem::file_size(archive) - 10);
    mSystem->Load("fx2", &mRender);
    EXPECT_TRUE(mSystem->mEmitters.empty());
    EXPECT_TRUE(mSystem->mAtlases.empty());
    EXPECT_NE(mLog.find(L"fx/fx2.ptc: read "), std::wstring::npos) << mLog;
}

// The state table: each row starts from a state reached through the public calls, takes one
// step and checks the state and what the library shows.
TEST_F(ParticleSystemTest, EmitterStatesFollowTheTable) {
    mSystem->Load("fx2", nullptr);
    // The values double as the emitter states 0, 1 and 2, and the loop compares GetState with them
    // through a cast, so their order must not change.
    enum Start { Stopped, Playing, Interrupted };
    const struct {
        const char* name;
        Start start;
        std::uint32_t loop;
        // The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer. What a step needs has to come through the emitter.
        void (*step)(ParticleEmitter&);
        std::uint32_t state;
        // The library's own flag, which can disagree with the state: stopping an interrupted
        // emitter gives state 0 while the flag stays set and the particles play out.
        bool interrupt;
        // -1: no particles; 1: particles live; 0: not checked.
        int particles;
        // False only in the row where an interrupted emitter runs out without the library being
        // stopped; a library stop or restart puts it back into its interval.
        bool inInterval;
    } rows[] = {
        {"stopped, play", Stopped, 0, [](ParticleEmitter& e) { e.SetState(1); e.Update(0.05); }, 1, false, 1, true},
        {"stopped, interrupt", Stopped, 0, [](ParticleEmitter& e) { e.SetState(2); }, 2, true, -1, true},
        {"stopped, restart", Stopped, 0, [](ParticleEmitter& e) { e.Restart(); e.Update(0.05); }, 1, false, 1, true},
        {"stopped, update does nothing", Stopped, 0, [](ParticleEmitter& e) { e.Update(0.05); }, 0, false, -1, true},
        {"playing, stop clears", Playing, 0, [](ParticleEmitter& e) { e.SetState(0); }, 0, false, -1, true},
        {"playing, interrupt keeps the live ones", Playing, 0, [](ParticleEmitter& e) { e.SetState(2); }, 2, true, 1, true},
        {"playing, restart starts afresh", Playing, 0, [](ParticleEmitter& e) { e.Restart(); }, 1, false, -1, true},
        {"playing, the end stops it", Playing, 0, [](ParticleEmitter& e) { for (int i = 0; i < 100; ++i) e.Update(0.01); }, 0, false, -1, true},
        {"playing, looping never ends", Playing, 1, [](ParticleEmitter& e) { for (int i = 0; i < 300; ++i) e.Update(0.01); }, 1, false, 1, true},
        {"interrupted, play clears the flag", Interrupted, 0, [](ParticleEmitter& e) { e.SetState(1); }, 1, false, 1, true},
        {"interrupted, stop leaves the library playing out", Interrupted, 0, [](ParticleEmitter& e) { e.SetState(0); }, 0, true, 1, true},
        {"interrupted, the end stops it without a library stop", Interrupted, 1,
         [](ParticleEmitter& e) { for (int i = 0; i < 30; ++i) e.Update(0.01); }, 0, true, -1, false},
        {"interrupted, restart", Interrupted, 0, [](ParticleEmitter& e) { e.Restart(); }, 1, false, -1, true},
        {"another value is only stored", Playing, 0, [](ParticleEmitter& e) { e.SetState(7); e.Update(0.05); }, 7, false, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ParticleEmitter> emitter = Create("pulse");
        emitter->SetLoopMode(row.loop);
        // Interrupted passes through playing first, so both starts have live particles. Ten
        // updates of 0.01 make 0.1 s of the emitter's 0.5, about 10 particles at 100 per second,
        // none of them past its life of 0.2. From there 100 more updates pass the end, 300 cover
        // several loops, and 30 outlast the particles of an interrupted emitter even with looping
        // on.
        if (row.start != Stopped) {
            emitter->SetState(1);
            for (int i = 0; i < 10; ++i) emitter->Update(0.01);
        }
        if (row.start == Interrupted) emitter->SetState(2);
        // Makes sure the starting state was reached, so that a failure below belongs to the step
        // and not to the preparation.
        ASSERT_EQ(emitter->GetState(), static_cast<std::uint32_t>(row.start));
        row.step(*emitter);
        EXPECT_EQ(emitter->GetState(), row.state);
        EXPECT_EQ(magic::Magic_IsInterrupt(emitter->mHandle), row.interrupt);
        const std::uint32_t particles = magic::Magic_GetParticleCount(emitter->mHandle);
        if (row.particles < 0) {
            EXPECT_EQ(particles, 0u);
        } else if (row.particles > 0) {
            EXPECT_GT(particles, 0u);
        }
        EXPECT_EQ(magic::Magic_InInterval(emitter->mHandle), row.inInterval);
    }
}

// With interpolation off every update is one step of the emitter's own, whatever dt says.
TEST_F(ParticleSystemTest, UpdatesUseTheEmittersOwnStepWithoutInterpolation) {
    // Mode 0 leaves the file's interpolation="0" of "steady" in force; this has to be set before
    // Load.
    mSystem->mInterpolationMode = 0;
    mSystem->Load("fx2", nullptr);
    std::unique_ptr<ParticleEmitter> fixed = Create("steady");
    fixed->SetState(1);
    fixed->Update(0.5);
    EXPECT_EQ(magic::Magic_GetParticleCount(fixed->mHandle), 20u) << "1000 per second for 20 ms";
    std::unique_ptr<ParticleEmitter> timed = Create("steady");
    // Switches on interpolation for this one copy through its library handle. Its update then
    // covers the whole 0.5 s: 1000 per second gives 500 particles, below the file's limit of 5000
    // and too young to have expired.
    magic::Magic_SetInterpolationMode(timed->mHandle, true);
    timed->SetState(1);
    timed->Update(0.5);
    EXPECT_EQ(magic::Magic_GetParticleCount(timed->mHandle), 500u);

    // Copies are independent: moving and playing one leaves the other where it was.
    std::unique_ptr<ParticleEmitter> other(new ParticleEmitter(*timed));
    timed->SetPosition(40, 60, 1);
    timed->Update(0.1);
    // Set to -1 so that the zeros checked below must have been written by GetPosition.
    float x = -1, y = -1;
    other->GetPosition(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(other->GetState(), PARTICLE_STATE_STOPPED);
    EXPECT_EQ(magic::Magic_GetParticleCount(other->mHandle), 500u) << "the copy took the particles as they were";
    timed->GetPosition(x, y);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 60.0f);
}

}  // namespace
