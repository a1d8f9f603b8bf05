#include "Play/TimeLine.h"

TimeLine::TimeLine() { mHitTestable = false; }

TimeLine::~TimeLine() = default;

BRResultEnum TimeLine::InitMoves(GameField* controller, std::uint32_t moves, file::ImageContainer*) {
    mController = controller;
    mTimeMode = false;
    mMovesLeft = mMovesMax = moves;
    return BR_OK;
}

BRResultEnum TimeLine::InitTime(GameField* controller, file::ImageContainer*, float seconds) {
    mTimeLeft = mTimeMax = seconds;
    mController = controller;
    mTimeMode = true;
    return BR_OK;
}

void TimeLine::UseMove() {
    if (mTimeMode || mMovesLeft == 0) return;
    --mMovesLeft;
}
