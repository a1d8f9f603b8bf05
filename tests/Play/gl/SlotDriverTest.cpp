// The slot machine in the real game on the generated content: a spin running when the level
// ends holds the slide-out until its prize has been paid, a prize after the last move decides
// whether play goes on, a restart never waits, and the fifth slot is bought through real clicks
// and kept for the level's replays. Screenshot: play_slot_spin.png in the build folder.
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/SlotBuy.h"
#include "Play/SlotMachine.h"
#include "Play/SlotReels.h"
#include "Play/TimeLine.h"
#include "Shell/IngameDialog.h"
#include "Shell/LevelSummaryDialog.h"
#include "Shell/MainMenu.h"
#include "tests/Play/PlayDriver.h"
#include "tests/Support/ProfileStore.h"
#include "tests/Support/QuestSetup.h"
#include "tests/Support/TestLevel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Level indexes from Content/data/levels.xml, all with four colours.
constexpr std::int32_t kSlotQuestLevel = 14;  // level 15: 44 moves, two spins to win
constexpr std::int32_t kFigureLevel = 16;     // level 17: figures open, ten Z figures, a slot quest
constexpr std::int32_t kTimeLevel = 18;       // level 19: 100 seconds

// Spins drawn from the generator's start (four reels): the 1st shows time, luck, time,
// crystal; the 5th crystal, score, crystal, time; the 11th score and three crystals; the 4th
// time, score, time, crystal.
constexpr int kTimeLuckTimeCrystal = 1;
constexpr int kScoreAndTwoCrystals = 5;
constexpr int kScoreAndThreeCrystals = 11;
constexpr int kTimeScoreTimeCrystal = 4;

class SlotDriver : public playtest::PlayDriver {
protected:
    SlotMachine* Machine() const { return Field() != nullptr ? Field()->GetSlotMachine() : nullptr; }

    // The level in play and not paused; a failure says which step fell short: what the start
    // logged, the state reached, or what keeps the level paused.
    ::testing::AssertionResult StartPlaying(std::int32_t level, std::uint32_t seed) {
        if (!Start(level, seed)) {
            return ::testing::AssertionFailure() << "the play screen did not come up: "
                                                 << base::FromWide(mStartLog, base::ENCODING_UTF8);
        }
        CapturedLog log;
        if (!StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 6)) {
            return ::testing::AssertionFailure()
                   << "not in play after 6 s: state "
                   << (Field() != nullptr ? static_cast<int>(Field()->View().State()) : -1)
                   << "; logged: " << base::FromWide(log.mText, base::ENCODING_UTF8);
        }
        if (Field()->View().IsPaused()) {
            return ::testing::AssertionFailure() << "in play but paused: menu open " << Field()->View().IsMenuOpen()
                                                 << ", tutorial open " << Field()->View().IsTutorialOpen()
                                                 << "; logged: " << base::FromWide(log.mText, base::ENCODING_UTF8);
        }
        return ::testing::AssertionSuccess();
    }
    // The next spin of the level will be the nth drawn since the generator's start.
    static void NextSpinIs(int n) {
        for (int i = 0; i < 5 * (n - 1); ++i) SlotRandom();
    }
    // Chips of every colour until the bars are full: the last one starts the spin.
    void PlantSpin() {
        SlotMachine* machine = Machine();
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->IsIdle());
        for (const SlotColorBar& bar : machine->mBars) {
            while (machine->IsIdle() && bar.Fill()->mValue < bar.Fill()->mMaximum) {
                machine->AddCharge(static_cast<std::uint32_t>(bar.colour));
            }
        }
        ASSERT_FALSE(machine->IsIdle());
    }
    void CompleteQuests() { gvtest::CompleteQuests(*Field()->GetQuestPanel()); }
    // The point of a layer's own position plus offset, carried up to the frame manager.
    static math::Vector2 ScreenPoint(const layer::Layer* layer, float x, float y) {
        math::Vector3 point(x, y, 0.0f);
        for (; layer != nullptr; layer = layer->GetParent()) point = point + layer->mPosition;
        return math::Vector2(point.x, point.y);
    }
    // A press and release on the buy picture beside the reels.
    void ClickBuyPicture() {
        const layer::RectHitLayer* hit = Machine()->mBuyButton->mHitLayer;
        const math::Vector4 rect = hit->GetRect();
        Click(ScreenPoint(hit, rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f));
    }
    void ClickDialogsBuyButton() {
        const layer::Layer* button = Machine()->mBuyButton->mDialog->mBuyButton->GetControlLayer();
        Click(ScreenPoint(button, 0.0f, 0.0f));
    }
    BuyBonusDialog* Dialog() const { return Machine()->mBuyButton->mDialog.get(); }
    bool DialogShown() const { return Dialog()->GetFrameManager() != nullptr; }

    const LevelSummaryDialog* WaitForSummary(int cap) {
        const LevelSummaryDialog* summary = nullptr;
        StepUntil([&] {
            summary = Find<LevelSummaryDialog>();
            return summary != nullptr;
        }, cap);
        return summary;
    }
    std::string CrystalsStored() const { return "crystals=\"" + std::to_string(gPlayerProfile->mCrystals) + "\""; }
};

