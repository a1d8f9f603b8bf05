// A new player's first level on the real game and the generated content, from the menus round
// to the map: Play opens level 1's start dialog, start opens the level, chains found on the
// board win it, the summary credits stars and crystals to profiles.xml, next opens level 2's
// start dialog, and its menu button leads to the main menu, which opens the map.
// Screenshots: round_level1_start.png, round_summary.png, round_level2_start.png in the build
// folder.
#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Play/TimeLine.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/LevelSummaryDialog.h"
#include "Shell/MainMenu.h"
#include "tests/CapturedLog.h"
#include "tests/Play/PlayDriver.h"
#include "tests/Support/ProfileStore.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

class LevelRoundTrip : public playtest::PlayDriver {
protected:
    void SetUp() override {
        PlayDriver::SetUp();
        // A new player: no level reached and no crystals; the tutorials already seen, so that
        // none covers the board.
        ASSERT_NE(gPlayerProfile, nullptr);
        gvtest::SetCrystals(*gPlayerProfile, 0);
        gPlayerProfile->mStars.clear();
        for (std::int32_t tutorial : {0, 1, 2, 5, 6, 15, 16}) gPlayerProfile->MarkTutorialShown(tutorial);
    }

    template <class FrameType>
    FrameType* Find() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* found = dynamic_cast<FrameType*>(entry.mFrame)) return found;
        }
        return nullptr;
    }
    LevelStartDialog* StartOf(std::int32_t level) const {
        LevelStartDialog* dialog = Find<LevelStartDialog>();
        return dialog != nullptr && dialog->mLevel == level ? dialog : nullptr;
    }

    // Plays the longest chain the board offers whenever it takes one, until the summary shows;
    // the chains played, or -1 when no summary came.
    int PlayUntilSummary(int cap) {
        int chains = 0;
        for (int frame = 0; frame < cap; ++frame) {
            if (Find<LevelSummaryDialog>() != nullptr) return chains;
            if (InState(GameFieldState::Playing) && !Board()->mDisabled && Board()->AcceptsChainInput()) {
                const std::vector<math::Point> chain = FindChain();
                if (chain.size() >= 3) {
                    Drag(chain);
                    ++chains;
                }
            }
            Step();
            if (HasFatalFailure()) return -1;
        }
        return -1;
    }

    // The stored "GameProfile": its crystals, and the stars of the "Level" of that num (-1
    // without one).
    void StoredResult(std::int32_t num, std::int64_t& crystals, std::int64_t& stars) const {
        crystals = -1;
        stars = -1;
        tinyxml2::XMLDocument document;
        const std::string text = Stored();
        ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
        const tinyxml2::XMLElement* profile = document.RootElement()->FirstChildElement("Profile");
        ASSERT_NE(profile, nullptr);
        const tinyxml2::XMLElement* game = profile->FirstChildElement("GameProfile");
        ASSERT_NE(game, nullptr);
        crystals = game->Int64Attribute("crystals", -1);
        for (const tinyxml2::XMLElement* level = game->FirstChildElement("Level"); level != nullptr;
             level = level->NextSiblingElement("Level")) {
            if (level->Int64Attribute("num", -1) == num) stars = level->Int64Attribute("stars", -1);
        }
    }
};

