// The file manager over loose files: file information with candidate extensions, existence,
// listings, folders and whole text files.
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;
using FileManagerLoose = gvtest::FileLayerTest;

// The path is given without extension and the first candidate that exists as a file wins. With the
// three image candidates ".dds" is missing, so ".png" is found at index 1, although ".fnt" exists
// too.
TEST_F(FileManagerLoose, GetFileInfoTriesTheCandidateExtensionsInOrder) {
    Put("data/font/24.fnt", "font");
    Put("data/font/24.png", "page");
    Put("data/plain", "p");
    const wchar_t* fnt[] = {L".fnt"};
    const wchar_t* images[] = {L".dds", L".png", L".fnt"};
    struct Case {
        const wchar_t* path;
        const wchar_t* const* extensions;
        std::uint32_t count;
        const wchar_t* name;  // null: not found
        const wchar_t* found;
        std::uint32_t index;
    };
    const Case cases[] = {
        {L"data/font/24", fnt, 1, L"24", L"data/font/24.fnt", 0},
        {L"data/font/24", images, 3, L"24", L"data/font/24.png", 1},
        {L"data/plain", nullptr, 0, L"plain", L"data/plain", 0},
        {L"data/font/25", fnt, 1, nullptr, nullptr, 0},
        {L"data/font", nullptr, 0, nullptr, nullptr, 0},  // a folder is not a file
        {L"Data/plain", nullptr, 0, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        // 77 is no valid candidate index, so a call that fails to write the index cannot pass by
        // chance.
        std::uint32_t index = 77;
        std::unique_ptr<file::FileInfo> info(Manager().GetFileInfo(c.path, c.extensions, c.count, &index));
        if (c.name == nullptr) {
            EXPECT_EQ(info, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(info, nullptr) << c.path;
        // The name stays as requested, without the extension, while the path includes the one that
        // matched.
        EXPECT_EQ(info->mName, c.name);
        EXPECT_EQ(info->mPath, c.found);
        // For a loose file the container is the file manager itself.
        EXPECT_EQ(info->mContainer, &Manager());
        EXPECT_FALSE(info->mIsArchive);
        if (c.count > 0) {
            EXPECT_EQ(index, c.index) << c.path;
        }
    }
    std::unique_ptr<file::FileInfo> info(Manager().GetFileInfo(L"data/font/24", fnt, 1, nullptr));
    std::unique_ptr<base::Stream> stream(info->Open());
    ASSERT_NE(stream, nullptr);
    char bytes[8] = {};
    // Asking for more than the file holds is not an error: the read returns the 4 bytes there are.
    EXPECT_EQ(stream->Read(bytes, 8), 4u);
    EXPECT_EQ(std::string(bytes, 4), "font");
}

TEST_F(FileManagerLoose, FileExistsSkipsFoldersAmongCandidates) {
    // The empty candidate stands for the path exactly as given. It comes first, so an existing
    // "both/a" wins over "both/a.png".
    const wchar_t* candidates[] = {L"", L".png"};
    Put("both/a", "x");
    Put("both/a.png", "x");
    MakeFolder("folder/a");
    Put("folder/a.png", "x");
    std::uint32_t index = 9;
    EXPECT_TRUE(Manager().FileExists(L"both/a", candidates, 2, &index));
    EXPECT_EQ(index, 0u);
    // "folder/a" exists but is a folder, so the search has to go on to ".png" and report index 1.
    EXPECT_TRUE(Manager().FileExists(L"folder/a", candidates, 2, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(Manager().FileExists(L"folder/a"));
    EXPECT_TRUE(Manager().FolderExists(L"folder/a"));
    EXPECT_FALSE(Manager().FolderExists(L"both/a"));
    EXPECT_FALSE(Manager().FileExists(L"none", candidates, 2, &index));
}

TEST_F(FileManagerLoose, Listings) {
    Put("data/gui/a.png", "x");
    Put("data/gui/b.png", "x");
    Put("data/gui/main/c.png", "x");
    Put("data/gui/main/deep/d.png", "x");
    // An empty folder must show up in the folder listing but leave no trace in the file listings.
    MakeFolder("data/gui/empty");
    struct Case {
        const wchar_t* folder;
        bool recursive;
        bool relative;
        Strings expected;
    };
    const Case files[] = {
        {L"data\\gui", true, false,
         {L"data/gui/a.png", L"data/gui/b.png", L"data/gui/main/c.png", L"data/gui/main/deep/d.png"}},
        {L"data/gui//", true, true, {L"a.png", L"b.png", L"main/c.png", L"main/deep/d.png"}},
        {L"data/gui", false, true, {L"a.png", L"b.png"}},
        {L"data/gui/main", false, false, {L"data/gui/main/c.png"}},
        {L"data/none", true, true, {}},
    };
    for (const Case& c : files) {
        Strings list;
        // A folder that does not exist gives success and an empty list, so the return value does
        // not tell it from an empty one.
        EXPECT_EQ(Manager().ListFiles(c.folder, c.recursive, list, c.relative), BR_OK);
        EXPECT_EQ(list, c.expected) << testing::PrintToString(std::wstring(c.folder));
    }
    // The existing element shows that listings append to the caller's vector. That is why it is
    // cleared before the next call.
    Strings folders{L"kept"};
    Manager().ListFolders(L"data\\gui\\", folders, false);
    EXPECT_EQ(folders, (Strings{L"kept", L"data/gui/empty", L"data/gui/main"}));
    folders.clear();
    Manager().ListFolders(L"data/gui", folders, true);
    EXPECT_EQ(folders, (Strings{L"empty", L"main"}));

    // The empty folder is the working directory.
    Put("top.txt", "x");
    Strings top;
    Manager().ListFiles(L"", false, top, false);
    // Names in the working directory carry no leading "./" or slash, and the "data" folder beside
    // the file is not listed.
    EXPECT_EQ(top, (Strings{L"top.txt"}));
}

TEST_F(FileManagerLoose, CreateFolderMakesMissingParents) {
    // Mixed separators and the doubled slash at the end are accepted, and the three levels are
    // created in one call.
    EXPECT_EQ(file::CreateFolder(L"made\\deep/er//"), BR_OK);
    EXPECT_TRUE(Manager().FolderExists(L"made/deep/er"));
    EXPECT_EQ(file::CreateFolder(L"made/deep"), BR_OK);  // already there
    Put("blocker", "x");
    // A file stands where the parent folder would have to be, so creation fails.
    EXPECT_EQ(file::CreateDirectories(L"blocker/sub"), BR_FAIL);
    EXPECT_EQ(Manager().RemoveFile(L"blocker"), BR_OK);
    EXPECT_EQ(Manager().RemoveFile(L"blocker"), BR_FAIL);
    // Unlike CreateFolder above, MakeFolder reports failure for a folder that already exists.
    EXPECT_EQ(Manager().MakeFolder(L"made"), BR_FAIL);
}

TEST_F(FileManagerLoose, ReadTextFile) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        bool bom;
    };
    // The text ends at the first null, so the five bytes "ab\0cd" read as "ab". "two" is shorter
    // than the three-byte mark, so the check for it must cope with fewer bytes.
    const Case cases[] = {
        {"bom_only", "\xEF\xBB\xBF", "", true},
        {"two", "ab", "ab", false},
        {"bom_text", "\xEF\xBB\xBFkey=value\n", "key=value\n", true},
        {"plain", "key=value", "key=value", false},
        {"nul", std::string("ab\0cd", 5), "ab", false},
        {"empty", "", "", false},
    };
    for (const Case& c : cases) {
        Put(c.name, c.bytes);
        // Starting from the opposite of the expected value proves that the call sets the flag in
        // both directions.
        bool bom = !c.bom;
        const std::wstring path(c.name, c.name + std::strlen(c.name));
        EXPECT_EQ(file::ReadTextFile(path, &bom), c.text) << c.name;
        EXPECT_EQ(bom, c.bom) << c.name;
    }
    bool bom = true;
    EXPECT_EQ(file::ReadTextFile(L"missing", &bom), "");
    // A missing file clears the flag as well, so a caller never sees a leftover value.
    EXPECT_FALSE(bom);
    EXPECT_EQ(file::ReadTextFile(L"two", nullptr), "ab");
}

TEST_F(FileManagerLoose, OpenFileReadsTheLooseFileOnly) {
    Put("x.txt", "loose");
    std::unique_ptr<base::Stream> stream(Manager().OpenFile(L"x.txt"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 5u);
    // A missing file and a folder both give a null stream, so callers must test the result before
    // using it.
    EXPECT_EQ(Manager().OpenFile(L"none.txt"), nullptr);
    MakeFolder("dir");
    EXPECT_EQ(Manager().OpenFile(L"dir"), nullptr);
    EXPECT_EQ(Manager().GetRootPath(), L"");
}

}  // namespace