// How a level ends while its machine spins; the spin is the 5th of the generator, so its prize
// is 100 points, one move or three seconds, and one crystal.
enum class Ending { kQuestsDone, kTimeGone, kBlast };

TEST_F(SlotDriver, ASpinRunningAtTheEndHoldsTheSlideOutUntilItsPrizeIsInTheResultAndTheProfile) {
    for (const Ending ending : {Ending::kQuestsDone, Ending::kTimeGone, Ending::kBlast}) {
        SCOPED_TRACE(static_cast<int>(ending));
        const std::int32_t level = ending == Ending::kQuestsDone ? kSlotQuestLevel
                                   : ending == Ending::kTimeGone ? kTimeLevel
                                                                 : kFigureLevel;
        // The quests' level without its figures: the banner leads straight to the slide-out.
        LevelRecord& record = gLevelData->mLevels[static_cast<std::size_t>(level)];
        const std::int32_t figures = record.figureCount;
        if (ending == Ending::kQuestsDone) record.figureCount = 0;
        ASSERT_TRUE(StartPlaying(level, 31));
        record.figureCount = figures;
        GameField* field = Field();
        ASSERT_NE(Machine(), nullptr) << "four colours, a machine";
        NextSpinIs(kScoreAndTwoCrystals);
        const std::uint32_t crystals = gPlayerProfile->mCrystals;
        switch (ending) {
        case Ending::kQuestsDone:
            ASSERT_EQ(field->View().FigureCount(), 0);
            CompleteQuests();
            Drag(FindChain(3));
            ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::QuestsDoneBanner); }, 60 * 3));
            ASSERT_NO_FATAL_FAILURE(PlantSpin());
            break;
        case Ending::kTimeGone:
            gvtest::LeaveTime(*field, 0.5f);
            ASSERT_NO_FATAL_FAILURE(PlantSpin());
            ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::LimitBanner); }, 60));
            break;
        case Ending::kBlast: {
            ASSERT_GT(field->View().FigureCount(), 0);
            gvtest::LeaveMoves(*field, 3);
            CompleteQuests();
            Drag(FindChain(3));
            ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Finale); }, 60 * 5));
            // One chip of each colour short: the blast's chips start the spin.
            for (const SlotColorBar& bar : Machine()->mBars) bar.Fill()->SetValue(bar.Fill()->mMaximum - 1);
            ASSERT_TRUE(StepUntil([&] { return !Machine()->IsIdle(); }, 60 * 20));
            EXPECT_EQ(field->View().State(), GameFieldState::BonusBlast) << "the blast's chips spun it";
            break;
        }
        }
        ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Finishing); }, 60 * 20));
        ASSERT_FALSE(Machine()->IsIdle()) << "the level ended with the reels turning";
        // The slide-out waits while the reels turn and the prize flies.
        std::uint32_t scoreBeforePrize = 0;
        int waited = 0;
        while (!Machine()->IsIdle() && waited < 60 * 6) {
            EXPECT_TRUE(field->View().IsFadeOutPending());
            EXPECT_TRUE(field->View().PanelFade().IsIdle()) << "no slide-out before the prize";
            EXPECT_EQ(field->View().PanelRoot().mPosition.x, 0.0f);
            scoreBeforePrize = field->GetScorePanel()->mScore;
            Step();
            ++waited;
        }
        EXPECT_GT(waited, 10);
        ASSERT_TRUE(Machine()->IsIdle());
        EXPECT_EQ(Machine()->ColumnSymbols(), (std::vector<std::int32_t>{3, 2, 3, 0}));
        // The crystal is saved at once (the summary may add its own later).
        EXPECT_EQ(gPlayerProfile->mCrystals, crystals + 1);
        EXPECT_NE(Stored().find(CrystalsStored()), std::string::npos) << Stored();
        EXPECT_FALSE(field->View().IsFadeOutPending());
        EXPECT_FALSE(field->View().PanelFade().IsIdle()) << "the slide-out follows the prize at once";
        const LevelSummaryDialog* summary = WaitForSummary(60 * 6);
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->mResult.score, scoreBeforePrize + 100);
    }
}

