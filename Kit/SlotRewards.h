#pragma once
// The slot machine's reward table: by reward name, the reward for 1 to 5 equal symbols.

#include "Core/Base/Result.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace data {
class GameData;
}

// Index n - 1 holds the reward for n equal symbols.
using SlotRewards = std::map<std::wstring, std::vector<std::int32_t>>;

// The reward for n equal symbols; 0 for a name the table lacks or an n outside 1 to the
// entry's length.
std::int32_t SlotRewardValue(const SlotRewards& rewards, const std::wstring& name, std::int32_t n);

// Reads the sheet "slotmachine" of data/levels.xml into rewards; the first fault is logged and
// fails the read.
BRResultEnum ReadSlotRewards(data::GameData& document, SlotRewards& rewards);
