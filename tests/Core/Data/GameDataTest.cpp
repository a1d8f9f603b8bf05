// Data-sheet documents: sheets by index and id, record cursors, typed getters, copies.
#include "Core/Base/MemoryStream.h"
#include "Core/Data/DataValue.h"
#include "Core/Data/GameDataXml.h"
#include "Platform/Win32/Process.h"
#include "tests/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using data::GameDataRecord;
using data::GameDataSheet;
using data::GameDataXml;

// The root has five children: two sheets sharing an id, one without an id, an element of another
// name that does have an id, and a sheet without records. The Note between the two records is
// there to be skipped.
const char kLevels[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Data>
  <DataSheet id="levels">
    <Element number="1" moves="25" time="12.5" bonus="true" title="Première étoile" név="ünnep"/>
    <Note number="100"/>
    <Element number="2"/>
  </DataSheet>
  <DataSheet id="levels"><Element number="99"/></DataSheet>
  <DataSheet><Element number="7"/></DataSheet>
  <Other id="upgrades"/>
  <DataSheet id="empty"/>
</Data>)";

// The expectation does not stop the test, so a document comes back even after a failed parse.
// Documents with a foreign root pass through here too, because they count as parsed.
std::unique_ptr<GameDataXml> Parse(const std::string& text) {
    auto document = std::make_unique<GameDataXml>();
    EXPECT_EQ(document->ParseText(text.data(), text.size(), L"data/test.xml"), BR_OK);
    return document;
}

// The result code is dropped and a null pointer stands for not found. The pointer must start as
// null, because a document without a root leaves it unwritten. A found sheet belongs to the
// caller.
std::unique_ptr<GameDataSheet> Find(GameDataXml& document, const std::wstring& id) {
    GameDataSheet* sheet = nullptr;
    document.FindSheet(id, &sheet);
    return std::unique_ptr<GameDataSheet>(sheet);
}

// The cursor belongs to the caller and starts on the first record. Several tests pass a temporary
// sheet and go on using the cursor after that sheet is deleted, so a cursor must not depend on its
// sheet object, though the document stays alive throughout.
std::unique_ptr<GameDataRecord> Records(GameDataSheet& sheet) {
    GameDataRecord* records = nullptr;
    EXPECT_EQ(sheet.GetRecords(&records), BR_OK);
    return std::unique_ptr<GameDataRecord>(records);
}

TEST(GameData, SheetsByIndexAreEveryChildOfTheRoot) {
    auto document = Parse(kLevels);
    EXPECT_EQ(document->GetSheetCount(), 5u);
    const std::pair<std::uint32_t, const wchar_t*> names[] = {
        {0, L"DataSheet"}, {2, L"DataSheet"}, {3, L"Other"}, {4, L"DataSheet"}};
    for (const auto& [index, name] : names) {
        std::wstring got;
        EXPECT_EQ(document->GetSheetName(index, got), BR_OK) << index;
        EXPECT_EQ(got, name) << index;
    }
    // On a bad index the name keeps its old content, unlike the sheet pointer below, which is set
    // to null.
    std::wstring untouched = L"x";
    EXPECT_EQ(document->GetSheetName(5, untouched), BR_FAIL);
    EXPECT_EQ(untouched, L"x");

    GameDataSheet* sheet = nullptr;
    ASSERT_EQ(document->GetSheet(3, &sheet), BR_OK);
    EXPECT_EQ(sheet->GetName(), L"Other");
    delete sheet;
    // Any non-null value will do here: it is never dereferenced and only shows that the failing
    // call overwrites the pointer with null.
    sheet = reinterpret_cast<GameDataSheet*>(&untouched);
    EXPECT_EQ(document->GetSheet(5, &sheet), BR_FAIL);
    EXPECT_EQ(sheet, nullptr);
}

TEST(GameData, FindSheetTakesTheFirstDataSheetWithTheId) {
    auto document = Parse(kLevels);
    auto levels = Find(*document, L"levels");
    ASSERT_TRUE(levels);
    // The second sheet with this id would give 99, so 1 proves that document order decides.
    EXPECT_EQ(Records(*levels)->GetInt(L"number", 0), 1) << "the first of two sheets with one id";
    EXPECT_EQ(levels->GetName(), L"DataSheet");
    EXPECT_EQ(levels->GetId(), L"levels");

    // Only "DataSheet" elements count, and one without "id" matches no id.
    for (const wchar_t* id : {L"upgrades", L"", L"Levels", L"DataSheet"}) {
        // The ids tried are that of a non-sheet element, an empty one that must not match a
        // missing attribute, one differing in case, and an element name. The pointer starts
        // non-null to show that it is cleared.
        GameDataSheet* sheet = reinterpret_cast<GameDataSheet*>(1);
        EXPECT_EQ(document->FindSheet(id, &sheet), BR_FAIL) << win32::WideToUtf8(id);
        EXPECT_EQ(sheet, nullptr);
    }

    // A sheet without records is still found and still hands out a cursor with BR_OK; the cursor
    // is merely invalid from the start. Callers must therefore check IsValid and not rely on the
    // result code.
    auto empty = Find(*document, L"empty");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(Records(*empty)->IsValid()) << "a sheet without records";
}