// After the last move the board stays locked while the spin runs; its prize decides.
TEST_F(SlotDriver, TheLastMoveDuringASpinWaitsForThePrizeWhichAddsMovesOrFinishesTheQuests) {
    struct Case {
        const char* name;
        int spin;
        bool lastSpinForTheQuest;
        GameFieldState after;
        std::uint32_t movesAfter;
    };
    const Case cases[] = {
        // Time, score, time, crystal: two columns of time are two more moves (no luck, which
        // would count for the slot quest).
        {"moves", kTimeScoreTimeCrystal, false, GameFieldState::Playing, 2},
        // Score and crystals, no moves: the spin completes the slot quest, which wins over
        // "MovesGone".
        {"quests", kScoreAndThreeCrystals, true, GameFieldState::QuestsDoneBanner, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 5));
        GameField* field = Field();
        QuestPanel& quests = *field->GetQuestPanel();
        ASSERT_EQ(quests.mCount, 1u);
        ASSERT_EQ(quests.mEntries[0].kind, kQuestSlot);
        if (c.lastSpinForTheQuest) gvtest::CountForQuest(quests, kQuestSlot, quests.mEntries[0].target - 1);
        NextSpinIs(c.spin);
        gvtest::LeaveMoves(*field, 1);
        ASSERT_NO_FATAL_FAILURE(PlantSpin());
        Drag(FindChain(3));
        ASSERT_TRUE(StepUntil([&] { return field->GetBoard()->mExecutions.empty(); }, 60 * 3));
        Step();
        ASSERT_FALSE(Machine()->IsIdle()) << "the chain ended before the spin";
        EXPECT_EQ(field->GetBar()->GetMovesLeft(), 0u);
        EXPECT_TRUE(field->View().IsWaitingForSlotMachine());
        EXPECT_TRUE(field->GetBoard()->IsInputLocked()) << "no chain while the last spin runs";
        EXPECT_EQ(field->View().State(), GameFieldState::Playing);
        EXPECT_EQ(field->View().Banner(), nullptr) << "no \"MovesGone\" yet";
        ASSERT_TRUE(StepUntil([&] { return Machine()->IsIdle(); }, 60 * 6));
        EXPECT_FALSE(field->View().IsWaitingForSlotMachine());
        EXPECT_EQ(field->View().State(), c.after);
        EXPECT_EQ(field->GetBar()->GetMovesLeft(), c.movesAfter);
        EXPECT_FALSE(field->View().LimitBannerShown());
        if (c.after == GameFieldState::Playing) {
            EXPECT_FALSE(field->GetBoard()->IsInputLocked()) << "play goes on with the won moves";
            EXPECT_FALSE(field->GetBoard()->mDisabled);
            // The won moves are played: the second one ends the level out of moves.
            for (int move = 0; move < 2; ++move) {
                Drag(FindChain(3));
                ASSERT_TRUE(StepUntil([&] { return field->GetBoard()->mExecutions.empty(); }, 60 * 4));
                Step(2);
            }
            EXPECT_EQ(field->View().State(), GameFieldState::LimitBanner);
        } else {
            EXPECT_TRUE(quests.AllComplete());
        }
    }
}

