#pragma once
// The planned clear rate C of a level at upgrade level 0 for the typical player (Choice.h): the
// share of games in which every quest is done (three stars). The levels' numbers are made for
// it: 0.97 in the first place of the first chapter, 0.06 less a chapter and 0.01 less a place,
// 0.08 less at places 10 and 20, 0.06 more at places 1 and 2 from the second chapter on, within
// 0.35 to 0.97. (The function keeps its older name: the rate was once a one-star rate.)

#include "Kit/Progression.h"
#include "Shell/TutorialDialog.h"

#include <algorithm>

namespace levelbot {

// The level's index counts from 0.
inline double PlannedWinRate(int index) {
    const int chapter = index / kLevelsPerChapter;
    const int place = index % kLevelsPerChapter + 1;
    double w = 0.97 - 0.06 * chapter - 0.01 * (place - 1);
    if (place == 10 || place == kLevelsPerChapter) w -= 0.08;
    if (place <= 2 && chapter > 0) w += 0.06;
    return std::clamp(w, 0.35, 0.97);
}

// The levels that teach something, those the game shows a tutorial on: every seed must clear them.
inline bool IsTutorialLevel(int index) { return TutorialStepForLevel(index + 1) != 0; }

}  // namespace levelbot
