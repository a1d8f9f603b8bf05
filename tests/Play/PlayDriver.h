#pragma once
// The real game on a scratch copy of the generated content, started as the program starts it,
// on the device, silent: Start puts a level's play screen up with a chosen seed, Step runs
// frames at 1/60 s, the input goes through the frame manager at the board's cell centres, and
// Shot writes the back buffer to a PNG in the build folder.

#include "Core/Base/Encoding.h"
#include "Core/Base/Random.h"
#include "Play/GameField.h"
#include "Play/GameScreen.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "tests/CapturedLog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace playtest {

constexpr float kFrame = 1.0f / 60.0f;

class PlayDriver : public shelltest::GameInitTest {
protected:
    void SetUp() override {
        GameInitTest::SetUp();
        ASSERT_EQ(mGame->InitGame(), BR_OK);
        // Silent: no sound is started by the play.
        mSavedSoundPlayer = gGuiSoundPlayer;
        gGuiSoundPlayer = nullptr;
        // The splash comes up at the first frame.
        Step();
    }
    void TearDown() override {
        gGuiSoundPlayer = mSavedSoundPlayer;
        GameInitTest::TearDown();
    }
    GuiSoundPlayer mSavedSoundPlayer = nullptr;
    // A level's tutorial shows over it as for a new player.
    bool mShowTutorials = false;

    // Every frame and dialog gone, the seed set, every tutorial recorded unless mShowTutorials,
    // the level's play screen shown; false when it did not come up.
    bool Start(std::int32_t level, std::uint32_t seed) {
        if (!mShowTutorials && gPlayerProfile != nullptr) {
            for (std::int32_t tutorial : {0, 1, 2, 5, 6, 15, 16}) gPlayerProfile->mTutorials[tutorial] = true;
        }
        mFrames.RemoveAllFrames(true, false);
        mGame->mCurrentScreen = nullptr;
        DialogQueue& queue = mGame->mDialogQueue;
        queue.mScreen = nullptr;
        queue.mFade = nullptr;
        queue.mOpenCount = 0;
        queue.mPending = nullptr;
        queue.mReplaced = nullptr;
        math::GetRandomSeed() = seed;
        ResetSlotRandom();
        CapturedLog log;
        const BRResultEnum opened = GameScreen::Open(level);
        // The frame manager puts the new screen up at the next frame.
        Step();
        if (opened == BR_OK && Screen() != nullptr) return true;
        mStartLog = log.mText;
        return false;
    }
    // The play screen on top, or null.
    GameScreen* Screen() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* screen = dynamic_cast<GameScreen*>(entry.mFrame); screen != nullptr) return screen;
        }
        return nullptr;
    }
    // What a failed Start logged.
    std::wstring mStartLog;

    GameField* Field() const { return Screen() != nullptr ? Screen()->mController : nullptr; }
    TavrinBoard* Board() const { return Field() != nullptr ? Field()->mBoard.get() : nullptr; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(mGame->UpdateGame(kFrame), BR_OK);
            ASSERT_EQ(mFrames.Tick(kFrame), BR_OK);
        }
    }
    // Frames until the condition holds; false when the cap is reached first.
    bool StepUntil(const std::function<bool()>& done, int cap = 60 * 30) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Step();
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return done();
    }
    bool InState(GameFieldState state) const { return Field() != nullptr && Field()->mState == state; }

    // The cell's centre in the frame manager's units: its position carried up the layers.
    math::Vector2 CellPoint(const math::Point& cell) const {
        math::Vector3 point = Board()->CellPosition(cell);
        for (const layer::Layer* layer = Board()->GetLayer(); layer != nullptr; layer = layer->GetParent()) {
            point = point + layer->mPosition;
        }
        return math::Vector2(point.x, point.y);
    }
    void Drag(const std::vector<math::Point>& cells) {
        ASSERT_FALSE(cells.empty());
        ASSERT_EQ(mFrames.OnMouseDown(CellPoint(cells[0]), 1), BR_OK);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            Step();
            ASSERT_EQ(mFrames.OnMouseDrag(CellPoint(cells[i])), BR_OK);
        }
        Step();
        ASSERT_EQ(mFrames.OnMouseUp(CellPoint(cells.back()), 1), BR_OK);
    }
    // The longest chain a simple walk finds: from every cell, depth first over 4-neighbours of
    // the same colour, ordinary chips only (at most `limit` cells).
    std::vector<math::Point> FindChain(std::size_t limit = 8) const {
        std::vector<math::Point> best;
        const TavrinBoard& board = *Board();
        const auto colour = [&](const math::Point& p) -> std::int32_t {
            const auto* chip = static_cast<const TavrinChip*>(board.GetChip(p));
            return chip != nullptr && !chip->mBonus ? chip->mColour : 0;
        };
        std::vector<math::Point> path;
        const std::function<void(const math::Point&)> walk = [&](const math::Point& at) {
            path.push_back(at);
            if (path.size() > best.size()) best = path;
            if (path.size() < limit) {
                const math::Point steps[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
                for (const math::Point& step : steps) {
                    const math::Point next(at.x + step.x, at.y + step.y);
                    if (!board.IsInside(next) || colour(next) != colour(at)) continue;
                    bool used = false;
                    for (const math::Point& p : path) used = used || (p.x == next.x && p.y == next.y);
                    if (!used) walk(next);
                }
            }
            path.pop_back();
        };
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(board.mColumns); ++x) {
            for (std::int32_t y = 0; y < static_cast<std::int32_t>(board.mRows); ++y) {
                if (colour(math::Point(x, y)) != 0) walk(math::Point(x, y));
            }
        }
        return best;
    }
};

}  // namespace playtest
