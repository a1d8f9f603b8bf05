// The in-game menu against the level's course, on the real game and the generated content: the
// menu button does nothing once the level has ended, a menu never outlives its level, the pause
// holds through a shuffle and through playing again, the end of a level and its tutorial wait
// for the menu, a tutorial never outlives its level, and a chain held when the level pauses is
// let go.
#include "Core/Input/InputListener.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Play/PathArrows.h"
#include "Play/ScorePanel.h"
#include "Play/QuestPanel.h"
#include "Play/TimeLine.h"
#include "Shell/IngameDialog.h"
#include "Shell/LevelSummaryDialog.h"
#include "Shell/MainMenu.h"
#include "Shell/TutorialDialog.h"
#include "tests/Play/PlayDriver.h"
#include "tests/Support/QuestSetup.h"
#include "tests/Support/TestLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = GameFieldState;

// Level 1: 20 moves, three colours, no figure. Level 5: moves, the line figure (a finale).
// Level 16: 90 seconds. Level 15 brings a tutorial of two pages.
constexpr std::int32_t kMovesLevel = 0;
constexpr std::int32_t kFigureLevel = 4;
constexpr std::int32_t kTimeLevel = 15;
constexpr std::int32_t kTutorialLevel = 14;

class IngameMenu : public playtest::PlayDriver {
protected:
    bool StartPlaying(std::int32_t level, std::uint32_t seed) {
        if (!Start(level, seed)) return false;
        return StepUntil([&] { return TakesInput(); }, 60 * 8);
    }
    bool TakesInput() const {
        const TavrinBoard* board = Board();
        return InState(S::Playing) && board != nullptr && board->AcceptsChainInput() && !board->mDisabled &&
               !Field()->View().IsPaused();
    }
    template <class FrameType>
    FrameType* Find() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* found = dynamic_cast<FrameType*>(entry.mFrame)) return found;
        }
        return nullptr;
    }
    IngameDialog* Menu() const { return Find<IngameDialog>(); }
    std::size_t Tutorials() const {
        std::size_t count = 0;
        for (const auto& entry : mFrames.GetStack()) count += dynamic_cast<TutorialDialog*>(entry.mFrame) != nullptr;
        return count;
    }
    // The centre of a button's picture, carried up to the frame manager.
    static math::Vector2 Centre(TavrinButton* button) {
        const layer::ImageLayer* image = button->GetImage(0);
        math::Vector3 point(static_cast<float>(image->GetImage()->GetWidth()) / 2.0f,
                            static_cast<float>(image->GetImage()->GetHeight()) / 2.0f, 0.0f);
        for (const layer::Layer* layer = image; layer != nullptr; layer = layer->GetParent()) {
            point = point + layer->mPosition;
        }
        return math::Vector2(point.x, point.y);
    }
    // The play screen's menu button clicked as a player clicks it.
    void ClickMenuButton() { Click(Centre(Field()->GetMenuButton())); }
    // The menu opened by its button, once it takes clicks.
    void OpenMenu() {
        ASSERT_NO_FATAL_FAILURE(ClickMenuButton());
        ASSERT_TRUE(StepUntil([&] { return Menu() != nullptr && !Menu()->IsDisabled(); }, 60 * 3))
            << "the menu opens";
    }
    // A button of the open menu, then frames until the menu has gone.
    void ChooseInMenu(TavrinButton* IngameDialog::*button) {
        IngameDialog* menu = Menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(Centre(menu->*button)));
        ASSERT_TRUE(StepUntil([&] { return Menu() == nullptr; }, 60 * 3)) << "the menu closes";
    }
    // The longest chain up to `limit` drawn and let go through the frame manager.
    void PlayChain(std::size_t limit) {
        const std::vector<math::Point> chain = FindChain(limit);
        ASSERT_GE(chain.size(), 3u);
        Drag(chain);
        ASSERT_FALSE(Board()->mExecutions.empty()) << "the chain is played";
    }
    void CompleteQuests() { gvtest::CompleteQuests(*Field()->GetQuestPanel()); }
    // Every chip recoloured in a chessboard of two colours: no chain anywhere.
    void LeaveNoMove() {
        TavrinBoard* board = Board();
        const std::int32_t colours[2] = {board->mColours[0], board->mColours[1]};
        for (std::int32_t x = 0; x < 8; ++x) {
            for (std::int32_t y = 0; y < 8; ++y) {
                static_cast<TavrinChip*>(board->GetChip(math::Point(x, y)))->Recolour(colours[(x + y) % 2]);
            }
        }
        board->FindGroups();
        ASSERT_FALSE(board->HasMove());
    }
    bool ClockRuns() {
        const float before = Field()->GetBar()->mTimeLeft;
        Step(30);
        return Field()->GetBar()->mTimeLeft < before;
    }
};

