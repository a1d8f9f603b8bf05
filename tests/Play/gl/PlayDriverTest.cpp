// The play screen on the real game and the generated content: a level slides in, its chips
// appear, the start banner crosses, and chains drawn through the frame manager are played.
// Screenshots: play_start_banner.png, play_chain.png in the build folder.
#include "Kit/EffectHolders.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/TimeLine.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/CapturedLog.h"
#include "tests/Play/PlayDriver.h"
#include "tools/SceneWriter/SceneWriter.h"

#include "Core/Animation/AnimData.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/Support/QuestSetup.h"
#include "tests/Support/TestLevel.h"

#include <gtest/gtest.h>

namespace {

using playtest::PlayDriver;

// Each test starts a level through the PlayDriver fixture, steps the game frame by frame until the
// play view reports a wanted state, then checks the board, the bar and the view. Input goes in as
// mouse calls on the frame manager or as direct calls on the GameField. Start takes a level index
// counted from zero and a seed. A state must be waited for before acting in it, and each wait has
// a frame cap, so a level that gets stuck fails its test instead of hanging it.
TEST_F(PlayDriver, ALevelStartsSlidesInShowsItsBannerAndTakesAChain) {
    ASSERT_TRUE(Start(0, 12345)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    GameField* field = Field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->View().State(), GameFieldState::Started);
    EXPECT_TRUE(field->View().IsPaused());
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::StartBanner); }, 60 * 5));
    // Halfway through the banner.
    Step(60);
    ASSERT_NE(field->View().Banner(), nullptr);
    Shot("play_start_banner.png");
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 5));
    EXPECT_FALSE(field->View().IsPaused());
    EXPECT_EQ(field->View().Banner(), nullptr);
    EXPECT_EQ(field->View().PanelRoot().mPosition.x, 0.0f);
    EXPECT_EQ(field->View().FieldRoot().mPosition.x, 0.0f);

    // Read before the press, so that the check after the release sees exactly the one move a chain
    // costs, whatever its length.
    const std::uint32_t moves = field->GetBar()->GetMovesLeft();
    const std::vector<math::Point> chain = FindChain(5);
    // FindChain may give fewer than the five chips asked for. Three are enough here, and the check
    // also covers the chain[0] and chain.back() reads below.
    ASSERT_GE(chain.size(), 3u);
    ASSERT_NE(mFrames.OnMouseDown(CellPoint(chain[0]), 1), BR_FAIL);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // A frame runs between two drag points, so the chain grows over several frames as under a
        // real hand.
        Step();
        ASSERT_EQ(mFrames.OnMouseDrag(CellPoint(chain[i])), BR_OK);
    }
    Step(2);
    Shot("play_chain.png");
    ASSERT_EQ(mFrames.OnMouseUp(CellPoint(chain.back()), 1), BR_OK);
    EXPECT_EQ(field->GetBar()->GetMovesLeft(), moves - 1) << "the chain was played";
    EXPECT_FALSE(field->GetBoard()->mExecutions.empty());
    // The release only queues the chain's executions; they need further frames to run out.
    ASSERT_TRUE(StepUntil([&] { return field->GetBoard()->mExecutions.empty(); }, 60 * 5));
}

}  // namespace

namespace {

using playtest::kFrame;

// A synthetic move set: x from `from` to 0 over `seconds`.
std::string MoveSet(float from, float seconds) {
    // One object with a single two-key channel. MoveSet(-500, 0.5) puts x at -500 at 0 s and at 0
    // at 0.5 s, and the scene ends on the last key, so the motion and the set last equally long.
    scenewriter::Scene scene;
    scene.header = "move";
    scene.endTime = seconds;
    scenewriter::Object object;
    object.name = "root";
    object.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, from}, {seconds, 0.0f}});
    scene.objects.push_back(object);
    return scenewriter::WriteScene(scene);
}

