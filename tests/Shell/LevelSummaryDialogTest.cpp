// The level summary on the dialog kit: the result credited and saved once in Show, also when the
// dialog cannot be built, and after a failed write kept whole for the next save; the stars'
// fills; next, play again and the main menu; the lost title; the counting score.
#include "tests/Shell/LevelDialogsFixture.h"

#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/GameButtons.h"
#include "Kit/QuestCells.h"
#include "Platform/Win32/File.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/Core/Widget/DialogFixture.h"

#include <filesystem>

namespace shelltest {
namespace {

// Feeds made-up level results to the summary dialog and checks both what they leave in the stored
// profile and what the player sees. Show credits and saves the result before a dialog is on
// screen, so the tests on crystals and stars can read the file as soon as it returns. The visible
// part runs on ticks: cells slide in, their counters count up, and the stars fill from the quests'
// shares, apart from the star count that is credited. The buttons act through the dialog queue,
// and their outcome is read from the recorded actions and the listener's call count.
constexpr float kTick = 0.0625f;

// Counts the calls, so a test can tell that play again was passed on once and not before the hide.
// The count adds up over a whole test and is not reset between dialogs.
class PlayAgain : public LevelSummaryDialogListener {
public:
    BRResultEnum OnPlayAgain() override {
        ++mCalls;
        return BR_OK;
    }
    int mCalls = 0;
};

// Two quests done, each a half of the stars... or less when unfinished.
LevelResult Result(std::uint32_t stars, std::uint32_t score = 1200, float share = 1.5f) {
    LevelResult result;
    result.score = score;
    result.stars = stars;
    // The share is split evenly, so 1.5 gives each quest 0.75. Stars and shares are independent
    // here: Result(2) credits two stars while its shares fill one and a half. In each quest the
    // second number is the count reached, the one the cell's counter runs up to.
    result.quests = {{30, 30, share * 0.5f, kQuestAnyChips}, {12, 12, share * 0.5f, kQuestRedChip}};
    return result;
}

class LevelSummaryDialogTest : public LevelDialogsTest {
protected:
    // Each call credits its result to the current profile, so a test that opens several summaries
    // adds to the same stars and crystals unless it loads a profile in between. As in the start
    // dialog's helper, callers have to assert on the returned pointer.
    LevelSummaryDialog* OpenSummary(std::int32_t level, const LevelResult& result) {
        EXPECT_EQ(LevelSummaryDialog::Show(level, result, &mListener), BR_OK);
        Tick(0.0f);
        LevelSummaryDialog* dialog = Shown<LevelSummaryDialog>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // A missing layer gives a marker text, so a check on an element that was not built fails with
    // a readable message instead of a crash.
    static std::wstring TextOf(const LayoutItem& item) {
        return item.layer != nullptr ? static_cast<layer::TextLayer*>(item.layer)->GetText() : L"<none>";
    }
    // One value per star from left to right, where 0 is empty and 7 is full.
    static std::vector<std::uint32_t> Fills(const LevelSummaryDialog& dialog) {
        std::vector<std::uint32_t> fills;
        for (const auto& star : dialog.mStars) fills.push_back(star->Fill()->mValue);
        return fills;
    }
    // A star counts as lit when both of its effects have started; the glow or the sparkle alone is
    // not enough.
    static std::vector<bool> Lit(const LevelSummaryDialog& dialog) {
        std::vector<bool> lit;
        for (const auto& star : dialog.mStars) lit.push_back(star->mGlow->GetState() == 1 && star->mSparkle->GetState() == 1);
        return lit;
    }
    PlayAgain mListener;
};

TEST_F(LevelSummaryDialogTest, TheResultIsCreditedOnceWithOneSaveBeforeTheDialogIsBuilt) {
    // Crystals are paid for stars above the recorded best. Three stars are worth 30 and two are
    // worth 15, so going from two to three pays 30 - 15 = 15. One star after a best of three pays
    // nothing, and the record stays at three.
    const struct {
        int best;
        std::uint32_t stars;
        int crystals;
        int recorded;
    } rows[] = {{0, 3, 30, 3}, {2, 3, 15, 3}, {3, 1, 0, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.best);
        // The second entry is the best of level index 1, the level summed up below, and the
        // profile starts with 7 crystals. The first row must therefore store 7 + 30 = 37.
        LoadProfile({2, row.best}, 0, "7");
        LevelSummaryDialog* dialog = OpenSummary(1, Result(row.stars));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(mSaves, 1) << "saved when Show returns, also for no crystals";
        const std::string stored = Stored();
        EXPECT_NE(stored.find("crystals=\"" + std::to_string(7 + row.crystals) + "\""), std::string::npos) << stored;
        EXPECT_NE(stored.find("<Level num=\"1\" stars=\"" + std::to_string(row.recorded) + "\"/>"), std::string::npos);
        // The dialog shows what this level earned, not the player's total.
        EXPECT_EQ(TextOf(dialog->mGemsCount), std::to_wstring(row.crystals));
        // Five seconds of frames, past the end of the counters, to show that no update credits the
        // result again.
        Ticks(80, kTick);
        EXPECT_EQ(mSaves, 1) << "credited once however many frames run";
        EXPECT_EQ(mProfile.mCrystals, std::uint32_t(7 + row.crystals));
        CloseDialogs();
    }

    SCOPED_TRACE("a summary that cannot be built keeps the result");
    LoadProfile({2}, 0, "0");
    // A missing menu button picture makes the dialog refuse to open. The 15 crystals and two stars
    // must be in the file all the same, because the player has already earned them.
    PutLayout("data/gui/start_end", StartEndLayoutWithout({"end/menu/menu_in"}));
    mLog.mText.clear();
    EXPECT_NE(LevelSummaryDialog::Show(1, Result(2), &mListener), BR_OK);
    EXPECT_NE(mLog.mText.find(L"end/menu/menu_"), std::wstring::npos);
    EXPECT_EQ(Shown<LevelSummaryDialog>(), nullptr);
    EXPECT_EQ(mSaves, 1);
    EXPECT_NE(Stored().find("crystals=\"15\""), std::string::npos);
    EXPECT_NE(Stored().find("<Level num=\"1\" stars=\"2\"/>"), std::string::npos);
}

TEST_F(LevelSummaryDialogTest, CrystalsEarnedNearTheLargestCountStopThereInsteadOfWrapping) {
    // Three new stars add 30, and 4294967290 + 30 is past the largest 32-bit value. Wrapped round
    // it would leave the player 24 crystals.
    LoadProfile({2}, 0, "4294967290");
    ASSERT_NE(OpenSummary(1, Result(3)), nullptr);
    EXPECT_EQ(mProfile.mCrystals, 4294967295u);
    EXPECT_NE(Stored().find("crystals=\"4294967295\""), std::string::npos) << Stored();
}

TEST_F(LevelSummaryDialogTest, AFailedWriteKeepsStarsAndCrystalsTogetherForTheNextSave) {
    LoadProfile({3}, 0, "4");
    const std::string before = Stored();
    // The fault has to be set before the summary opens, since the save happens inside Show.
    win32::test::SetFileFault(win32::test::FileFault::kDiskFull);
    mLog.mText.clear();
    LevelSummaryDialog* dialog = OpenSummary(1, Result(2));
    // Cleared before the assertion below, which may leave the test early; the fault is a global
    // setting and would otherwise stay on for the tests that follow.
    win32::test::SetFileFault(win32::test::FileFault::kNone);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(mLog.mText.find(L"kept for the next save"), std::wstring::npos);
    EXPECT_EQ(Stored(), before) << "the old file stays whole";
    // No result is passed in again: a plain save writes what the profile kept in memory, 4 + 15 =
    // 19 crystals together with the two stars.
    ASSERT_EQ(mProfile.Save(), BR_OK);
    EXPECT_NE(Stored().find("crystals=\"19\""), std::string::npos) << Stored();
    EXPECT_NE(Stored().find("<Level num=\"1\" stars=\"2\"/>"), std::string::npos);
}

TEST_F(LevelSummaryDialogTest, TheStarsFillWithTheSharesSevenUnitsAStarAndAFullStarPlaysItsEffects) {
    LevelSummaryDialog* dialog = OpenSummary(1, Result(2));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->mStars.size(), 3u);
    // Each star takes up to one whole share and shows it in sevenths, rounded down. For 1.5 the
    // first star is full at 7, the second gets 0.5 * 7 = 3.5 and shows 3, and the third stays
    // empty. Anything above 3 has no star left to fill.
    const struct {
        float shares;
        std::vector<std::uint32_t> fills;
        std::vector<bool> lit;
    } rows[] = {{0.0f, {0, 0, 0}, {false, false, false}},
                {1.5f, {7, 3, 0}, {true, false, false}},
                {3.0f, {7, 7, 7}, {true, true, true}},
                {3.5f, {7, 7, 7}, {true, true, true}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shares);
        // A new dialog for each row, so that effects started by an earlier row cannot pass for
        // this one's.
        CloseDialogs();
        dialog = OpenSummary(1, Result(2));
        ASSERT_NE(dialog, nullptr);
        // Called directly and without a tick, so the quest counters have not added anything of
        // their own.
        dialog->FillStars(row.shares);
        EXPECT_EQ(Fills(*dialog), row.fills);
        EXPECT_EQ(Lit(*dialog), row.lit);
    }
    // This dialog still has all three stars full from the last row, so the zeros show that the
    // fills are set back and not just left alone.
    dialog->FillStars(std::nanf(""));
    EXPECT_EQ(Fills(*dialog), (std::vector<std::uint32_t>{0, 0, 0})) << "a share that is no number fills nothing";

