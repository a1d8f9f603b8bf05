// The level start and summary dialogs on the device, built from the generated content over the
// main menu once their animations have ended: the start of a level with three quests, a won
// summary with two stars, one with a star earned and the next filled 6 of 7, a lost one, and
// level 3's own start, written to level_start.png, level_summary_won.png, summary_1_9_stars.png,
// level_summary_lost.png and level3_start.png in the build folder; and the summary's stars
// earned, on their way and empty at the game's three full-screen sizes,
// summary_stars_<width>x<height>.png.

#include "Core/Base/ImageInfo.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/QuestCells.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The tone of a rectangle of the frame: mean, spread and brightest of (r + g + b) / 765.
struct Tone {
    double mean = 0;
    double spread = 0;
    double brightest = 0;
};

Tone ToneOf(const std::vector<std::uint32_t>& pixels, int stride, int x, int y, int width, int height) {
    double sum = 0, squares = 0;
    Tone tone;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row) * stride + column];
            const double v = (((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) / 765.0;
            sum += v;
            squares += v * v;
            tone.brightest = std::max(tone.brightest, v);
        }
    }
    const double count = static_cast<double>(width) * height;
    tone.mean = sum / count;
    tone.spread = std::sqrt(std::max(0.0, squares / count - tone.mean * tone.mean));
    return tone;
}

class LevelDialogsScreens : public shelltest::LevelScreensTest {
protected:
    static std::wstring TextOf(const LayoutItem& item) { return static_cast<layer::TextLayer*>(item.layer)->GetText(); }
    // The summary of the result over the main menu once its animations have ended; null when it
    // did not show.
    LevelSummaryDialog* ShowSummary(std::int32_t level, const LevelResult& result) {
        ShowMenu();
        Ticks(2);
        EXPECT_EQ(LevelSummaryDialog::Show(level, result, nullptr), BR_OK);
        Ticks(200);
        return Find<LevelSummaryDialog>();
    }
};

TEST_F(LevelDialogsScreens, TheStartOfALevelWithThreeQuests) {
    LoadProfile({.stars = {3, 2, 3, 1, 2}});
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
    LoadProfile({.stars = {3, 3}});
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
    LoadProfile({.stars = {3, 2, 3, 1, 2}});
    LevelSummaryDialog* dialog = ShowSummary(
        5, {.score = 12840, .quests = {{30, 30, 1.5f, kQuestAnyChips}, {15, 5, 0.5f, kQuestRedChip}}, .stars = 2});
    ASSERT_NE(dialog, nullptr);
    std::vector<std::uint32_t> fills;
    for (const auto& star : dialog->mStars) fills.push_back(star->Fill()->mValue);
    EXPECT_EQ(fills, (std::vector<std::uint32_t>{7, 7, 0}));
    EXPECT_EQ(TextOf(dialog->mScoreCount), L"12 840") << "grouped as on the play screen";
    EXPECT_EQ(TextOf(dialog->mGemsCount), L"15") << "a first win with two stars: 5 + 10";
    EXPECT_NE(dialog->mNextButton, nullptr);
    Shot("level_summary_won.png");
}

TEST_F(LevelDialogsScreens, OneStarAndNineTenthsOfTheNext) {
    LoadProfile({.stars = {3, 2, 3, 1, 2, 0, 0}});
    // 1.5 + 0.4: the second star fills 6 of 7 but is not earned.
    LevelSummaryDialog* dialog = ShowSummary(
        6, {.score = 9120, .quests = {{40, 40, 1.5f, kQuestAnyChips}, {5000, 1333, 0.4f, kQuestScores}}, .stars = 1});
    ASSERT_NE(dialog, nullptr);
    std::vector<std::uint32_t> fills;
    std::vector<bool> lit;
    for (const auto& star : dialog->mStars) {
        fills.push_back(star->Fill()->mValue);
        lit.push_back(star->mLit);
    }
    EXPECT_EQ(fills, (std::vector<std::uint32_t>{7, 6, 0}));
    EXPECT_EQ(lit, (std::vector<bool>{true, false, false}));
    Shot("summary_1_9_stars.png");
    ASSERT_EQ(mPixels.size(), static_cast<std::size_t>(sWidth) * sHeight);

    // The middle of each star's body (a star sits a little below its picture's centre), and the
    // middle half of the part a 6/7 fill leaves open.
    const auto body = [&](const SummaryStar& star) {
        const base::ImageInfo& r = *star.mFill.info;
        return ToneOf(mPixels, sWidth, r.mX + r.mWidth / 2 - 15, r.mY + r.mHeight / 2 - 10, 30, 30);
    };
    const base::ImageInfo& second = *dialog->mStars[1]->mFill.info;
    const Tone open = ToneOf(mPixels, sWidth, second.mX + second.mWidth / 4, second.mY, second.mWidth / 2,
                             second.mHeight / 7 - 2);
    const Tone earned = body(*dialog->mStars[0]);
    const Tone filling = body(*dialog->mStars[1]);
    // The fill is one flat tone: no gloss or highlight that makes it read as a lit star.
    EXPECT_LT(filling.spread, 0.012) << "mean " << filling.mean;
    // Nothing in the open point comes near the fill's tone, so the eye does not complete the star.
    EXPECT_LT(open.brightest, 0.6 * filling.mean) << "fill " << filling.mean;
    // The earned star's glow outshines the fill.
    EXPECT_GT(earned.mean, filling.mean + 0.08);
}