// A spin whose prize leaves every quest done while the board rests ends the level as a chain's
// end does, with no input: the quests' banner, the finale turning every move left into a
// bonus chip, the summary with three stars. Under the menu the end waits for the resume. A
// spin that finishes nothing leaves the level in play; a luck prize never counts as a spin.
// Screenshots: slot_spin_finale.png and slot_spin_summary.png in the build folder.
TEST_F(SlotDriver, ASpinThatFinishesTheLastQuestEndsTheLevelAsAChainWouldWithoutInput) {
    struct Case {
        const char* name;
        std::int32_t level;
        // The level's quests in place of its record's, when any.
        std::vector<LevelQuest> quests;
        // Each quest's count before the spin, in the panel's order.
        std::vector<std::uint32_t> before;
        int spin;
        bool underMenu;
        // The counts after it; all done ends the level.
        std::vector<std::uint32_t> after;
    };
    const Case cases[] = {
        // The spin itself counts the last one of two.
        {"the spin", kSlotQuestLevel, {}, {1}, kScoreAndThreeCrystals, false, {2}},
        // The spin quest done, the tenth Z figure from one point of luck (two moves won too).
        {"luck", kFigureLevel, {}, {9, 1}, kTimeLuckTimeCrystal, false, {10, 1}},
        // The last 100 points from the score symbol (one move won too).
        {"score", kFigureLevel, {{kQuestZFigure, 10}, {kQuestScores, 800}}, {10, 700}, kScoreAndTwoCrystals, false,
         {10, 800}},
        {"under the menu", kSlotQuestLevel, {}, {1}, kScoreAndThreeCrystals, true, {2}},
        // A new player's first spin on level 15: one of two, whatever its luck.
        {"nothing finished", kSlotQuestLevel, {}, {0}, kTimeLuckTimeCrystal, false, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRecord& record = gLevelData->mLevels[static_cast<std::size_t>(c.level)];
        const std::vector<LevelQuest> quests = record.quests;
        if (!c.quests.empty()) record.quests = c.quests;
        const bool started = StartPlaying(c.level, 7);
        record.quests = quests;
        ASSERT_TRUE(started);
        GameField* field = Field();
        QuestPanel& panel = *field->GetQuestPanel();
        ASSERT_EQ(panel.mCount, c.before.size());
        ASSERT_GT(field->View().FigureCount(), 0) << "a finale to show";
        for (std::uint32_t i = 0; i < panel.mCount; ++i) gvtest::CountForQuest(panel, panel.mEntries[i].kind, c.before[i]);
        NextSpinIs(c.spin);
        ASSERT_NO_FATAL_FAILURE(PlantSpin());
        ASSERT_TRUE(field->GetBoard()->mExecutions.empty()) << "the board rests";
        if (c.underMenu) {
            ASSERT_EQ(field->OnButtonClick(field->GetMenuButton()), BR_OK);
            ASSERT_TRUE(StepUntil([&] { return Find<IngameDialog>() != nullptr; }, 60));
        }
        ASSERT_TRUE(StepUntil([&] { return Machine()->IsIdle(); }, 60 * 6));
        std::vector<std::uint32_t> counts;
        for (std::uint32_t i = 0; i < panel.mCount; ++i) counts.push_back(panel.mEntries[i].current);
        EXPECT_EQ(counts, c.after);
        const std::uint32_t movesLeft = field->GetBar()->GetMovesLeft();
        ASSERT_GT(movesLeft, 0u);
        if (!panel.AllComplete()) {
            // Three seconds later the level is still in play and takes chains.
            Step(60 * 3);
            EXPECT_EQ(field->View().State(), GameFieldState::Playing);
            EXPECT_EQ(field->View().Banner(), nullptr);
            EXPECT_FALSE(field->GetBoard()->IsInputLocked());
            EXPECT_EQ(field->GetBar()->GetMovesLeft(), movesLeft);
            continue;
        }
        if (c.underMenu) {
            Step(60 * 2);
            EXPECT_EQ(field->View().State(), GameFieldState::Playing) << "nothing of the end under the menu";
            EXPECT_EQ(field->View().Banner(), nullptr);
            IngameDialog* menu = Find<IngameDialog>();
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->OnButtonClick(menu->mResumeButton), BR_OK);
        }
        // A row whose level stays in play goes on to the next row.
        if (!StepUntil([&] { return InState(GameFieldState::QuestsDoneBanner); }, 60)) {
            ADD_FAILURE() << "no quests' banner within a second: state "
                          << static_cast<int>(field->View().State());
            continue;
        }
        EXPECT_EQ(field->GetBar()->GetMovesLeft(), movesLeft) << "no move spent before the finale";
        ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Finale); }, 60 * 5));
        EXPECT_EQ(field->View().Finale().mTargetCount, movesLeft) << "every move left reaches the finale";
        if (c.spin == kScoreAndThreeCrystals && !c.underMenu) {
            Step(40);
            Shot("slot_spin_finale.png");
        }
        const LevelSummaryDialog* summary = WaitForSummary(60 * 60);
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->mResult.stars, 3u);
        if (c.spin == kScoreAndThreeCrystals && !c.underMenu) {
            Step(200);
            Shot("slot_spin_summary.png");
        }
    }
}