    SCOPED_TRACE("through the counters");
    CloseDialogs();
    dialog = OpenSummary(1, Result(2, 1200, 1.5f));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Fills(*dialog), (std::vector<std::uint32_t>{0, 0, 0}));
    // 2.5 s cover both quests' counters. Their shares of 0.75 each then add up to the 1.5 of the
    // second row above.
    Ticks(40, kTick);
    EXPECT_EQ(Fills(*dialog), (std::vector<std::uint32_t>{7, 3, 0}));
    EXPECT_EQ(Lit(*dialog), (std::vector<bool>{true, false, false}));
    // Each fill stands at half its element: drawn once more at its position, it lands on it.
    EXPECT_EQ(dialog->mStars[1]->mFill.layer->mPosition, math::Vector3(226, 55, 0));
    EXPECT_EQ(dialog->mStars[1]->mGlowLayer->GetParent(), dialog->mStars[1]->mFill.layer);
}

TEST_F(LevelSummaryDialogTest, TheSummarySoundsItsResultAndEachStarOnceAsItLights) {
    // Takes the list by value, so the recorded sounds themselves are not changed. It is used to
    // drop the button_over entries, which the expected lists leave out.
    const auto without = [](std::vector<std::wstring> sounds, const wchar_t* name) {
        std::erase(sounds, std::wstring(name));
        return sounds;
    };
    {
        SCOPED_TRACE("won, one star and a half filled");
        RecordedSounds().clear();
        // Two stars are credited, yet the shares fill one star completely, so one star sound is
        // expected: the sound follows the fill and not the credited count.
        LevelSummaryDialog* dialog = OpenSummary(18, Result(2, 1200, 1.5f));
        ASSERT_NE(dialog, nullptr);
        Ticks(40, kTick);
        EXPECT_EQ(without(Sounds(), L"button_over"),
                  (std::vector<std::wstring>{L"dialog_show", L"level_win", L"summary_star"}));
        // Next puts the start dialog in the summary's place: it appears with its own sound.
        RecordedSounds().clear();
        ASSERT_EQ(dialog->OnButtonClick(dialog->mNextButton.get()), BR_OK);
        Tick(kTick);
        ASSERT_NE(Shown<LevelStartDialog>(), nullptr);
        EXPECT_EQ(without(Sounds(), L"button_over"), std::vector<std::wstring>{L"dialog_show"});
        CloseDialogs();
    }
    {
        SCOPED_TRACE("lost");
        RecordedSounds().clear();
        // No stars makes this a lost level, and a share of 0.5 fills no star, so neither the
        // winning sound nor a star's sound may be heard.
        ASSERT_NE(OpenSummary(2, Result(0, 300, 0.5f)), nullptr);
        Ticks(40, kTick);
        EXPECT_EQ(without(Sounds(), L"button_over"), (std::vector<std::wstring>{L"dialog_show", L"level_lose"}));
    }
}

TEST_F(LevelSummaryDialogTest, NextOpensTheNextStartInItsPlaceUnlessTheChapterOrTheLevelsEnd) {
    {
        SCOPED_TRACE("index 18");
        // Index 18 is the last but one of the first chapter, so the next level, 19, still belongs
        // to it and its start dialog opens.
        LevelSummaryDialog* dialog = OpenSummary(18, Result(2));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->mNextButton, nullptr);
        ASSERT_EQ(dialog->OnButtonClick(dialog->mNextButton.get()), BR_OK);
        Tick(kTick);
        EXPECT_EQ(Shown<LevelSummaryDialog>(), nullptr);
        LevelStartDialog* start = Shown<LevelStartDialog>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->mLevel, 19);
        EXPECT_EQ(mQueue.mOpenCount, 1u);
        EXPECT_TRUE(mActions.empty());
        EXPECT_EQ(mListener.mCalls, 0);
        CloseDialogs();
    }
    // Thirty levels give two different ends: index 19 closes a chapter although level 20 exists,
    // and index 29 has no level after it. Both lead to the main menu.
    LoadLevels(30);
    for (std::int32_t level : {19, 29}) {
        SCOPED_TRACE(level);
        mActions.clear();
        LevelSummaryDialog* dialog = OpenSummary(level, Result(3));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->OnButtonClick(dialog->mNextButton.get()), BR_OK);
        Tick(kTick);
        EXPECT_EQ(Shown<LevelSummaryDialog>(), nullptr);
        EXPECT_EQ(Shown<LevelStartDialog>(), nullptr);
        EXPECT_EQ(mActions, std::vector<std::string>{"main menu"});
        CloseDialogs();
    }
    SCOPED_TRACE("a start dialog that cannot take the summary's place");
    mActions.clear();
    LevelSummaryDialog* dialog = OpenSummary(3, Result(1));
    ASSERT_NE(dialog, nullptr);
    // Both dialogs are built from this layout file, so it is replaced once the summary is already
    // open. The missing element is one the start dialog needs, and the swap then fails at the
    // click on next.
    PutLayout("data/gui/start_end", StartEndLayoutWithout({"start/done/in"}));
    ASSERT_EQ(dialog->OnButtonClick(dialog->mNextButton.get()), BR_OK);
    Tick(kTick);
    EXPECT_EQ(Shown<LevelStartDialog>(), nullptr);
    EXPECT_EQ(mActions, std::vector<std::string>{"main menu"}) << "never back to the ended level";
    EXPECT_EQ(mQueue.mOpenCount, 0u);
}

