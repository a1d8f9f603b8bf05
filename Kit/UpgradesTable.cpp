/*
 * Loads the price and value of every upgrade level from a sheet and answers what the player has
 * and can buy next. ReadUpgradesTable walks the sheet's records, matches each name against kRows
 * and lets ReadRow fill the matching entry; Validate then refuses a table with missing rows or
 * values play cannot use. During play, UpgradeValue and CanBuyUpgrade combine that table, reached
 * through gLevelData, with the levels held by gPlayerProfile. Either global may be null, and each
 * query has an answer for that case.
 */
#include "Kit/UpgradesTable.h"

#include "Core/Base/NumberText.h"
#include "Core/Data/GameData.h"
#include "Kit/DataSheet.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Selects how ReadRow parses a row's text and which array of the entry receives it.
enum class RowType { kCost, kInt, kFloat, kList, kMoves };

struct RowName {
    const wchar_t* name;
    UpgradeKind kind;
    RowType type;
};

// Several rows feed one entry: each kind has a cost row and a value row, and time has a moves row
// as well. Names are compared exactly, so spelling and case must match the sheet.
constexpr RowName kRows[] = {
    {L"time_cost", kUpgradeTime, RowType::kCost},
    {L"time_val", kUpgradeTime, RowType::kFloat},
    {L"time_moves", kUpgradeTime, RowType::kMoves},
    {L"lightning_cost", kUpgradeLightning, RowType::kCost},
    {L"lightning_val", kUpgradeLightning, RowType::kInt},
    {L"chained_lightning_cost", kUpgradeChainedLightning, RowType::kCost},
    {L"chained_lightning_val", kUpgradeChainedLightning, RowType::kList},
    {L"bomb_cost", kUpgradeBomb, RowType::kCost},
    {L"bomb_val", kUpgradeBomb, RowType::kInt},
    {L"chained_bomb_cost", kUpgradeChainedBomb, RowType::kCost},
    {L"chained_bomb_val", kUpgradeChainedBomb, RowType::kList},
    {L"slot_machine_cost", kUpgradeSlotMachine, RowType::kCost},
    {L"slot_machine_val", kUpgradeSlotMachine, RowType::kInt},
    {L"luck_cost", kUpgradeLuck, RowType::kCost},
    {L"luck_val", kUpgradeLuck, RowType::kFloat},
};
// Seven kinds with two rows each, plus time_moves, make 15. Adding or dropping a row means
// changing this number too.
static_assert(std::size(kRows) == 15);

// The position is the level: "base" fills index 0 and "up5" fills index 5.
const wchar_t* const kLevelNames[kUpgradeLevels] = {L"base", L"up1", L"up2", L"up3", L"up4", L"up5"};

void LogSheet(const std::wstring& message) { LogSheetProblem(L"upgrades", message); }

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    // Replacing a wide character keeps it from being cut to its low byte, which could pass for a
    // digit: U+0131 would become 0x31, the character '1'.
    for (wchar_t c : text) narrow += c < 0x80 ? char(c) : '?';
    return narrow;
}

// Reads the six levels of one known row; a missing attribute fails the load.
BRResultEnum ReadRow(data::GameDataRecord& record, const RowName& row, UpgradeEntry& entry) {
    // Levels are stored as they are read, so a failure at "up3" leaves the values of "base" to
    // "up2" in the entry.
    for (std::int32_t level = 0; level < kUpgradeLevels; ++level) {
        bool found = false;
        const std::wstring text = record.GetString(kLevelNames[level], L"", &found);
        if (!found) {
            LogSheet(std::wstring(L"row \"") + row.name + L"\" has no \"" + kLevelNames[level] + L"\"");
            return BR_FAIL;
        }
        const std::string narrow = Narrow(text);
        switch (row.type) {
            case RowType::kCost: {
                const std::int32_t price = base::ParseInt(narrow);
                // Refused before the cast to unsigned, which would turn -1 into 4294967295.
                if (price < 0) {
                    LogSheet(std::wstring(L"row \"") + row.name + L"\" has the negative price " + text);
                    return BR_FAIL;
                }
                entry.cost[level] = std::uint32_t(price);
                break;
            }
            case RowType::kInt: entry.intValue[level] = base::ParseInt(narrow); break;
            case RowType::kFloat: entry.floatValue[level] = base::ParseFloat(narrow); break;
            case RowType::kMoves: entry.moves[level] = base::ParseInt(narrow); break;
            case RowType::kList: {
                std::vector<std::int32_t> pieces = SplitIntList(narrow);
                auto& list = entry.listValue[level];
                list.insert(list.end(), pieces.begin(), pieces.end());
                break;
            }
        }
    }
    return BR_OK;
}

