// The level start dialog on the dialog kit: titles and descriptions by level, the cells' slides
// and fades for one, two and three quests, the start effect once everything has ended, the
// upgrades button only for a player with stars, the menu and start buttons, and the levels and
// layouts it refuses.
#include "tests/Shell/LevelDialogsFixture.h"

#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/GameButtons.h"
#include "Kit/QuestCells.h"
#include "Shell/LevelSelectDialog.h"

namespace shelltest {
namespace {

// Opens the level start dialog through its static Show call, feeds it time in fixed steps and
// reads the resulting layers, buttons and queue state directly. OpenStart brings a dialog on
// screen without moving its animations; after that a test advances time with Tick or Ticks and
// presses buttons by calling OnButtonClick itself. What a press sets off is read from the
// fixture's shared state: the profile, the log text, the recorded actions and the dialog queue.
// CloseDialogs has to run before the next open within a test, so that the dialog found next is the
// new one. The steps are powers of two (1/16 s and 1/64 s), so summed times are exact in a float.
constexpr float kTick = 0.0625f;

class LevelStartDialogTest : public LevelDialogsTest {
protected:
    // Levels are indices from zero. The zero-length tick gives the queue a frame to put the dialog
    // on screen while slides and fades stay at their start. The checks are EXPECT since a gtest
    // ASSERT cannot return from a function with a value; so null can come back, and callers assert
    // on it before using the pointer.
    LevelStartDialog* OpenStart(std::int32_t level) {
        EXPECT_EQ(LevelStartDialog::Show(level, nullptr), BR_OK);
        Tick(0.0f);
        LevelStartDialog* dialog = Shown<LevelStartDialog>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // The cast is unchecked and a null layer is not caught, so pass an item already known to hold
    // a text layer. The upgrades caption, which can be null, is compared with nullptr by its own
    // test instead.
    static std::wstring TextOf(const LayoutItem& item) { return static_cast<layer::TextLayer*>(item.layer)->GetText(); }
};

// The size test must come first: the sizes are unsigned, and subtracting a longer ending would
// wrap to a huge offset. For "Level 2-6" and " 2-6" the comparison starts at 9 - 4 = 5 and covers
// 4 characters.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(LevelStartDialogTest, TheTitleAndDescriptionNameTheChapterAndNumberOfTheLevel) {
    // A chapter holds twenty levels and both numbers count from one: index 25 gives 25 / 20 + 1 =
    // 2 and 25 % 20 + 1 = 6, so 2-6. Index 39 is the last place of chapter two, where an error of
    // one would show as 3-1 or 2-19.
    const struct {
        std::int32_t level;
        const wchar_t* title;
        const wchar_t* id;
        const wchar_t* description;
    } rows[] = {{0, L" 1-1", L"Level_1_1_Description", L"First steps"},
                {25, L" 2-6", L"Level_2_6_Description", L"Sixth"},
                {39, L" 2-20", L"Level_2_20_Description", L"Last of two"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(LevelDescriptionId(row.level), row.id);
        LevelStartDialog* dialog = OpenStart(row.level);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(EndsWith(TextOf(dialog->mTitleText), row.title)) << TextOf(dialog->mTitleText);
        EXPECT_EQ(TextOf(dialog->mTitleText), std::wstring(L"Level") + row.title);
        EXPECT_EQ(TextOf(dialog->mDescriptionText), row.description);
        EXPECT_EQ(TextOf(dialog->mQuestsCaption), L"Quests");
        // Centred in its picture, the description wrapping at its element's width.
        EXPECT_EQ(dialog->mTitleText.layer->GetParent(), dialog->mTitleImage.layer);
        EXPECT_EQ(dialog->mTitleText.layer->mPosition, math::Vector3(200, 40, 0));
        EXPECT_FLOAT_EQ(static_cast<layer::TextLayer*>(dialog->mDescriptionText.layer)->mTextStyle.mWrapWidth, 760.0f);
        EXPECT_EQ(dialog->mQuestsCaption.layer->mPosition, math::Vector3(300, 24, 0));
        CloseDialogs();
    }
}

TEST_F(LevelStartDialogTest, TheDescriptionNamesTheLimitWithTheTimeUpgradeTheLevelWillHave) {
    // A nonzero upgrade is appended to the id as one more number; the rows of the test above show
    // the id without it.
    EXPECT_EQ(LevelDescriptionId(25, 3), L"Level_2_6_Description_3");
    // Level 1-1 gets two texts and no "_0" variant, so the first row below passes only if an
    // upgrade of 0 leaves the id without a suffix.
    const char texts[] = R"(<Lang><GUI><Text id="Level_1_1_Description">First steps</Text>
        <Text id="Level_1_1_Description_2">First steps in 22 moves</Text></GUI></Lang>)";
    // The length leaves out the terminating zero that sizeof counts for the array.
    mTable->LoadText(texts, sizeof texts - 1, L"upgraded");
    for (const auto& [upgrade, text] : {std::pair{0, L"First steps"}, std::pair{2, L"First steps in 22 moves"}}) {
        SCOPED_TRACE(upgrade);
        // The upgrade is raised before the dialog opens, so the text read below was chosen with
        // the new value in the profile. Both rows use the same profile, hence the rising order.
        gvtest::RaiseUpgradeTo(mProfile, kUpgradeTime, upgrade);
        LevelStartDialog* dialog = OpenStart(0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(TextOf(dialog->mDescriptionText), text);
        CloseDialogs();
    }
}

TEST_F(LevelStartDialogTest, CellsSlideAlongTheRowAndFadeInFrameByFrame) {
    // What one cell must look like after a number of whole frames. Samples of a case have to be
    // sorted by frame, because the loop below can only run time forward; two samples may share a
    // frame, and then no tick runs between them.
    struct Sample {
        int frame;
        std::size_t cell;
        float x;
        float alpha;
    };
    const LevelQuest quests[] = {{kQuestAnyChips, 30}, {kQuestRedChip, 12}, {kQuestScores, 5000}};
    // The first count quests of the list are used. ends holds the resting x of each cell, one
    // entry per cell, in steps around the centre 325: 200 apart for two cells, 150 apart for
    // three.
    struct Case {
        std::size_t count;
        std::vector<Sample> samples;
        std::vector<float> ends;
    };
    // 1/16 s a frame; a 0.3 s slide of 225 units moves 46.875 a frame. A cell waiting for its
    // first slide stands transparent at the entry, and the frame in which its delay runs out
    // moves it by that frame's whole step.
    const std::vector<Case> cases = {
        {1, {{0, 0, 442, 0}, {1, 0, 503.125f, 0.2083333f}, {2, 0, 456.25f, 0.4166667f}, {5, 0, 325, 1}}, {325}},
        {2,
         {{4, 0, 362.5f, 0.8333333f}, {5, 0, 325, 1}, {15, 1, 550, 0}, {17, 1, 497.91667f, 0.4166667f}},
         {225, 425}},
        {3,
         {{12, 1, 550, 0}, {13, 1, 523.95833f, 0.2083333f}, {15, 1, 471.875f, 0.625f}, {28, 2, 550, 0},
          {31, 2, 503.125f, 0.625f}},
         {175, 325, 475}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Level 3 gets the first one, two or three quests before the open, so the dialog builds
        // its cells from the replaced list.
        SetQuests(3, std::vector<LevelQuest>(quests, quests + c.count));
        LevelStartDialog* dialog = OpenStart(3);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->mCells.size(), c.count);
        EXPECT_TRUE(dialog->mCellAnimations[0]->mActive) << "shown: the animations run";
        int frame = 0;
        for (const Sample& s : c.samples) {
            // With one quest, frame 0 finds the cell still on its element at 442. The first real
            // step puts it at the entry and moves it at once: 550 - 46.875 = 503.125, with alpha
            // 0.0625 / 0.3 = 0.2083. The fifth step passes 0.3 s and is held at 325 and alpha 1. A
            // later cell heading for 425 covers 125 units, so 26.04 a frame.
            for (; frame < s.frame; ++frame) Tick(kTick);
            layer::Layer* cell = dialog->mCells[s.cell]->mCell.layer;
            EXPECT_NEAR(cell->mPosition.x, s.x, 1e-3f) << "frame " << s.frame << " cell " << s.cell;
            EXPECT_NEAR(cell->mAlpha, s.alpha, 1e-5f) << "frame " << s.frame << " cell " << s.cell;
        }
        // Another 3.75 s lets the remaining slides run out. With three quests the first cell has
        // by then gone from 325 by way of 225 to 175, making room each time a cell comes in.
        Ticks(60, kTick);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_FLOAT_EQ(dialog->mCells[i]->mCell.layer->mPosition.x, c.ends[i]) << i;
            EXPECT_FLOAT_EQ(dialog->mCells[i]->mCell.layer->mAlpha, 1.0f) << i;
            EXPECT_EQ(static_cast<layer::TextLayer*>(dialog->mCells[i]->mCounter.layer)->GetText(),
                      std::to_wstring(quests[i].target));
        }
        CloseDialogs();
    }
}

TEST_F(LevelStartDialogTest, TheStartEffectPlaysOnceEveryCellAndCountHasEnded) {
    const float dt = 1.0f / 64.0f;
    SetQuests(3, {{kQuestAnyChips, 30}, {kQuestRedChip, 12}, {kQuestScores, 5000}});
    LevelStartDialog* dialog = OpenStart(3);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->mStartEffect, nullptr);
    // As a child of the button's layer, the effect goes wherever the button is placed.
    EXPECT_EQ(dialog->mStartEffectLayer->GetParent(), dialog->mStartButton->GetControlLayer());
    int frames = 0;
    // State 1 is the started effect. The cap of 400 frames is 6.25 s, so an effect that never
    // starts fails the upper bound below instead of hanging the test.
    while (dialog->mStartEffect->GetState() != 1 && frames < 400) {
        Tick(dt);
        ++frames;
    }
    // 0.3 + 0.8 + 0.3 + 0.8 + 0.3 s of the first cell's moves, and an update for each of its
    // three phases leaving the queue.
    EXPECT_GE(frames * dt, 2.5f);
    // 2.5 s are 160 frames of 1/64 s, so the effect may start from frame 160 to frame 164.
    EXPECT_LE(frames * dt, 2.5f + 4 * dt);
    EXPECT_TRUE(dialog->AllFinished());
    CloseDialogs();

