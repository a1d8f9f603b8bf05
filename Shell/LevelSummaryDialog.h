#pragma once
// The dialog that closes every level, won or lost. Until it is built, showing it logs the result
// and fails, and the level controller goes back to the main menu.
#include "Core/Base/Result.h"
#include "Play/LevelResult.h"

#include <cstdint>

class LevelSummaryDialogListener {
public:
    virtual ~LevelSummaryDialogListener() = default;
    // The player asked to play the level again.
    virtual BRResultEnum OnPlayAgain() = 0;
};

class LevelSummaryDialog {
public:
    static BRResultEnum Show(std::int32_t level, const LevelResult& result, LevelSummaryDialogListener* listener);
};