// Values play cannot work with: a slot-machine bar of no chips, a chain of no strikes.
BRResultEnum Validate(const UpgradesTable& table, const bool (&seen)[std::size(kRows)]) {
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
        // Every row of kRows is required; the first gap in the order of kRows is the one logged.
        if (!seen[row]) {
            LogSheet(std::wstring(L"row \"") + kRows[row].name + L"\" is missing");
            return BR_FAIL;
        }
    }
    const UpgradeEntry& slot = table.GetEntry(kUpgradeSlotMachine);
    for (std::int32_t level = 0; level < kUpgradeLevels; ++level) {
        if (slot.intValue[level] < 1) {
            LogSheet(std::wstring(L"row \"slot_machine_val\" needs at least 1 chip at \"") + kLevelNames[level] + L"\"");
            return BR_FAIL;
        }
    }
    for (UpgradeKind kind : {kUpgradeChainedLightning, kUpgradeChainedBomb}) {
        const wchar_t* name = kind == kUpgradeChainedBomb ? L"chained_bomb_val" : L"chained_lightning_val";
        for (std::int32_t level = 0; level < kUpgradeLevels; ++level) {
            const auto& list = table.GetEntry(kind).listValue[level];
            // An attribute that is present but empty arrives from SplitIntList as [0], so the
            // strike test refuses it.
            bool good = !list.empty();
            for (std::int32_t strike : list) good = good && strike >= 1;
            if (!good) {
                LogSheet(std::wstring(L"row \"") + name + L"\" needs strikes of at least 1 cell at \"" + kLevelNames[level] + L"\"");
                return BR_FAIL;
            }
        }
    }
    return BR_OK;
}

}  // namespace

std::uint32_t UpgradeEntry::GetNextCost() const {
    const std::int32_t level = gPlayerProfile != nullptr ? gPlayerProfile->GetUpgradeLevel(kind) : 0;
    // Tested before indexing: at level 5, level + 1 would be 6, one past the end of cost.
    if (level >= kMaxUpgradeLevel) return 0;
    // A player at level 2 pays cost[3]. A negative level counts as level 0 and pays cost[1].
    return cost[level < 0 ? 1 : level + 1];
}

UpgradesTable::UpgradesTable() {
    // Entries are added in the order of their kinds, which is what lets GetEntry use the kind as
    // an index.
    for (std::int32_t kind = 0; kind < kUpgradeKindCount; ++kind) mEntries.emplace_back(UpgradeKind(kind));
}

UpgradeEntry& UpgradesTable::GetEntry(std::int32_t kind) {
    // Unsigned, so that a negative kind is out of range as well.
    return mEntries[std::uint32_t(kind) < std::uint32_t(kUpgradeKindCount) ? kind : kUpgradeTime];
}

const UpgradeEntry& UpgradesTable::GetEntry(std::int32_t kind) const {
    // The cast only shares the range rule of the other overload; nothing is written through it.
    return const_cast<UpgradesTable*>(this)->GetEntry(kind);
}

std::vector<std::int32_t> SplitIntList(std::string_view text) {
    std::vector<std::int32_t> list;
    while (true) {
        const std::size_t cut = text.find(';');
        // The piece is stored before the test for the end, so the text after the last separator
        // counts too and the list has at least one element. When no separator is left, cut is npos
        // and substr takes the whole rest.
        list.push_back(base::ParseInt(text.substr(0, cut)));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return list;
}

UpgradeValueAtLevel UpgradeValue(std::int32_t kind) {
    UpgradeValueAtLevel value;
    // Clamped because the level indexes the arrays below.
    if (gPlayerProfile != nullptr) value.level = std::clamp(gPlayerProfile->GetUpgradeLevel(kind), 0, kMaxUpgradeLevel);
    if (gLevelData == nullptr) return value;
    const UpgradeEntry& entry = gLevelData->mUpgrades.GetEntry(kind);
    const auto level = static_cast<std::size_t>(value.level);
    value.floatValue = entry.floatValue[level];
    value.intValue = entry.intValue[level];
    value.listValue = entry.listValue[level];
    value.moves = entry.moves[level];
    return value;
}

bool CanBuyUpgrade(std::int32_t kind) {
    if (gLevelData == nullptr || gPlayerProfile == nullptr) return false;
    // Must come before the price test: GetNextCost gives 0 for a complete kind, which any number
    // of crystals would cover.
    if (gPlayerProfile->GetUpgradeLevel(kind) >= kMaxUpgradeLevel) return false;
    return gLevelData->mUpgrades.GetEntry(kind).GetNextCost() <= gPlayerProfile->mCrystals;
}

BRResultEnum ReadUpgradesTable(data::GameData& document, UpgradesTable& table) {
    SheetRecords sheet;
    if (BRResultEnum result = OpenSheetRecords(document, L"upgrades", sheet); result != BR_OK) return result;
    data::GameDataRecord* record = sheet.record.get();
    bool seen[std::size(kRows)] = {};
    // The index serves only the log message and counts elements from 1.
    for (std::uint32_t index = 1; record->IsValid(); record->Next(), ++index) {
        bool found = false;
        const std::wstring name = record->GetString(L"name", L"", &found);
        if (!found) {
            LogSheet(L"element " + std::to_wstring(index) + L" has no \"name\"");
            return BR_FAIL;
        }
        // A name that matches no row is passed over without an error.
        for (std::size_t row = 0; row < std::size(kRows); ++row) {
            if (name != kRows[row].name) continue;
            if (BRResultEnum result = ReadRow(*record, kRows[row], table.GetEntry(kRows[row].kind)); result != BR_OK)
                return result;
            // Set only after all six levels were read, so Validate can take a seen row as
            // complete.
            seen[row] = true;
        }
    }
    return Validate(table, seen);
}
