// Writing pack archives: a tree read back through the file manager, the layout checked by a
// plain byte parser, and every refusal leaving the earlier archive and no partial file.
#include "Core/File/FileInfo.h"
#include "Core/File/PackWriter.h"
#include "Platform/Win32/File.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Core/File/PlainArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

using gvtest::ParsePlain;
using gvtest::PlainEntry;

// Packs folders on disk into an archive and checks the outcome from two sides. ParsePlain reads
// the bytes on its own, which catches a mistake that writer and engine reader share, and the file
// manager then reads each file through a mount. The other tests cover folders without files, a
// folder that is missing or cannot be listed in full, and a table of refusals. After a refusal the
// earlier archive has to be unchanged and the ".part" file gone, since the new archive is written
// under that name and renamed last.
class PackWriter : public gvtest::FileLayerTest {
protected:
    void TearDown() override {
        // The fault is not part of the fixture object, so one left set would reach later tests. It
        // is cleared before the base class cleans up.
        win32::test::SetFileFault(win32::test::FileFault::kNone);
        FileLayerTest::TearDown();
    }
};

TEST_F(PackWriter, TreeReadsBackThroughTheFileManager) {
    // The shift binds before the '|', so the size is 3145728 + 17 = 3145745 bytes. The odd 17
    // leaves a short last piece for any chunk of a power of two.
    const std::string big(3u << 20 | 17, 'q');  // more than one copy chunk
    // The names are deliberately not in stored order. "lang.xml" and "Lang.xml" differ only in
    // case and must remain two entries.
    const Files files = {
        {"lang.xml", "<Lang/>"},
        {"Lang.xml", "upper case sorts first"},
        {"gui/main_menu/layers.xml", "<Layers/>"},
        {"gui/main_menu/buttons/play/in.png", big},
        {"empty.txt", ""},
        {"sound/Jos\xc3\xa9.ogg", "OggS"},
        {"\xe9\x9f\xb3/\xe6\xa8\x82.wav", "cjk"},        // U+97F3 / U+6A02
        {"\xf0\x9f\x8e\xb5.ogg", "astral"},             // U+1F3B5: a surrogate pair, above U+97F3
        {"\xef\xbd\x81.txt", "fullwidth a"},            // U+FF41: above the surrogates
    };
    for (const auto& [name, bytes] : files) Put("source/" + name, bytes);
    ASSERT_EQ(file::WritePackArchive(L"source\\", L"data.dat"), BR_OK);
    EXPECT_EQ(mLog, L"");
    EXPECT_FALSE(mScratch.Exists("data.dat.part"));

    // Layout, by a parser of its own: UTF-16 order, data back to back right after the header.
    const std::string archive = Get("data.dat");
    std::size_t headerEnd = 0;
    const std::vector<PlainEntry> entries = ParsePlain(archive, headerEnd);
    ASSERT_EQ(entries.size(), files.size());
    std::size_t expectedHeader = 14;
    // The 14 bytes are a length word, the six letters and the entry count. Each entry adds a
    // length word, two bytes per UTF-16 unit, then size, offset, flag and reserved word (4 + 4 + 1
    // + 4 = 13). "lang.xml" thus takes 4 + 16 + 13 = 33 bytes.
    for (const PlainEntry& entry : entries) expectedHeader += 4 + 2 * entry.name.size() + 13;
    EXPECT_EQ(headerEnd, expectedHeader);
    std::uint64_t offset = headerEnd;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(entries[i - 1].name, entries[i].name);
        }
        // Each offset has to equal the end of the data before it, so neither gaps nor overlaps
        // pass. "empty.txt" has size 0 and shares its offset with the entry after it.
        EXPECT_EQ(entries[i].offset, offset);
        offset += entries[i].size;
    }
    EXPECT_EQ(offset, archive.size());
    // 'L' sorts before the lower case letters. U+1F3B5 is stored as D83C DFB5, which puts it after
    // 97F3 and before FF41; by code point it would come last.
    EXPECT_EQ(entries.front().name, u"Lang.xml");
    EXPECT_EQ(entries.back().name, u"\uFF41.txt");
    EXPECT_EQ(entries[entries.size() - 2].name, u"\U0001F3B5.ogg");
    EXPECT_EQ(entries[entries.size() - 3].name, u"\u97F3/\u6A02.wav");

    // Every file through the mount table, from the archive.
    std::filesystem::remove_all(mScratch.Root() / "data");
    // With the loose "data" folder removed above, what is read below can only come from the
    // archive.
    Manager().mMounts[L"data/"] = L"data.dat";
    for (const auto& [name, bytes] : files) {
        std::unique_ptr<file::FileInfo> info(Manager().GetFileInfo(L"data/" + win32::Utf8ToWide(name)));
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->mIsArchive);
        std::unique_ptr<base::Stream> stream(info->Open());
        ASSERT_NE(stream, nullptr);
        std::string read(stream->GetSize(), '\0');
        if (!read.empty()) {
            EXPECT_EQ(stream->Read(read.data(), static_cast<std::uint32_t>(read.size())), read.size());
        }
        EXPECT_EQ(read, bytes) << name;
    }
}

