// Level 3 as the level bot's typical player (tools/levelbot/Choice.h) plays it through the real
// game on the generated content: a second's look before each chain, the chain dragged at three
// frames a cell. With the seed below it does every quest with moves left, so the finale runs and
// the summary shows three stars: level3_finale.png and level3_summary_cleared.png in the build
// folder.
#include "Play/QuestPanel.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/Play/PlayDriver.h"
#include "tools/levelbot/Choice.h"

#include <gtest/gtest.h>

namespace {

// A seed of the check set the typical player clears level 3 with.
constexpr std::uint32_t kClearingSeed = 0;
constexpr std::int32_t kLevel3 = 2;

class LevelCleared : public playtest::PlayDriver {
protected:
    const LevelSummaryDialog* Summary() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* dialog = dynamic_cast<const LevelSummaryDialog*>(entry.mFrame); dialog != nullptr) return dialog;
        }
        return nullptr;
    }
    bool TakesChain() const {
        const GameField* field = Field();
        return field != nullptr && Board() != nullptr && field->mState == GameFieldState::Playing && !field->mPaused &&
               Board()->AcceptsChainInput();
    }
};

TEST_F(LevelCleared, TheTypicalPlayerClearsLevelThreeAndSeesItsFinale) {
    ASSERT_TRUE(Start(kLevel3, kClearingSeed)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    levelbot::Draws draws(kClearingSeed, kLevel3);
    bool finaleShot = false;
    for (int frame = 0; frame < 60 * 60 * 5 && Summary() == nullptr; ++frame) {
        if (!finaleShot && InState(GameFieldState::Finale)) {
            EXPECT_TRUE(Field()->mQuestPanel->AllComplete());
            EXPECT_GT(Field()->mBar->GetMovesLeft(), 0u);
            Step(20);
            Shot("level3_finale.png");
            finaleShot = true;
            continue;
        }
        if (!TakesChain()) {
            Step();
            continue;
        }
        Step(60);
        if (!TakesChain()) continue;
        const levelbot::Choice choice =
            levelbot::ChooseChain(*Board(), *Field(), levelbot::Player::Typical, draws);
        if (choice.path.empty()) {
            Step();
            continue;
        }
        ASSERT_EQ(mCore->Drag(choice.path, 3), BR_OK);
    }
    ASSERT_NE(Summary(), nullptr);
    EXPECT_TRUE(finaleShot) << "the quests were done with moves left";
    EXPECT_EQ(Summary()->mResult.stars, 3u);
    Step(200);
    Shot("level3_summary_cleared.png");
}

}  // namespace