TEST_F(SlotDriver, ARestartMidSpinSlidesOutAtOnceAndTheNewLevelsMachineStandsStill) {
    ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 8));
    GameField* field = Field();
    ASSERT_NO_FATAL_FAILURE(PlantSpin());
    Step(60);
    const SlotMachine* spinning = Machine();
    const float scrolled = spinning->mAnimators[0]->mElapsed;
    ASSERT_EQ(field->OnRestart(), BR_OK);
    EXPECT_FALSE(field->View().IsFadeOutPending());
    EXPECT_FALSE(field->View().PanelFade().IsIdle()) << "the slide-out starts at once";
    Step(10);
    EXPECT_EQ(spinning->mAnimators[0]->mElapsed, scrolled) << "the machine rests while the level goes";
    int frames = 0;
    ASSERT_TRUE(StepUntil([&] {
        ++frames;
        return InState(GameFieldState::Started);
    }, 60 * 3));
    // The spin would have run for seconds more.
    EXPECT_LT(frames, 60 * 2);
    ASSERT_NE(Machine(), nullptr);
    EXPECT_TRUE(Machine()->IsIdle());
    EXPECT_EQ(Machine()->mSpinReels, 0u);
    EXPECT_EQ(field->GetQuestPanel()->mEntries[0].current, 0u) << "the old spin pays nothing";
    for (const SlotColorBar& bar : Machine()->mBars) EXPECT_EQ(bar.Fill()->mValue, 0u);
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 6));
    Step(60 * 5);
    EXPECT_EQ(field->GetQuestPanel()->mEntries[0].current, 0u);
}

// Buying through real clicks: the picture opens the dialog, its button buys; the level's
// replays start bought, other levels do not.
TEST_F(SlotDriver, ASlotBoughtByClicksStaysBoughtInTheLevelsReplaysAndNowhereElse) {
    ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 3));
    gvtest::SetCrystals(*gPlayerProfile, 5);
    EXPECT_EQ(Machine()->mAnimators.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(ClickBuyPicture());
    ASSERT_TRUE(DialogShown());
    EXPECT_FALSE(Field()->View().IsPaused()) << "the dialog does not pause the level";
    ASSERT_NO_FATAL_FAILURE(ClickDialogsBuyButton());
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(Machine()->mBuyButton->mBought);
    EXPECT_EQ(Machine()->mAnimators.size(), 5u);
    EXPECT_EQ(gPlayerProfile->mCrystals, 0u);
    const std::string stored = Stored();
    EXPECT_NE(stored.find("crystals=\"0\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("<SlotMachine num=\"14\"/>"), std::string::npos) << stored;
    // The next spin turns five reels.
    ASSERT_NO_FATAL_FAILURE(PlantSpin());
    EXPECT_EQ(Machine()->mSpinReels, 5u);

    ASSERT_EQ(Field()->OnRestart(), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Started); }, 60 * 3));
    EXPECT_TRUE(Machine()->mBuyButton->mBought) << "a restart";
    EXPECT_EQ(Machine()->mAnimators.size(), 5u);
    EXPECT_FALSE(Machine()->mBuyButton->mHitLayer->mHitTestable);

    ASSERT_TRUE(StartPlaying(kFigureLevel, 3));
    EXPECT_FALSE(Machine()->mBuyButton->mBought) << "another level";
    EXPECT_EQ(Machine()->mAnimators.size(), 4u);
    ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 4));
    EXPECT_TRUE(Machine()->mBuyButton->mBought) << "the level played again";
    EXPECT_EQ(Machine()->mAnimators.size(), 5u);
}

// The dialog opened just before the bars fill: the purchase lands mid-spin. The spin is paid
// after its four stops with four symbols; the next spin turns five.
TEST_F(SlotDriver, ASlotBoughtMidSpinIsPaidAfterFourStopsAndTheNextSpinTurnsFive) {
    ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 6));
    GameField* field = Field();
    gvtest::SetCrystals(*gPlayerProfile, 7);
    NextSpinIs(kTimeScoreTimeCrystal);
    ASSERT_NO_FATAL_FAILURE(ClickBuyPicture());
    ASSERT_TRUE(DialogShown());
    ASSERT_NO_FATAL_FAILURE(PlantSpin());
    Step(30);
    ASSERT_NO_FATAL_FAILURE(ClickDialogsBuyButton());
    ASSERT_TRUE(Machine()->mBuyButton->mBought);
    EXPECT_EQ(gPlayerProfile->mCrystals, 2u);
    EXPECT_EQ(Machine()->mAnimators.size(), 5u);
    EXPECT_EQ(Machine()->mSpinReels, 4u) << "the spin keeps its reels";
    const std::uint32_t moves = field->GetBar()->GetMovesLeft();
    ASSERT_TRUE(StepUntil([&] { return Machine()->IsIdle(); }, 60 * 6)) << "never waits for a fifth stop";
    EXPECT_EQ(Machine()->ColumnSymbols(), (std::vector<std::int32_t>{0, 2, 0, 3}));
    EXPECT_EQ(field->GetBar()->GetMovesLeft(), moves + 2) << "paid";
    ASSERT_NO_FATAL_FAILURE(PlantSpin());
    EXPECT_EQ(Machine()->mSpinReels, 5u);
    ASSERT_TRUE(StepUntil([&] { return Machine()->IsIdle(); }, 60 * 6));
    EXPECT_EQ(Machine()->ColumnSymbols().size(), 5u);
}