TEST_F(PackWriter, EmptyAndMissingFolders) {
    MakeFolder("source/only/folders");
    ASSERT_EQ(file::WritePackArchive(L"source", L"data.dat"), BR_OK);
    // Folders without files leave no entry, so the archive is just the 14-byte header with a count
    // of 0. The length is given because the text holds NULs.
    EXPECT_EQ(Get("data.dat"), std::string("\x06\0\0\0brpack\0\0\0\0", 14));

    // A folder that is not there is no empty folder: nothing is written over the archive.
    EXPECT_EQ(file::WritePackArchive(L"nowhere", L"data.dat"), BR_FAIL);
    EXPECT_NE(mLog.find(L"cannot list the folder nowhere/"), std::wstring::npos) << mLog;
    EXPECT_EQ(Get("data.dat").size(), 14u);
}

// A file the listing of its folder has to leave out (its path passes PATH_MAX) fails the pack.
TEST_F(PackWriter, AnEntryLeftOutOfAListingFailsThePack) {
    Put("source/gui/a.png", "image");
    const std::filesystem::path deep = mScratch.PutBeyondPathMax("source/gui");
    EXPECT_EQ(file::WritePackArchive(mScratch.Path("source"), mScratch.Path("data.dat")), BR_FAIL);
    EXPECT_NE(mLog.find(L"left out entries it could not name"), std::wstring::npos) << mLog.substr(0, 300);
    EXPECT_FALSE(mScratch.Exists("data.dat"));
    // The checks above are all EXPECTs, so a failing one does not return early and this removal
    // still runs.
    mScratch.RemoveBeyondPathMax(deep);
}

TEST_F(PackWriter, RefusalsKeepTheEarlierArchive) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the scratch folder as
        // their argument.
        void (*arrange)(const gvtest::ScratchFolder& scratch);
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const gvtest::ScratchFolder& s) {
             s.Put("outside.txt", "secret");
             std::filesystem::create_symlink(s.Root() / "outside.txt", s.Root() / "source/gui/x.txt");
         },
         L"gui/x.txt is a symbolic link"},
        {"a link to a folder outside",
         [](const gvtest::ScratchFolder& s) {
             std::filesystem::create_directories(s.Root() / "elsewhere");
             std::filesystem::create_directory_symlink(s.Root() / "elsewhere", s.Root() / "source/far");
         },
         L"far is a symbolic link"},
        {"a link whose target is gone",
         [](const gvtest::ScratchFolder& s) {
             std::filesystem::create_symlink(s.Root() / "gone.txt", s.Root() / "source/gui/dangling.txt");
         },
         L"gui/dangling.txt is a symbolic link"},
        {"a loop of links",
         [](const gvtest::ScratchFolder& s) {
             // Each link names the other as its target, so following them would not end. The
             // refusal has to come from the link itself.
             std::filesystem::create_symlink(s.Root() / "source/loop_b", s.Root() / "source/loop_a");
             std::filesystem::create_symlink(s.Root() / "source/loop_a", s.Root() / "source/loop_b");
         },
         L"loop_a is a symbolic link"},
        {"a name the reader refuses", [](const gvtest::ScratchFolder& s) { s.Put("source/gui/back\\slash.png", "x"); },
         L"gui/back\\slash.png has a name holding '\\'"},
        {"a failing rename",
         [](const gvtest::ScratchFolder&) { win32::test::SetFileFault(win32::test::FileFault::kRenameFails); },
         L"cannot rename data.dat.part to data.dat"},
        {"a full disk", [](const gvtest::ScratchFolder&) { win32::test::SetFileFault(win32::test::FileFault::kDiskFull); },
         L"short write of the directory of data.dat.part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty source keeps the link or bad name of one case from causing the
        // refusal of the next.
        Remove("source");
        Put("source/gui/a.png", "image");
        Put("data.dat", "the earlier archive");
        mLog.clear();
        c.arrange(mScratch);
        EXPECT_EQ(file::WritePackArchive(L"source", L"data.dat"), BR_FAIL);
        // Switched off at once, so that the fault of this case cannot disturb the next one.
        win32::test::SetFileFault(win32::test::FileFault::kNone);
        EXPECT_NE(mLog.find(c.logged), std::wstring::npos) << mLog;
        EXPECT_EQ(Get("data.dat"), "the earlier archive");
        EXPECT_FALSE(mScratch.Exists("data.dat.part"));
    }
}

}  // namespace