    // With no cells there is nothing to wait for, and a single update is enough to start the
    // effect.
    SetQuests(4, {});
    dialog = OpenStart(4);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->mCells.empty());
    Tick(dt);
    EXPECT_EQ(dialog->mStartEffect->GetState(), 1u) << "no quests: at once";
}

TEST_F(LevelStartDialogTest, OnlyAPlayerWithStarsGetsTheUpgradesButtonAndItsCaptionElseTheTwoStandCentred) {
    LoadProfile({}, 0);
    LevelStartDialog* dialog = OpenStart(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->mUpgradesAdded);
    EXPECT_EQ(dialog->mUpgradesCaption.layer, nullptr);
    EXPECT_EQ(dialog->GetChildren().size(), 2u) << "menu and start";
    EXPECT_EQ(dialog->OnButtonClick(dialog->mUpgradesButton.get()), BR_OK) << "not a button of the dialog";
    // The two stand centred: half the step of the upgrades' place right of where they stand with it.
    const float aloneMenuX = dialog->mMenuButton->GetControlLayer()->mPosition.x;
    const float aloneStartX = dialog->mStartButton->GetControlLayer()->mPosition.x;
    // Both positions are copied out first, since the dialog variable is pointed at another dialog
    // next.
    CloseDialogs();

    LoadProfile({2}, 0);
    dialog = OpenStart(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->mUpgradesAdded);
    // Both differences are half of the 300 units between two button places.
    EXPECT_EQ(aloneMenuX - dialog->mMenuButton->GetControlLayer()->mPosition.x, 150.0f);
    EXPECT_EQ(aloneStartX - dialog->mStartButton->GetControlLayer()->mPosition.x, 150.0f);
    auto* caption = static_cast<layer::TextLayer*>(dialog->mUpgradesCaption.layer);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), L"Upgrades");
    EXPECT_EQ(caption->GetParent(), dialog->mUpgradesButton->GetControlLayer());
    // The caption lies over its button, so it must not take the pointer from it.
    EXPECT_FALSE(caption->mHitTestable);
    // The button's origin is its pictures' centre (800, 640); the caption's box centre is (800, 640).
    EXPECT_EQ(caption->mPosition, math::Vector3(0, 0, 0));
    // The upgrades button hands the dialog over to the shop, which takes its place. This fixture
    // has no shop layout: the shop says so, and the level's start dialog comes back in its
    // place, the one dialog on screen.
    mLog.mText.clear();
    EXPECT_EQ(dialog->OnButtonClick(dialog->mUpgradesButton.get()), BR_OK);
    // Half a second of frames for the swap to the shop and back. The old pointer is not used after
    // this; the dialog on screen is looked up again.
    Ticks(8, kTick);
    EXPECT_NE(mLog.mText.find(L"data/gui/upgrade"), std::wstring::npos) << mLog.mText;
    LevelStartDialog* back = Shown<LevelStartDialog>();
    ASSERT_NE(back, nullptr) << "Upgrades left no dialog at all";
    EXPECT_EQ(back->mLevel, 1);
    // One open dialog and none pending: the way back neither stacked a second dialog nor left one
    // waiting.
    EXPECT_EQ(gDialogQueue->mOpenCount, 1u);
    EXPECT_EQ(gDialogQueue->mPending, nullptr);
}

