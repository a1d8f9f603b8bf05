#pragma once
// The end of a level as the level summary receives it: the score, one result per quest in
// panel order and the stars.

#include "Kit/QuestKind.h"

#include <cstdint>
#include <vector>

struct QuestResult {
    std::uint32_t target = 0;
    // Clamped to the target.
    std::uint32_t current = 0;
    // This quest's share of the three stars.
    float share = 0.0f;
    QuestKind kind = kQuestKindCount;
};

struct LevelResult {
    std::uint32_t score = 0;
    std::vector<QuestResult> quests;
    std::uint32_t stars = 0;
};
