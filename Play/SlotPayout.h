#pragma once
// Paying the slot machine's result: the slot quests count the spin, then each symbol shown pays
// its reward for the number of columns showing it, from the reward table.

#include "Kit/SlotRewards.h"

#include <cstdint>
#include <vector>

class PlayerProfile;
class QuestPanel;
class ScorePanel;
class TimeLine;

// What a slot result pays into; a null panel is left out.
struct SlotPayTargets {
    TimeLine* bar = nullptr;
    QuestPanel* quests = nullptr;
    ScorePanel* score = nullptr;
    bool timeMode = false;
    const SlotRewards* rewards = nullptr;
    // Crystals are saved at once.
    PlayerProfile* profile = nullptr;
};

void PaySlotResult(const std::vector<std::int32_t>& symbols, const SlotPayTargets& targets);
