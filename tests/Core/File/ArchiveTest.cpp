// Pack archives: the byte layout, reading back through the file manager's mount table, mount
// resolution, and damaged archives refused cleanly.
#include "Core/Base/FileStream.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/FileInfo.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A reader that trusted a length field would ask for gigabytes; under the sanitizers such an
// allocation ends the test at once instead of zero-filling 4 GiB.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

namespace {

using Strings = std::vector<std::wstring>;
using Bytes = std::vector<std::uint8_t>;

// Takes the whole stream regardless of its current position: the size comes first, then a rewind,
// then one read that must deliver that many bytes. The stream is left at its end, so a caller that
// wants to parse it again has to seek back.
Bytes StreamBytes(base::Stream& stream) {
    Bytes bytes(stream.GetSize());
    stream.Seek(0, base::kSeekBegin);
    if (!bytes.empty()) {
        EXPECT_EQ(stream.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
    }
    return bytes;
}

Bytes HeaderBytes(const file::ArchiveHeader& header) {
    base::MemoryStream stream;
    EXPECT_EQ(header.Write(stream), BR_OK);
    return StreamBytes(stream);
}

// The 14 bytes are a 4-byte length (6), the six magic characters and a 4-byte entry count of zero.
// The same bytes must parse back to an empty table.
TEST(ArchiveFormat, EmptyArchiveIsFourteenBytes) {
    file::ArchiveHeader empty;
    EXPECT_EQ(empty.GetSize(), 14u);
    const Bytes expected{6, 0, 0, 0, 'b', 'r', 'p', 'a', 'c', 'k', 0, 0, 0, 0};
    EXPECT_EQ(HeaderBytes(empty), expected);
    base::MemoryStream stream(expected.data(), 14);
    file::ArchiveHeader read;
    EXPECT_EQ(read.Read(stream), BR_OK);
    EXPECT_TRUE(read.mEntries.empty());
}

// One entry adds a 4-byte name length, two bytes per UTF-16 unit and 13 bytes of fixed fields: 14
// + 4 + 10 + 13 = 41. Data starts right behind the header, so the first offset equals the header
// size.
TEST(ArchiveFormat, OneEntryLayout) {
    file::ArchiveHeader header;
    header.mEntries[L"a.txt"].mSize = 3;
    header.AssignOffsets();
    EXPECT_EQ(header.GetSize(), 41u);
    EXPECT_EQ(header.mEntries[L"a.txt"].mOffset, 41u);
    // Numbers are stored low byte first, and the name length counts UTF-16 units, not bytes: 5 for
    // "a.txt". After the name come the size 3, the offset 41 and five zero bytes.
    const Bytes expected{6, 0, 0, 0, 'b', 'r', 'p', 'a', 'c', 'k', 1, 0, 0, 0,
                         5, 0, 0, 0, 'a', 0, '.', 0, 't', 0, 'x', 0, 't', 0,
                         3, 0, 0, 0, 41, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(HeaderBytes(header), expected);
}

TEST(ArchiveFormat, EntriesAreInUtf16NameOrderWithPairsForSupplementaryCharacters) {
    file::ArchiveHeader header;
    // The names are inserted out of order so that the map's ordering has to do the work. The emoji
    // needs a surrogate pair whose first unit is 0xD83D, which sorts before 0xFF01, although its
    // code point is the larger one.
    for (const wchar_t* name : {L"b", L"a/c", L"\uFF01", L"\U0001F600"}) header.mEntries[name].mSize = 1;
    header.AssignOffsets();
    Strings order;
    std::vector<std::uint32_t> offsets;
    for (const auto& [name, entry] : header.mEntries) {
        order.push_back(name);
        offsets.push_back(entry.mOffset);
    }
    EXPECT_EQ(order, (Strings{L"a/c", L"b", L"\U0001F600", L"\uFF01"}));
    // The second number in each bracket is the name in bytes: three units for "a/c", one for "b",
    // two for the surrogate pair and one for U+FF01. The sum is 14 + 10 + 6 + 8 + 6 + 52 = 96, so
    // the one-byte entries lie at 96 to 99.
    const std::uint32_t h = 14 + (4 + 6) + (4 + 2) + (4 + 4) + (4 + 2) + 4 * 13;
    EXPECT_EQ(header.GetSize(), h);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{h, h + 1, h + 2, h + 3}));

    const Bytes bytes = HeaderBytes(header);
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The data is not there: give the stream the room the offsets name.
    stream.Seek(0, base::kSeekEnd);
    stream.Write("wxyz", 4);
    stream.Seek(0, base::kSeekBegin);
    file::ArchiveHeader read;
    ASSERT_EQ(read.Read(stream), BR_OK);
    EXPECT_EQ(read.mEntries.size(), 4u);
    EXPECT_EQ(read.mEntries.count(L"\U0001F600"), 1u);
}

using PackArchive = gvtest::FileLayerTest;

TEST_F(PackArchive, PackedFolderReadsBackByteForByteThroughTheFileManager) {
    std::string big(200000, '\0');
    // Multiplying by 7 alone would repeat every 256 bytes and could hide a block read from the
    // wrong place. Adding i / 251 shifts the pattern as it goes on: byte 251 is 1757 + 1 = 1758,
    // stored as 222.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"lang.xml", "<Lang/>"},
        {"gui/interface/layers.xml", "<Layers/>"},
        {"gui/interface/button.png", big},
        {"font/24.fnt", "font"},
        {"empty.txt", ""},
        {"sound/Jos\xc3\xa9.ogg", "OggS"},
    };
    for (const auto& [name, bytes] : files) Put("source/" + name, bytes);
    gvtest::PackFolder(L"source", L"data.dat");