// A well-formed file with another root is surely the wrong file: it has no sheets and says so.
TEST(GameData, ADocumentWithoutRootHasNoSheets) {
    // The second text has a root that differs from the expected name only in case, behind a
    // comment. Both texts are well-formed, so parsing returns BR_OK and the log line is the sign
    // of trouble.
    for (const char* text : {"<Other><DataSheet id=\"levels\"/></Other>", "<!-- nothing --><data/>"}) {
        CapturedLog log;
        auto document = Parse(text);
        EXPECT_EQ(log.Count(L"no \"Data\" element in data/test.xml"), 1u) << win32::WideToUtf8(log.mText);
        EXPECT_EQ(document->GetSheetCount(), 0u);
        std::wstring name;
        EXPECT_EQ(document->GetSheetName(0, name), BR_FAIL);
        // Without a root both calls fail before they touch the pointer, whereas with a root a
        // failure sets it to null. A caller that tests the pointer instead of the result has to
        // initialize it first.
        GameDataSheet* sheet = reinterpret_cast<GameDataSheet*>(1);
        EXPECT_EQ(document->GetSheet(0, &sheet), BR_FAIL);
        EXPECT_EQ(document->FindSheet(L"levels", &sheet), BR_FAIL);
        EXPECT_EQ(sheet, reinterpret_cast<GameDataSheet*>(1)) << "left as it was";
    }
}

TEST(GameData, TheCursorSkipsOtherElementsAndStopsPastTheEnd) {
    auto document = Parse(kLevels);
    auto records = Records(*Find(*document, L"levels"));
    ASSERT_TRUE(records->IsValid());
    // The first record has six attributes, so the valid name indexes are 0 to 5 in the order they
    // are written.
    EXPECT_EQ(records->GetValueCount(), 6u);
    std::wstring name;
    ASSERT_EQ(records->GetValueName(5, name), BR_OK);
    EXPECT_EQ(name, L"név");
    EXPECT_EQ(records->GetValueName(6, name), BR_FAIL);
    // Any order of indexes, forward, back and again after running past the end.
    const std::pair<std::uint32_t, const wchar_t*> names[] = {
        {1, L"moves"}, {2, L"time"}, {0, L"number"}, {4, L"title"}, {3, L"bonus"}, {5, L"név"}};
    for (const auto& [index, expected] : names) {
        ASSERT_EQ(records->GetValueName(index, name), BR_OK) << index;
        EXPECT_EQ(name, expected) << index;
    }

    // Next returns whether the cursor now stands on a record: true for the step from record 1 to
    // 2, false for the step off the end. Calling it again there is harmless.
    EXPECT_TRUE(records->Next());
    EXPECT_EQ(records->GetInt(L"number", 0), 2) << "the Note element is skipped";
    EXPECT_FALSE(records->Next());
    EXPECT_FALSE(records->IsValid());
    EXPECT_FALSE(records->Next());

    // Past the end: defaults, found flags false, reads fail.
    bool found = true;
    // The flag starts as true, so finding it false proves that the getter writes it for a missing
    // value too.
    EXPECT_EQ(records->GetInt(L"number", -3, &found), -3);
    EXPECT_FALSE(found);
    EXPECT_FALSE(records->HasValue(L"number"));
    EXPECT_EQ(records->GetValueCount(), 0u);
    EXPECT_EQ(records->GetValueName(0, name), BR_FAIL);
    std::int32_t target = 5;
    // The Read functions report absence through the result and leave the target alone, so a caller
    // can load its default into the variable beforehand.
    EXPECT_EQ(records->ReadInt(L"number", target), BR_FAIL);
    EXPECT_EQ(target, 5);
}

