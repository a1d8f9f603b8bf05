#pragma once
// The level select screen and the level start dialog, opened from the main menu. Until they
// are built both log the request and fail, so the menu becomes interactive again.
#include "Core/Base/Result.h"

#include <cstdint>

class TavrinDialog;

class LevelSelectDialog {
public:
    static BRResultEnum Show(TavrinDialog* replaced);
};

class LevelStartDialog {
public:
    static BRResultEnum Show(std::int32_t level, TavrinDialog* replaced);
};

class OptionsDialog {
public:
    static BRResultEnum Open();
};
