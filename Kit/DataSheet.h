#pragma once
// A sheet of the game's data (data/levels.xml) opened for reading its records in order, and the
// one way its readers say what is wrong with it.

#include "Core/Base/Result.h"
#include "Core/Data/GameData.h"

#include <memory>
#include <string>

struct SheetRecords {
    std::unique_ptr<data::GameDataSheet> sheet;
    // The cursor over the sheet's records, at the first; it goes before the sheet.
    std::unique_ptr<data::GameDataRecord> record;
};

// Logs "data/levels.xml, sheet "<sheet>": <message>".
void LogSheetProblem(const wchar_t* sheet, const std::wstring& message);

// Opens the named sheet and its records. A missing sheet or records that cannot be read are
// logged and fail, and leave `out` empty.
BRResultEnum OpenSheetRecords(data::GameData& document, const wchar_t* sheet, SheetRecords& out);