TEST_F(LevelStartDialogTest, MenuGoesBackToTheMapFromTheMenusAndToTheMainMenuAfterALevel) {
    LoadProfile({2}, 0);
    // This flag decides where the menu button leads. Set, the map replaces the dialog and no
    // action is recorded; cleared, the dialog hides and the main menu is asked for.
    mInMainMenu = true;
    LevelStartDialog* dialog = OpenStart(1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mMenuButton.get()), BR_OK);
    Tick(kTick);
    EXPECT_EQ(Shown<LevelStartDialog>(), nullptr);
    EXPECT_NE(Shown<LevelSelectDialog>(), nullptr) << "the map in its place";
    EXPECT_EQ(mQueue.mOpenCount, 1u);
    EXPECT_TRUE(mActions.empty());
    CloseDialogs();

    mInMainMenu = false;
    dialog = OpenStart(1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mMenuButton.get()), BR_OK);
    EXPECT_TRUE(dialog->IsHiding());
    Tick(kTick);
    EXPECT_EQ(Shown<LevelStartDialog>(), nullptr);
    EXPECT_EQ(Shown<LevelSelectDialog>(), nullptr);
    // Comparing the whole list also catches a second request, not just a missing one.
    EXPECT_EQ(mActions, std::vector<std::string>{"main menu"}) << "once, after the hide";
    EXPECT_EQ(mQueue.mOpenCount, 0u);
}