TEST_F(LevelDialogsScreens, ALostSummary) {
    LoadProfile({.stars = {3, 2}});
    LevelSummaryDialog* dialog = ShowSummary(2, {.score = 2150,
                                                 .quests = {{30, 12, 0.4f, kQuestGreenChip},
                                                            {4, 1, 0.25f, kQuestAnyBonus},
                                                            {2000, 900, 0.0f, kQuestScores}},
                                                 .stars = 0});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mNextButton, nullptr);
    EXPECT_EQ(dialog->mCells.size(), 3u);
    Shot("level_summary_lost.png");
}

// The mean HSB brightness (the largest channel) of a rectangle of the frame.
double BrightnessOf(const std::vector<std::uint32_t>& pixels, int stride, int x, int y, int width, int height) {
    double sum = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row) * stride + column];
            sum += std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}) / 255.0;
        }
    }
    return sum / (static_cast<double>(width) * height);
}

// The summary of a first star earned and the second 8/10 on its way on a full screen of the
// size: only the earned star is bright; the one on its way, and its fill, at most 0.65 of the
// earned star's brightness over the same crop of each star's body.
template <int Width, int Height>
class SummaryStarsAt : public LevelDialogsScreens {
protected:
    static void SetUpTestSuite() { OpenFullScreen(Width, Height); }

    void EarnedOnItsWayAndEmpty() {
        LoadProfile({.stars = {3, 2, 3, 1, 2, 0, 0}});
        // 1.8 of 3: the first star and 8/10 of the second (5 of its 7 units).
        LevelSummaryDialog* dialog = ShowSummary(6, {.score = 7340, .quests = {{10, 6, 1.8f, kQuestAnyChips}}, .stars = 1});
        ASSERT_NE(dialog, nullptr);
        std::vector<std::uint32_t> fills;
        for (const auto& star : dialog->mStars) fills.push_back(star->Fill()->mValue);
        EXPECT_EQ(fills, (std::vector<std::uint32_t>{7, 5, 0}));
        Shot("summary_stars_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png");
        // The middle of each star's body, its design rectangle carried onto the screen's pixels.
        const auto body = [&](const SummaryStar& star) {
            const base::ImageInfo& r = *star.mFill.info;
            const float x = static_cast<float>(r.mX + r.mWidth / 2 - 15);
            const float y = static_cast<float>(r.mY + r.mHeight / 2 - 10);
            const int left = static_cast<int>(std::lround((x + sParams.mOffsetX) * sParams.mScaleX));
            const int top = static_cast<int>(std::lround((y + sParams.mOffsetY) * sParams.mScaleY));
            const int width = static_cast<int>(std::lround(30.0f * sParams.mScaleX));
            const int height = static_cast<int>(std::lround(30.0f * sParams.mScaleY));
            return BrightnessOf(mPixels, sWidth, left, top, width, height);
        };
        const double earned = body(*dialog->mStars[0]);
        const double onItsWay = body(*dialog->mStars[1]);
        const double empty = body(*dialog->mStars[2]);
        std::printf("summary stars at %dx%d: brightness earned %.3f, 8/10 %.3f (%.2f of earned), empty %.3f\n", Width,
                    Height, earned, onItsWay, onItsWay / earned, empty);
        EXPECT_GT(earned, 0.85) << "the earned star is bright";
        EXPECT_LE(onItsWay, 0.65 * earned) << "earned " << earned;
        EXPECT_LT(empty, onItsWay) << "the empty socket is darker than a star on its way";
    }
};

using SummaryStars1366x768 = SummaryStarsAt<1366, 768>;
using SummaryStars1920x1080 = SummaryStarsAt<1920, 1080>;
using SummaryStars1024x768 = SummaryStarsAt<1024, 768>;

TEST_F(SummaryStars1366x768, OnlyTheEarnedStarIsBright) { EarnedOnItsWayAndEmpty(); }
TEST_F(SummaryStars1920x1080, OnlyTheEarnedStarIsBright) { EarnedOnItsWayAndEmpty(); }
TEST_F(SummaryStars1024x768, OnlyTheEarnedStarIsBright) { EarnedOnItsWayAndEmpty(); }

}  // namespace
