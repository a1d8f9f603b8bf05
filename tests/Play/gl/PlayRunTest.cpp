// Whole levels played through the real game on the generated content: planned chains win a
// level with the score its chains earn, the finale's blast fires every bonus chip on the last
// chain's counter, a run drawn on the device plays as the same run undrawn, a shuffle that
// leaves no move ends a moves or a time level with its limit banner, and a level whose files
// are missing falls back to the menu.
#include "Core/Animation/AnimData.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Resource/ResourceManager.h"
#include "Kit/LayoutHelpers.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/TimeLine.h"
#include "Shell/LevelSummaryDialog.h"
#include "tests/CapturedLog.h"
#include "tests/Play/PlayDriver.h"
#include "tests/Support/QuestSetup.h"
#include "tests/Support/TestLevel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The points of a chain's chip at its place in the chain (from 1): the first three score 50
// each, every later one 10 per place plus 20.
std::uint32_t ChipPoints(std::uint32_t place) { return place <= 3 ? 50u : 10u * place + 20u; }

// The driver with an optional draw of every frame on the device, and whole chains played
// as a player plays them: once the board takes input, the longest chain up to a length.
class PlayRun : public playtest::PlayDriver {
protected:
    // One frame, drawn when mDraw is set.
    void Frame() {
        Step();
        if (mDraw) DrawFrame();
        ++mFrameCount;
    }
    bool FramesUntil(const std::function<bool()>& done, int cap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Frame();
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return done();
    }
    bool TakesInput() const {
        const TavrinBoard* board = Board();
        return InState(GameFieldState::Playing) && board != nullptr && board->mExecutions.empty() &&
               !board->IsInputLocked() && !board->mDisabled && !Field()->View().IsPaused();
    }
    // Waits for the board to take input, then drags the longest chain of at most `limit`
    // chips; its length, or 0 when the board never took input.
    std::size_t PlayChain(std::size_t limit) {
        if (!FramesUntil([&] { return TakesInput(); }, 60 * 10)) return 0;
        const std::vector<math::Point> chain = FindChain(limit);
        EXPECT_EQ(mFrames.OnMouseDown(CellPoint(chain[0]), 1), BR_OK);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            Frame();
            EXPECT_EQ(mFrames.OnMouseDrag(CellPoint(chain[i])), BR_OK);
        }
        Frame();
        EXPECT_EQ(mFrames.OnMouseUp(CellPoint(chain.back()), 1), BR_OK);
        return chain.size();
    }
    // The summary on the stack, or null.
    const LevelSummaryDialog* Summary() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* dialog = dynamic_cast<const LevelSummaryDialog*>(entry.mFrame); dialog != nullptr) return dialog;
        }
        return nullptr;
    }
    bool MenuShown() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (dynamic_cast<const MainMenu*>(entry.mFrame) != nullptr) return true;
        }
        return false;
    }
    // The colours of the board, column by column ('*' a bonus chip, '.' no chip).
    std::string Colours() const {
        std::string text;
        const TavrinBoard& board = *Board();
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(board.mColumns); ++x) {
            for (std::int32_t y = 0; y < static_cast<std::int32_t>(board.mRows); ++y) {
                const auto* chip = static_cast<const TavrinChip*>(board.GetChip(math::Point(x, y)));
                text += chip == nullptr ? '.' : chip->mBonus ? '*' : static_cast<char>('0' + chip->mColour);
            }
            text += ' ';
        }
        return text;
    }
    std::uint32_t BonusChips() const {
        std::uint32_t count = 0;
        for (const char c : Colours()) count += c == '*' ? 1 : 0;
        return count;
    }
    void CompleteQuests() { gvtest::CompleteQuests(*Field()->GetQuestPanel()); }

    bool mDraw = false;
    int mFrameCount = 0;
};

// Level 1: 20 moves, three colours, one quest of 30 chips of any colour, no figure.
constexpr std::int32_t kLevel1 = 0;
constexpr std::uint32_t kPlanSeed = 1;

// What one planned run of level 1 ends with.
struct RunEnd {
    LevelResult result;
    std::string board;
    int frames = 0;
    std::uint32_t movesLeft = 0;
};