TEST_F(LevelRoundTrip, TheFirstLevelIsWonCreditedAndLeadsToTheNextStartAndBackToTheMap) {
    // The splash hands over to the main menu; Play on a first start opens level 1's start.
    ASSERT_TRUE(StepUntil([&] { return Find<MainMenu>() != nullptr; }, 60 * 20));
    MainMenu* menu = Find<MainMenu>();
    Step(60);
    ASSERT_EQ(menu->OnButtonClick(menu->mPlayButton), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return StartOf(0) != nullptr; }, 60 * 3));
    LevelStartDialog* start = StartOf(0);
    ASSERT_TRUE(StepUntil([&] { return start->AllFinished(); }, 60 * 5));
    EXPECT_FALSE(start->mUpgradesAdded) << "no stars yet";
    Step(30);
    Shot("round_level1_start.png");

    // Start, with the board's seed set: the level's play screen, then the play. The log names
    // the board the player gets and every chain let go.
    math::GetRandomSeed() = 20261219;
    CapturedLog log;
    ASSERT_EQ(start->OnButtonClick(start->mStartButton.get()), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return Screen() != nullptr && InState(GameFieldState::Playing); }, 60 * 10));
    EXPECT_EQ(Field()->View().Level(), 0);
    EXPECT_FALSE(mGame->mInMainMenu) << "the level started";
    // The cells stand where the interface layout's corner marks put them (the whole-game
    // script drags at these places): the first and last centres on them, the rest evenly apart.
    const base::ImageInfo* topLeft = Screen()->mInterfaceLayout->FindImageInfo(L"field/chips/l_t");
    const base::ImageInfo* bottomRight = Screen()->mInterfaceLayout->FindImageInfo(L"field/chips/r_b");
    ASSERT_NE(topLeft, nullptr);
    ASSERT_NE(bottomRight, nullptr);
    for (const math::Point& cell : {math::Point(0, 0), math::Point(3, 0), math::Point(7, 7)}) {
        const math::Vector2 point = CellPoint(cell);
        EXPECT_EQ(point.x, static_cast<float>(topLeft->mX + (bottomRight->mX - topLeft->mX) * cell.x / 7)) << cell.x;
        EXPECT_EQ(point.y, static_cast<float>(topLeft->mY + (bottomRight->mY - topLeft->mY) * cell.y / 7)) << cell.y;
    }
    const std::wstring rows = Board()->DescribeRows();
    EXPECT_EQ(rows.size(), 8u * 9u - 1u);
    EXPECT_EQ(rows.find_first_not_of(L"RBGY/"), std::wstring::npos) << base::FromWide(rows, base::ENCODING_UTF8);
    EXPECT_EQ(log.Count(L"level 1 is in play, its board by rows " + rows + L"\n"), 1u);
    // Two cells of a chain are too short: let go, no move used.
    const std::vector<math::Point> chain = FindChain();
    ASSERT_GE(chain.size(), 3u);
    const std::uint32_t moves = Field()->GetBar()->GetMovesLeft();
    Drag({chain[0], chain[1]});
    EXPECT_EQ(log.Count(L"the board lets a chain of 2 chips go: too short\n"), 1u);
    EXPECT_EQ(Field()->GetBar()->GetMovesLeft(), moves);
    EXPECT_EQ(Board()->DescribeRows(), rows);
    EXPECT_EQ(log.Count(L"the board after the chain"), 0u) << "nothing was played";
    // The first chain: once it has run, the log names the board it left.
    Drag(chain);
    ASSERT_TRUE(StepUntil([&] { return Board()->AcceptsChainInput(); }, 60 * 5));
    EXPECT_EQ(log.Count(L"the board after the chain, by rows " + Board()->DescribeRows() + L"\n"), 1u);
    const int chains = PlayUntilSummary(60 * 120);
    ASSERT_GE(chains, 0) << "the level ended in its summary";
    EXPECT_EQ(log.Count(L"the board plays a released chain of "), static_cast<std::size_t>(chains) + 1u);
    EXPECT_GE(log.Count(L"the board plays a released chain of " + std::to_wstring(chain.size()) + L" chips\n"), 1u)
        << "the first chain";
    LevelSummaryDialog* summary = Find<LevelSummaryDialog>();
    const std::int64_t s = summary->mResult.stars;
    EXPECT_EQ(s, 3) << "level 1's one quest is done by the chains";
    // The stars fill and the score counts within 3 s.
    Step(60 * 4);
    Shot("round_summary.png");

    // Credited on disk: the level's stars, and 5 crystals for the first star, 10 for the second,
    // 15 for the third.
    std::int64_t crystals = 0;
    std::int64_t stars = 0;
    StoredResult(0, crystals, stars);
    EXPECT_EQ(stars, s);
    EXPECT_EQ(crystals, 5 * s * (s + 1) / 2);

    // Next: level 2's start dialog takes the summary's place.
    ASSERT_NE(summary->mNextButton, nullptr);
    ASSERT_EQ(summary->OnButtonClick(summary->mNextButton.get()), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return StartOf(1) != nullptr && Find<LevelSummaryDialog>() == nullptr; }, 60 * 3));
    start = StartOf(1);
    ASSERT_TRUE(StepUntil([&] { return start->AllFinished(); }, 60 * 5));
    Step(30);
    Shot("round_level2_start.png");

    // Its menu button after a level: the main menu in the play screen's place, and it opens
    // the map on chapter 1, level 2 open.
    ASSERT_EQ(start->OnButtonClick(start->mMenuButton.get()), BR_OK);
    ASSERT_TRUE(StepUntil([&] { return Find<LevelSelectDialog>() != nullptr; }, 60 * 5));
    EXPECT_NE(Find<MainMenu>(), nullptr);
    EXPECT_EQ(Screen(), nullptr) << "the play screen is gone";
    EXPECT_EQ(StartOf(1), nullptr);
    EXPECT_TRUE(mGame->mInMainMenu);
    const LevelSelectDialog* map = Find<LevelSelectDialog>();
    EXPECT_EQ(map->mChapter, 0);
    ASSERT_GE(map->mButtons.size(), 3u);
    EXPECT_FALSE(map->mButtons[1]->mLocked) << "level 2 is open";
    EXPECT_TRUE(map->mButtons[2]->mLocked);
}

}  // namespace