TEST_F(IngameMenu, TheMenuButtonDoesNothingOnceTheLevelHasEndedAndTheSummaryLeadsHomeCleanly) {
    const struct {
        const char* why;
        std::int32_t level;
        bool questsDone;
        S clickIn;
    } rows[] = {
        {"the out-of-moves banner", kMovesLevel, false, S::LimitBanner},
        {"the slide-out", kMovesLevel, false, S::Finishing},
        {"the quests-done banner", kFigureLevel, true, S::QuestsDoneBanner},
        {"the finale", kFigureLevel, true, S::Finale},
        {"the bonus blast", kFigureLevel, true, S::BonusBlast},
        {"a restart's slide-out", kMovesLevel, false, S::RestartRequested},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(StartPlaying(row.level, 7));
        GameField* field = Field();
        if (row.clickIn == S::RestartRequested) {
            ASSERT_NO_FATAL_FAILURE(OpenMenu());
            ASSERT_NO_FATAL_FAILURE(ChooseInMenu(&IngameDialog::mRestartButton));
        } else {
            // The last move, or the quests done with moves left for the finale's meteors.
            if (row.questsDone) {
                CompleteQuests();
                gvtest::LeaveMoves(*field, 3);
            } else {
                gvtest::LeaveMoves(*field, 1);
            }
            ASSERT_NO_FATAL_FAILURE(PlayChain(3));
        }
        ASSERT_TRUE(StepUntil([&] { return InState(row.clickIn); }, 60 * 10));
        ASSERT_NO_FATAL_FAILURE(ClickMenuButton());
        Step(30);
        EXPECT_EQ(Menu(), nullptr) << "no menu opens";
        EXPECT_FALSE(field->View().IsMenuOpen());
        if (row.clickIn == S::RestartRequested) {
            ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 10));
            continue;
        }
        // The summary, then its main menu: the play screen goes and no menu of it is left.
        ASSERT_TRUE(StepUntil([&] { return Find<LevelSummaryDialog>() != nullptr; }, 60 * 40));
        LevelSummaryDialog* summary = Find<LevelSummaryDialog>();
        ASSERT_TRUE(StepUntil([&] { return !summary->IsDisabled(); }, 60 * 3));
        ASSERT_EQ(summary->OnButtonClick(summary->mMenuButton.get()), BR_OK);
        ASSERT_TRUE(StepUntil([&] { return Screen() == nullptr && Find<MainMenu>() != nullptr; }, 60 * 3));
        Step(60);
        EXPECT_EQ(Menu(), nullptr);
    }
}

TEST_F(IngameMenu, AMenuGoesWithItsLevelAndNeverCallsItBack) {
    ASSERT_TRUE(StartPlaying(kMovesLevel, 3));
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    IngameDialog* menu = Menu();
    // The play screen replaced while the menu is up, as the summary's main menu or a failed
    // restart replace it.
    ASSERT_EQ(mGame->ShowMainMenu(true), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return Screen() == nullptr && Find<MainMenu>() != nullptr; }, 60 * 3));
    if (Menu() == menu) {
        EXPECT_EQ(menu->mListener, nullptr) << "the menu of a level that is gone answers nobody";
        EXPECT_TRUE(menu->IsHiding());
    }
    ASSERT_TRUE(StepUntil([&] { return Menu() == nullptr; }, 60 * 3)) << "the menu has gone with its level";
}