// One record holding a value of every shape; each getter is asked for each of its rows.
const char kValues[] = R"(<Data><DataSheet id="v"><Element
    one="1" true="true" True="True" TRUE="TRUE" zero="0" yes="yes" empty=""
    int="42" blanks="  -17" plus="+5" digits="12abc" letters="abc" minus_one="-1"
    big="99999999999" small="-99999999999"
    float="2.5" exponent="1e3" trailing="0.75m" point=".5" negative="-.25" huge="1e999" tiny="1e-999"
    hex="0x10" inf="inf" halfway="1.000000059604644775390625000001"
    text="Première étoile" entity="a &amp; b &#x263A;"/></DataSheet></Data>)";

// The members are declared in the order they are obtained and so destroyed in reverse: the cursor
// and the sheet go before the document they came from.
class GameDataValues : public testing::Test {
protected:
    // A failed assertion here is fatal and keeps the test body from running, so the tests can use
    // the record without checking it.
    void SetUp() override {
        mDocument = Parse(kValues);
        mSheet = Find(*mDocument, L"v");
        mRecord = Records(*mSheet);
        ASSERT_TRUE(mRecord->IsValid());
    }
    std::unique_ptr<GameDataXml> mDocument;
    std::unique_ptr<GameDataSheet> mSheet;
    std::unique_ptr<GameDataRecord> mRecord;
};

TEST_F(GameDataValues, Bool) {
    // Only the exact texts "1" and "true" mean true. Other spellings, the empty text and even 42
    // are false, but still count as found.
    const std::pair<const wchar_t*, bool> rows[] = {{L"one", true},  {L"true", true},  {L"True", false},
                                                    {L"TRUE", false}, {L"zero", false}, {L"yes", false},
                                                    {L"empty", false}, {L"int", false}};
    for (const auto& [name, expected] : rows) {
        bool found = false;
        // The default passed in is the opposite of the expected result, so a getter that fell back
        // to it would fail the row.
        EXPECT_EQ(mRecord->GetBool(name, !expected, &found), expected) << win32::WideToUtf8(name);
        EXPECT_TRUE(found) << win32::WideToUtf8(name);
        bool target = !expected;
        EXPECT_EQ(mRecord->ReadBool(name, target), BR_OK);
        EXPECT_EQ(target, expected) << win32::WideToUtf8(name);
    }
}

TEST_F(GameDataValues, Int) {
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit: "12abc" gives 12 and "2.5" gives 2. Text without digits gives 0, and values out of
    // range stop at the nearest limit.
    const std::pair<const wchar_t*, std::int32_t> rows[] = {
        {L"int", 42},        {L"blanks", -17}, {L"plus", 5},
        {L"digits", 12},     {L"letters", 0},  {L"empty", 0},
        {L"float", 2},       {L"minus_one", -1},
        {L"big", std::numeric_limits<std::int32_t>::max()},
        {L"small", std::numeric_limits<std::int32_t>::min()}};
    for (const auto& [name, expected] : rows) {
        bool found = false;
        // No row expects 77, so a returned default cannot pass for a parsed value.
        EXPECT_EQ(mRecord->GetInt(name, 77, &found), expected) << win32::WideToUtf8(name);
        EXPECT_TRUE(found) << "digits or not, the value is present: " << win32::WideToUtf8(name);
        std::int32_t target = 77;
        EXPECT_EQ(mRecord->ReadInt(name, target), BR_OK);
        EXPECT_EQ(target, expected);
        // The unsigned forms behave the same, seen as unsigned.
        EXPECT_EQ(mRecord->GetInt(name, 77u), static_cast<std::uint32_t>(expected));
        // The text is parsed as a signed number first. The large value therefore gives 2147483647
        // here too, not the highest unsigned one.
        std::uint32_t unsignedTarget = 77;
        EXPECT_EQ(mRecord->ReadInt(name, unsignedTarget), BR_OK);
        EXPECT_EQ(unsignedTarget, static_cast<std::uint32_t>(expected));
    }
    EXPECT_EQ(mRecord->GetInt(L"minus_one", 0u), 0xFFFFFFFFu);
}