TEST_F(LevelStartDialogTest, StartPlaysTheGameMusicAndOpensThePlayScreenOfTheLevel) {
    LevelStartDialog* dialog = OpenStart(7);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mStartButton.get()), BR_OK);
    // No tick has run since the click, so the three actions happen inside OnButtonClick, in this
    // order, and do not wait for the hide.
    EXPECT_EQ(mActions, (std::vector<std::string>{"leave main menu", "music Game", "play screen 7"}));
    EXPECT_FALSE(mInMainMenu);
    EXPECT_TRUE(dialog->IsHiding());
    // A click reaching the hiding dialog (a button released late) leads nowhere else.
    for (TavrinButton* button : {dialog->mStartButton.get(), dialog->mMenuButton.get(), dialog->mUpgradesButton.get()}) {
        EXPECT_EQ(dialog->OnButtonClick(button), BR_OK);
    }
    EXPECT_EQ(mActions.size(), 3u);
    // Neither the menu nor the upgrades click has queued another dialog behind the play screen.
    EXPECT_EQ(mQueue.mPending, nullptr);
    Tick(kTick);
    EXPECT_EQ(Shown<LevelStartDialog>(), nullptr);
    EXPECT_EQ(mActions.size(), 3u) << "closing adds nothing";
}

TEST_F(LevelStartDialogTest, LevelsOutsideTheDataAndLayoutsWithoutItsButtonsAreRefusedAndLogged) {
    // Valid indices run from 0 to 159, so these are the first values past each end. The log is
    // emptied for each, or the second check could be met by the first one's message.
    for (std::int32_t level : {160, -1}) {
        mLog.mText.clear();
        EXPECT_EQ(LevelStartDialog::Show(level, nullptr), BR_FAIL) << level;
        EXPECT_NE(mLog.mText.find(L"is refused"), std::wstring::npos);
        EXPECT_EQ(Shown<LevelStartDialog>(), nullptr);
    }
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    EXPECT_NE(OpenStart(159), nullptr) << "the last level opens";
    CloseDialogs();

    // One missing button picture is enough to refuse the dialog, while the missing description
    // element is merely logged and drawn empty. The next layout keeps the button and lacks other
    // elements, and that one opens.
    PutLayout("data/gui/start_end", StartEndLayoutWithout({"start/done/in", "start/tale", "start/cell"}));
    mLog.mText.clear();
    EXPECT_NE(LevelStartDialog::Show(0, nullptr), BR_OK);
    EXPECT_NE(mLog.mText.find(L"start/done/"), std::wstring::npos);
    EXPECT_NE(mLog.mText.find(L"start/tale; it is drawn empty"), std::wstring::npos);
    EXPECT_EQ(mQueue.mOpenCount, 0u);

    PutLayout("data/gui/start_end", StartEndLayoutWithout({"start/tale", "start/cell", "start/level_txt"}));
    // One quest makes the dialog build a cell even though the layout has no element for it.
    SetQuests(0, {{kQuestAnyChips, 30}});
    LevelStartDialog* dialog = OpenStart(0);
    ASSERT_NE(dialog, nullptr) << "missing pictures and texts are drawn empty";
    EXPECT_EQ(dialog->mCells.size(), 1u);

    std::filesystem::remove_all(mScratch.Path("data/gui/start_end"));
    CloseDialogs();
    mLog.mText.clear();
    EXPECT_EQ(LevelStartDialog::Show(0, nullptr), BR_FAIL);
    // The message counts levels from one, so index 0 is logged as level 1.
    EXPECT_NE(mLog.mText.find(L"start dialog of level 1 is refused"), std::wstring::npos);
}

}  // namespace
}  // namespace shelltest
