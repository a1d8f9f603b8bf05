#pragma once
// The language table: user-visible texts from "data/lang.xml", found by section and id.
//
//     <Lang><Window><Text id="Caption">Gleamvale</Text></Window></Lang>

#include "Core/Base/Singletone.h"

#include <tinyxml2.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lang {

class Lang : public base::Singletone<Lang> {
public:
    Lang() = default;
    // A table registered with the given singleton registry that serves as the instance until it
    // is destroyed (tests build their own).
    explicit Lang(base::SingletoneRegistry& registry);
    ~Lang() override;

    // The table Instance makes on first use: empty, registered with the process-wide registry.
    static Lang* Create();
    static Lang* CreateSingleton() { return Create(); }

    // Destroyed before the file manager that it reads through.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Replaces the table with the document at path, read through the file manager. A missing
    // file gives an empty table; a document that cannot be read, is not well-formed or has no
    // "Lang" root gives a table without root. Either way every lookup yields the missing text.
    void Load(const std::wstring& path);
    // Replaces the table with length bytes of XML text; sourceName names it in the log.
    void LoadText(const char* text, std::size_t length, const std::wstring& sourceName);
    void UnLoad();

    // The text of the first entry with this id in the first section of that name, with each
    // backslash-n turned into a line feed; the missing text when there is none.
    std::wstring GetString(const std::wstring& section, const std::wstring& id) const;

    tinyxml2::XMLDocument* mDocument = nullptr;
    tinyxml2::XMLElement* mRoot = nullptr;
    // Returned for every text that is not found; the game empties it once its caption is read.
    std::wstring mMissingText = L"???";

private:
    // Unloads, then starts a new empty document.
    void Reset();
    // Takes the parsed document's "Lang" element as the root.
    void FindRoot(const std::wstring& sourceName);
};

// Lang::GetString on the table, created when needed.
std::wstring GetText(const std::wstring& section, const std::wstring& id);

}  // namespace lang