TEST_F(IngameMenu, ResumingDuringAShuffleGivesThePlayerTheBoardAndTheClockWhenItEnds) {
    const struct {
        const char* why;
        std::int32_t level;
        S resumeIn;
    } rows[] = {
        {"a moves level, resumed in the shuffle banner", kMovesLevel, S::ShuffleBanner},
        {"a moves level, resumed in the shuffle", kMovesLevel, S::Shuffling},
        {"a time level, resumed in the shuffle banner", kTimeLevel, S::ShuffleBanner},
        {"a time level, resumed in the shuffle", kTimeLevel, S::Shuffling},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(StartPlaying(row.level, 11));
        GameField* field = Field();
        ASSERT_NO_FATAL_FAILURE(LeaveNoMove());
        ASSERT_EQ(field->CheckBoardLevelEnd(), BR_OK);
        ASSERT_EQ(field->View().State(), S::ShuffleBanner);
        ASSERT_NO_FATAL_FAILURE(OpenMenu());
        ASSERT_TRUE(StepUntil([&] { return InState(row.resumeIn); }, 60 * 5));
        ASSERT_NO_FATAL_FAILURE(ChooseInMenu(&IngameDialog::mResumeButton));
        ASSERT_EQ(field->View().State(), row.resumeIn) << "the resume landed in the state";
        ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 10));
        Step();
        EXPECT_TRUE(TakesInput()) << "the board takes chains";
        if (field->View().IsTimeMode()) {
            EXPECT_TRUE(ClockRuns());
        }
    }
}

TEST_F(IngameMenu, PlayingAgainUnderAnOpenMenuKeepsTheNewLevelPausedUntilResume) {
    ASSERT_TRUE(StartPlaying(kTimeLevel, 5));
    GameField* field = Field();
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    // The summary's play again, reaching the level with its menu still up.
    ASSERT_EQ(field->OnPlayAgain(), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 8));
    Step(120);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(field->View().IsMenuOpen());
    EXPECT_TRUE(field->View().IsPaused()) << "the menu still pauses the level";
    EXPECT_TRUE(Board()->mDisabled);
    EXPECT_FALSE(ClockRuns());
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(&IngameDialog::mResumeButton));
    EXPECT_TRUE(TakesInput());
    EXPECT_TRUE(ClockRuns());
}

TEST_F(IngameMenu, ALevelThatEndsUnderTheMenuWaitsForItBeforeItsBannerAndSummary) {
    const struct {
        const char* why;
        bool questsDone;
        TavrinButton* IngameDialog::*choice;
    } rows[] = {
        {"the last move, then resume", false, &IngameDialog::mResumeButton},
        {"the quests done, then resume", true, &IngameDialog::mResumeButton},
        {"the last move, then restart", false, &IngameDialog::mRestartButton},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(StartPlaying(kMovesLevel, 9));
        GameField* field = Field();
        if (row.questsDone) {
            CompleteQuests();
        } else {
            gvtest::LeaveMoves(*field, 1);
        }
        // The menu opens while the level's last chain is collected.
        ASSERT_NO_FATAL_FAILURE(PlayChain(8));
        ASSERT_NO_FATAL_FAILURE(ClickMenuButton());
        ASSERT_TRUE(field->View().IsMenuOpen());
        ASSERT_FALSE(Board()->mExecutions.empty()) << "the menu came before the chain's end";
        ASSERT_TRUE(StepUntil([&] { return Board()->mExecutions.empty(); }, 60 * 5));
        Step(60 * 4);
        EXPECT_EQ(field->View().State(), S::Playing) << "no banner under the menu";
        EXPECT_EQ(Find<LevelSummaryDialog>(), nullptr);
        ASSERT_NE(Menu(), nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseInMenu(row.choice));
        if (row.choice == &IngameDialog::mRestartButton) {
            ASSERT_TRUE(StepUntil([&] { return InState(S::Started); }, 60 * 5));
            ASSERT_TRUE(StepUntil([&] { return TakesInput(); }, 60 * 8)) << "the level plays again";
            continue;
        }
        EXPECT_EQ(field->View().State(), row.questsDone ? S::QuestsDoneBanner : S::LimitBanner);
        ASSERT_TRUE(StepUntil([&] { return Find<LevelSummaryDialog>() != nullptr; }, 60 * 10));
        EXPECT_EQ(Menu(), nullptr) << "the summary alone";
        if (row.questsDone) {
            EXPECT_EQ(Find<LevelSummaryDialog>()->mResult.stars, 3u);
        }
    }
}

