#pragma once
// The level start dialog, opened from the map, the main menu and the level summary. Until it
// is built it logs the request and fails, so the screen that asked stays usable.
#include "Core/Base/Result.h"

#include <cstdint>

class TavrinDialog;

class LevelStartDialog {
public:
    static BRResultEnum Show(std::int32_t level, TavrinDialog* replaced);
};
