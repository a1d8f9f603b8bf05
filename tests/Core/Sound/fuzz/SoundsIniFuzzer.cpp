// libFuzzer entry over "data/sounds.ini": every name the table keeps is a clean one.
#include "Core/Sound/SoundTable.h"
#include "tests/FuzzScratch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gvtest::PutFuzzFile("data/sounds.ini", data, size);
    SoundTable table;
    table.Load();
    for (const auto& [name, file] : table.mFiles) {
        if (!name.empty() && name[0] == L'#') std::abort();
        for (const std::wstring* text : {&name, &file}) {
            if (text->find_first_of(L" \r\n") != std::wstring::npos) std::abort();
        }
    }
    return 0;
}
