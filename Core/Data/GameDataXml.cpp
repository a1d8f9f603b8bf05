/*
 * Implements game data documents, sheets and record cursors on top of a tinyxml2 tree. Loading
 * fills mDocument, sheets wrap the child elements of the root, and a cursor steps through the
 * records of a sheet and converts their attribute texts on request. Sheets and cursors hold bare
 * pointers into the tree, so the document must outlive them. Copying runs from document to sheet
 * to record and reads the source only through the abstract interfaces, so the source need not be
 * XML.
 */
#include "Core/Data/GameDataXml.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/NumberText.h"
#include "Core/Data/DataValue.h"
#include "Core/Data/XmlRead.h"
#include "Core/File/FileManager.h"

#include <memory>

namespace data {

namespace {

constexpr const char* kRootName = "Data";
// FindSheet and the copy use this name, while GetSheetCount, GetSheetName and GetSheet take every
// child element of the root, whatever it is called.
constexpr const char* kSheetName = "DataSheet";
constexpr const char* kRecordName = "Element";
constexpr const char* kIdName = "id";

// Sheet names, ids and listed value names are UTF-8; value texts and the names given to the
// getters go through the system's narrow code page, which is UTF-8 here, so both are lossless.
std::wstring FromUtf8(const char* text) { return base::ToWide(text, base::ENCODING_UTF8); }
std::string ToUtf8(const std::wstring& text) { return base::FromWide(text, base::ENCODING_UTF8); }
std::wstring FromAnsi(const char* text) { return base::ToWide(text, base::ENCODING_ANSI); }
std::string ToAnsi(const std::wstring& text) { return base::FromWide(text, base::ENCODING_ANSI); }

// To double first, then rounded once more to float: a direct float reading of a text that lies
// just past a float halfway point differs in the last bit.
float ToFloat(const char* text) { return static_cast<float>(base::ParseDouble(text)); }

bool ToBool(const char* text) {
    bool value = false;
    return StringToBool(text, value);
}

std::int32_t ToInt(const char* text) {
    std::int32_t value = 0;
    return StringToInt(text, value);
}

// Goes through the signed reading: "-1" gives 4294967295, and "3000000000" saturates to
// 2147483647.
std::uint32_t ToUnsigned(const char* text) { return static_cast<std::uint32_t>(ToInt(text)); }

}  // namespace

// The flag turns on tinyxml2's entity processing, so escaped characters in the file are read as
// the plain ones.
GameDataXml::GameDataXml() : mDocument(true) {}

BRResultEnum GameDataXml::ParseText(const char* text, std::size_t length, const std::wstring& sourceName) {
    return CheckRoot(ParseXml(mDocument, text, length, sourceName), sourceName);
}

BRResultEnum GameDataXml::Load(const std::wstring& path) {
    bool found = false;
    // found tells a missing file from one that is there but does not load; only the missing one is
    // logged here.
    const BRResultEnum result = LoadXml(mDocument, path, &found);
    if (!found) BR_LOG_ERROR(L"cannot find %s\n") % path;
    return CheckRoot(result, path);
}

// A missing root is logged but does not change the result. Such a document counts 0 sheets, and
// GetSheet and FindSheet fail on it.
BRResultEnum GameDataXml::CheckRoot(BRResultEnum parsed, const std::wstring& sourceName) {
    if (parsed == BR_OK && GetRoot() == nullptr) BR_LOG_ERROR(L"no \"Data\" element in %s\n") % sourceName;
    return parsed;
}

// The name "items" loads data/items.xml. On BR_OK the caller owns the document and must delete it;
// on failure the out pointer is null, because it is cleared first and set only after a successful
// load.
BRResultEnum LoadGameData(const std::wstring& name, GameData** document) {
    *document = nullptr;
    const std::wstring path = L"data/" + name + L".xml";
    if (!file::FileManager::Instance().FileExists(path)) {
        BR_LOG_ERROR(L"cannot find %s\n") % path;
        return BR_FAIL;
    }
    auto* loaded = new GameDataXml;
    const BRResultEnum result = loaded->Load(path);
    if (result != BR_OK) {
        delete loaded;
        return result;
    }
    *document = loaded;
    return BR_OK;
}

BRResultEnum GameDataXml::Parse(base::Stream& stream, const std::wstring& sourceName) {
    return CheckRoot(ParseXml(mDocument, stream, sourceName), sourceName);
}

BRResultEnum GameDataXml::CopyFrom(GameData& source) {
    // A document holds one root, so even an empty root already there refuses the copy. A copy that
    // fails midway keeps what it has added, so a second try on the same document fails here.
    if (mDocument.FirstChildElement() != nullptr) return BR_FAIL;
    tinyxml2::XMLElement* root = mDocument.NewElement(kRootName);
    mDocument.InsertEndChild(root);
    const std::uint32_t count = source.GetSheetCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        GameDataSheet* from = nullptr;
        const BRResultEnum got = source.GetSheet(index, &from);
        // Takes ownership before the result is tested, so a sheet handed out along with a failure
        // is freed too.
        std::unique_ptr<GameDataSheet> owned(from);
        if (got != BR_OK) return got;
        // The copy is called DataSheet whatever the source element was called, because FindSheet
        // looks at no other name. A source element Items without an id gets the id Items from
        // GetId and can then be found by it.
        tinyxml2::XMLElement* element = mDocument.NewElement(kSheetName);
        // The id, not the element name, so that the copy is found by the same id.
        element->SetAttribute(kIdName, ToUtf8(from->GetId()).c_str());
        root->InsertEndChild(element);
        // A temporary wrapper is enough: it only points at the element, which belongs to the
        // document.
        GameDataSheetXml to(element);
        const BRResultEnum copied = to.CopyFrom(*from);
        if (copied != BR_OK) return copied;
    }
    return BR_OK;
}

