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
    // The luck upgrade's value: the luck prizes ("luck" and "luck_score") grow by this share,
    // rounded down (0.3 makes 4 points 5).
    float luckBonus = 0.0f;
};

// A luck prize grown by the luck upgrade's share, rounded down; a share of 0 or less keeps it.
std::uint32_t GrowLuckPrize(std::uint32_t prize, float share);

void PaySlotResult(const std::vector<std::int32_t>& symbols, const SlotPayTargets& targets);