// The level's motions replaced by synthetic ones (0.5 s slides, a 1.5 s banner) for this test
// only: the loaded sets are dropped before and after, so the next test reads the content's.
class PlayTiming : public PlayDriver {
protected:
    // The same three paths as SetUp writes. A set written there but absent here could stay loaded
    // and bring its old motion into a test.
    static constexpr const wchar_t* kSets[3] = {L"data/scene/l_move.scn", L"data/scene/r_move.scn",
                                                L"data/scene/text_move.scn"};
    void SetUp() override {
        PlayDriver::SetUp();
        mScratch->Put("data/scene/l_move.scn", MoveSet(-500.0f, 0.5f));
        mScratch->Put("data/scene/r_move.scn", MoveSet(700.0f, 0.5f));
        mScratch->Put("data/scene/text_move.scn", MoveSet(-600.0f, 1.5f));
        // Dropped after the writes, so that the next load reads the synthetic files.
        DropSets();
    }
    void TearDown() override {
        // The order matters: the screens go first, then the pointer to the current one, so that
        // nothing still plays a set when it is unloaded.
        mFrames.RemoveAllFrames(true, false);
        mGame->mCurrentScreen = nullptr;
        DropSets();
        PlayDriver::TearDown();
    }
    static void DropSets() {
        for (const wchar_t* name : kSets) {
            RefCountedPtr<animation::AnimData> set = resource::ResourceManager::GetResource<animation::AnimData>(name);
            // A set that is not loaded is passed over, so this can run before any level has used
            // the sets.
            if (set && set->IsLoaded()) set->UnLoad();
        }
    }
    // Frames until the state, counted from the level's start.
    float SecondsUntil(GameFieldState state) {
        // The count runs on from call to call, so a later result includes the earlier waits. Half
        // a second at 60 frames a second is 30 frames: the one from Start and 29 steps here. When
        // the cap runs out the time returned is too long, and the caller's comparison fails.
        for (int cap = 0; cap < 600 && !InState(state); ++cap) {
            Step();
            ++mFramesRun;
        }
        return static_cast<float>(mFramesRun) * kFrame;
    }
    // Start's own frame counts.
    int mFramesRun = 1;
};

TEST_F(PlayTiming, TheStatesFollowTheSlidesTheAppearanceAndTheBanner) {
    ASSERT_TRUE(Start(0, 77)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    // Two frames early or late pass, three do not.
    const float slack = 2.5f * kFrame;
    EXPECT_NEAR(SecondsUntil(GameFieldState::Appearing), 0.5f, slack);
    // Measured from the level's start, not from the last state: 1.68 s here, and 3.18 s for
    // Playing once the 1.5 s banner is added.
    EXPECT_NEAR(SecondsUntil(GameFieldState::StartBanner), 0.5f + 0.98f + 0.2f, slack);
    EXPECT_TRUE(Field()->View().IsPaused());
    EXPECT_NEAR(SecondsUntil(GameFieldState::Playing), 0.5f + 0.98f + 0.2f + 1.5f, slack);
    EXPECT_FALSE(Field()->View().IsPaused());
}

TEST_F(PlayTiming, AMenuOpenedInTheStartBannerKeepsTheLevelPausedUntilResume) {
    ASSERT_TRUE(Start(0, 77));
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::StartBanner); }));
    GameField* field = Field();
    ASSERT_EQ(field->OnButtonClick(field->GetMenuButton()), BR_OK);
    EXPECT_TRUE(field->View().IsMenuOpen());
    EXPECT_EQ(mGame->mDialogQueue.mOpenCount, 1u);
    // A second click while it is open opens nothing more.
    ASSERT_EQ(field->OnButtonClick(field->GetMenuButton()), BR_OK);
    EXPECT_EQ(mGame->mDialogQueue.mOpenCount, 1u);
    // The states move on under the open menu, so reaching Playing does not by itself mean that the
    // clock runs.
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }));
    Step(30);
    EXPECT_TRUE(field->View().IsPaused()) << "no clock under the menu";
    EXPECT_TRUE(field->GetBoard()->mDisabled);
    ASSERT_EQ(field->OnResume(), BR_OK);
    EXPECT_FALSE(field->View().IsPaused());
    EXPECT_FALSE(field->GetBoard()->mDisabled);
}

TEST_F(PlayTiming, ARestartInAnyStateStartsTheLevelAgainAndNeverShowsTheSummary) {
    using S = GameFieldState;
    for (const S state : {S::StartBanner, S::LimitBanner, S::Finale, S::BonusBlast, S::ShuffleBanner, S::Shuffling}) {
        SCOPED_TRACE(static_cast<int>(state));
        ASSERT_TRUE(Start(0, 77));
        GameField* field = Field();
        // The start banner is caught as it comes; the other states are entered from a level
        // already in play.
        ASSERT_TRUE(StepUntil([&] { return InState(state == S::StartBanner ? S::StartBanner : S::Playing); }));
        // With no moves left, the game's own end check brings up the limit banner, so this state
        // is reached without being forced.
        if (state == S::LimitBanner) {
            gvtest::LeaveMoves(*field, 0);
            ASSERT_EQ(field->CheckBoardLevelEnd(), BR_OK);
            ASSERT_EQ(field->View().State(), S::LimitBanner);
        } else if (state == S::Shuffling) {
            gvtest::TestLevel::PutInState(*field, S::Shuffling);
            field->GetBoard()->ShuffleChips();
        } else if (state == S::Finale) {
            gvtest::TestLevel::PutInState(*field, S::Finale);
            field->StartFinale();
        } else if (state != S::StartBanner) {
            gvtest::TestLevel::PutInState(*field, state);
        }
        const TavrinBoard* oldBoard = field->GetBoard();
        // Capturing begins after the state is set up, so the count covers only the restart and
        // what follows it.
        CapturedLog log;
        ASSERT_EQ(field->OnRestart(), BR_OK);
        ASSERT_TRUE(StepUntil([&] { return InState(S::Started); }, 60 * 5));
        EXPECT_NE(field->GetBoard(), oldBoard) << "a new board";
        EXPECT_EQ(field->GetScorePanel()->mScore, 0u);
        EXPECT_EQ(log.Count(L"summary"), 0u) << "never the results";
        ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 8));
        EXPECT_FALSE(field->View().IsPaused());
    }
}

}  // namespace

