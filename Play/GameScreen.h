#pragma once
// The play screen of one level. Until it is built, opening it logs the request and fails.
#include "Core/Base/Result.h"

#include <cstdint>

class GameScreen {
public:
    // Makes a new play screen for the level index (0-based) the current screen.
    static BRResultEnum Open(std::int32_t level);
};