TEST_F(GameDataValues, Float) {
    const float infinity = std::numeric_limits<float>::infinity();
    // Trailing text is ignored, as in "0.75m". Of "0x10" only the leading 0 is read, and "inf" is
    // no number, so both give 0. Overflow gives infinity, while underflow gives 0.
    const std::pair<const wchar_t*, float> rows[] = {
        {L"float", 2.5f},     {L"exponent", 1000.0f}, {L"trailing", 0.75f}, {L"point", 0.5f},
        {L"negative", -0.25f}, {L"int", 42.0f},       {L"letters", 0.0f},   {L"empty", 0.0f},
        {L"huge", infinity},  {L"tiny", 0.0f},        {L"hex", 0.0f},       {L"inf", 0.0f},
        // Just past the halfway point between 1 and the next float: as a double it is the
        // halfway point itself, which rounds to even (1); read straight as a float it is 1 + 2^-23.
        {L"halfway", 1.0f}};
    for (const auto& [name, expected] : rows) {
        bool found = false;
        // The comparison is exact, which the halfway row needs: its two possible results differ by
        // just one float step.
        EXPECT_EQ(mRecord->GetFloat(name, 9.0f, &found), expected) << win32::WideToUtf8(name);
        EXPECT_TRUE(found);
        float target = 9.0f;
        EXPECT_EQ(mRecord->ReadFloat(name, target), BR_OK);
        EXPECT_EQ(target, expected) << win32::WideToUtf8(name);
    }
}

TEST_F(GameDataValues, StringIsUtf8WithEntitiesResolved) {
    // An empty attribute gives an empty string and not the default, because the value is present.
    // Entities, named or numeric, arrive as the characters they stand for.
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"text", L"Premi\u00e8re \u00e9toile"}, {L"entity", L"a & b \u263A"}, {L"empty", L""}, {L"int", L"42"}};
    for (const auto& [name, expected] : rows) {
        bool found = false;
        EXPECT_EQ(mRecord->GetString(name, L"default", &found), expected) << win32::WideToUtf8(name);
        EXPECT_TRUE(found);
        std::wstring target = L"default";
        EXPECT_EQ(mRecord->ReadString(name, target), BR_OK);
        EXPECT_EQ(target, expected);
    }
}

TEST_F(GameDataValues, AnAbsentValueGivesTheDefaultAndLeavesReadTargets) {
    // Names are compared exactly: neither another case nor a trailing blank finds the attribute
    // "int".
    for (const wchar_t* name : {L"absent", L"INT", L"int "}) {
        bool found = true;
        EXPECT_TRUE(mRecord->GetBool(name, true, &found));
        EXPECT_FALSE(found);
        found = true;
        EXPECT_EQ(mRecord->GetInt(name, -8, &found), -8);
        EXPECT_FALSE(found);
        // The unsigned literal selects the unsigned overload, which must hand back its default in
        // the same way.
        EXPECT_EQ(mRecord->GetInt(name, 8u), 8u);
        EXPECT_EQ(mRecord->GetFloat(name, 1.25f), 1.25f);
        EXPECT_EQ(mRecord->GetString(name, L"fallback"), L"fallback");
        EXPECT_FALSE(mRecord->HasValue(name));

        // Each target starts with a value that must survive the failed read. These are the values
        // a caller would have set as its own defaults.
        bool flag = true;
        std::int32_t number = -8;
        std::uint32_t count = 8;
        float scale = 1.25f;
        std::wstring text = L"kept";
        EXPECT_EQ(mRecord->ReadBool(name, flag), BR_FAIL);
        EXPECT_EQ(mRecord->ReadInt(name, number), BR_FAIL);
        EXPECT_EQ(mRecord->ReadInt(name, count), BR_FAIL);
        EXPECT_EQ(mRecord->ReadFloat(name, scale), BR_FAIL);
        EXPECT_EQ(mRecord->ReadString(name, text), BR_FAIL);
        EXPECT_TRUE(flag);
        EXPECT_EQ(number, -8);
        EXPECT_EQ(count, 8u);
        EXPECT_EQ(scale, 1.25f);
        EXPECT_EQ(text, L"kept");
    }
    // An attribute with empty text exists; only its absence makes HasValue false.
    EXPECT_TRUE(mRecord->HasValue(L"empty"));
}

