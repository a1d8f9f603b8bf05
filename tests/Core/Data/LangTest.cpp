// The language table: sections, ids, the backslash-n escape and the missing text.
#include "Core/Data/Lang.h"
#include "Platform/Win32/Process.h"
#include "tests/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// In a raw string a backslash followed by n stays two characters, just as in a file on disk.
// Turning the pair into a line break is left to the table.
const char kTexts[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Lang>
  <Window>
    <Text id="Caption">Gleamvale</Text>
  </Window>
  <Menu>
    <Text id="play">Play</Text>
    <Text>no id</Text>
    <Button id="play">second play</Button>
    <Text id="lines">first line\nsecond line</Text>
    <Text id="other">a\tb</Text>
    <Text id="end">ends in \</Text>
    <Text id="double">\\n</Text>
    <Text id="one">\</Text>
    <Text id="n">n</Text>
    <Text id="blank"/>
    <Text id="noted"><!-- shown as a button -->Start</Text>
    <Text id="unicode">Niveau terminé &#x2605; &amp; plus</Text>
  </Menu>
  <Options><Text id="play">options play</Text></Options>
  <Menu><Text id="late">only in the second Menu</Text></Menu>
</Lang>)";

// The registry owns the table: the constructor is handed the registry, and DestroySingletons
// deletes the table. The test must not delete mTable itself.
class LangTable : public testing::Test {
protected:
    void SetUp() override {
        mTable = new lang::Lang(mSingletons);
        mTable->LoadText(kTexts, std::strlen(kTexts), L"data/lang.xml");
    }
    void TearDown() override { mSingletons.DestroySingletons(); }

    base::SingletoneRegistry mSingletons;
    lang::Lang* mTable = nullptr;
};

struct Lookup {
    const wchar_t* section;
    const wchar_t* id;
    // The rows run with two different missing texts, so a row can't name the expected one and
    // leaves it to the loop.
    const wchar_t* text;  // null: the missing text
};

TEST_F(LangTable, Lookups) {
    // Only a backslash directly followed by n is replaced. Two backslashes and an n therefore give
    // one backslash and a line break, while a backslash before t or at the end of the text stays
    // as it is.
    const Lookup rows[] = {
        {L"Window", L"Caption", L"Gleamvale"},
        {L"Menu", L"play", L"Play"},  // the first of two entries, whatever their element names
        {L"Options", L"play", L"options play"},
        {L"Menu", L"lines", L"first line\nsecond line"},
        {L"Menu", L"other", L"a\\tb"},
        {L"Menu", L"end", L"ends in \\"},
        {L"Menu", L"double", L"\\\n"},
        {L"Menu", L"one", L"\\"},
        {L"Menu", L"n", L"n"},
        {L"Menu", L"blank", L""},
        {L"Menu", L"noted", L"Start"},
        {L"Menu", L"unicode", L"Niveau termin\u00e9 \u2605 & plus"},
        {L"Menu", L"late", nullptr},  // only the first section of a name is searched
        {L"Menu", L"Play", nullptr},
        {L"Menu", L"", nullptr},
        {L"menu", L"play", nullptr},
        {L"Missing", L"play", nullptr},
        {L"Lang", L"Menu", nullptr},
    };
    for (const std::wstring missing : {L"???", L""}) {
        // The missing text is changed after loading and takes effect at once, so it is looked up
        // with each call. It may also be empty.
        mTable->mMissingText = missing;
        for (const Lookup& row : rows) {
            const std::wstring expected = row.text ? row.text : missing;
            EXPECT_EQ(mTable->GetString(row.section, row.id), expected)
                << win32::WideToUtf8(row.section) << "/" << win32::WideToUtf8(row.id);
            // The free function is not given a table, yet must agree with the one made in SetUp.
            EXPECT_EQ(lang::GetText(row.section, row.id), expected);
        }
    }
}

TEST_F(LangTable, TheMissingTextStartsAsQuestionMarks) {
    // Deleted by the registry with the other one.
    auto* fresh = new lang::Lang(mSingletons);
    EXPECT_EQ(fresh->mMissingText, L"???");
    EXPECT_EQ(fresh->GetString(L"Window", L"Caption"), L"???") << "nothing loaded";
    // The table from SetUp does have this caption, so the answer shows that the free function uses
    // the table constructed last.
    EXPECT_EQ(lang::GetText(L"Window", L"Caption"), L"???");
}

TEST_F(LangTable, UnloadedMalformedOrRootlessTablesGiveTheMissingText) {
    mTable->UnLoad();
    EXPECT_EQ(mTable->GetString(L"Window", L"Caption"), L"???");

    struct Case {
        const char* text;
        const wchar_t* logged;
    };
    // Three different failures: no content at all, an element left open, and a well-formed
    // document with the wrong root. The last is no parse error, so its log line names the expected
    // root instead.
    const Case cases[] = {{"", L"XML_ERROR"},
                          {"<Lang><Window><Text id=\"Caption\">Gleamvale</Text></Window>", L"XML_ERROR"},
                          {"<Texts><Window><Text id=\"Caption\">Gleamvale</Text></Window></Texts>", L"\"Lang\""}};
    for (const Case& c : cases) {
        CapturedLog log;
        mTable->LoadText(c.text, std::strlen(c.text), L"data/lang.xml");
        EXPECT_EQ(mTable->GetString(L"Window", L"Caption"), L"???") << c.text;
        // After a failed load there is no root, and lookups must cope with that by giving the
        // missing text.
        EXPECT_EQ(mTable->mRoot, nullptr);
        EXPECT_NE(log.mText.find(L"data/lang.xml"), std::wstring::npos) << win32::WideToUtf8(log.mText);
        EXPECT_NE(log.mText.find(c.logged), std::wstring::npos) << win32::WideToUtf8(log.mText);
    }

    // Loading again replaces the broken table.
    mTable->LoadText(kTexts, std::strlen(kTexts), L"data/lang.xml");
    EXPECT_EQ(mTable->GetString(L"Window", L"Caption"), L"Gleamvale");
}

}  // namespace
