#include "Play/GameField.h"

#include "Play/TavrinBoard.h"
#include "Play/TimeLine.h"

GameField::GameField() = default;

GameField::~GameField() = default;

BRResultEnum GameField::CheckLevelEnd(bool& inputLock) {
    inputLock = false;
    return BR_OK;
}

void GameField::ShowStartText() { mState = GameFieldState::StartBanner; }