// The dialog open when the level goes, by a restart or the main menu: it leaves the frame
// manager with its machine, and nothing it held is touched afterwards (ASan).
TEST_F(SlotDriver, TheOpenBuyDialogGoesCleanlyWithTheLevelAtARestartAndAtTheMainMenu) {
    ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 2));
    gvtest::SetCrystals(*gPlayerProfile, 4);
    ASSERT_NO_FATAL_FAILURE(ClickBuyPicture());
    ASSERT_TRUE(DialogShown());
    EXPECT_NE(Find<BuyBonusDialog>(), nullptr);
    // Too few crystals: the hint says so and the button buys nothing.
    EXPECT_EQ(static_cast<const layer::TextLayer*>(Dialog()->mHint.layer)->GetText(), GetGuiText(L"SlotNoGems"));
    ASSERT_NO_FATAL_FAILURE(ClickDialogsBuyButton());
    EXPECT_TRUE(DialogShown());
    EXPECT_FALSE(Machine()->mBuyButton->mBought);
    EXPECT_EQ(gPlayerProfile->mCrystals, 4u);
    ASSERT_EQ(Field()->OnRestart(), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Started); }, 60 * 3));
    EXPECT_EQ(Find<BuyBonusDialog>(), nullptr);
    EXPECT_FALSE(DialogShown());
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 6));
    // A click on the board closes the dialog.
    ASSERT_NO_FATAL_FAILURE(ClickBuyPicture());
    ASSERT_TRUE(DialogShown());
    ASSERT_NO_FATAL_FAILURE(Click(CellPoint(math::Point(4, 4))));
    EXPECT_FALSE(DialogShown());
    // Open again, the reels set turning, then the main menu: it does not wait for the spin.
    ASSERT_NO_FATAL_FAILURE(ClickBuyPicture());
    ASSERT_TRUE(DialogShown());
    ASSERT_NO_FATAL_FAILURE(PlantSpin());
    Step(30);
    ASSERT_EQ(Field()->OnMainMenu(), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return Find<MainMenu>() != nullptr && Screen() == nullptr; }, 10));
    EXPECT_EQ(Find<BuyBonusDialog>(), nullptr);
    Step(10);
    EXPECT_EQ(gPlayerProfile->mCrystals, 4u);
}

// The play screen of a four-colour level with its machine in the left column: mid-spin, and
// with the buy dialog open.
TEST_F(SlotDriver, ThePlayScreenWithItsMachineMidSpinAndTheBuyDialog) {
    ASSERT_TRUE(StartPlaying(kSlotQuestLevel, 12));
    gvtest::SetCrystals(*gPlayerProfile, 9);
    // Part-charged bars under the closed fifth slot, the dialog above the machine.
    const std::uint32_t charges[4] = {7, 3, 10, 5};
    for (std::uint32_t colour = 1; colour <= 4; ++colour) {
        for (std::uint32_t i = 0; i < charges[colour - 1]; ++i) Machine()->AddCharge(colour);
    }
    ASSERT_NO_FATAL_FAILURE(ClickBuyPicture());
    ASSERT_TRUE(DialogShown());
    Step(5);
    Shot("play_slot_buy.png");
    ASSERT_NO_FATAL_FAILURE(Click(CellPoint(math::Point(4, 4))));
    ASSERT_FALSE(DialogShown());
    ASSERT_TRUE(StepUntil([&] { return Field()->GetBoard()->mExecutions.empty(); }, 60 * 3));
    ASSERT_NO_FATAL_FAILURE(PlantSpin());
    Step(100);
    Shot("play_slot_spin.png");
    ASSERT_FALSE(Machine()->IsIdle());
}

}  // namespace
