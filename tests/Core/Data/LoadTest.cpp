// Data sheets and the language table read through the file manager.
#include "Core/Data/GameDataXml.h"
#include "Core/Data/Lang.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DataFiles = gvtest::FileLayerTest;

// The caller passes a bare name, and "levels" becomes data/levels.xml.
TEST_F(DataFiles, LoadGameDataReadsDataNameXml) {
    Put("data/levels.xml", "<Data><DataSheet id=\"levels\"><Element moves=\"25\"/></DataSheet></Data>");
    data::GameData* loaded = nullptr;
    ASSERT_EQ(data::LoadGameData(L"levels", &loaded), BR_OK);
    // The caller owns the document, the sheet and the cursor. The document is wrapped first and so
    // destroyed last, after the sheet taken from it.
    std::unique_ptr<data::GameData> document(loaded);
    data::GameDataSheet* sheet = nullptr;
    ASSERT_EQ(document->FindSheet(L"levels", &sheet), BR_OK);
    std::unique_ptr<data::GameDataSheet> owned(sheet);
    data::GameDataRecord* records = nullptr;
    ASSERT_EQ(sheet->GetRecords(&records), BR_OK);
    // The temporary pointer deletes the cursor at the end of this statement, after the value has
    // been read.
    EXPECT_EQ(std::unique_ptr<data::GameDataRecord>(records)->GetInt(L"moves", 0), 25);
    EXPECT_TRUE(mLog.empty()) << win32::WideToUtf8(mLog);
}

TEST_F(DataFiles, MissingOrBrokenSheetsFailWithALogLineAndNoDocument) {
    Put("data/empty.xml", "");
    Put("data/blank.xml", "  \r\n");
    Put("data/cut.xml", "<Data><DataSheet id=\"levels\"><Element moves=\"2");
    // Putting a file below this path makes data/levels.xml itself a folder, which must be reported
    // as not found and not as a parse error.
    Put("data/levels.xml/readme", "a folder, not a file");
    struct Case {
        const wchar_t* name;
        const wchar_t* logged;
    };
    const Case cases[] = {{L"missing", L"cannot find data/missing.xml"},
                          {L"empty", L"cannot parse data/empty.xml: "},
                          {L"blank", L"cannot parse data/blank.xml: "},
                          {L"cut", L"cannot parse data/cut.xml: "},
                          {L"levels", L"cannot find data/levels.xml"}};
    for (const Case& c : cases) {
        // The log collects lines across calls, so it is emptied to keep an earlier case from
        // satisfying this one.
        mLog.clear();
        // The pointer starts non-null and is never dereferenced; a failed load has to set it to
        // null, so that no caller takes it for a document.
        data::GameData* document = reinterpret_cast<data::GameData*>(1);
        EXPECT_EQ(data::LoadGameData(c.name, &document), BR_FAIL) << win32::WideToUtf8(c.name);
        EXPECT_EQ(document, nullptr);
        EXPECT_NE(mLog.find(c.logged), std::wstring::npos) << win32::WideToUtf8(mLog);
    }
    // The parse failures carry tinyxml2's own words.
    mLog.clear();
    // Load on a document takes the whole path, unlike LoadGameData, which builds it from a name.
    data::GameDataXml document;
    EXPECT_EQ(document.Load(L"data/cut.xml"), BR_FAIL);
    EXPECT_NE(mLog.find(L"XML_ERROR"), std::wstring::npos) << win32::WideToUtf8(mLog);
    EXPECT_EQ(document.Load(L"data/none.xml"), BR_FAIL);
}

// A table of its own, so that the process-wide one is left alone.
class LangFiles : public gvtest::FileLayerTest {
protected:
    // The base fixture comes first, because the table depends on the file manager.
    void SetUp() override {
        gvtest::FileLayerTest::SetUp();
        mTable = new lang::Lang(mSingletons);
    }
    // The reverse order of SetUp: the table is destroyed while the file layer still exists, and
    // only then is that layer taken down.
    void TearDown() override {
        mSingletons.DestroySingletons();
        gvtest::FileLayerTest::TearDown();
    }
    base::SingletoneRegistry mSingletons;
    lang::Lang* mTable = nullptr;
};

TEST_F(LangFiles, LoadReadsTheTableAndReplacesThePreviousOne) {
    Put("data/lang.xml", "<Lang><Window><Text id=\"Caption\">Gleamvale</Text></Window></Lang>");
    Put("data/other.xml", "<Lang><Window><Text id=\"Caption\">Other</Text></Window></Lang>");
    mTable->Load(L"data/lang.xml");
    EXPECT_EQ(lang::GetText(L"Window", L"Caption"), L"Gleamvale");
    // Both files use the same section and id, so the new text shows that the second load replaced
    // the first table and did not add to it.
    mTable->Load(L"data/other.xml");
    EXPECT_EQ(lang::GetText(L"Window", L"Caption"), L"Other");
    EXPECT_TRUE(mLog.empty()) << win32::WideToUtf8(mLog);
}

TEST_F(LangFiles, AMissingOrBrokenFileGivesTheMissingTextEverywhere) {
    Put("data/broken.xml", "<Lang><Window><Text id=\"Caption\">Gleamvale</Window></Lang>");
    Put("data/empty.xml", "");
    struct Case {
        const wchar_t* path;
        bool root;  // a missing file still gives an empty table with its root
        const wchar_t* logged;
    };
    // A missing file and a broken one differ in the root they leave: an empty table has one, a
    // failed parse has none. Lookups give the missing text either way, so only mRoot and the log
    // tell them apart.
    const Case cases[] = {{L"data/lang.xml", true, L"language table data/lang.xml not found"},
                          {L"data/broken.xml", false, L"cannot parse data/broken.xml: "},
                          {L"data/empty.xml", false, L"cannot parse data/empty.xml: "}};
    for (const Case& c : cases) {
        mLog.clear();
        mTable->Load(c.path);
        EXPECT_EQ(mTable->mRoot != nullptr, c.root) << win32::WideToUtf8(c.path);
        EXPECT_EQ(mTable->GetString(L"Window", L"Caption"), L"???");
        EXPECT_NE(mLog.find(c.logged), std::wstring::npos) << win32::WideToUtf8(mLog);
    }
}

TEST_F(LangFiles, TheTableIsDestroyedBeforeTheFileManager) {
    file::FileManager& manager = Manager();
    // The pointers are compared, so the table must name this very manager and nothing else. The
    // dependency is what tells the order of destruction.
    EXPECT_EQ(mTable->GetDependencies(), std::vector<base::SingletoneBase*>{&manager});
}

}  // namespace
