#pragma once
// The bar beside the board that shows the level's limit: moves left, or seconds left.

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

#include <cstdint>

namespace file {
class ImageContainer;
}

class GameField;

class TimeLine : public layer::Layer {
public:
    TimeLine();
    ~TimeLine() override;

    // Moves mode with that many moves.
    BRResultEnum InitMoves(GameField* controller, std::uint32_t moves, file::ImageContainer* layout);
    // Time mode with that many seconds.
    BRResultEnum InitTime(GameField* controller, file::ImageContainer* layout, float seconds);
    // One move used; nothing in time mode or without moves left.
    void UseMove();
    // Moves mode and no move left.
    bool IsOutOfMoves() const { return !mTimeMode && mMovesLeft == 0; }
    // Moves left; 0 in time mode.
    std::uint32_t GetMovesLeft() const { return mTimeMode ? 0 : mMovesLeft; }

    GameField* mController = nullptr;
    bool mPaused = false;
    bool mTimeMode = false;
    std::uint32_t mMovesMax = 0;
    std::uint32_t mMovesLeft = 0;
    float mTimeMax = 0.0f;
    float mTimeLeft = 0.0f;
};