TEST(GameData, NarrowConversions) {
    bool flag = true;
    // The return value is the converted value, not a success flag. The target is written for
    // unrecognized text as well, which is why it turns false here.
    EXPECT_FALSE(data::StringToBool("yes", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(data::StringToBool("true", flag));
    std::int32_t value = 0;
    // The tab and the blank are skipped and reading ends at the x. The result is both returned and
    // stored.
    EXPECT_EQ(data::StringToInt("\t 31x", value), 31);
    EXPECT_EQ(value, 31);
    EXPECT_EQ(data::StringToInt("-", value), 0);
    // The lowest value has no positive counterpart in 32 bits, so it must come through without its
    // magnitude being held in a signed 32-bit integer.
    EXPECT_EQ(data::StringToInt("-2147483648", value), std::numeric_limits<std::int32_t>::min());
}

// A malformed document fails, names the file and tinyxml2's error in the log, and is empty.
TEST(GameData, AMalformedDocumentFailsAndIsLogged) {
    // The explicit length of 14 keeps the zero byte inside the text: 6 characters, the zero and 7
    // more. Without it the string would end at the zero and merely repeat the "<Data>" case.
    const std::string cases[] = {"", " \n\t ", "<Data>", "<Data></Dat>", "<Data><DataSheet id=\"a></Data>",
                                 "text only", std::string("<Data>\0</Data>", 14), "<Data/><Data/>\xff"};
    for (const std::string& text : cases) {
        // The log is captured afresh for each text, so a line from an earlier case cannot satisfy
        // the checks.
        CapturedLog log;
        GameDataXml document;
        EXPECT_EQ(document.ParseText(text.data(), text.size(), L"data/broken.xml"), BR_FAIL) << text;
        EXPECT_NE(log.mText.find(L"data/broken.xml"), std::wstring::npos) << win32::WideToUtf8(log.mText);
        EXPECT_NE(log.mText.find(L"XML_ERROR"), std::wstring::npos) << win32::WideToUtf8(log.mText);
        EXPECT_EQ(document.GetSheetCount(), 0u);
    }
}

// Reports more bytes than it delivers, as a file cut while it is read.
class ShortStream : public base::MemoryStream {
public:
    using base::MemoryStream::MemoryStream;
    // Parse has to compare the bytes it received with the size announced, since this stream
    // promises 10 more than it can deliver.
    std::uint32_t GetSize() override { return base::MemoryStream::GetSize() + 10; }
};

TEST(GameData, AStreamIsReadWholeBeforeItIsParsed) {
    const std::string text = "<Data><DataSheet id=\"s\"><Element a=\"3\"/></DataSheet></Data>";
    base::MemoryStream stream(text.data(), static_cast<std::uint32_t>(text.size()));
    GameDataXml document;
    ASSERT_EQ(document.Parse(stream, L"data/s.xml"), BR_OK);
    EXPECT_EQ(Records(*Find(document, L"s"))->GetInt(L"a", 0), 3);

    CapturedLog log;
    // The text is a complete document, so parsing what did arrive would succeed. The failure has
    // to come from the missing bytes.
    ShortStream cut(text.data(), static_cast<std::uint32_t>(text.size()));
    GameDataXml cutDocument;
    EXPECT_EQ(cutDocument.Parse(cut, L"data/cut.xml"), BR_FAIL);
    EXPECT_EQ(cutDocument.GetSheetCount(), 0u);
    EXPECT_NE(log.mText.find(L"cannot read data/cut.xml"), std::wstring::npos) << win32::WideToUtf8(log.mText);
}

TEST(GameData, ACopyIsFoundByTheSameIdsWithTheSameValues) {
    auto source = Parse(kLevels);
    GameDataXml copy;
    ASSERT_EQ(copy.CopyFrom(*source), BR_OK);
    // All five root children are copied, including the one that was not a sheet in the source.
    EXPECT_EQ(copy.GetSheetCount(), 5u);

    auto levels = Find(copy, L"levels");
    ASSERT_TRUE(levels);
    auto records = Records(*levels);
    // The value 25 belongs to the first sheet with this id, so the copy keeps the order on which
    // the lookup depends.
    EXPECT_EQ(records->GetInt(L"moves", 0), 25);
    EXPECT_EQ(records->GetString(L"title", L""), L"Premi\u00e8re \u00e9toile");
    EXPECT_EQ(records->GetString(L"n\u00e9v", L""), L"\u00fcnnep") << "a non-ASCII value name";
    EXPECT_TRUE(records->Next());
    EXPECT_FALSE(records->Next()) << "the Note element is not a record and is not copied";
    // Every copied sheet is a "DataSheet"; one without an id is copied under its name.
    EXPECT_TRUE(Find(copy, L"upgrades"));
    // The same lookup fails in the source, where this sheet has no id. In the copy its element
    // name has become the id, so copying widens what can be found.
    auto unnamed = Find(copy, L"DataSheet");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(Records(*unnamed)->GetInt(L"number", 0), 7);

    // The refused second copy must add nothing: the count stays at 5 instead of growing to 10.
    EXPECT_EQ(copy.CopyFrom(*source), BR_FAIL) << "only into an empty document";
    EXPECT_EQ(copy.GetSheetCount(), 5u);
}

}  // namespace