// Walks the siblings from the first, so the cost grows with the index; past the end it gives null.
// The root is not tested here, so callers must do that first.
tinyxml2::XMLElement* GameDataXml::GetSheetElement(std::uint32_t index) {
    tinyxml2::XMLElement* element = GetRoot()->FirstChildElement();
    for (std::uint32_t at = 0; element != nullptr && at < index; ++at) element = element->NextSiblingElement();
    return element;
}

std::uint32_t GameDataXml::GetSheetCount() {
    tinyxml2::XMLElement* root = GetRoot();
    if (root == nullptr) return 0;
    std::uint32_t count = 0;
    for (auto* element = root->FirstChildElement(); element != nullptr; element = element->NextSiblingElement()) ++count;
    return count;
}

BRResultEnum GameDataXml::GetSheetName(std::uint32_t index, std::wstring& name) {
    if (GetRoot() == nullptr) return BR_FAIL;
    tinyxml2::XMLElement* element = GetSheetElement(index);
    if (element == nullptr) return BR_FAIL;
    name = FromUtf8(element->Name());
    return BR_OK;
}

BRResultEnum GameDataXml::GetSheet(std::uint32_t index, GameDataSheet** sheet) {
    if (GetRoot() == nullptr) return BR_FAIL;
    tinyxml2::XMLElement* element = GetSheetElement(index);
    *sheet = element ? new GameDataSheetXml(element) : nullptr;
    return element ? BR_OK : BR_FAIL;
}

BRResultEnum GameDataXml::FindSheet(const std::wstring& id, GameDataSheet** sheet) {
    tinyxml2::XMLElement* root = GetRoot();
    if (root == nullptr) return BR_FAIL;
    for (auto* element = root->FirstChildElement(kSheetName); element != nullptr;
         element = element->NextSiblingElement(kSheetName)) {
        const char* elementId = element->Attribute(kIdName);
        // An element without an id attribute is passed over, although GetId on its sheet would
        // answer with the element name.
        if (elementId != nullptr && FromUtf8(elementId) == id) {
            *sheet = new GameDataSheetXml(element);
            return BR_OK;
        }
    }
    *sheet = nullptr;
    return BR_FAIL;
}

GameDataSheetXml::GameDataSheetXml(tinyxml2::XMLElement* element)
    : mElement(element), mName(FromUtf8(element->Name())) {}

BRResultEnum GameDataSheetXml::CopyFrom(GameDataSheet& source) {
    GameDataRecord* from = nullptr;
    const BRResultEnum got = source.GetRecords(&from);
    std::unique_ptr<GameDataRecord> owned(from);
    if (got != BR_OK) return got;
    // The target cursor stands on no record, since its CopyFrom needs only the sheet element to
    // append to.
    GameDataRecordXml to(mElement, nullptr);
    for (; from->IsValid(); from->Next()) {
        const BRResultEnum copied = to.CopyFrom(*from);
        if (copied != BR_OK) return copied;
    }
    return BR_OK;
}

// A sheet without records still gives BR_OK and a cursor, so callers test IsValid and not the
// pointer.
BRResultEnum GameDataSheetXml::GetRecords(GameDataRecord** records) {
    *records = new GameDataRecordXml(mElement, mElement->FirstChildElement(kRecordName));
    return BR_OK;
}

std::wstring GameDataSheetXml::GetId() {
    const char* id = mElement->Attribute(kIdName);
    return id ? FromUtf8(id) : mName;
}

GameDataRecordXml::GameDataRecordXml(tinyxml2::XMLElement* sheet, tinyxml2::XMLElement* record)
    : mSheet(sheet), mRecord(record) {}

// The new element is linked in before its values are read, so a failure midway leaves a partly
// filled record in the sheet.
BRResultEnum GameDataRecordXml::CopyFrom(GameDataRecord& source) {
    tinyxml2::XMLElement* element = mSheet->GetDocument()->NewElement(kRecordName);
    mSheet->InsertEndChild(element);
    const std::uint32_t count = source.GetValueCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        std::wstring name;
        const BRResultEnum got = source.GetValueName(index, name);
        if (got != BR_OK) return got;
        bool found = false;
        // Values travel as text, so "1.50" arrives as "1.50" and is not reshaped by a trip through
        // float.
        const std::wstring value = source.GetString(name, L"", &found);
        if (found) element->SetAttribute(ToUtf8(name).c_str(), ToUtf8(value).c_str());
    }
    return BR_OK;
}

