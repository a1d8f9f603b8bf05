#include "Kit/SlotRewards.h"

#include "Core/Base/Log.h"
#include "Core/Base/Result.h"
#include "Core/Data/GameData.h"

#include <memory>

namespace {

void LogSheet(const std::wstring& message) {
    BR_LOG_ERROR(L"data/levels.xml, sheet \"slotmachine\": %s\n") % message;
}

}  // namespace

std::int32_t SlotRewardValue(const SlotRewards& rewards, const std::wstring& name, std::int32_t n) {
    const auto entry = rewards.find(name);
    if (entry == rewards.end() || n < 1 || std::size_t(n) > entry->second.size()) return 0;
    return entry->second[std::size_t(n) - 1];
}

BRResultEnum ReadSlotRewards(data::GameData& document, SlotRewards& rewards) {
    data::GameDataSheet* found = nullptr;
    if (BRResultEnum result = document.FindSheet(L"slotmachine", &found); result != BR_OK || found == nullptr) {
        LogSheet(L"no such sheet");
        return result != BR_OK ? result : BR_FAIL;
    }
    std::unique_ptr<data::GameDataSheet> sheet(found);
    data::GameDataRecord* cursor = nullptr;
    if (BRResultEnum result = sheet->GetRecords(&cursor); result != BR_OK || cursor == nullptr) {
        LogSheet(L"its records cannot be read");
        return result != BR_OK ? result : BR_FAIL;
    }
    std::unique_ptr<data::GameDataRecord> record(cursor);
    for (std::uint32_t index = 1; record->IsValid(); record->Next(), ++index) {
        bool found = false;
        const std::wstring name = record->GetString(L"name", L"", &found);
        if (!found) {
            LogSheet(L"element " + std::to_wstring(index) + L" has no \"name\"");
            return BR_FAIL;
        }
        std::vector<std::int32_t>& values = rewards[name];
        values.resize(5);
        for (std::int32_t n = 1; n <= 5; ++n) {
            const std::wstring key = L"eq" + std::to_wstring(n);
            bool present = false;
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
