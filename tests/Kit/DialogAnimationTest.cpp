// The dialogs' animation machinery: a value after its delay, eased by a curve of the set or in a
// straight line, a cell's queues of x and opacity phases, a cell's counter and its share of the
// stars, and the six places of a row of cells.
#include "Core/Animation/AnimData.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Resource/ResourceManager.h"
#include "Kit/DialogAnimation.h"
#include "tests/Kit/GuiKitFixture.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace shelltest {
namespace {

// A set whose "phase_1" runs 1 -> 0.2 in the first half and 0.2 -> 0 in the second (an ease
// out), and whose "phase_2" is a straight line.
std::string CurveSet() {
    scenewriter::Scene scene;
    scene.endTime = 1.0f;
    scenewriter::Object eased;
    eased.name = "phase_1";
    eased.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}});
    scenewriter::Object straight = eased;
    straight.name = "phase_2";
    straight.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
    scene.objects = {eased, straight};
    return scenewriter::WriteScene(scene);
}

class DialogAnimationTest : public GuiKitTest {
protected:
    void SetUp() override {
        GuiKitTest::SetUp();
        mScratch.Put("data/scene/start_level.scn", CurveSet());
    }
    void TearDown() override {
        // The registry outlives the scratch folder: the next test loads its own set.
        RefCountedPtr<animation::AnimData> set =
            resource::ResourceManager::GetResource<animation::AnimData>(L"data/scene/start_level.scn");
        if (set && set->IsLoaded()) set->UnLoad();
        GuiKitTest::TearDown();
    }
};

