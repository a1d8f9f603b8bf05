// Effect holders: the particle walk (timed lifetimes, remove-at-end ending the walk, the finish
// delegate before deletion, stopped effects), played scenes ending, destruction with effects
// still running, and the play screen's background.
#include "GuiKitFixture.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/SceneLWLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Resource/ResourceManager.h"
#include "Kit/EffectHolders.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

constexpr float kTick = 0.125f;

// Records the layer it is called with and whether the layer still hung in its controller.
class FinishRecorder : public ParticleFinishDelegate {
public:
    FinishRecorder(std::vector<std::string>* calls, const layer::Layer* controller)
        : mCalls(calls), mController(controller) {}
    const void* GetObject() const override { return this; }
    std::uintptr_t GetMethod() const override { return 0; }
    void Invoke(layer::ParticlesLayer* layer) override {
        mCalls->push_back(layer->GetParent() == mController ? "finished in place" : "finished detached");
    }
    std::vector<std::string>* mCalls;
    const layer::Layer* mController;
};

using EffectHoldersTest = GuiKitTest;

TEST_F(EffectHoldersTest, TheWalkRetiresEffectsByLifetimeAndByTheirEmitters) {
    std::vector<std::string> calls;
    auto controller = std::make_unique<ParticlesController>();
    auto finish = [&] {
        return RefCountedPtr<ParticleFinishDelegate>(new FinishRecorder(&calls, controller.get()));
    };
    layer::ParticlesLayer* layers[4] = {};
    // 0: remove-at-end after one tick; 1: interrupted after two; 2: ends by itself; 3: endless.
    ASSERT_EQ(ParticlesController::SpawnTimed(controller.get(), 10, 20, "steady", kTick, true, finish(), &layers[0]), BR_OK);
    ASSERT_EQ(ParticlesController::SpawnTimed(controller.get(), 0, 0, "steady", 2 * kTick, false, finish(), &layers[1]), BR_OK);
    ASSERT_EQ(ParticlesController::Spawn(controller.get(), 0, 0, "pulse", &layers[2]), BR_OK);
    ASSERT_EQ(ParticlesController::Spawn(controller.get(), 0, 0, std::string("steady"), &layers[3]), BR_OK);
    layers[1]->GetEmitter()->SetLoopMode(1);
    layers[3]->GetEmitter()->SetLoopMode(1);
    float x = 0, y = 0;
    layers[0]->GetEmitter()->GetPosition(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(layers[0]->GetEmitter()->GetState(), 1u);
    EXPECT_EQ(controller->GetChildren().back(), layers[3]) << "later effects in front";

    // Unknown effects leave nothing.
    EXPECT_NE(ParticlesController::Spawn(controller.get(), 0, 0, "unknown", nullptr), BR_OK);
    ASSERT_EQ(controller->mRecords.size(), 4u);

    // Tick 1: record 0 expires with remove-at-end and ends the walk: the others wait.
    controller->Advance(kTick);
    ASSERT_EQ(controller->mRecords.size(), 3u);
    EXPECT_EQ(calls, std::vector<std::string>{"finished in place"});
    EXPECT_EQ(controller->mRecords[0].mElapsed, 0.0f) << "not advanced in the frame the walk ended";
    // Tick 2: record 1 is advanced, then its lifetime is not yet up.
    controller->Advance(kTick);
    EXPECT_EQ(controller->mRecords.size(), 3u);
    // Tick 3: its lifetime is up: interrupted and finished in the same step.
    controller->Advance(kTick);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "finished in place");
    for (int i = 0; i < 4; ++i) controller->Advance(kTick);
    // "pulse" stopped on its own within 0.5 s; the endless one stays.
    ASSERT_EQ(controller->mRecords.size(), 1u);
    EXPECT_EQ(controller->mRecords[0].mLayer, layers[3]);
    EXPECT_EQ(controller->GetChildren().size(), 1u);

    // Destroyed with effects running: each layer and emitter goes once (ASan).
    ASSERT_EQ(ParticlesController::Spawn(controller.get(), 0, 0, "steady", nullptr), BR_OK);
    controller.reset();
}

class SceneHolders : public EffectHoldersTest {
protected:
    void SetUp() override {
        EffectHoldersTest::SetUp();
        scenewriter::Scene scene;
        scene.startTime = 0.0f;
        scene.endTime = 0.5f;
        scenewriter::Object object;
        object.name = "glow";
        object.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, 0.0f}, {0.5f, 100.0f}});
        scene.objects.push_back(object);
        mScratch.Put("data/scene/1_bg.scn", scenewriter::WriteScene(scene));
        mScratch.Put("data/scene/fx.scn", scenewriter::WriteScene(scene));
    }
    layer::SceneLWLayer* PlayingScene(const std::wstring& name) {
        RefCountedPtr<animation::AnimData> set = resource::ResourceManager::GetResource<animation::AnimData>(name);
        set->mRender = &mRender;
        if (!set->IsLoaded()) {
            EXPECT_EQ(set->Load(), BR_OK);
        }
        auto* scene = new layer::SceneLWLayer;
        EXPECT_EQ(scene->SetAnimData(set), BR_OK);
        scene->mPlaying = true;
        return scene;
    }
};

TEST_F(SceneHolders, PlayedScenesLeaveAtTheirEndTimeOrTheirAnimationsEnd) {
    MoviesController movies;
    movies.Add(PlayingScene(L"data/scene/fx.scn"), false, 0.0f);
    movies.Add(PlayingScene(L"data/scene/fx.scn"), true, 0.25f);
    movies.Add(PlayingScene(L"data/scene/fx.scn"), false, 0.0f);
    const std::size_t left[] = {3, 2, 2, 0};
    for (std::size_t expected : left) {
        movies.Advance(kTick);
        EXPECT_EQ(movies.mRecords.size(), expected);
        EXPECT_EQ(movies.GetChildren().size(), expected);
    }
    // The destructor takes what is left.
    movies.Add(PlayingScene(L"data/scene/fx.scn"), false, 0.0f);
}

TEST_F(SceneHolders, TheBackgroundNeedsItsLayoutAndItsChapterSet) {
    mScratch.Put("data/gui/movies/layers.xml", "<Layers>\n</Layers>\n");
    GameMovie background(nullptr);
    ASSERT_EQ(background.Init(0), BR_OK);
    ASSERT_NE(background.mScene, nullptr);
    EXPECT_EQ(background.mScene->mPosition, math::Vector3(512, 384, 0));
    EXPECT_EQ(background.mScene->GetParent(), background.GetLayer());
    ASSERT_EQ(background.OnUpdate(kTick), BR_OK);
    EXPECT_FLOAT_EQ(background.mScene->GetTime(), kTick);

    GameMovie secondChapter(nullptr);
    EXPECT_EQ(secondChapter.Init(1), BR_FAIL) << "no 2_bg.scn";
    EXPECT_EQ(secondChapter.mScene, nullptr);

    std::filesystem::remove_all(mScratch.Root() / "data/gui/movies");
    GameMovie noLayout(nullptr);
    EXPECT_EQ(noLayout.Init(0), BR_FAIL);
}

}  // namespace
}  // namespace shelltest