TEST_F(IngameMenu, ATutorialDueUnderTheMenuWaitsForItAndNeverOutlivesItsLevel) {
    const struct {
        const char* why;
        TavrinButton* IngameDialog::*choice;
    } rows[] = {
        {"restart: one tutorial, when the new start's banner has gone", &IngameDialog::mRestartButton},
        {"main menu: none over the map", &IngameDialog::mMainMenuButton},
        {"resume: the tutorial opens then", &IngameDialog::mResumeButton},
    };
    mShowTutorials = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(Start(kTutorialLevel, 13));
        GameField* field = Field();
        ASSERT_TRUE(StepUntil([&] { return InState(S::StartBanner); }, 60 * 8));
        // The menu opens over the start banner, which ends under it.
        ASSERT_NO_FATAL_FAILURE(OpenMenu());
        ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 5));
        Step(30);
        EXPECT_EQ(Tutorials(), 0u) << "no tutorial over the menu";
        EXPECT_TRUE(field->View().IsPaused());
        ASSERT_NO_FATAL_FAILURE(ChooseInMenu(row.choice));
        if (row.choice == &IngameDialog::mMainMenuButton) {
            ASSERT_TRUE(StepUntil([&] { return Screen() == nullptr && Find<MainMenu>() != nullptr; }, 60 * 3));
            Step(60);
            EXPECT_EQ(Tutorials(), 0u) << "the level has gone, and its tutorial with it";
            continue;
        }
        if (row.choice == &IngameDialog::mRestartButton) {
            ASSERT_TRUE(StepUntil([&] { return InState(S::Started); }, 60 * 5));
            EXPECT_EQ(Tutorials(), 0u);
            ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 8));
        }
        Step(30);
        ASSERT_EQ(Tutorials(), 1u);
        EXPECT_TRUE(field->View().IsPaused()) << "the tutorial holds the level";
        EXPECT_EQ(Find<TutorialDialog>()->mLevel, kTutorialLevel + 1);
    }
}

TEST_F(IngameMenu, ATutorialGoesWithItsLevelAndNeverCallsItBack) {
    const struct {
        const char* why;
        bool restart;
    } rows[] = {
        {"the play screen replaced", false},
        {"the level started again", true},
    };
    mShowTutorials = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(Start(kTutorialLevel, 5));
        ASSERT_TRUE(StepUntil([&] { return Tutorials() == 1u; }, 60 * 10)) << "the tutorial opens when play begins";
        TutorialDialog* tutorial = Find<TutorialDialog>();
        ASSERT_TRUE(StepUntil([&] { return !tutorial->IsDisabled(); }, 60 * 3));
        if (row.restart) {
            // The summary's play again, which a level shows without its menu.
            ASSERT_EQ(Field()->OnPlayAgain(), BR_OK);
        } else {
            // As the summary's main menu or a failed restart replace it.
            ASSERT_EQ(mGame->ShowMainMenu(true), BR_OK);
        }
        Step();
        if (Find<TutorialDialog>() == tutorial) {
            EXPECT_EQ(tutorial->mListener, nullptr) << "the tutorial of a level that is gone answers nobody";
            // Its pages left now would reach the controller it was opened by.
            tutorial->OnButtonClick(static_cast<widget::Button*>(tutorial->mNextButton.get()));
            tutorial->OnButtonClick(static_cast<widget::Button*>(tutorial->mNextButton.get()));
        }
        ASSERT_TRUE(StepUntil([&] { return Tutorials() == 0u; }, 60 * 3)) << "the tutorial has gone with its level";
        EXPECT_FALSE(gPlayerProfile->IsTutorialComplete(kTutorialLevel + 1)) << "nothing recorded";
        if (row.restart) {
            ASSERT_TRUE(StepUntil([&] { return InState(S::Playing); }, 60 * 10));
            Step(30);
            EXPECT_EQ(Tutorials(), 1u) << "the new start shows it once";
        }
    }
}

