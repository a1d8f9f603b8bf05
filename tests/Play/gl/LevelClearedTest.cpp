// Level 8 (chapter 1, the line figure open) as the level bot's typical player
// (tools/levelbot/Choice.h) plays it through the real game on the generated content: a second's
// look before each chain, the chain dragged at three frames a cell. With the seed below it does
// every quest with moves left, so the finale runs and the summary shows three stars:
// level8_finale.png and level8_summary_cleared.png in the build folder.
#include "Play/QuestPanel.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/Play/PlayDriver.h"
#include "tools/levelbot/Choice.h"

#include <gtest/gtest.h>

namespace {

// The typical player clears level 8 with seed 2 after 13 of its 18 moves.
constexpr std::uint32_t kClearingSeed = 2;
constexpr std::int32_t kLevel8 = 7;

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
        return field != nullptr && Board() != nullptr && field->View().State() == GameFieldState::Playing &&
               !field->View().IsPaused() && Board()->AcceptsChainInput();
    }
};

TEST_F(LevelCleared, TheTypicalPlayerClearsLevelEightAndSeesItsFinale) {
    ASSERT_TRUE(Start(kLevel8, kClearingSeed)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    levelbot::Draws draws(kClearingSeed, kLevel8);
    bool finaleShot = false;
    int finaleFrames = 0;
    // Frames one at a time; the finale is shot 20 frames into it.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Step();
            if (!finaleShot && InState(GameFieldState::Finale) && ++finaleFrames == 20) {
                EXPECT_TRUE(Field()->GetQuestPanel()->AllComplete());
                Shot("level8_finale.png");
                finaleShot = true;
            }
        }
    };
    for (int frame = 0; frame < 60 * 60 * 5 && Summary() == nullptr; ++frame) {
        if (!TakesChain()) {
            frames(1);
            continue;
        }
        frames(60);
        if (!TakesChain()) continue;
        const levelbot::Choice choice =
            levelbot::ChooseChain(*Board(), *Field(), levelbot::Player::Typical, draws);
        if (choice.path.empty()) {
            frames(1);
            continue;
        }
        ASSERT_EQ(mCore->Drag(choice.path, 3), BR_OK);
    }
    ASSERT_NE(Summary(), nullptr);
    EXPECT_TRUE(finaleShot) << "the quests were done with moves left";
    EXPECT_EQ(Summary()->mResult.stars, 3u);
    Step(200);
    Shot("level8_summary_cleared.png");
}

}  // namespace
