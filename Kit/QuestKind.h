#pragma once
// What a quest counts. The level key of data/levels.xml that sets each kind is given beside it.

#include <cstdint>

enum QuestKind : std::int32_t {
    kQuestAnyChips = 0,     // "AA"
    kQuestRedChip = 1,      // "A1"
    kQuestBlueChip = 2,     // "A2"
    kQuestGreenChip = 3,    // "A3"
    kQuestYellowChip = 4,   // "A4"
    kQuestAnyFigures = 5,   // "FF"
    kQuestGFigure = 6,      // "F1"
    kQuestLineFigure = 7,   // "F2"
    kQuestZFigure = 8,      // "F3"
    kQuestBombFigure = 9,   // "F4"
    kQuestAnyBonus = 10,    // "BB"
    kQuestBomb = 11,        // "B1"
    kQuestLightning = 12,   // "B2"
    kQuestChainBomb = 13,   // "B3"
    kQuestChainLight = 14,  // "B4"
    kQuestScores = 15,      // "S1"
    kQuestSlot = 16,        // "C1"
    kQuestKindCount = 17,
};
