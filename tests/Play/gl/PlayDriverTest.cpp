// The play screen on the real game and the generated content: a level slides in, its chips
// appear, the start banner crosses, and chains drawn through the frame manager are played.
// Screenshots: play_start_banner.png, play_chain.png in the build folder.
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/TimeLine.h"
#include "Shell/EffectHolders.h"
#include "tests/CapturedLog.h"
#include "tests/Play/PlayDriver.h"

#include <gtest/gtest.h>

namespace {

using playtest::PlayDriver;

TEST_F(PlayDriver, ALevelStartsSlidesInShowsItsBannerAndTakesAChain) {
    ASSERT_TRUE(Start(0, 12345)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    GameField* field = Field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->mState, GameFieldState::Started);
    EXPECT_TRUE(field->mPaused);
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::StartBanner); }, 60 * 5));
    // Halfway through the banner.
    Step(60);
    ASSERT_NE(field->mBanner, nullptr);
    Shot("play_start_banner.png");
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 5));
    EXPECT_FALSE(field->mPaused);
    EXPECT_EQ(field->mBanner, nullptr);
    EXPECT_EQ(field->mPanelRoot.mPosition.x, 0.0f);
    EXPECT_EQ(field->mFieldRoot.mPosition.x, 0.0f);

    const std::uint32_t moves = field->mBar->GetMovesLeft();
    const std::vector<math::Point> chain = FindChain(5);
    ASSERT_GE(chain.size(), 3u);
    ASSERT_NE(mFrames.OnMouseDown(CellPoint(chain[0]), 1), BR_FAIL);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        Step();
        ASSERT_EQ(mFrames.OnMouseDrag(CellPoint(chain[i])), BR_OK);
    }
    Step(2);
    Shot("play_chain.png");
    ASSERT_EQ(mFrames.OnMouseUp(CellPoint(chain.back()), 1), BR_OK);
    EXPECT_EQ(field->mBar->GetMovesLeft(), moves - 1) << "the chain was played";
    EXPECT_FALSE(field->mBoard->mExecutions.empty());
    ASSERT_TRUE(StepUntil([&] { return field->mBoard->mExecutions.empty(); }, 60 * 5));
}

TEST_F(PlayDriver, ALevelThatCannotBeBuiltIsLoggedAndTheMainMenuFollows) {
    const auto menuShown = [&] {
        for (const auto& entry : mFrames.GetStack()) {
            if (dynamic_cast<MainMenu*>(entry.mFrame) != nullptr) return true;
        }
        return false;
    };
    {
        CapturedLog log;
        EXPECT_FALSE(Start(10000, 1));
        EXPECT_GE(log.Count(L"level 10001"), 1u);
        Step(2);
        EXPECT_TRUE(menuShown()) << "never a black screen";
    }
    {
        namespace fs = std::filesystem;
        fs::rename(mScratch->Root() / "data/gui/quest_icons", mScratch->Root() / "data/gui/quest_icons_gone");
        CapturedLog log;
        EXPECT_FALSE(Start(0, 1));
        EXPECT_GE(log.Count(L"data/gui/quest_icons"), 1u);
        Step(2);
        EXPECT_TRUE(menuShown());
        fs::rename(mScratch->Root() / "data/gui/quest_icons_gone", mScratch->Root() / "data/gui/quest_icons");
    }
}

}  // namespace
