// The "--pack" screen: every mount packed in prefix order, the archive's layout read back by a
// plain byte parser and every file read back through the file manager, a failing mount leaving
// the earlier archives and the later mounts alone, and a re-pack served at once.
#include "Core/File/FileInfo.h"
#include "Core/Widget/PackScreen.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Core/File/PlainArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using gvtest::Utf16;

class PackScreen : public gvtest::FileLayerTest {
protected:
    // The file's bytes through the file manager, from wherever the mount table sends it.
    std::string ReadThroughManager(const std::string& name, bool expectArchive = true) {
        std::unique_ptr<file::FileInfo> info(Manager().GetFileInfo(win32::Utf8ToWide(name)));
        if (info == nullptr) return "<missing>";
        EXPECT_EQ(info->mIsArchive, expectArchive) << name;
        std::unique_ptr<base::Stream> stream(info->Open());
        if (stream == nullptr) return "<unreadable>";
        std::string read(stream->GetSize(), '\0');
        if (!read.empty()) {
            EXPECT_EQ(stream->Read(read.data(), static_cast<std::uint32_t>(read.size())), read.size());
        }
        return read;
    }
};

TEST_F(PackScreen, TreeReadsBackIdenticallyAndTheLayoutIsPlain) {
    std::string big(1u << 20 | 3, '\0');  // one byte-pattern chunk and then some
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    const Files files = {
        {"game.xml", "<Game/>"},
        {"Game.xml", "differs only in case"},
        {"gui/menu/layers.xml", "<Layers/>"},
        {"gui/menu/buttons/play/in.png", big},
        {"gui/menu/empty.txt", ""},
        {"sound/Jos\xc3\xa9.ogg", "OggS"},                    // U+00E9
        {"\xe9\x9f\xb3/\xe6\xa8\x82/\xe6\x9b\xb2.wav", "cjk"},  // U+97F3 / U+6A02 / U+66F2
        {"\xf0\x9f\x8e\xb5.ogg", "astral"},                     // U+1F3B5: a surrogate pair
        {"\xef\xbd\x81.txt", "fullwidth a"},                    // U+FF41: above the surrogates
    };
    for (const auto& [name, bytes] : files) Put("data/" + name, bytes);
    Manager().mMounts[L"data/"] = L"data.dat";
    gui::PackScreen screen(L"unused path");
    ASSERT_EQ(screen.Init(), BR_OK) << mLog;
    EXPECT_NE(mLog.find(L"packed data/ into data.dat"), std::wstring::npos) << mLog;
    EXPECT_FALSE(mScratch.Exists("data.dat.part"));

    // The layout, by its own parser: names in UTF-16 unit order, the data back to back from
    // 14 + sum(4 + 2n) + 13N, each entry's bytes the file's.
    std::vector<std::u16string> expectedNames;
    for (const auto& [name, bytes] : files) expectedNames.push_back(Utf16(name));
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(expectedNames.back(), u"\uFF41.txt");  // after the pair, unlike code point order
    const std::string archive = Get("data.dat");
    std::size_t headerEnd = 0;
    const std::vector<PlainEntry> entries = ParsePlain(archive, headerEnd);
    ASSERT_EQ(entries.size(), files.size());
    std::size_t header = 14;
    for (const std::u16string& name : expectedNames) header += 4 + 2 * name.size();
    header += 13 * files.size();
    EXPECT_EQ(headerEnd, header);
    std::uint64_t offset = header;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expectedNames[i]) << i;
        EXPECT_EQ(entries[i].offset, offset) << i;
        const auto source = std::find_if(files.begin(), files.end(),
                                         [&](const auto& f) { return Utf16(f.first) == entries[i].name; });
        ASSERT_NE(source, files.end());
        EXPECT_EQ(archive.substr(entries[i].offset, entries[i].size), source->second) << source->first;
        offset += entries[i].size;
    }
    EXPECT_EQ(offset, archive.size());

    // Every file through the file manager, with the loose folder gone.
    Remove("data");
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadThroughManager("data/" + name), bytes) << name;
}

TEST_F(PackScreen, MountsInPrefixOrderAndAFailureStopsThere) {
    Put("b/one.txt", "b");
    Put("a/one.txt", "a");
    Manager().mMounts[L"b/"] = L"b.dat";
    Manager().mMounts[L"a/"] = L"a.dat";
    ASSERT_EQ(gui::PackScreen(L"x").Init(), BR_OK) << mLog;
    const std::size_t a = mLog.find(L"packed a/ into a.dat");
    const std::size_t b = mLog.find(L"packed b/ into b.dat");
    ASSERT_NE(a, std::wstring::npos) << mLog;
    ASSERT_NE(b, std::wstring::npos) << mLog;
    EXPECT_LT(a, b);

    // A link in the first mount: that archive stays as it was and the second is not written.
    const std::string earlier = Get("a.dat");
    Remove("b.dat");
    std::filesystem::create_symlink(mScratch.Root() / "b/one.txt", mScratch.Root() / "a/link.txt");
    mLog.clear();
    EXPECT_EQ(gui::PackScreen(L"x").Init(), BR_FAIL);
    EXPECT_NE(mLog.find(L"link.txt is a symbolic link"), std::wstring::npos) << mLog;
    EXPECT_EQ(mLog.find(L"packed b/"), std::wstring::npos) << mLog;
    EXPECT_EQ(Get("a.dat"), earlier);
    EXPECT_FALSE(mScratch.Exists("a.dat.part"));
    EXPECT_FALSE(mScratch.Exists("b.dat"));
}

TEST_F(PackScreen, EmptyAndMissingFolders) {
    MakeFolder("data/only/folders");
    Manager().mMounts[L"data/"] = L"data.dat";
    ASSERT_EQ(gui::PackScreen::PackFolder(L"data/", L"data.dat"), BR_OK);
    EXPECT_EQ(Get("data.dat"), std::string("\x06\0\0\0brpack\0\0\0\0", 14));

    // Only the archive is shipped: packing the missing folder must not empty it.
    Put("data/kept.txt", "kept");
    ASSERT_EQ(gui::PackScreen::PackFolder(L"data/", L"data.dat"), BR_OK);
    const std::string shipped = Get("data.dat");
    Remove("data");
    mLog.clear();
    EXPECT_EQ(gui::PackScreen(L"x").Init(), BR_FAIL);
    EXPECT_NE(mLog.find(L"cannot list the folder data/"), std::wstring::npos) << mLog;
    EXPECT_EQ(Get("data.dat"), shipped);
    EXPECT_EQ(ReadThroughManager("data/kept.txt"), "kept");
}

TEST_F(PackScreen, RepackSeesTheLooseFilesAndIsServedAtOnce) {
    Put("data/a.txt", "first");
    Put("data/b.txt", "bee");
    Manager().mMounts[L"data/"] = L"data.dat";
    ASSERT_EQ(gui::PackScreen(L"x").Init(), BR_OK);
    // Reading opens the archive and keeps its directory.
    EXPECT_EQ(ReadThroughManager("data/b.txt"), "bee");

    // While data.dat exists the file manager answers from it, but packing lists the loose files.
    Put("data/a.txt", "first, and now longer");
    Put("data/0.txt", "new, sorts first");
    Remove("data/b.txt");
    ASSERT_EQ(gui::PackScreen(L"x").Init(), BR_OK);
    Remove("data");
    EXPECT_EQ(ReadThroughManager("data/0.txt"), "new, sorts first");
    EXPECT_EQ(ReadThroughManager("data/a.txt"), "first, and now longer");
    EXPECT_EQ(ReadThroughManager("data/b.txt"), "<missing>");
}

}  // namespace
