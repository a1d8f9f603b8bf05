#pragma once
// Who receives the slot machine's result: the symbols of its columns, one per reel of the spin
// in reel order. The level controller implements it.

#include "Core/Base/Result.h"

#include <cstdint>
#include <vector>

class ShuffleListener {
public:
    virtual BRResultEnum OnSlotResult(const std::vector<std::int32_t>& symbols) = 0;

protected:
    ~ShuffleListener() = default;
};
