#pragma once
// The game's read-only content: one record per level, the upgrades table, the slot-machine
// rewards and the stars that open the next chapter. Loaded once at start-up.

#include "Core/Base/Result.h"
#include "Kit/QuestKind.h"
#include "Kit/SlotRewards.h"
#include "Kit/UpgradesTable.h"

#include <cstdint>
#include <vector>

namespace data {
class GameData;
class GameDataRecord;
}  // namespace data

namespace tinyxml2 {
class XMLDocument;
}  // namespace tinyxml2

struct LevelQuest {
    QuestKind kind = kQuestAnyChips;
    // The amount to reach.
    std::int32_t target = 0;
};

struct LevelRecord {
    // The level's index, counted from 0 ("num" minus 1).
    std::int32_t num = 0;
    // The move limit; 0 makes a time-limited level.
    std::int32_t moves = 0;
    // Seconds of a time-limited level.
    float time = 0.0f;
    // Forced colours (ChipColor) in key order A1 to A4, then 0s (a random other colour) up to
    // the level's colour count; never shortened.
    std::vector<std::int32_t> colors;
    std::vector<LevelQuest> quests;
    // Figure numbers 1 to 4 available on the level, ascending.
    std::int32_t figures[4] = {};
    std::int32_t figureCount = 0;
};

// A quest that can never be finished on its level: a slot quest without the four colours of
// the slot machine, or a figure or bonus quest that no figure of the level can make.
struct UnfinishableQuest {
    // The level's number, counted from 1.
    std::int32_t level = 0;
    LevelQuest quest;
};

class LevelData {
public:
    // Levels a content set may hold: 8 chapters of 20.
    static constexpr std::int32_t kMaxLevels = 160;

    // gameDocument is the parsed data/game.xml (not owned; may be null, which fails Load).
    explicit LevelData(const tinyxml2::XMLDocument* gameDocument = nullptr);

    // Reads data/levels.xml (sheets "levels", "upgrades", "slotmachine") and the "Tavrin"
    // element of data/game.xml. Content that play cannot run is refused with a log line naming
    // the level or row, and fails.
    BRResultEnum Load();
    // Reads the record's current "Element" into level.
    BRResultEnum ParseLevel(data::GameDataRecord& record, LevelRecord& level);
    // Gives figure f to the first level with a quest of kind k and to every level after it.
    void UnlockFigure(std::int32_t figure, QuestKind kind);
    BRResultEnum LoadUpgrades(data::GameData& document, UpgradesTable& table);
    BRResultEnum LoadSlotMachine(data::GameData& document, SlotRewards& rewards);
    // The quests that Load warns about, in level and quest order.
    std::vector<UnfinishableQuest> FindUnfinishableQuests() const;

    // Record i is the level whose "num" is i + 1.
    std::vector<LevelRecord> mLevels;
    UpgradesTable mUpgrades;
    SlotRewards mSlotRewards;
    // Stars needed in the previous chapter to open a chapter.
    std::int32_t mStarsToUnlockCluster = 35;
    const tinyxml2::XMLDocument* mGameDocument;

private:
    BRResultEnum LoadLevels(data::GameData& document);
    // The rules play relies on; the first broken one is logged and fails the load.
    BRResultEnum ValidateLevels(const std::vector<std::int32_t>& chips, const std::vector<bool>& present) const;
    // Logs each of FindUnfinishableQuests as a warning.
    void WarnUnfinishableQuests() const;
    BRResultEnum LoadThreshold();
};

extern LevelData* gLevelData;
