// Path helpers: each function's table of cases.
#include "Core/File/FilePath.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Runs each path helper over a table of inputs and expected results. Check walks a table and
// compares the results, so most tests hold only their cases. Together the tables pin how '/' and
// '\' mix in one path, what an empty path gives, and where a dot or a colon counts. The last two
// tests, on the byte order mark and on name order, call their helpers directly.
struct PathCase {
    const wchar_t* input;
    const wchar_t* expected;
};

void Check(std::wstring (*function)(const std::wstring&), std::initializer_list<PathCase> cases,
           const char* name) {
    for (const PathCase& c : cases) EXPECT_EQ(function(c.input), c.expected) << name << "(" << testing::PrintToString(std::wstring(c.input)) << ")";
}

TEST(FilePath, GetFileName) {
    Check(file::GetFileName, {{L"data\\x.png", L"x.png"}, {L"a/b/c.txt", L"c.txt"}, {L"plain", L"plain"},
                              {L"dir/", L""}, {L"a\\b/c", L"c"}, {L"a/b\\c", L"c"}, {L"", L""}},
          "GetFileName");
}

TEST(FilePath, GetFileNameWithoutExtension) {
    // A leading dot starts no extension here, so "a/.cfg" stays ".cfg". GetExtension returns
    // ".cfg" for the same path, so joining the two results does not always give the file name
    // back.
    Check(file::GetFileNameWithoutExtension,
          {{L"a/.cfg", L".cfg"}, {L"a.b/c", L"c"}, {L"x/b.c.d", L"b.c"}, {L"name.", L"name"},
           {L"x\\y.png", L"y"}, {L"plain", L"plain"}, {L"", L""}},
          "GetFileNameWithoutExtension");
}

TEST(FilePath, GetExtension) {
    Check(file::GetExtension,
          {{L"a/b.png", L".png"}, {L"a.tar.gz", L".gz"}, {L"a.b/c", L""}, {L"a.b\\c", L""},
           {L"plain", L""}, {L"a/.cfg", L".cfg"}, {L"x.", L"."}},
          "GetExtension");
}

TEST(FilePath, GetFolder) {
    Check(file::GetFolder, {{L"data/font/24.fnt", L"data/font/"}, {L"a\\b\\c", L"a\\b\\"},
                            {L"a\\b/c", L"a\\b/"}, {L"plain", L""}, {L"/", L"/"}},
          "GetFolder");
}

TEST(FilePath, GetFolderWithoutDrive) {
    // Nothing before a colon survives: "a/b:" gives an empty folder although "a/b/c" gives "a/b/".
    Check(file::GetFolderWithoutDrive,
          {{L"C:/a/b.txt", L"/a/"}, {L"C:a/b", L""}, {L"C:\\a\\b", L"\\a\\"}, {L"a/b/c", L"a/b/"},
           {L"plain", L""}, {L"C:", L""}, {L"a/b:", L""}},
          "GetFolderWithoutDrive");
}

TEST(FilePath, RemoveTrailingSeparators) {
    Check(file::RemoveTrailingSeparators,
          {{L"a/b//", L"a/b"}, {L"a\\/\\", L"a"}, {L"///", L""}, {L"a/b", L"a/b"}, {L"", L""}},
          "RemoveTrailingSeparators");
}

TEST(FilePath, NormalizeFolderPath) {
    // A path of separators alone comes back empty, not as "/", so it reads the same as no folder.
    Check(file::NormalizeFolderPath,
          {{L"data\\gui", L"data/gui/"}, {L"data/gui//", L"data/gui/"}, {L"", L""}, {L"//\\", L""},
           {L"a", L"a/"}, {L"\\a\\b\\", L"/a/b/"}},
          "NormalizeFolderPath");
}

TEST(FilePath, HasUtf8Bom) {
    EXPECT_TRUE(file::HasUtf8Bom("\xEF\xBB\xBFx"));
    EXPECT_FALSE(file::HasUtf8Bom("\xEF\xBB\xBE"));
    EXPECT_FALSE(file::HasUtf8Bom("abc"));
}

TEST(FilePath, Utf16OrderPutsSupplementaryCharactersBeforeTheHighBmp) {
    const file::Utf16Less less;
    EXPECT_TRUE(less(L"a/c", L"b"));
    EXPECT_TRUE(less(L"a", L"a/"));
    // Comparing whole code points would turn this result round, since 1F600 is greater than FF01.
    EXPECT_TRUE(less(L"\U0001F600", L"\uFF01"));  // D83D DE00 < FF01 in UTF-16
    EXPECT_TRUE(less(L"\u00e9", L"\U0001F600"));
    EXPECT_FALSE(less(L"x", L"x"));
}

}  // namespace
