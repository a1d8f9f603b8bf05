#pragma once
// Data-sheet documents in XML: root "Data", sheets "DataSheet" found by "id", records
// "Element", values as attributes. Sheets and records point into their document, which must
// outlive them.

#include "Core/Base/Stream.h"
#include "Core/Data/GameData.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace data {

class GameDataXml : public GameData {
public:
    GameDataXml();
    ~GameDataXml() override = default;

    BRResultEnum CopyFrom(GameData& source) override;
    std::uint32_t GetSheetCount() override;
    BRResultEnum GetSheetName(std::uint32_t index, std::wstring& name) override;
    BRResultEnum GetSheet(std::uint32_t index, GameDataSheet** sheet) override;
    BRResultEnum FindSheet(const std::wstring& id, GameDataSheet** sheet) override;

    // Reads the file at path through the file manager and parses it; 1 for a path the file
    // manager does not know.
    BRResultEnum Load(const std::wstring& path);
    // Reads the whole stream and parses it; sourceName names it in the log when it cannot be
    // read whole or is not well-formed (the document is then empty).
    BRResultEnum Parse(base::Stream& stream, const std::wstring& sourceName = L"XML stream");
    // The same over length bytes of XML text.
    BRResultEnum ParseText(const char* text, std::size_t length, const std::wstring& sourceName);

    tinyxml2::XMLDocument mDocument;

private:
    tinyxml2::XMLElement* GetRoot() { return mDocument.FirstChildElement("Data"); }
    // A well-formed document without "Data" has no sheets: logged, as it is surely the wrong file.
    BRResultEnum CheckRoot(BRResultEnum parsed, const std::wstring& sourceName);
    tinyxml2::XMLElement* GetSheetElement(std::uint32_t index);
};

class GameDataSheetXml : public GameDataSheet {
public:
    explicit GameDataSheetXml(tinyxml2::XMLElement* element);

    BRResultEnum CopyFrom(GameDataSheet& source) override;
    std::wstring GetName() override { return mName; }
    BRResultEnum GetRecords(GameDataRecord** records) override;
    std::wstring GetId() override;

    tinyxml2::XMLElement* mElement;
    std::wstring mName;
};

class GameDataRecordXml : public GameDataRecord {
public:
    GameDataRecordXml(tinyxml2::XMLElement* sheet, tinyxml2::XMLElement* record);

    BRResultEnum CopyFrom(GameDataRecord& source) override;
    bool IsValid() override { return mRecord != nullptr; }
    bool Next() override;
    bool HasValue(const std::wstring& name) override;
    std::uint32_t GetValueCount() override;
    BRResultEnum GetValueName(std::uint32_t index, std::wstring& name) override;

    bool GetBool(const std::wstring& name, bool defaultValue, bool* found = nullptr) override;
    std::int32_t GetInt(const std::wstring& name, std::int32_t defaultValue, bool* found = nullptr) override;
    std::uint32_t GetInt(const std::wstring& name, std::uint32_t defaultValue, bool* found = nullptr) override;
    float GetFloat(const std::wstring& name, float defaultValue, bool* found = nullptr) override;
    std::wstring GetString(const std::wstring& name, const std::wstring& defaultValue,
                           bool* found = nullptr) override;

    BRResultEnum ReadBool(const std::wstring& name, bool& target) override;
    BRResultEnum ReadInt(const std::wstring& name, std::int32_t& target) override;
    BRResultEnum ReadInt(const std::wstring& name, std::uint32_t& target) override;
    BRResultEnum ReadFloat(const std::wstring& name, float& target) override;
    BRResultEnum ReadString(const std::wstring& name, std::wstring& target) override;

    tinyxml2::XMLElement* mSheet;
    // Null once the cursor is past the last record.
    tinyxml2::XMLElement* mRecord;

private:
    // The text of the named value, or null past the end or without one.
    const char* FindValue(const std::wstring& name) const;

    // Lookups by name go through an index of the current record's values, made by one walk of
    // its attributes on the first lookup, so that reading every value of a record is linear in
    // their number (tinyxml2 walks the whole list for each name).
    mutable const tinyxml2::XMLElement* mIndexed = nullptr;
    mutable std::unordered_map<std::string_view, const char*> mIndex;
    // The attribute GetValueName gave last, so that a walk by index is linear too.
    const tinyxml2::XMLElement* mNamed = nullptr;
    const tinyxml2::XMLAttribute* mNamedAttribute = nullptr;
    std::uint32_t mNamedIndex = 0;

    template <class T, class Convert>
    T Get(const std::wstring& name, T defaultValue, bool* found, Convert convert) const;
    template <class T, class Convert>
    BRResultEnum Read(const std::wstring& name, T& target, Convert convert) const;
};

// Loads "data/" + name + ".xml". A missing file gives 1 and null; any other failure gives its
// result and hands out no document. On success the caller owns the document.
BRResultEnum LoadGameData(const std::wstring& name, GameData** document);

}  // namespace data