TEST_F(PlayRun, PlannedChainsWinAMovesLevelWithTheScoreTheirChipsEarn) {
    // The chains played, each with what its chips score at 50, 50, 50, then 10 a place + 20.
    const struct {
        std::size_t length;
        std::uint32_t points;
    } plan[] = {
        {8, 50 + 50 + 50 + 60 + 70 + 80 + 90 + 100},  // 550
        {7, 50 + 50 + 50 + 60 + 70 + 80 + 90},        // 450
        {6, 50 + 50 + 50 + 60 + 70 + 80},             // 360
        {5, 50 + 50 + 50 + 60 + 70},                  // 280
        {4, 50 + 50 + 50 + 60},                       // 210: the 30th chip
    };
    ASSERT_TRUE(Start(kLevel1, kPlanSeed)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    std::uint32_t score = 0;
    std::uint32_t chips = 0;
    for (const auto& chain : plan) {
        SCOPED_TRACE(chain.length);
        ASSERT_EQ(PlayChain(chain.length), chain.length) << "the seed's board holds the planned chain";
        score += chain.points;
        chips += static_cast<std::uint32_t>(chain.length);
        EXPECT_EQ(Field()->View().ChainCount(), 0u) << "the release starts the chain's count again";
        ASSERT_TRUE(FramesUntil([&] { return Board()->mExecutions.empty(); }, 60 * 5));
        EXPECT_EQ(Field()->GetScorePanel()->mScore, score);
        EXPECT_EQ(Field()->GetQuestPanel()->mEntries[0].current, std::min(chips, 30u));
    }
    ASSERT_EQ(chips, 30u);
    ASSERT_TRUE(FramesUntil([&] { return Summary() != nullptr; }, 60 * 8));
    const LevelResult& result = Summary()->mResult;
    EXPECT_EQ(result.score, 1850u);
    EXPECT_EQ(result.stars, 3u);
    ASSERT_EQ(result.quests.size(), 1u);
    EXPECT_EQ(result.quests[0].current, 30u);
    EXPECT_EQ(Field()->GetBar()->GetMovesLeft(), 20u - 5u);
}

TEST_F(PlayRun, ADrawnRunPlaysAsTheSameRunUndrawn) {
    const auto run = [&](bool drawn) {
        RunEnd end;
        mDraw = drawn;
        mFrameCount = 0;
        EXPECT_TRUE(Start(kLevel1, kPlanSeed));
        for (const std::size_t length : {8u, 7u, 6u, 5u, 4u}) EXPECT_EQ(PlayChain(length), length);
        EXPECT_TRUE(FramesUntil([&] { return Summary() != nullptr; }, 60 * 8));
        if (Summary() != nullptr) end.result = Summary()->mResult;
        end.board = Colours();
        end.frames = mFrameCount;
        end.movesLeft = Field()->GetBar()->GetMovesLeft();
        return end;
    };
    const RunEnd undrawn = run(false);
    const RunEnd drawn = run(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(drawn.result.score, undrawn.result.score);
    EXPECT_EQ(drawn.result.stars, undrawn.result.stars);
    ASSERT_EQ(drawn.result.quests.size(), undrawn.result.quests.size());
    for (std::size_t i = 0; i < drawn.result.quests.size(); ++i) {
        EXPECT_EQ(drawn.result.quests[i].current, undrawn.result.quests[i].current);
    }
    EXPECT_EQ(drawn.board, undrawn.board) << "the same chips fell in";
    EXPECT_EQ(drawn.frames, undrawn.frames);
    EXPECT_EQ(drawn.movesLeft, undrawn.movesLeft);
}

TEST_F(PlayRun, TheFinalesBlastFiresEveryBonusChipOnTheLastChainsCounter) {
    // Level 5 opens the line figure; three moves left, so two meteors follow the last chain.
    ASSERT_TRUE(Start(4, 21));
    GameField* field = Field();
    ASSERT_TRUE(FramesUntil([&] { return TakesInput(); }, 60 * 6));
    gvtest::LeaveMoves(*field, 3);
    CompleteQuests();
    ASSERT_EQ(PlayChain(3), 3u);
    ASSERT_TRUE(FramesUntil([&] { return InState(GameFieldState::Finale); }, 60 * 4));
    const std::uint32_t counter = field->View().ChainCount();
    const std::uint32_t score = field->GetScorePanel()->mScore;
    EXPECT_GE(counter, 3u);
    ASSERT_TRUE(FramesUntil([&] { return InState(GameFieldState::BonusBlast); }, 60 * 5));
    EXPECT_EQ(field->View().Finale().mLaunched, 2u);
    EXPECT_GE(BonusChips(), 2u) << "each meteor made a bonus chip";
    ASSERT_TRUE(FramesUntil([&] { return field->View().Blast().mDone; }, 60 * 30));
    EXPECT_EQ(BonusChips(), 0u) << "no bonus chip is left";
    // The blast's chips scored as further chips of the last chain.
    EXPECT_GT(field->View().ChainCount(), counter);
    std::uint32_t blastPoints = 0;
    const std::uint32_t last = field->View().ChainCount();
    for (std::uint32_t place = counter + 1; place <= last; ++place) blastPoints += ChipPoints(place);
    EXPECT_EQ(field->GetScorePanel()->mScore, score + blastPoints);
    ASSERT_TRUE(FramesUntil([&] { return Summary() != nullptr; }, 60 * 6));
    EXPECT_EQ(Summary()->mResult.score, score + blastPoints);
    EXPECT_EQ(Summary()->mResult.stars, 3u);
}

TEST_F(PlayRun, AShuffleThatLeavesNoMoveEndsTheLevelWithItsLimitBanner) {
    // A time level has no banner of its own for a board without moves: it keeps "TimeGone".
    const struct {
        const char* why;
        std::int32_t level;
        const wchar_t* banner;
    } rows[] = {
        {"a moves level", kLevel1, L"MovesGone"},
        {"a time level, with time left", 15, L"TimeGone"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(Start(row.level, 5));
        GameField* field = Field();
        ASSERT_TRUE(FramesUntil([&] { return TakesInput(); }, 60 * 6));
        // Every chip a bonus chip: no colouring of the board gives a chain.
        TavrinBoard* board = Board();
        for (std::int32_t x = 0; x < 8; ++x) {
            for (std::int32_t y = 0; y < 8; ++y) board->MakeBonusChip(math::Point(x, y), 1 + (x + y) % 4, true);
        }
        ASSERT_TRUE(FramesUntil([&] { return BonusChips() == 64u; }, 60 * 3));
        CapturedLog log;
        // The end of a chain regroups the board before its check.
        board->FindGroups();
        ASSERT_EQ(field->CheckBoardLevelEnd(), BR_OK);
        EXPECT_EQ(field->View().State(), GameFieldState::ShuffleBanner);
        ASSERT_TRUE(FramesUntil([&] { return InState(GameFieldState::LimitBanner); }, 60 * 8));
        EXPECT_EQ(log.Count(L"the shuffle left no move on the board; the level ends out of moves"), 1u);
        EXPECT_TRUE(board->mDisabled) << "nobody plays the board";
        if (field->View().IsTimeMode()) {
            EXPECT_GT(field->GetBar()->mTimeLeft, 60.0f);
        } else {
            EXPECT_GT(field->GetBar()->GetMovesLeft(), 0u);
        }
        ASSERT_NE(field->View().Banner(), nullptr);
        std::wstring banner;
        for (const layer::Layer* child : field->View().Banner()->GetChildren()) {
            if (const auto* text = dynamic_cast<const layer::TextLayer*>(child)) banner = text->GetText();
        }
        EXPECT_EQ(banner, GetGuiText(row.banner));
        ASSERT_TRUE(FramesUntil([&] { return Summary() != nullptr; }, 60 * 8));
        EXPECT_LT(Summary()->mResult.stars, 3u);
    }
}

TEST_F(PlayRun, ALevelWhoseFilesAreMissingIsLoggedAndTheMainMenuFollows) {
    namespace fs = std::filesystem;
    const fs::path root = mScratch->Root();
    const std::string interface = mScratch->Get("data/gui/interface/layers.xml");
    const struct {
        const char* name;
        std::int32_t level;
        const char* hidden;  // renamed for the row, or null
        const wchar_t* logged;
        bool noChessboard;
    } rows[] = {
        {"the backdrop", 0, "data/scene/1_bg.scn", L"background scene data/scene/1_bg.scn did not load", false},
        {"a move set", 0, "data/scene/r_move.scn", L"motion data/scene/r_move.scn does not load", false},
        {"the chessboard", 0, nullptr, L"no chessboard field/chess/chees", true},
        {"the quest icons", 0, "data/gui/quest_icons", L"layout data/gui/quest_icons does not open", false},
        {"a level past the last", 10000, nullptr, L"level 10001", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Nothing of the last row's screens holds a scene any more, and none of the row's
        // file is cached: it is read again.
        mFrames.RemoveAllFrames(true, false);
        mGame->mCurrentScreen = nullptr;
        for (const wchar_t* name : {L"data/scene/1_bg.scn", L"data/scene/r_move.scn"}) {
            RefCountedPtr<animation::AnimData> set = resource::ResourceManager::GetResource<animation::AnimData>(name);
            if (set && set->IsLoaded()) set->UnLoad();
        }
        if (row.hidden != nullptr) fs::rename(root / row.hidden, root / (std::string(row.hidden) + "_gone"));
        if (row.noChessboard) {
            std::string broken = interface;
            const std::string name = "name=\"field/chess/chees\"";
            broken.replace(broken.find(name), name.size(), "name=\"field/chess/gone\"");
            mScratch->Put("data/gui/interface/layers.xml", broken);
        }
        CapturedLog log;
        EXPECT_FALSE(Start(row.level, 1));
        EXPECT_GE(log.Count(row.logged), 1u) << base::FromWide(log.mText, base::ENCODING_UTF8);
        Step();
        EXPECT_TRUE(MenuShown()) << "the main menu the next frame, never a black screen";
        if (row.hidden != nullptr) fs::rename(root / (std::string(row.hidden) + "_gone"), root / row.hidden);
        if (row.noChessboard) mScratch->Put("data/gui/interface/layers.xml", interface);
    }
}

}  // namespace
