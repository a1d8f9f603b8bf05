/*
 * Reads the reward sheet into rows of five values and looks single rewards up in them. The reader
 * stops at the first bad record and leaves the rows read so far in the map, so the table is
 * complete only after BR_OK.
 */
#include "Kit/SlotRewards.h"

#include "Core/Base/Result.h"
#include "Core/Data/GameData.h"
#include "Kit/DataSheet.h"


namespace {

void LogSheet(const std::wstring& message) { LogSheetProblem(L"slotmachine", message); }

}  // namespace

std::int32_t SlotRewardValue(const SlotRewards& rewards, const std::wstring& name, std::int32_t n) {
    const auto entry = rewards.find(name);
    // Zero needs the test n < 1: it would pass the size test and then index before the first
    // value.
    if (entry == rewards.end() || n < 1 || std::size_t(n) > entry->second.size()) return 0;
    return entry->second[std::size_t(n) - 1];
}

BRResultEnum ReadSlotRewards(data::GameData& document, SlotRewards& rewards) {
    SheetRecords sheet;
    if (BRResultEnum result = OpenSheetRecords(document, L"slotmachine", sheet); result != BR_OK) return result;
    data::GameDataRecord* record = sheet.record.get();
    for (std::uint32_t index = 1; record->IsValid(); record->Next(), ++index) {
        bool found = false;
        const std::wstring name = record->GetString(L"name", L"", &found);
        if (!found) {
            LogSheet(L"element " + std::to_wstring(index) + L" has no \"name\"");
            return BR_FAIL;
        }
        // A repeated name reuses its row, so the later record's values replace the earlier ones.
        std::vector<std::int32_t>& values = rewards[name];
        values.resize(5);
        for (std::int32_t n = 1; n <= 5; ++n) {
            const std::wstring key = L"eq" + std::to_wstring(n);
            bool present = false;
            // The flag tells a missing key, which fails the read, from a stored 0, which is a
            // valid reward.
            values[n - 1] = record->GetInt(key, std::int32_t(0), &present);
            if (!present) {
                LogSheet(L"reward \"" + name + L"\" has no \"" + key + L"\"");
                return BR_FAIL;
            }
            // Crystals are counted unsigned and no reward takes anything away.
            if (values[n - 1] < 0) {
                LogSheet(L"reward \"" + name + L"\" has the negative value " + std::to_wstring(values[n - 1]) +
                         L" at \"" + key + L"\"");
                return BR_FAIL;
            }
        }
    }
    return BR_OK;
}