TEST_F(LevelSummaryDialogTest, ALostLevelHasNoNextAndPlayAgainAndMenuActAfterTheHide) {
    // Shown in 0.0625 s, hidden in 0.125 s.
    mScratch.Put("scene/show.scn", widgettest::SlideSet(0.0625f, -20.0f, 0.0f));
    // Showing takes one frame of kTick and hiding takes two, which leaves a frame in which a press
    // that acts too early would be noticed.
    mScratch.Put("scene/hide.scn", widgettest::SlideSet(0.125f, 0.0f, 300.0f));
    tinyxml2::XMLDocument effects;
    effects.Parse(R"(<DialogEffects><Data><Anim name="slide" show_anim_data="scene/show.scn"
        hide_anim_data="scene/hide.scn"/></Data>
        <Dialogs><LevelSummaryDialog effects="slide"/></Dialogs></DialogEffects>)");
    ASSERT_EQ(mEffects.Load(*effects.RootElement()), BR_OK);
    LevelSummaryDialog* dialog = OpenSummary(2, Result(0, 300, 0.5f));
    ASSERT_NE(dialog, nullptr);
    // The show slide is over before any button is pressed or measured.
    Ticks(2, kTick);
    EXPECT_EQ(TextOf(dialog->mTitleText), L"So close");
    // For a lost level the next button is not created at all, so the pointer is null and must be
    // checked before use.
    EXPECT_EQ(dialog->mNextButton, nullptr);
    EXPECT_EQ(dialog->GetChildren().size(), 2u);
    // The two buttons stand centred: half the step of next's place right of a won summary's.
    const float lostMenuX = dialog->mMenuButton->GetControlLayer()->mPosition.x;
    const float lostAgainX = dialog->mPlayAgainButton->GetControlLayer()->mPosition.x;
    ASSERT_EQ(dialog->OnButtonClick(dialog->mPlayAgainButton.get()), BR_OK);
    EXPECT_EQ(mListener.mCalls, 0) << "not before the hide";
    // Two frames make up the 0.125 s of the hide, after which the listener is called.
    Tick(kTick);
    Tick(kTick);
    EXPECT_EQ(mListener.mCalls, 1);
    EXPECT_TRUE(mActions.empty());
    EXPECT_EQ(Shown<LevelSummaryDialog>(), nullptr);

    dialog = OpenSummary(2, Result(1));
    ASSERT_NE(dialog, nullptr);
    Ticks(2, kTick);
    EXPECT_EQ(TextOf(dialog->mTitleText), L"Well done");
    EXPECT_EQ(lostMenuX - dialog->mMenuButton->GetControlLayer()->mPosition.x, 150.0f);
    EXPECT_EQ(lostAgainX - dialog->mPlayAgainButton->GetControlLayer()->mPosition.x, 150.0f);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mMenuButton.get()), BR_OK);
    EXPECT_TRUE(mActions.empty());
    Ticks(3, kTick);
    EXPECT_EQ(mActions, std::vector<std::string>{"main menu"});
    // Still the one call from the lost level: the menu button does not reach the listener.
    EXPECT_EQ(mListener.mCalls, 1);
    EXPECT_EQ(mQueue.mOpenCount, 0u);

    SCOPED_TRACE("no listener: play again only closes");
    // Show is called directly because OpenSummary passes the listener every time.
    ASSERT_EQ(LevelSummaryDialog::Show(2, Result(1), nullptr), BR_OK);
    Tick(0.0f);
    dialog = Shown<LevelSummaryDialog>();
    ASSERT_NE(dialog, nullptr);
    Ticks(2, kTick);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mPlayAgainButton.get()), BR_OK);
    Ticks(3, kTick);
    EXPECT_EQ(Shown<LevelSummaryDialog>(), nullptr);
    // The one entry is the main menu request from the step before, so play again has added none.
    EXPECT_EQ(mActions.size(), 1u);
}