    // The key is the path prefix including its slash, and the value is the archive file, found
    // relative to the scratch working directory.
    Manager().mMounts[L"data/"] = L"data.dat";
    for (const auto& [name, bytes] : files) {
        const std::wstring path = L"data/" + win32::Utf8ToWide(name);
        std::unique_ptr<file::FileInfo> info(Manager().GetFileInfo(path));
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->mIsArchive);
        // For an archived file the path is the name inside the archive, without the mount prefix.
        EXPECT_EQ(info->mPath, win32::Utf8ToWide(name));
        std::unique_ptr<base::Stream> stream(info->Open());
        ASSERT_NE(stream, nullptr);
        const Bytes read = StreamBytes(*stream);
        EXPECT_EQ(std::string(read.begin(), read.end()), bytes) << name;
    }
    EXPECT_EQ(mLog, L"");

    // Loose files under the prefix are hidden while the archive exists.
    Put("data/loose.txt", "x");
    EXPECT_FALSE(Manager().FileExists(L"data/loose.txt"));
    EXPECT_EQ(file::ReadTextFile(L"data/lang.xml", nullptr), "<Lang/>");
    // The table is keyed by archive path. The lookups above have already opened this archive,
    // which at() relies on, as it throws for a missing key.
    file::Archiver* archive = Manager().mArchives.at(L"data.dat");
    EXPECT_EQ(archive->GetRootPath(), L"data/");
    // Names inside an archive are matched case-sensitively, so "LANG.XML" does not find
    // "lang.xml".
    EXPECT_EQ(archive->OpenFile(L"LANG.XML"), nullptr);

    Strings list;
    Manager().ListFiles(L"data\\gui", true, list, false);
    // The backslash in the request is accepted, while results use forward slashes and, when not
    // relative, keep the mount prefix.
    EXPECT_EQ(list, (Strings{L"data/gui/interface/button.png", L"data/gui/interface/layers.xml"}));
    list.clear();
    Manager().ListFolders(L"data", list, true);
    // An archive stores only file names, so folders have to be derived from them. "gui" appears
    // once despite its two files, the nested "interface" is not listed, and files at the top level
    // add nothing.
    EXPECT_EQ(list, (Strings{L"font", L"gui", L"sound"}));
}

