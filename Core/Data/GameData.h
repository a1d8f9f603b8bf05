#pragma once
// Game content edited as tables: a document holds named sheets, a sheet holds records, a
// record holds named values read through typed getters with a default and a found flag.

#include "Core/Base/Result.h"

#include <cstdint>
#include <string>

namespace data {

class GameDataSheet;
class GameDataRecord;

class GameData {
public:
    virtual ~GameData() = default;

    // Copies every sheet of source into this document, which must be empty (no element).
    virtual BRResultEnum CopyFrom(GameData& source) = 0;
    virtual std::uint32_t GetSheetCount() = 0;
    virtual BRResultEnum GetSheetName(std::uint32_t index, std::wstring& name) = 0;
    // A new sheet (the caller deletes it). Without a root the out pointer is left as it was;
    // an index past the end gives null. Both fail with 1.
    virtual BRResultEnum GetSheet(std::uint32_t index, GameDataSheet** sheet) = 0;
    // A new sheet: the first whose id equals id; null and 1 when none does. Without a root the
    // out pointer is left as it was.
    virtual BRResultEnum FindSheet(const std::wstring& id, GameDataSheet** sheet) = 0;
};

class GameDataSheet {
public:
    virtual ~GameDataSheet() = default;

    // Appends a copy of every record of source.
    virtual BRResultEnum CopyFrom(GameDataSheet& source) = 0;
    virtual std::wstring GetName() = 0;
    // A new cursor on the first record (the caller deletes it).
    virtual BRResultEnum GetRecords(GameDataRecord** records) = 0;
    // The id that FindSheet matches; the name for a sheet that has none.
    virtual std::wstring GetId() = 0;
};

// A cursor over the records of a sheet. Past the last record every getter gives its default.
class GameDataRecord {
public:
    virtual ~GameDataRecord() = default;

    // Appends a new record with the values of source to this cursor's sheet; the cursor stays.
    virtual BRResultEnum CopyFrom(GameDataRecord& source) = 0;
    // The cursor stands on a record.
    virtual bool IsValid() = 0;
    // Moves to the next record; false once past the last one.
    virtual bool Next() = 0;
    virtual bool HasValue(const std::wstring& name) = 0;
    virtual std::uint32_t GetValueCount() = 0;
    virtual BRResultEnum GetValueName(std::uint32_t index, std::wstring& name) = 0;

    // The value, or defaultValue when the record has none of that name; *found (when given)
    // tells which.
    virtual bool GetBool(const std::wstring& name, bool defaultValue, bool* found = nullptr) = 0;
    virtual std::int32_t GetInt(const std::wstring& name, std::int32_t defaultValue, bool* found = nullptr) = 0;
    virtual std::uint32_t GetInt(const std::wstring& name, std::uint32_t defaultValue, bool* found = nullptr) = 0;
    virtual float GetFloat(const std::wstring& name, float defaultValue, bool* found = nullptr) = 0;
    virtual std::wstring GetString(const std::wstring& name, const std::wstring& defaultValue,
                                   bool* found = nullptr) = 0;

    // Stores the value in target; 1 with target unchanged when there is none, so a caller can
    // pre-set defaults and read only what is present.
    virtual BRResultEnum ReadBool(const std::wstring& name, bool& target) = 0;
    virtual BRResultEnum ReadInt(const std::wstring& name, std::int32_t& target) = 0;
    virtual BRResultEnum ReadInt(const std::wstring& name, std::uint32_t& target) = 0;
    virtual BRResultEnum ReadFloat(const std::wstring& name, float& target) = 0;
    virtual BRResultEnum ReadString(const std::wstring& name, std::wstring& target) = 0;
};

}  // namespace data
