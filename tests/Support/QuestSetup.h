#pragma once
// A level's quest panel set up as play sets it up: the quests as a level record lists them
// (QuestPanel::SetQuests), then each brought to its progress through the panel's own counting
// calls, the calls the board, the figures, the score and the slot machine make in play.

#include "Kit/LevelData.h"
#include "Kit/QuestKind.h"
#include "Play/QuestPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gvtest {

// A quest of the level and how far it has come.
struct QuestRow {
    QuestKind kind;
    std::int32_t target;
    std::uint32_t current;
};

// True for the kinds that count every member of their family (any chip, figure or bonus).
inline bool IsAnyQuest(QuestKind kind) {
    return kind == kQuestAnyChips || kind == kQuestAnyFigures || kind == kQuestAnyBonus;
}

// n events that a quest of the kind counts, each through the call play makes for it: a chip of
// its colour, a figure, a bonus, a slot spin, or n points at once. An event of one member
// counts for the family's any quest too; for an any-chips quest the chips are of a colour no
// quest of the panel asks for (a chip of no colour counts for none).
inline void CountForQuest(QuestPanel& panel, QuestKind kind, std::uint32_t n) {
    if (n == 0) return;
    if (kind == kQuestScores) {
        panel.AddScorePoints(n);
        return;
    }
    std::uint32_t colour = 0;
    if (kind == kQuestAnyChips) {
        for (std::uint32_t c = 1; c <= 4 && colour == 0; ++c) {
            bool asked = false;
            for (std::uint32_t i = 0; i < panel.mCount; ++i) {
                asked = asked || panel.mEntries[i].kind == static_cast<QuestKind>(kQuestAnyChips + c);
            }
            if (!asked) colour = c;
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        if (kind == kQuestSlot) {
            panel.CountSlotSpin();
        } else if (kind == kQuestAnyChips) {
            panel.CountChip(colour);
        } else if (kind < kQuestAnyFigures) {
            panel.CountChip(static_cast<std::uint32_t>(kind - kQuestAnyChips));
        } else if (kind < kQuestAnyBonus) {
            panel.CountFigure(static_cast<std::uint32_t>(kind - kQuestAnyFigures));
        } else {
            panel.CountBonus(static_cast<std::uint32_t>(kind - kQuestAnyBonus));
        }
    }
}

// The panel's quests become the rows' kinds and targets, each counted up to its current value:
// the quests of one member first, then the any quests the rest of theirs (a member's events
// count for them too). Rows whose values no course of play reaches fail the test.
inline void SetQuests(QuestPanel& panel, const std::vector<QuestRow>& rows) {
    std::vector<LevelQuest> quests;
    for (const QuestRow& row : rows) quests.push_back({row.kind, row.target});
    panel.SetQuests(quests);
    for (const bool any : {false, true}) {
        for (std::uint32_t i = 0; i < panel.mCount; ++i) {
            if (IsAnyQuest(rows[i].kind) != any) continue;
            const std::uint32_t current = panel.mEntries[i].current;
            if (current > rows[i].current) continue;
            CountForQuest(panel, rows[i].kind, rows[i].current - current);
        }
    }
    for (std::uint32_t i = 0; i < panel.mCount; ++i) {
        EXPECT_EQ(panel.mEntries[i].current, rows[i].current) << "quest " << i << " cannot be brought to its count";
    }
}

// Every quest of a running level done, as play finishes each: counted up to its target.
inline void CompleteQuests(QuestPanel& panel) {
    for (std::uint32_t i = 0; i < panel.mCount; ++i) {
        const QuestEntry& entry = panel.mEntries[i];
        if (entry.current < entry.target) CountForQuest(panel, entry.kind, entry.target - entry.current);
    }
}

}  // namespace gvtest
