#pragma once
// The upgrades sold for crystals: for each kind and each level 0 to 5 its price and the value
// play uses at that level. Read once from the sheet "upgrades" of data/levels.xml.

#include "Core/Base/Result.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace data {
class GameData;
}

enum UpgradeKind : std::int32_t {
    kUpgradeTime = 0,
    kUpgradeLightning = 1,
    kUpgradeChainedLightning = 2,
    kUpgradeBomb = 3,
    kUpgradeChainedBomb = 4,
    kUpgradeSlotMachine = 5,
    kUpgradeLuck = 6,
    kUpgradeKindCount = 7,
};

// Levels 0 (what every player has) to 5 (complete).
constexpr std::int32_t kUpgradeLevels = 6;
constexpr std::int32_t kMaxUpgradeLevel = kUpgradeLevels - 1;

struct UpgradeEntry {
    explicit UpgradeEntry(UpgradeKind entryKind) : kind(entryKind) {}

    // The price of the player's next level of this kind; 0 once the kind is complete.
    std::uint32_t GetNextCost() const;

    std::int32_t kind;
    // Index = level; buying level n costs cost[n], cost[0] is never charged.
    std::array<std::uint32_t, kUpgradeLevels> cost{};
    // Only one of the three value arrays is used, by the kind's value type: floats for time
    // and luck, integers for lightning, bomb and slot machine, lists for the chained kinds.
    std::array<float, kUpgradeLevels> floatValue{};
    std::array<std::int32_t, kUpgradeLevels> intValue{};
    std::array<std::vector<std::int32_t>, kUpgradeLevels> listValue{};
    // Time entry only: extra moves on moves levels.
    std::array<std::int32_t, kUpgradeLevels> moves{};
};

class UpgradesTable {
public:
    UpgradesTable();

    // The entry of that kind; any number outside 0 to 6 gives the time entry.
    UpgradeEntry& GetEntry(std::int32_t kind);
    const UpgradeEntry& GetEntry(std::int32_t kind) const;

    std::vector<UpgradeEntry> mEntries;
};

// Cuts text at every ";" and reads each piece, an empty one too, as a decimal integer
// (no digits: 0): "" gives [0], "2;3" gives [2, 3], "2;3;" gives [2, 3, 0].
std::vector<std::int32_t> SplitIntList(std::string_view text);

// What an upgrade gives at the player's level of it: the level (0 to 5; 0 without a player) and
// the loaded table's values at that level (all 0 and empty without a table).
struct UpgradeValueAtLevel {
    std::int32_t level = 0;
    float floatValue = 0.0f;
    std::int32_t intValue = 0;
    std::vector<std::int32_t> listValue;
    std::int32_t moves = 0;
};
UpgradeValueAtLevel UpgradeValue(std::int32_t kind);

// The player can afford the next level of the kind and the kind is not complete.
bool CanBuyUpgrade(std::int32_t kind);

// Reads the sheet "upgrades" of data/levels.xml into table; the first fault is logged and fails
// the read.
BRResultEnum ReadUpgradesTable(data::GameData& document, UpgradesTable& table);