TEST_F(LevelSummaryDialogTest, CellsSlideFadeAndCountFrameByFrameForOneTwoAndThreeQuests) {
    // One cell's expected state after a number of frames. Samples must be sorted by frame, as time
    // only runs forward between them, and several may look at different cells in the same frame.
    struct Sample {
        int frame;
        std::size_t cell;
        float x;
        float alpha;
        // The counter's text; null: not checked.
        const wchar_t* count;
    };
    // The number of quests, the samples for that many cells and each cell's resting x, which needs
    // one entry per cell.
    struct Case {
        std::size_t count;
        std::vector<Sample> samples;
        std::vector<float> ends;
    };
    // 1/16 s a frame, straight curves: the first slide (entry 550 to the centre 325) moves
    // 46.875 a frame; a cell waiting for a phase rests where the last one left it, and the
    // frame in which a delay runs out moves by that frame's whole step. Counters wait their
    // delay showing 0, then count the quest's current count up in 0.5 s.
    const std::vector<Case> cases = {
        {1,
         {{1, 0, 503.125f, 0.2083333f, L"0"},
          {5, 0, 325, 1, L"0"},
          {6, 0, 325, 1, L"0"},
          {7, 0, 325, 1, L"3"},
          {14, 0, 325, 1, L"30"}},
         {325}},
        {2,
         {{1, 0, 503.125f, 0.2083333f, L"0"},
          {1, 1, 550, 0, L"0"},
          {12, 0, 325, 1, L"22"},
          {12, 1, 550, 0, L"0"},
          {13, 0, 304.16667f, 1, L"26"},
          {13, 1, 523.95833f, 0.2083333f, L"0"},
          {15, 1, 471.875f, 0.625f, L"1"},
          {17, 0, 225, 1, L"30"},
          {17, 1, 425, 1, L"4"},
          {22, 1, 425, 1, L"12"}},
         {225, 425}},
        {3,
         {{12, 0, 325, 1, L"22"},
          {12, 1, 550, 0, L"0"},
          {12, 2, 550, 0, L"0"},
          {17, 0, 325, 1, L"30"},
          {17, 1, 425, 1, L"4"},
          {18, 0, 304.16667f, 1, nullptr},
          {22, 0, 225, 1, nullptr},
          {28, 1, 425, 1, L"12"},
          {28, 2, 550, 0, L"0"},
          {29, 1, 425, 1, nullptr},
          {29, 2, 534.375f, 0.2083333f, L"0"},
          {30, 1, 404.16667f, 1, nullptr},
          {31, 2, 503.125f, 0.625f, L"5"},
          {34, 0, 225, 1, nullptr},
          {34, 1, 325, 1, nullptr},
          {35, 0, 214.58333f, 1, nullptr},
          {38, 2, 475, 1, L"40"},
          {39, 0, 175, 1, nullptr}},
         {175, 325, 475}},
    };
    // Counting takes eight frames of 1/16 s, so these rise by 3.75, 1.5 and 5 a frame and are
    // shown rounded down. The first cell of two starts counting in frame 7 with 3, stands at 6 *
    // 3.75 = 22.5, shown as 22, in frame 12 and reaches 30 in frame 14. With three quests the
    // first cell begins to make room in frame 18, when the second already stands at 425.
    const std::uint32_t current[] = {30, 12, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        LevelResult result;
        result.score = 900;
        result.stars = 2;
        for (std::size_t i = 0; i < c.count; ++i) {
            // The first number is set five above the count, so a counter that ran to it instead of
            // the count would end on the wrong text. The shares add up to two stars however many
            // quests there are.
            result.quests.push_back({current[i] + 5, current[i], 2.0f / static_cast<float>(c.count), kQuestAnyChips});
        }
        LevelSummaryDialog* dialog = OpenSummary(1, result);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->mCells.size(), c.count);
        // Every cell starts transparent on its element.
        for (const auto& cell : dialog->mCells) {
            EXPECT_FLOAT_EQ(cell->mCell.layer->mPosition.x, 442.0f);
            EXPECT_FLOAT_EQ(cell->mCell.layer->mAlpha, 0.0f);
        }
        int frame = 0;
        for (const Sample& s : c.samples) {
            // Runs just the frames missing since the previous sample; for a sample of the same
            // frame it runs none.
            for (; frame < s.frame; ++frame) Tick(kTick);
            const SummaryQuestCell& cell = *dialog->mCells[s.cell];
            EXPECT_NEAR(cell.mCell.layer->mPosition.x, s.x, 1e-3f) << "frame " << s.frame << " cell " << s.cell;
            EXPECT_NEAR(cell.mCell.layer->mAlpha, s.alpha, 1e-5f) << "frame " << s.frame << " cell " << s.cell;
            if (s.count != nullptr) {
                EXPECT_EQ(TextOf(cell.mCounter), s.count) << "frame " << s.frame << " cell " << s.cell;
            }
        }
        // A further 3.75 s after the last sample, so a cell that moved or counted beyond its end
        // would be caught.
        Ticks(60, kTick);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_FLOAT_EQ(dialog->mCells[i]->mCell.layer->mPosition.x, c.ends[i]) << i;
            EXPECT_FLOAT_EQ(dialog->mCells[i]->mCell.layer->mAlpha, 1.0f) << i;
            EXPECT_EQ(TextOf(dialog->mCells[i]->mCounter), std::to_wstring(current[i])) << i;
        }
        CloseDialogs();
    }
}