TEST_F(IngameMenu, AChainHeldWhenTheLevelPausesOrRunsOutIsLetGoAndNothingIsPlayedBehindIt) {
    const struct {
        const char* why;
        std::int32_t level;
        // Escape opens the menu over the drawn chain; otherwise the clock runs out under it.
        bool escape;
    } rows[] = {
        {"Escape on a moves level", kMovesLevel, true},
        {"Escape on a time level", kTimeLevel, true},
        {"the clock running out", kTimeLevel, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(Start(row.level, 13));
        GameField* field = Field();
        TavrinBoard* board = Board();
        // A drag while the level is paused under its start banner draws nothing.
        ASSERT_TRUE(StepUntil([&] { return InState(S::StartBanner); }, 60 * 8));
        const std::vector<math::Point> chain = FindChain(8);
        ASSERT_GE(chain.size(), 4u);
        ASSERT_NO_FATAL_FAILURE(Drag(chain));
        EXPECT_EQ(board->mPath.GetLength(), 0u);
        EXPECT_TRUE(board->mExecutions.empty());
        ASSERT_TRUE(StepUntil([&] { return TakesInput(); }, 60 * 8));
        const std::uint32_t moves = field->GetBar()->mMovesLeft;
        const std::uint32_t score = field->GetScorePanel()->mScore;
        std::vector<std::uint32_t> quests;
        for (std::uint32_t i = 0; i < field->GetQuestPanel()->mCount; ++i) {
            quests.push_back(field->GetQuestPanel()->mEntries[i].current);
        }
        // Three chips drawn: a chain that a release would play.
        ASSERT_EQ(mFrames.OnMouseDown(CellPoint(chain[0]), 1), BR_OK);
        for (std::size_t i = 1; i < 3; ++i) {
            Step();
            ASSERT_EQ(mFrames.OnMouseDrag(CellPoint(chain[i])), BR_OK);
        }
        Step();
        ASSERT_EQ(board->mPath.GetLength(), 3u);
        if (row.escape) {
            ASSERT_EQ(mFrames.OnKeyDown(input::kKeyEscape), BR_OK);
            ASSERT_EQ(mFrames.OnKeyUp(input::kKeyEscape), BR_OK);
            ASSERT_TRUE(field->View().IsPaused()) << "Escape paused the level";
        } else {
            gvtest::LeaveTime(*field, 0.05f);
            ASSERT_TRUE(StepUntil([&] { return InState(S::LimitBanner); }, 60)) << "the time is up";
        }
        Step();
        EXPECT_EQ(board->mPath.GetLength(), 0u) << "no chain is drawn";
        EXPECT_EQ(board->GetPathArrows()->GetCount(), 0u);
        for (const math::Point& cell : chain) {
            EXPECT_FALSE(static_cast<TavrinChip*>(board->GetChip(cell))->mShakeOn) << "no chip stays selected";
        }
        EXPECT_EQ(mFrames.GetCapture().mWidget, nullptr) << "the board has let the pointer go";
        // The held button goes on over the chain's chips and lets go.
        for (std::size_t i = 3; i < chain.size(); ++i) {
            Step();
            ASSERT_EQ(mFrames.OnMouseDrag(CellPoint(chain[i])), BR_OK);
        }
        Step();
        ASSERT_EQ(mFrames.OnMouseUp(CellPoint(chain.back()), 1), BR_OK);
        // The out-of-time board takes no new chain either (under the menu a drag is the menu's).
        if (!row.escape) {
            ASSERT_NO_FATAL_FAILURE(Drag(chain));
        }
        Step(60);
        EXPECT_TRUE(board->mExecutions.empty()) << "nothing was played";
        EXPECT_EQ(board->mPath.GetLength(), 0u);
        EXPECT_EQ(field->GetBar()->mMovesLeft, moves) << "no move was spent";
        EXPECT_EQ(field->GetScorePanel()->mScore, score);
        for (std::uint32_t i = 0; i < quests.size(); ++i) {
            EXPECT_EQ(field->GetQuestPanel()->mEntries[i].current, quests[i]);
        }
        if (!row.escape) continue;
        ASSERT_NE(Menu(), nullptr);
        // The menu over the board, no chain left drawn under it.
        if (row.level == kMovesLevel) Shot("play_paused_chain_let_go.png");
        ASSERT_NO_FATAL_FAILURE(ChooseInMenu(&IngameDialog::mResumeButton));
        EXPECT_TRUE(TakesInput());
        // Once the dimming has gone the board plays the player's next chain.
        ASSERT_TRUE(StepUntil([&] { return Find<FadeFrame>() == nullptr; }, 60 * 3));
        ASSERT_NO_FATAL_FAILURE(PlayChain(8));
    }
}

}  // namespace