TEST_F(PackArchive, ArchiveQueries) {
    // "gui.b" shares its first letters with "gui", so a plain prefix comparison without the slash
    // would mix the two folders in the queries below.
    for (const char* name : {"gui/main/x.png", "gui/main/layers.xml", "gui/a.png", "gui/main/deep/y",
                             "gui.b/z", "top"})
        Put(std::string("source/") + name, name);
    gvtest::PackFolder(L"source", L"data.dat");
    Manager().mMounts[L"data/"] = L"data.dat";
    const wchar_t* candidates[] = {L"", L".png"};
    // Neither candidate has index 9, so the value 1 checked below can only have been written by
    // the call. The bare name "gui/main/x" is no entry, and ".png" is the second candidate.
    std::uint32_t index = 9;
    EXPECT_TRUE(Manager().FileExists(L"data/gui/main/x", candidates, 2, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(Manager().FileExists(L"data/gui/main/X", candidates, 2, &index));
    EXPECT_TRUE(Manager().FolderExists(L"data/gui"));
    // "gu" begins several entry names but ends inside a path part, so it is not a folder.
    EXPECT_FALSE(Manager().FolderExists(L"data/gu"));
    EXPECT_FALSE(Manager().FileExists(L"data/gui"));

    struct Case {
        const wchar_t* folder;
        bool recursive;
        bool relative;
        Strings expected;
    };
    const Case cases[] = {
        {L"data/gui/", false, false, {L"data/gui/a.png"}},
        {L"data/gui", false, true, {L"a.png"}},
        {L"data/gui", true, true, {L"a.png", L"main/deep/y", L"main/layers.xml", L"main/x.png"}},
        {L"data", false, true, {L"top"}},
    };
    for (const Case& c : cases) {
        Strings list;
        Manager().ListFiles(c.folder, c.recursive, list, c.relative);
        EXPECT_EQ(list, c.expected) << testing::PrintToString(std::wstring(c.folder));
    }
    Strings folders;
    Manager().ListFolders(L"data/gui/", folders, true);
    EXPECT_EQ(folders, (Strings{L"main"}));
    folders.clear();
    Manager().ListFolders(L"data/", folders, false);
    // In entry order "gui.b/z" comes before "gui/a.png", because '.' is 0x2E and '/' is 0x2F. The
    // folder listing nevertheless has to give "data/gui" first.
    EXPECT_EQ(folders, (Strings{L"data/gui", L"data/gui.b"}));
}

TEST_F(PackArchive, MountResolution) {
    Put("a/lang.xml", "archived");
    gvtest::PackFolder(L"a", L"data.dat");
    Put("g/x", "gui archive");
    gvtest::PackFolder(L"g", L"gui.dat");
    Put("data/lang.xml", "loose");
    Put("data/gui/x", "loose x");
    // This needs a file system that tells "Data" from "data"; otherwise it would overwrite the
    // loose file written above.
    Put("Data/lang.xml", "other case");

    Manager().mMounts[L"data/"] = L"data.dat";
    Manager().mMounts[L"data/gui/"] = L"gui.dat";
    std::wstring rest;
    // Both prefixes match this path. Resolution goes by prefix alone: data.dat is returned
    // although it holds no "gui/x".
    file::Archiver* archive = Manager().ResolveArchive(L"data/gui/x", rest);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->mArchivePath, L"data.dat");  // the first prefix in key order wins
    EXPECT_EQ(rest, L"gui/x");
    // Mount prefixes are compared case-sensitively, so this path stays with the loose files.
    EXPECT_EQ(Manager().ResolveArchive(L"Data/lang.xml", rest), nullptr);
    EXPECT_EQ(file::ReadTextFile(L"data/lang.xml", nullptr), "archived");
    EXPECT_EQ(file::ReadTextFile(L"Data/lang.xml", nullptr), "other case");

    // The archive file is looked for on every request.
    Remove("data.dat");
    EXPECT_EQ(file::ReadTextFile(L"data/lang.xml", nullptr), "loose");
    // With data.dat gone, its prefix no longer claims the path and the next matching mount,
    // gui.dat, gets its turn. It still hides the loose "data/gui/x".
    EXPECT_EQ(file::ReadTextFile(L"data/gui/x", nullptr), "gui archive");
    gvtest::PackFolder(L"a", L"data.dat");
    EXPECT_EQ(file::ReadTextFile(L"data/lang.xml", nullptr), "archived");
    // One object per archive path: data.dat disappearing and returning must not leave a second
    // entry beside gui.dat.
    EXPECT_EQ(Manager().mArchives.size(), 2u);
}

// A small archive with two entries, as bytes.
Bytes SmallArchive() {
    // The header takes 14 + 27 + 23 = 64 bytes, so "abc" lies at 64, "de" at 67, and the whole
    // archive is 69 bytes. The damage tests below patch and cut at positions that depend on this
    // layout.
    file::ArchiveHeader header;
    header.mEntries[L"a.txt"].mSize = 3;
    header.mEntries[L"d/b"].mSize = 2;
    header.AssignOffsets();
    Bytes bytes = HeaderBytes(header);
    for (char c : std::string("abcde")) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

// Overwrites four bytes in place, low byte first, so 0x20 becomes 20 00 00 00. The vector must
// already reach to at + 4, because nothing is grown here.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One entry with the given name and data, laid out correctly apart from what the test breaks.
Bytes ArchiveWithNames(const std::vector<std::u16string>& names) {
    Bytes bytes{6, 0, 0, 0, 'b', 'r', 'p', 'a', 'c', 'k', 0, 0, 0, 0};
    PutU32(bytes, 10, static_cast<std::uint32_t>(names.size()));
    for (const std::u16string& name : names) {
        const std::size_t at = bytes.size();
        // The 13 bytes after the name stay zero, giving an entry of size 0 at offset 0. The reader
        // accepts such entries, as the odd-looking names further down show, so a refusal comes
        // from the name itself.
        bytes.resize(at + 4 + 2 * name.size() + 13, 0);
        PutU32(bytes, at, static_cast<std::uint32_t>(name.size()));
        for (std::size_t i = 0; i < name.size(); ++i) {
            bytes[at + 4 + 2 * i] = static_cast<std::uint8_t>(name[i]);
            bytes[at + 5 + 2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
        }
    }
    return bytes;
}

TEST(ArchiveDamage, EveryCutPointOfASmallArchiveFails) {
    const Bytes whole = SmallArchive();
    // The cuts from 64 to 68 leave the header complete and remove only data. They must fail as
    // well, because "d/b" ends at byte 69 and its range no longer fits the stream.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        base::MemoryStream stream(whole.data(), static_cast<std::uint32_t>(cut));
        file::ArchiveHeader read;
        std::wstring problem;
        EXPECT_EQ(read.Read(stream, &problem), BR_FAIL) << "cut at " << cut;
        EXPECT_FALSE(problem.empty());
    }
    base::MemoryStream stream(whole.data(), static_cast<std::uint32_t>(whole.size()));
    file::ArchiveHeader read;
    EXPECT_EQ(read.Read(stream), BR_OK);
    EXPECT_EQ(read.mEntries.size(), 2u);
}

TEST(ArchiveDamage, HugeLengthsBadOffsetsAndHostileNamesAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    const Bytes small = SmallArchive();
    const std::size_t firstEntry = 14;            // name length of "a.txt"
    const std::size_t firstSize = firstEntry + 14;  // after 4 + 10 name bytes
    // Each case starts from a fresh copy of the valid archive with one field replaced, so no
    // damage carries over to the next.
    auto changed = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = small;
        PutU32(bytes, at, value);
        return bytes;
    };
    cases.push_back({"magic length 0xFFFFFFFF", changed(0, 0xFFFFFFFFu)});
    cases.push_back({"magic length 5", changed(0, 5)});
    cases.push_back({"entry count 0xFFFFFFFF", changed(10, 0xFFFFFFFFu)});
    // The third entry would have to be read from the five data bytes. Its name length would be
    // "abcd", or 0x64636261, far more than what is left.
    cases.push_back({"entry count 3", changed(10, 3)});
    cases.push_back({"name length 0xFFFFFFFF", changed(firstEntry, 0xFFFFFFFFu)});
    // Doubled into a byte count, this length wraps to 0 in 32 bits, so a check made after such a
    // multiplication would let it through.
    cases.push_back({"name length 0x80000000", changed(firstEntry, 0x80000000u)});
    cases.push_back({"size 0xFFFFFFFF", changed(firstSize, 0xFFFFFFFFu)});
    cases.push_back({"offset past the end", changed(firstSize + 4, static_cast<std::uint32_t>(small.size()))});
    // 0x20 + 0xFFFFFFF0 is 0x10 in 32 bits, which would seem to lie well inside the 69 bytes.
    Bytes wraps = changed(firstSize, 0x20);
    PutU32(wraps, firstSize + 4, 0xFFFFFFF0u);  // offset + size wraps in 32 bits
    cases.push_back({"offset + size wraps", wraps});
    Bytes foreign = small;
    foreign[4] = 'B';
    cases.push_back({"other magic bytes", foreign});
    // The name with an embedded null is built with an explicit length of 3, since a plain literal
    // would end at "a".
    for (const std::u16string& name : std::vector<std::u16string>{u"../x", u"a/../b", u"..", u"/abs", u"a\\b", std::u16string(u"a\0b", 3),
                                       u"a//b", u"a/", u""})
        cases.push_back({"hostile name", ArchiveWithNames({name})});
    // The two equal names are kept apart by another, so comparing only neighbouring entries would
    // miss the repetition.
    cases.push_back({"duplicate name", ArchiveWithNames({u"same", u"other", u"same"})});

    for (const Case& c : cases) {
        base::MemoryStream stream(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        file::ArchiveHeader read;
        std::wstring problem;
        EXPECT_EQ(read.Read(stream, &problem), BR_FAIL) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    // Names that only look odd are fine.
    const Bytes fine = ArchiveWithNames({u"a..b", u".hidden", u"x/.y", u"\u00e9"});
    base::MemoryStream stream(fine.data(), static_cast<std::uint32_t>(fine.size()));
    file::ArchiveHeader read;
    EXPECT_EQ(read.Read(stream), BR_OK);
    EXPECT_EQ(read.mEntries.size(), 4u);
}

TEST(ArchiveDamage, StringReadersCheckLengthsBeforeAllocating) {
    // A length of 0xFFFFFFFF followed by just two bytes. Both readers must fail on it, whether
    // they count it in bytes or in two-byte units.
    const Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    base::MemoryStream stream(huge.data(), 6);
    std::string text;
    EXPECT_EQ(file::ReadString(stream, text), BR_FAIL);
    stream.Seek(0, base::kSeekBegin);
    std::wstring wide;
    EXPECT_EQ(file::ReadWString(stream, wide), BR_FAIL);
    const Bytes fits{2, 0, 0, 0, 'a', 0, 0x3D, 0xD8};  // 'a' and an unpaired lead surrogate
    base::MemoryStream exact(fits.data(), 8);
    EXPECT_EQ(file::ReadWString(exact, wide), BR_OK);
    // The wide reader hands an unpaired surrogate through unchanged instead of failing or
    // replacing it.
    EXPECT_EQ(wide, std::wstring(L"a") + static_cast<wchar_t>(0xD83D));
}

TEST_F(PackArchive, DamagedOrForeignArchiveIsRefusedWithItsNameInTheLog) {
    Bytes damaged = SmallArchive();
    // Byte 30 falls within the size field of "a.txt", which occupies 28 to 31, so the header
    // itself is incomplete.
    damaged.resize(30);
    Put("data.dat", std::string(damaged.begin(), damaged.end()));
    Put("data/a.txt", "loose");
    Manager().mMounts[L"data/"] = L"data.dat";
    EXPECT_FALSE(Manager().FileExists(L"data/a.txt"));  // not half-mounted, and not loose
    EXPECT_NE(mLog.find(L"data.dat"), std::wstring::npos) << testing::PrintToString(mLog);
    EXPECT_NE(mLog.find(L"refused"), std::wstring::npos);
    // The refused archive keeps its place in the table with an empty directory, which is why its
    // prefix goes on hiding the loose file.
    EXPECT_TRUE(Manager().mArchives.at(L"data.dat")->mDirectory.mEntries.empty());

    // Drops the archive remembered from the first half, so the new data.dat is opened afresh and
    // has to produce its own log text.
    gvtest::ForgetArchives(Manager());
    mLog.clear();
    // Read as a length, the first four bytes give 0x04034B50 instead of 6, so the magic check
    // already fails.
    Put("data.dat", "PK\x03\x04 not ours at all");
    EXPECT_EQ(file::ReadTextFile(L"data/a.txt", nullptr), "");
    EXPECT_NE(mLog.find(L"data.dat"), std::wstring::npos);
}

// Entries are read through signed 32-bit seeks. One that reaches past 2 GiB is left out at the
// mount, by name in the log, instead of reading as empty; one that ends right at 2 GiB reads.
// The archive is a sparse file: only its header and the entries' bytes are written.
TEST_F(PackArchive, EntriesPast2GiBAreLeftOutAtTheMount) {
    constexpr std::uint32_t kTwoGiB = 0x80000000u;
    file::ArchiveHeader header;
    header.mEntries[L"low.txt"] = {3, 0, 0, 0};
    // The last byte of "edge.txt" is 0x7FFFFFFF and its end is exactly 2 GiB. "straddle.txt"
    // starts two bytes later and ends at 0x80000002, while "high.txt" starts at the limit.
    header.mEntries[L"edge.txt"] = {4, kTwoGiB - 4, 0, 0};
    header.mEntries[L"straddle.txt"] = {4, kTwoGiB - 2, 0, 0};
    header.mEntries[L"high.txt"] = {4, kTwoGiB, 0, 0};
    // Set last because the header size depends on the names of the four entries. It comes to 152
    // bytes, and filling in an offset does not change it.
    header.mEntries[L"low.txt"].mOffset = header.GetSize();
    Bytes bytes = HeaderBytes(header);
    for (char c : std::string("abc")) bytes.push_back(static_cast<std::uint8_t>(c));
    Put("big.dat", std::string(bytes.begin(), bytes.end()));
    {
        // Opening for both input and output keeps the header already written; output alone would
        // truncate the file.
        std::fstream file(mScratch.Root() / "big.dat", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(kTwoGiB - 4);
        file.write("wxyz", 4);
        // One byte here makes the file reach past the end of "high.txt" at 0x80000004. Its range
        // then fits the file, so it is left out for the 2 GiB limit and not for missing data.
        file.seekp(kTwoGiB + 4);
        file.write("", 1);
        ASSERT_TRUE(file.good());
    }
    Manager().mMounts[L"big/"] = L"big.dat";
    EXPECT_EQ(file::ReadTextFile(L"big/low.txt", nullptr), "abc");
    EXPECT_EQ(file::ReadTextFile(L"big/edge.txt", nullptr), "wxyz");
    EXPECT_FALSE(Manager().FileExists(L"big/straddle.txt"));
    EXPECT_FALSE(Manager().FileExists(L"big/high.txt"));
    for (const wchar_t* name : {L"straddle.txt", L"high.txt"}) {
        EXPECT_NE(mLog.find(std::wstring(L"big.dat: entry ") + name + L" lies beyond 2 GiB"), std::wstring::npos)
            << testing::PrintToString(mLog);
    }
}

}  // namespace
