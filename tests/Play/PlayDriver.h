#pragma once
// The real game on a scratch copy of the generated content, started as the program starts it,
// on the device, silent: Start puts a level's play screen up with a chosen seed, Step runs
// frames at 1/60 s, the input goes through the frame manager at the board's cell centres, and
// Shot writes the back buffer to a PNG in the build folder. The driving itself is
// PlayDriverCore's; this fixture gives it the device and turns its failures into test failures.

#include "Core/Base/Encoding.h"
#include "Core/Base/Random.h"
#include "Play/GameField.h"
#include "Play/GameScreen.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "tests/CapturedLog.h"
#include "tests/Play/PlayDriverCore.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace playtest {

class PlayDriver : public shelltest::GameInitTest {
protected:
    void SetUp() override {
        GameInitTest::SetUp();
        ASSERT_EQ(mGame->InitGame(), BR_OK);
        mCore = std::make_unique<PlayDriverCore>(*mGame, mFrames);
        // Silent: no sound is started by the play.
        mSavedSoundPlayer = gGuiSoundPlayer;
        gGuiSoundPlayer = nullptr;
        // The splash comes up at the first frame.
        Step();
    }
    void TearDown() override {
        gGuiSoundPlayer = mSavedSoundPlayer;
        mCore.reset();
        GameInitTest::TearDown();
    }
    GuiSoundPlayer mSavedSoundPlayer = nullptr;
    // A level's tutorial shows over it as for a new player.
    bool mShowTutorials = false;

    // Every frame and dialog gone, the seed set, every tutorial recorded unless mShowTutorials,
    // the level's play screen shown; false when it did not come up.
    bool Start(std::int32_t level, std::uint32_t seed) {
        const bool started = mCore->Start(level, seed, mShowTutorials);
        mStartLog = mCore->mStartLog;
        return started;
    }
    // The play screen on top, or null.
    GameScreen* Screen() const { return mCore->Screen(); }
    // What a failed Start logged.
    std::wstring mStartLog;

    GameField* Field() const { return mCore->Field(); }
    TavrinBoard* Board() const { return mCore->Board(); }

    void Step(int frames = 1) { ASSERT_EQ(mCore->Step(frames), BR_OK); }
    // Frames until the condition holds; false when the cap is reached first.
    bool StepUntil(const std::function<bool()>& done, int cap = 60 * 30) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Step();
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return done();
    }
    bool InState(GameFieldState state) const { return mCore->InState(state); }

    // The cell's centre in the frame manager's units: its position carried up the layers.
    math::Vector2 CellPoint(const math::Point& cell) const { return mCore->CellPoint(cell); }
    // A press and a release at the point, a frame after each, as a player clicks.
    void Click(const math::Vector2& point) {
        ASSERT_EQ(mFrames.OnMouseDown(point, 1), BR_OK);
        Step();
        ASSERT_EQ(mFrames.OnMouseUp(point, 1), BR_OK);
        Step();
    }
    void Drag(const std::vector<math::Point>& cells) {
        ASSERT_FALSE(cells.empty());
        ASSERT_EQ(mCore->Drag(cells), BR_OK);
    }
    // The longest chain a simple walk finds: from every cell, depth first over 4-neighbours of
    // the same colour, ordinary chips only (at most `limit` cells).
    std::vector<math::Point> FindChain(std::size_t limit = 8) const { return mCore->FindChain(limit); }

    std::unique_ptr<PlayDriverCore> mCore;
};

}  // namespace playtest
