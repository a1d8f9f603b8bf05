/*
 * Opens a named sheet of the game data with a cursor on its records, and logs what stops it. The
 * caller gets sheet and cursor together, or an empty result.
 */
#include "Kit/DataSheet.h"

#include "Core/Base/Log.h"

void LogSheetProblem(const wchar_t* sheet, const std::wstring& message) {
    BR_LOG_ERROR(L"data/levels.xml, sheet \"%s\": %s\n") % std::wstring(sheet) % message;
}

BRResultEnum OpenSheetRecords(data::GameData& document, const wchar_t* sheet, SheetRecords& out) {
    out = SheetRecords();
    data::GameDataSheet* found = nullptr;
    if (BRResultEnum result = document.FindSheet(sheet, &found); result != BR_OK || found == nullptr) {
        LogSheetProblem(sheet, L"no such sheet");
        return result != BR_OK ? result : BR_FAIL;
    }
    // Owned from here, so a failed read below frees the sheet; `out` is filled only when both
    // steps succeed.
    std::unique_ptr<data::GameDataSheet> opened(found);
    data::GameDataRecord* cursor = nullptr;
    if (BRResultEnum result = opened->GetRecords(&cursor); result != BR_OK || cursor == nullptr) {
        LogSheetProblem(sheet, L"its records cannot be read");
        return result != BR_OK ? result : BR_FAIL;
    }
    out.sheet = std::move(opened);
    out.record.reset(cursor);
    return BR_OK;
}
