// The level start and summary dialogs on the device, built from the generated content over the
// main menu once their animations have ended: the start of a level with three quests, a won
// summary with two stars and a lost one, and level 3's own start, written to level_start.png,
// level_summary_won.png, level_summary_lost.png and level3_start.png in the build folder.

#include "Core/Base/ImageInfo.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/QuestCells.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

namespace {

using shelltest::MainMenuTest;

class LevelDialogsScreens : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        mLevels = std::make_unique<LevelData>(&mGameDocument);
        ASSERT_EQ(mLevels->Load(), BR_OK);
        gLevelData = mLevels.get();
        // Nothing leaves the screens under test.
        LevelDialogActions& actions = GetLevelDialogActions();
        actions.openPlayScreen = [](std::int32_t) { return BR_OK; };
        actions.showMainMenu = [] { return BR_OK; };
        actions.playMusic = [](const std::string&) {};
    }
    void TearDown() override {
        MainMenuTest::TearDown();
        ResetLevelDialogActions();
        gLevelData = nullptr;
    }
    static std::wstring TextOf(const LayoutItem& item) { return static_cast<layer::TextLayer*>(item.layer)->GetText(); }

    std::unique_ptr<LevelData> mLevels;
};

TEST_F(LevelDialogsScreens, TheStartOfALevelWithThreeQuests) {
    mProfile.mStars = {3, 2, 3, 1, 2};
    mLevels->mLevels[5].quests = {{kQuestAnyChips, 40}, {kQuestRedChip, 15}, {kQuestScores, 3000}};
    ShowMenu();
    Ticks(2);
    ASSERT_EQ(LevelStartDialog::Show(5, nullptr), BR_OK);
    Ticks(120);
    LevelStartDialog* dialog = Find<LevelStartDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsDisabled());
    EXPECT_TRUE(dialog->AllFinished());
    ASSERT_EQ(dialog->mCells.size(), 3u);
    // Three cells apart on one row inside the quests area.
    const float x[3] = {dialog->mCells[0]->mCell.layer->mPosition.x, dialog->mCells[1]->mCell.layer->mPosition.x,
                        dialog->mCells[2]->mCell.layer->mPosition.x};
    const float width = static_cast<float>(dialog->mCells[0]->mCell.info->mWidth);
    EXPECT_GT(x[1], x[0] + width);
    EXPECT_GT(x[2], x[1] + width);
    EXPECT_GE(x[0], static_cast<float>(dialog->mQuestsImage.info->mX));
    EXPECT_LE(x[2] + width, static_cast<float>(dialog->mQuestsImage.info->mX + dialog->mQuestsImage.info->mWidth));
    EXPECT_EQ(TextOf(dialog->mCells[2]->mCounter), L"3000");
    EXPECT_TRUE(dialog->mUpgradesAdded);
    EXPECT_FALSE(TextOf(dialog->mDescriptionText).empty());
    Shot("level_start.png");
}

TEST_F(LevelDialogsScreens, TheStartOfLevelThreeAsALevelsFileHasIt) {
    mProfile.mStars = {3, 3};
    ShowMenu();
    Ticks(2);
    ASSERT_EQ(LevelStartDialog::Show(2, nullptr), BR_OK);
    Ticks(120);
    LevelStartDialog* dialog = Find<LevelStartDialog>();
    ASSERT_NE(dialog, nullptr);
    const LevelRecord& level = mLevels->mLevels[2];
    ASSERT_EQ(dialog->mCells.size(), level.quests.size());
    for (std::size_t i = 0; i < level.quests.size(); ++i) {
        EXPECT_EQ(TextOf(dialog->mCells[i]->mCounter), std::to_wstring(level.quests[i].target));
    }
    Shot("level3_start.png");
}

TEST_F(LevelDialogsScreens, AWonSummaryWithTwoStars) {
    mProfile.mStars = {3, 2, 3, 1, 2};
    LevelResult result;
    result.score = 12840;
    result.stars = 2;
    result.quests = {{30, 30, 1.5f, kQuestAnyChips}, {15, 5, 0.5f, kQuestRedChip}};
    ShowMenu();
    Ticks(2);
    ASSERT_EQ(LevelSummaryDialog::Show(5, result, nullptr), BR_OK);
    Ticks(200);
    LevelSummaryDialog* dialog = Find<LevelSummaryDialog>();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::uint32_t> fills;
    for (const auto& star : dialog->mStars) fills.push_back(star->Fill()->mValue);
    EXPECT_EQ(fills, (std::vector<std::uint32_t>{7, 7, 0}));
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"12 840") << "grouped as on the play screen";
    EXPECT_EQ(TextOf(dialog->mGemsCount), L"15") << "a first win with two stars: 5 + 10";
    EXPECT_NE(dialog->mNextButton, nullptr);
    Shot("level_summary_won.png");
}

TEST_F(LevelDialogsScreens, ALostSummary) {
    mProfile.mStars = {3, 2};
    LevelResult result;
    result.score = 2150;
    result.stars = 0;
    result.quests = {{30, 12, 0.4f, kQuestGreenChip}, {4, 1, 0.25f, kQuestAnyBonus}, {2000, 900, 0.0f, kQuestScores}};
    ShowMenu();
    Ticks(2);
    ASSERT_EQ(LevelSummaryDialog::Show(2, result, nullptr), BR_OK);
    Ticks(200);
    LevelSummaryDialog* dialog = Find<LevelSummaryDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mNextButton, nullptr);
    EXPECT_EQ(dialog->mCells.size(), 3u);
    Shot("level_summary_lost.png");
}

}  // namespace