TEST_F(DialogAnimationTest, AValueWaitsItsDelayThenTheWholeStepCountsAndItEndsOnItsTarget) {
    {
        SCOPED_TRACE("no delay: moves at once");
        Animation a(0.0f, 100.0f, 1.0f, 0.0f);
        EXPECT_FLOAT_EQ(a.Update(0.25f), 25.0f);
    }
    {
        SCOPED_TRACE("delay 0.8");
        Animation a(10.0f, 110.0f, 1.0f, 0.8f);
        EXPECT_FLOAT_EQ(a.Update(0.5f), 10.0f);
        EXPECT_FLOAT_EQ(a.Update(0.25f), 10.0f) << "0.75 s in";
        // The delay runs out inside this update, and its whole 0.25 s moves the value.
        EXPECT_FLOAT_EQ(a.Update(0.25f), 35.0f);
        EXPECT_FALSE(a.IsFinished());
        EXPECT_FLOAT_EQ(a.Update(0.5f), 85.0f);
        EXPECT_FALSE(a.IsFinished());
        EXPECT_FLOAT_EQ(a.Update(0.25f), 110.0f);
        EXPECT_TRUE(a.IsFinished()) << "exactly at the duration";
        EXPECT_FLOAT_EQ(a.Update(1.0f), 110.0f) << "the last value kept";
    }
    {
        SCOPED_TRACE("duration 0: finished at once on its target");
        Animation a(3.0f, 7.0f, 0.0f, 0.0f);
        EXPECT_TRUE(a.IsFinished());
        const float value = a.Update(0.0f);
        EXPECT_FALSE(std::isnan(value));
        EXPECT_FLOAT_EQ(value, 7.0f);
        Animation delayed(3.0f, 7.0f, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ(delayed.Update(0.25f), 3.0f);
        EXPECT_FLOAT_EQ(delayed.Update(0.25f), 7.0f);
    }
}

TEST_F(DialogAnimationTest, TheCurveOfTheSetShapesTheValueAndAnUnknownCurveOrSetIsAStraightLine) {
    Animation eased("phase_1", 0.0f, 100.0f, 1.0f, 0.0f);
    ASSERT_NE(eased.mCurve, nullptr);
    EXPECT_NEAR(eased.Update(0.5f), 80.0f, 1e-3f) << "1 - 0.2 of the way";
    EXPECT_NEAR(eased.Update(0.5f), 100.0f, 1e-4f);
    Animation unknown("phase_9", 0.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_EQ(unknown.mCurve, nullptr);
    EXPECT_FLOAT_EQ(unknown.Update(0.5f), 50.0f);
    // A set that is not there: the same straight line.
    RefCountedPtr<animation::AnimData> set =
        resource::ResourceManager::GetResource<animation::AnimData>(L"data/scene/start_level.scn");
    set->UnLoad();
    mScratch.Put("data/scene/start_level.scn", "not a scene");
    Animation broken("phase_1", 0.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_EQ(broken.mCurve, nullptr);
    EXPECT_FLOAT_EQ(broken.Update(0.25f), 25.0f);
}

TEST_F(DialogAnimationTest, AMissingCurveSetIsLoggedOnceForAllItsAnimations) {
    // A good load first: a problem logged by an earlier case in this process is forgotten then,
    // and the missing set below is news again.
    {
        Animation good("phase_1", 0.0f, 1.0f, 0.3f, 0.0f);
        ASSERT_NE(good.mCurve, nullptr);
    }
    RefCountedPtr<animation::AnimData> set =
        resource::ResourceManager::GetResource<animation::AnimData>(L"data/scene/start_level.scn");
    set->UnLoad();
    std::filesystem::remove(mScratch.Root() / "data/scene/start_level.scn");
    mLog.mText.clear();
    // A start dialog's quest cells: two phases each, every one asking for the curves.
    std::vector<std::unique_ptr<Animation>> phases;
    for (int cell = 0; cell < 3; ++cell) {
        for (const char* curve : {"phase_1", "phase_2"})
            phases.push_back(std::make_unique<Animation>(curve, 0.0f, 1.0f, 0.3f, 0.0f));
    }
    phases.clear();
    Animation later("phase_1", 0.0f, 100.0f, 1.0f, 0.0f);
    EXPECT_EQ(later.mCurve, nullptr);
    EXPECT_FLOAT_EQ(later.Update(0.5f), 50.0f) << "a straight line";
    EXPECT_EQ(mLog.Count(L"start_level.scn"), 1u);
}

TEST_F(DialogAnimationTest, TheSixPlacesOfARow) {
    const SlidePositions places(100, 600, 150);
    const std::vector<float> got = {places.entry,   places.centre,    places.third,
                                    places.quarter, places.twoThirds, places.threeQuarters};
    EXPECT_EQ(got, (std::vector<float>{550, 325, 225, 175, 425, 475}));
    // Whole-unit arithmetic: odd sizes truncate.
    const SlidePositions odd(0, 101, 51);
    EXPECT_FLOAT_EQ(odd.centre, 25.0f);
    EXPECT_FLOAT_EQ(odd.third, 8.0f);
}

TEST_F(DialogAnimationTest, ACellRestsBetweenItsPhasesAndAFinishedPhaseLeavesOneUpdateLater) {
    layer::ImageLayer cell;
    cell.mAlpha = 0.0f;
    QuestCellAnimation animation(&cell);
    // Entry 550 -> centre 325 in 0.3 s, then centre -> third 225 in 0.3 s after 0.8 s.
    animation.AddMovePhase(std::make_unique<Animation>(550.0f, 325.0f, 0.3f, 0.0f));
    animation.AddMovePhase(std::make_unique<Animation>(325.0f, 225.0f, 0.3f, 0.8f));
    animation.AddMovePhase(nullptr);
    animation.AddFadePhase(std::make_unique<Animation>(0.0f, 1.0f, 0.3f, 0.0f));
    EXPECT_EQ(animation.mMovePhases.size(), 2u) << "null is not added";
    animation.Update(0.1f);
    EXPECT_FLOAT_EQ(cell.mPosition.x, 0.0f) << "inactive";
    animation.Start();
    const float dt = 0.1f;
    std::vector<float> xs, alphas;
    std::vector<std::size_t> queued;
    for (int i = 0; i < 16; ++i) {
        animation.Update(dt);
        xs.push_back(cell.mPosition.x);
        alphas.push_back(cell.mAlpha);
        queued.push_back(animation.mMovePhases.size());
    }
    EXPECT_NEAR(xs[0], 475.0f, 1e-3f);
    EXPECT_NEAR(xs[2], 325.0f, 1e-3f) << "at the centre after 0.3 s";
    // The fourth update drops the first phase and starts the second one's delay with its dt:
    // 0.8 s at the centre (updates 4 to 11, the delay ending inside the eleventh, whose whole
    // dt moves the cell), then 0.3 s to the third.
    for (int i = 3; i <= 9; ++i) EXPECT_NEAR(xs[std::size_t(i)], 325.0f, 1e-3f) << i;
    EXPECT_NEAR(xs[10], 325.0f - 100.0f / 3.0f, 1e-2f);
    EXPECT_NEAR(xs[12], 225.0f, 1e-3f);
    EXPECT_EQ(queued, (std::vector<std::size_t>{2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}))
        << "a finished phase leaves at the next update";
    EXPECT_NEAR(alphas[0], 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(alphas[2], 1.0f);
    EXPECT_TRUE(animation.mFadePhases.empty());
    EXPECT_NEAR(xs[15], 225.0f, 1e-3f) << "kept";
    EXPECT_TRUE(animation.IsDone());
}

TEST_F(DialogAnimationTest, ACounterShowsWholeNumbersEndsOnItsCountAndAddsUpItsShare) {
    layer::TextLayer text;
    {
        SCOPED_TRACE("0 -> 25 in 0.5 s");
        QuestCounter counter(&text, 25, 1.5f);
        counter.SetValuePhase(std::make_unique<Animation>(0.0f, 25.0f, 0.5f, 0.0f));
        counter.Start();
        std::vector<std::wstring> shown;
        for (int i = 0; i < 8; ++i) {
            counter.Update(0.0625f);
            shown.push_back(text.GetText());
        }
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"3", L"6", L"9", L"12", L"15", L"18", L"21", L"25"}));
        EXPECT_TRUE(counter.IsFinished());
        EXPECT_FLOAT_EQ(counter.mShareSoFar, 1.5f);
    }
    {
        SCOPED_TRACE("share so far while counting");
        QuestCounter counter(&text, 10, 1.0f);
        counter.SetValuePhase(std::make_unique<Animation>(0.0f, 10.0f, 1.0f, 0.0f));
        counter.Start();
        counter.Update(0.5f);
        EXPECT_NEAR(counter.mShareSoFar, 0.5f, 1e-6f);
    }
    {
        SCOPED_TRACE("current 0: no share until the end");
        QuestCounter counter(&text, 0, 1.0f);
        counter.SetValuePhase(std::make_unique<Animation>(0.0f, 0.0f, 0.5f, 0.0f));
        counter.Start();
        counter.Update(0.25f);
        EXPECT_FLOAT_EQ(counter.mShareSoFar, 0.0f);
        EXPECT_EQ(text.GetText(), L"0");
        counter.Update(0.25f);
        EXPECT_FLOAT_EQ(counter.mShareSoFar, 1.0f);
    }
    {
        SCOPED_TRACE("no value phase: finished, nothing written");
        layer::TextLayer untouched;
        QuestCounter counter(&untouched);
        counter.Start();
        counter.Update(0.25f);
        EXPECT_TRUE(counter.IsFinished());
        EXPECT_EQ(untouched.GetText(), L"");
    }
}

}  // namespace
}  // namespace shelltest