namespace {

using playtest::PlayDriver;

TEST_F(PlayDriver, ATimeLevelEndsOnTimeGoneAtItsSecondsAndTheResultGoesToTheSummary) {
    // Level 16: 90 seconds, one quest of 60 chips.
    ASSERT_TRUE(Start(15, 9));
    GameField* field = Field();
    ASSERT_TRUE(field->View().IsTimeMode());
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 6));
    const float seconds = field->GetBar()->mTimeLeft;
    EXPECT_GE(seconds, 90.0f);
    // Every quest done does not end a time level: only the clock does.
    gvtest::CompleteQuests(*field->GetQuestPanel());
    // Counts the calls of the condition, one more than the frames stepped, hence the frames - 1
    // below. For 90 seconds the cap is 5400 + 120 = 5520 frames.
    int frames = 0;
    ASSERT_TRUE(StepUntil([&] {
        ++frames;
        return !InState(GameFieldState::Playing);
    }, static_cast<int>(seconds * 60.0f) + 120));
    EXPECT_EQ(field->View().State(), GameFieldState::LimitBanner);
    EXPECT_NEAR(static_cast<float>(frames - 1) * playtest::kFrame, seconds, 3.0f * playtest::kFrame);
    ASSERT_NE(field->View().Banner(), nullptr);
    // The banner at the middle of its crossing.
    Step(55);
    Shot("play_time_gone.png");
    // The banner, the slide out, then the summary with the level's result.
    const LevelSummaryDialog* summary = nullptr;
    // The condition keeps the dialog it finds, so its result can be read after the wait.
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* dialog = dynamic_cast<LevelSummaryDialog*>(entry.mFrame); dialog != nullptr) summary = dialog;
        }
        return summary != nullptr;
    }, 60 * 6));
    EXPECT_EQ(summary->mResult.stars, 3u);
}

TEST_F(PlayDriver, QuestsDoneOnAFigureLevelPlaysTheMeteorFinale) {
    // Level 5 opens the line figure.
    ASSERT_TRUE(Start(4, 21));
    GameField* field = Field();
    ASSERT_GT(field->View().FigureCount(), 0);
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 6));
    // Filling the quests does not end the level at once; the chain dragged below does.
    gvtest::CompleteQuests(*field->GetQuestPanel());
    const std::uint32_t moves = field->GetBar()->GetMovesLeft();
    Drag(FindChain(3));
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::QuestsDoneBanner); }, 60 * 3));
    EXPECT_EQ(field->GetBar()->GetMovesLeft(), moves - 1);
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Finale); }, 60 * 4));
    EXPECT_TRUE(field->GetBoard()->mDisabled) << "the finale is not for the player's hands";
    Step(40);
    EXPECT_GE(field->View().Finale().mLaunched, 2u);
    // Each meteor launched costs a move on top of the chain's own: with two launched, three fewer
    // than at the start.
    EXPECT_EQ(field->GetBar()->GetMovesLeft(), moves - 1 - field->View().Finale().mLaunched);
    Shot("play_finale.png");
    // The first meteors land and convert their chips.
    const auto landed = [field] {
        // Counts landed targets, not launched ones, since a meteor is in flight for a while before
        // its chip changes.
        std::uint32_t converted = 0;
        for (const FinaleMeteor& target : field->View().Finale().mTargets) converted += target.mLanded ? 1 : 0;
        return converted;
    };
    EXPECT_TRUE(StepUntil([&] { return landed() >= 1; }, 60 * 2));
}

TEST_F(PlayDriver, Level21PlaysOnTheSecondChaptersBackground) {
    ASSERT_TRUE(Start(20, 1));
    ASSERT_NE(Screen()->mMovie, nullptr);
    ASSERT_TRUE(Screen()->mMovie->mAnimData);
    EXPECT_NE(Screen()->mMovie->mAnimData->GetName().find(L"2_bg"), std::wstring::npos);
}

}  // namespace
