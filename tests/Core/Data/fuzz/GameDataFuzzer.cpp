// libFuzzer entry over the game-data reader: every sheet, record and value of the document is
// read, by index and by name, and a copy of the document holds the same sheets and values.
#include "Core/Data/GameDataXml.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Reads every value of every record; returns how many were read.
std::size_t ReadAll(data::GameData& document) {
    std::size_t values = 0;
    const std::uint32_t sheets = document.GetSheetCount();
    for (std::uint32_t index = 0; index < sheets; ++index) {
        data::GameDataSheet* sheet = nullptr;
        if (document.GetSheet(index, &sheet) != BR_OK) std::abort();
        std::unique_ptr<data::GameDataSheet> ownedSheet(sheet);
        data::GameDataSheet* found = nullptr;
        document.FindSheet(sheet->GetId(), &found);
        std::unique_ptr<data::GameDataSheet> ownedFound(found);
        data::GameDataRecord* records = nullptr;
        if (sheet->GetRecords(&records) != BR_OK) std::abort();
        std::unique_ptr<data::GameDataRecord> ownedRecords(records);
        for (; records->IsValid(); records->Next()) {
            const std::uint32_t count = records->GetValueCount();
            for (std::uint32_t at = 0; at < count; ++at) {
                std::wstring name;
                if (records->GetValueName(at, name) != BR_OK) std::abort();
                bool present = false;
                records->GetString(name, L"", &present);
                records->GetFloat(name, 0.0f);
                records->GetInt(name, 0);
                records->GetBool(name, false);
                ++values;
            }
            std::wstring beyond;
            if (records->GetValueName(count, beyond) != BR_FAIL) std::abort();
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    data::GameDataXml document;
    if (document.ParseText(reinterpret_cast<const char*>(data), size, L"data/fuzz.xml") != BR_OK) return 0;
    const std::size_t values = ReadAll(document);
    data::GameDataXml copy;
    if (copy.CopyFrom(document) != BR_OK) std::abort();
    if (copy.GetSheetCount() != document.GetSheetCount()) std::abort();
    // A name that is not valid UTF-8 may come back changed, and a changed name may then meet
    // another; the copy never holds more values than the source.
    if (ReadAll(copy) > values) std::abort();
    return 0;
}
