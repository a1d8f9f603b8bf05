// libFuzzer entry over the language table: any input gives a table whose lookups all answer,
// with the missing text for what is not there.
#include "Core/Base/Encoding.h"
#include "Core/Base/Singletone.h"
#include "Core/Data/Lang.h"

#include <tinyxml2.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::SingletoneRegistry registry;
    auto* table = new lang::Lang(registry);
    table->LoadText(reinterpret_cast<const char*>(data), size, L"data/lang.xml");
    table->GetString(L"Window", L"Caption");
    if (table->mRoot != nullptr) {
        // Every entry of every section, found by its own section and id.
        for (const auto* section = table->mRoot->FirstChildElement(); section != nullptr;
             section = section->NextSiblingElement()) {
            const std::wstring sectionName = base::ToWide(section->Name(), base::ENCODING_UTF8);
            for (const auto* entry = section->FirstChildElement(); entry != nullptr; entry = entry->NextSiblingElement()) {
                if (const char* id = entry->Attribute("id")) table->GetString(sectionName, base::ToWide(id, base::ENCODING_UTF8));
            }
        }
    }
    table->mMissingText = L"missing";
    if (table->GetString(L"no such section \u00e9", L"x") != L"missing") std::abort();
    registry.DestroySingletons();
    return 0;
}
