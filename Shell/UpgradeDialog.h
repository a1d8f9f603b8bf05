#pragma once
// The upgrade shop. Until it is built, opening it logs the request and fails, so the dialog that
// asked stays usable.
#include "Core/Base/Result.h"

#include <cstdint>

class TavrinDialog;

class UpgradeDialog {
public:
    // Opens the shop in place of the level start dialog of that level, to which it returns.
    static BRResultEnum ShowForLevel(std::int32_t level, TavrinDialog* replaced);
};