TEST_F(LevelSummaryDialogTest, TheScoreShowsZeroForTwoSecondsThenCountsForOne) {
    LevelSummaryDialog* dialog = OpenSummary(1, Result(2, 1600));
    ASSERT_NE(dialog, nullptr);
    // The text is empty until the first real step; the zero-length tick of the open does not write
    // the 0 yet.
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"");
    Tick(kTick);
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"0");
    // This makes 31 frames. The 32nd completes the two seconds and already counts its step.
    Ticks(30, kTick);
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"0") << "1.9375 s";
    // The update in which the delay runs out counts its whole step.
    Ticks(8, kTick);
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"800") << "2.4375 s";
    // 1600 points in one second are 100 a frame. After 39 frames eight steps have counted, giving
    // 800, and six more give 1400.
    Ticks(6, kTick);
    // Grouped as on the play screen.
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"1 400");
    // The count is over after 16 steps, and the eight updates beyond that must not carry it past
    // the score.
    Ticks(10, kTick);
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"1 600");
    EXPECT_EQ(TextOf(dialog->mScoreLabel), L"");
    EXPECT_EQ(static_cast<layer::TextLayer*>(dialog->mGemsLabel.layer)->mHorizontalBoxAlign, 1u) << "right";
    EXPECT_EQ(dialog->mGemsLabel.layer->mPosition, math::Vector3(620, 570, 0));
    EXPECT_EQ(dialog->mScoreCount.layer->mPosition, math::Vector3(410, 570, 0));
}

}  // namespace
}  // namespace shelltest
