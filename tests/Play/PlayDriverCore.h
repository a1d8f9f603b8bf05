#pragma once
// The body of the play driver, without a test framework: on a game whose set-up is done (its
// renderer, content, profile and frame manager), Start puts a level's play screen up with a
// chosen seed, Step runs the update half at 1/60 s, and the input goes through the frame
// manager at the board's cell centres. The gtest fixture (PlayDriver.h) and the level bot
// (tools/levelbot) both drive the game through it.

#include "Core/Base/Random.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/PlayerProfile.h"
#include "Play/GameField.h"
#include "Play/GameScreen.h"
#include "Play/SlotMachine.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "Shell/Game.h"
#include "tests/CapturedLog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playtest {

constexpr float kFrame = 1.0f / 60.0f;

class PlayDriverCore {
public:
    PlayDriverCore(Game& game, widget::FrameManager& frames) : mGame(game), mFrames(frames) {}

    // Every frame and dialog gone, the seed set and the slot machine's generator back at its
    // start, every tutorial recorded unless showTutorials, the level's play screen shown; false
    // when it did not come up (what was logged is in mStartLog).
    bool Start(std::int32_t level, std::uint32_t seed, bool showTutorials = false) {
        if (!showTutorials && gPlayerProfile != nullptr) {
            for (std::int32_t tutorial : {0, 1, 2, 5, 6, 15, 16}) gPlayerProfile->MarkTutorialShown(tutorial);
        }
        mFrames.RemoveAllFrames(true, false);
        mGame.mCurrentScreen = nullptr;
        // An empty queue: no screen covered, no fade, nothing counted open or waiting.
        DialogQueue& queue = mGame.mDialogQueue;
        queue = DialogQueue();
        math::GetRandomSeed() = seed;
        ResetSlotRandom();
        mStartLog.clear();
        CapturedLog log;
        const BRResultEnum opened = GameScreen::Open(level);
        // The frame manager puts the new screen up at the next frame.
        const BRResultEnum stepped = Step();
        if (opened == BR_OK && stepped == BR_OK && Screen() != nullptr) return true;
        mStartLog = log.mText;
        return false;
    }
    // What the last failed Start logged.
    std::wstring mStartLog;

    // The play screen on the frame stack, or null.
    GameScreen* Screen() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* screen = dynamic_cast<GameScreen*>(entry.mFrame); screen != nullptr) return screen;
        }
        return nullptr;
    }
    GameField* Field() const { return Screen() != nullptr ? Screen()->mController.get() : nullptr; }
    TavrinBoard* Board() const { return Field() != nullptr ? Field()->GetBoard() : nullptr; }
    bool InState(GameFieldState state) const { return Field() != nullptr && Field()->View().State() == state; }

    // Frames of the update half; the first failing result.
    BRResultEnum Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (const BRResultEnum result = mGame.UpdateGame(kFrame); result != BR_OK) return result;
            if (const BRResultEnum result = mFrames.Tick(kFrame); result != BR_OK) return result;
        }
        return BR_OK;
    }
    // Frames until the condition holds; false when the cap or a failing frame comes first.
    bool StepUntil(const std::function<bool()>& done, int cap = 60 * 30) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            if (Step() != BR_OK) return false;
        }
        return done();
    }

    // The cell's centre in the frame manager's units: its position carried up the layers.
    math::Vector2 CellPoint(const math::Point& cell) const {
        math::Vector3 point = Board()->CellPosition(cell);
        for (const layer::Layer* layer = Board()->GetLayer(); layer != nullptr; layer = layer->GetParent()) {
            point = point + layer->mPosition;
        }
        return math::Vector2(point.x, point.y);
    }
    // A press on the first cell, a drag onto each next one after `framesPerCell` frames, and the
    // release on the last one as many frames later; before the release, `beforeRelease` sees the
    // chain the board holds. The first failing result.
    BRResultEnum Drag(const std::vector<math::Point>& cells, int framesPerCell = 1,
                      const std::function<void()>& beforeRelease = nullptr) {
        if (cells.empty()) return BR_FAIL;
        if (const BRResultEnum result = mFrames.OnMouseDown(CellPoint(cells[0]), 1); result != BR_OK) return result;
        for (std::size_t i = 1; i < cells.size(); ++i) {
            if (const BRResultEnum result = Step(framesPerCell); result != BR_OK) return result;
            if (const BRResultEnum result = mFrames.OnMouseDrag(CellPoint(cells[i])); result != BR_OK) return result;
        }
        if (const BRResultEnum result = Step(framesPerCell); result != BR_OK) return result;
        if (beforeRelease) beforeRelease();
        return mFrames.OnMouseUp(CellPoint(cells.back()), 1);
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

    Game& mGame;
    widget::FrameManager& mFrames;
};

}  // namespace playtest