// Children with other names are skipped. Past the end mRecord stays null and further calls return
// false; starting over takes a new cursor from GetRecords.
bool GameDataRecordXml::Next() {
    if (mRecord == nullptr) return false;
    mRecord = mRecord->NextSiblingElement(kRecordName);
    return mRecord != nullptr;
}

bool GameDataRecordXml::HasValue(const std::wstring& name) { return FindValue(name) != nullptr; }

std::uint32_t GameDataRecordXml::GetValueCount() {
    if (mRecord == nullptr) return 0;
    std::uint32_t count = 0;
    for (auto* attribute = mRecord->FirstAttribute(); attribute != nullptr; attribute = attribute->Next()) ++count;
    return count;
}

BRResultEnum GameDataRecordXml::GetValueName(std::uint32_t index, std::wstring& name) {
    if (mRecord == nullptr) return BR_FAIL;
    // From the last one given when the walk goes forward on the same record, else from the first.
    if (mNamed != mRecord || mNamedAttribute == nullptr || index < mNamedIndex) {
        mNamed = mRecord;
        mNamedAttribute = mRecord->FirstAttribute();
        mNamedIndex = 0;
    }
    // tinyxml2 links attributes in one direction only, so the kept position saves walking from the
    // start each time: after index 3, index 4 takes one step, while index 2 begins again. Running
    // off the end leaves mNamedAttribute null, which makes the next call start from the first.
    for (; mNamedAttribute != nullptr && mNamedIndex < index; ++mNamedIndex) mNamedAttribute = mNamedAttribute->Next();
    if (mNamedAttribute == nullptr) return BR_FAIL;
    name = FromUtf8(mNamedAttribute->Name());
    return BR_OK;
}

// The first lookup on a record indexes all its attributes, and later ones reuse the index until
// the cursor moves. An attribute changed in between is therefore not noticed. The returned text
// belongs to the tree and must not be freed.
const char* GameDataRecordXml::FindValue(const std::wstring& name) const {
    if (mRecord == nullptr) return nullptr;
    if (mIndexed != mRecord) {
        mIndex.clear();
        for (const auto* attribute = mRecord->FirstAttribute(); attribute != nullptr; attribute = attribute->Next())
            mIndex.emplace(attribute->Name(), attribute->Value());  // the first of a name, as tinyxml2 finds it
        mIndexed = mRecord;
    }
    const auto found = mIndex.find(ToAnsi(name));
    return found != mIndex.end() ? found->second : nullptr;
}

// found reports that the attribute exists, not that its text made sense: "abc" read as an integer
// gives 0 with found true. The default stands in only for a missing attribute.
template <class T, class Convert>
T GameDataRecordXml::Get(const std::wstring& name, T defaultValue, bool* found, Convert convert) const {
    const char* text = FindValue(name);
    if (found != nullptr) *found = text != nullptr;
    return text ? convert(text) : defaultValue;
}

// Uses the same lookup and converters as Get, so both agree on every text. A present but
// unreadable number still overwrites target.
template <class T, class Convert>
BRResultEnum GameDataRecordXml::Read(const std::wstring& name, T& target, Convert convert) const {
    const char* text = FindValue(name);
    if (text == nullptr) return BR_FAIL;
    target = convert(text);
    return BR_OK;
}

bool GameDataRecordXml::GetBool(const std::wstring& name, bool defaultValue, bool* found) {
    return Get(name, defaultValue, found, ToBool);
}

std::int32_t GameDataRecordXml::GetInt(const std::wstring& name, std::int32_t defaultValue, bool* found) {
    return Get(name, defaultValue, found, ToInt);
}

// The type of defaultValue picks the overload: 0 selects the signed reading, 0u this one.
std::uint32_t GameDataRecordXml::GetInt(const std::wstring& name, std::uint32_t defaultValue, bool* found) {
    return Get(name, defaultValue, found, ToUnsigned);
}

float GameDataRecordXml::GetFloat(const std::wstring& name, float defaultValue, bool* found) {
    return Get(name, defaultValue, found, ToFloat);
}

std::wstring GameDataRecordXml::GetString(const std::wstring& name, const std::wstring& defaultValue, bool* found) {
    return Get(name, defaultValue, found, FromAnsi);
}

BRResultEnum GameDataRecordXml::ReadBool(const std::wstring& name, bool& target) { return Read(name, target, ToBool); }

BRResultEnum GameDataRecordXml::ReadInt(const std::wstring& name, std::int32_t& target) {
    return Read(name, target, ToInt);
}

BRResultEnum GameDataRecordXml::ReadInt(const std::wstring& name, std::uint32_t& target) {
    return Read(name, target, ToUnsigned);
}

BRResultEnum GameDataRecordXml::ReadFloat(const std::wstring& name, float& target) {
    return Read(name, target, ToFloat);
}

// A present but empty attribute counts as a value: target becomes empty and the result is BR_OK.
BRResultEnum GameDataRecordXml::ReadString(const std::wstring& name, std::wstring& target) {
    return Read(name, target, FromAnsi);
}

}  // namespace data
