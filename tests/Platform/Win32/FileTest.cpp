// The file slice of the Win32 stand-in: opening, reading and writing, seeking, finding,
// folders and the renames the profile store's safe save relies on.
#include "Platform/Win32/File.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace win32;

// Gives each test a scratch folder of its own through short helpers. Names are relative to that
// folder, and Path turns them into the wide strings the Win32 calls take.
class FileSlice : public ::testing::Test {
protected:
    // The fault is set through a free function and not held by the fixture, so it would outlast
    // the test that set it and break file calls in the next one.
    void TearDown() override { test::SetFileFault(test::FileFault::kNone); }

    std::wstring Path(const std::string& name) const { return mScratch.Path(name); }
    void Put(const std::string& name, const std::string& bytes) const { mScratch.Put(name, bytes); }
    std::string Get(const std::string& name) const { return mScratch.Get(name); }

    gvtest::ScratchFolder mScratch;
    // Initialised from mScratch, so it must stay declared after it: members are built in the order
    // of their declaration.
    const fs::path mRoot = mScratch.Root();
};

TEST_F(FileSlice, CreateFileFollowsAccessAndDisposition) {
    Put("old.txt", "old contents");
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
        bool opens;
        DWORD error;
    };
    // The rows share one folder and run in order. The CREATE_NEW row on old.txt fails because the
    // file is there, while the one on new.txt succeeds because no earlier row made it. No row
    // truncates old.txt, which the check after the loop needs with its contents intact.
    const Case cases[] = {
        {"old.txt", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS},
        {"missing.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"old.txt", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS},
        {"new.txt", GENERIC_WRITE, CREATE_NEW, true, ERROR_SUCCESS},
        {"old.txt", GENERIC_READ, 0, false, ERROR_INVALID_PARAMETER},
        {"old.txt", 0, OPEN_EXISTING, false, ERROR_INVALID_PARAMETER},
        {"no/such/folder.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // A value that no row expects is set first, so a row with ERROR_SUCCESS proves that the
        // open itself resets the last error instead of leaving it alone.
        SetLastError(12345);
        HANDLE file = CreateFileW(Path(c.name).c_str(), c.access, 3, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
    }
    // CREATE_ALWAYS on an existing file succeeds and still sets ERROR_ALREADY_EXISTS, so a caller
    // must judge the open by the handle and not by the last error. The 12 bytes put there at the
    // start are gone by the time the size is asked for.
    HANDLE truncated = CreateFileW(Path("old.txt").c_str(), GENERIC_WRITE, 3, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(truncated, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(truncated, nullptr), 0u);
    CloseHandle(truncated);
}

TEST_F(FileSlice, FoldersAreNeverOpenedAsFiles) {
    fs::create_directories(mRoot / "folder");
    // Three accesses times three dispositions give nine opens. CREATE_ALWAYS matters most, since
    // it must neither empty nor replace the folder; the last check of the test confirms that the
    // folder is still there.
    for (DWORD access : {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE}) {
        for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS}) {
            HANDLE file = CreateFileW(Path("folder").c_str(), access, 3, nullptr, disposition, 0, nullptr);
            EXPECT_EQ(file, INVALID_HANDLE_VALUE) << access << " " << disposition;
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
    }
    EXPECT_FALSE(DeleteFileW(Path("folder").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(mRoot / "folder"));
}

// Special entries a player's folder may hold. A named pipe is opened by nothing: the open neither
// blocks nor succeeds. A link is an entry of its own to the calls that ask about it, moves as the
// link, and a new file is never made through it.
TEST_F(FileSlice, SpecialEntriesNeverBlockAndLinksAreEntriesOfTheirOwn) {
    ASSERT_EQ(mkfifo((mRoot / "pipe").c_str(), 0600), 0);
    Put("outside", "untouched");
    fs::create_symlink(mRoot / "gone", mRoot / "dangling");
    // This link points at itself, so following it can never reach a target. Calls that resolve
    // links fail on it in another way than on the dangling one, which is why both are tried.
    fs::create_symlink(mRoot / "loop", mRoot / "loop");
    fs::create_symlink(mRoot / "outside", mRoot / "link");
    fs::create_symlink(mRoot / "pipe", mRoot / "pipe-link");
    // A link reports the reparse flag together with the kind of its target: the link to the pipe
    // is a device, the link to the file is normal. Where the target cannot be reached, as with
    // dangling and loop, the reparse flag stands alone.
    const struct {
        const char* name;
        DWORD attributes;
    } entries[] = {{"pipe", FILE_ATTRIBUTE_DEVICE},
                   {"pipe-link", FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT},
                   {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
                   {"loop", FILE_ATTRIBUTE_REPARSE_POINT},
                   {"link", FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT},
                   {"outside", FILE_ATTRIBUTE_NORMAL}};
    for (const auto& entry : entries) EXPECT_EQ(GetFileAttributesW(Path(entry.name).c_str()), entry.attributes) << entry.name;

    for (const char* name : {"pipe", "pipe-link"}) {
        for (DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
            // Run aside: an open that blocks fails the test instead of hanging it.
            // The last error is the opening thread's.
            auto open = std::async(std::launch::async, [&] {
                const HANDLE file = CreateFileW(Path(name).c_str(), access, 3, nullptr, OPEN_EXISTING, 0, nullptr);
                return std::make_pair(file, GetLastError());
            });
            // Reporting the failure is not enough here: the future of std::async waits for its
            // thread when destroyed, so a blocked open would still hang the test.
            if (open.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << name << " blocks the open";
                // Opening the other end of the pipe releases the blocked thread, since a reader
                // waits for a writer and a writer for a reader. O_NONBLOCK keeps this second open
                // from blocking in its turn.
                const int other = ::open((mRoot / "pipe").c_str(), (access == GENERIC_READ ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
                open.wait();
                if (other >= 0) ::close(other);
            }
            const auto [file, error] = open.get();
            EXPECT_EQ(file, INVALID_HANDLE_VALUE) << name << " " << access;
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            EXPECT_EQ(error, ERROR_ACCESS_DENIED);
        }
    }

    for (const char* name : {"dangling", "link", "loop"}) {
        // CREATE_NEW has to see the link itself as the existing entry. If it followed dangling, it
        // would create the file "gone" through the link, and the check after the loop would find
        // it.
        const HANDLE file = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 3, nullptr, CREATE_NEW, 0, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE) << name;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS) << name;
    }
    EXPECT_FALSE(fs::exists(mRoot / "gone"));
    EXPECT_EQ(Get("outside"), "untouched");

    for (const char* name : {"dangling", "loop"}) {
        const std::string moved = std::string(name) + ".moved";
        // The rename must move the link without looking at its target, because neither of these
        // two has one that can be reached.
        EXPECT_TRUE(MoveFileExW(Path(name).c_str(), Path(moved).c_str(), MOVEFILE_REPLACE_EXISTING)) << name;
        // symlink_status examines the entry itself, whereas a plain status call would follow the
        // link and find no target for either name.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(mRoot / moved))) << name;
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(mRoot / name))) << name;
    }
}

TEST_F(FileSlice, BackslashesSeparateAndWideNamesAreUtf8OnDisk) {
    fs::create_directories(mRoot / "sub");
    // The folder and the file name are joined with a backslash. Left untranslated, it would become
    // part of one long file name in the root, and the read through "sub/" below would not find the
    // file.
    const std::wstring name = Path("sub") + L"\\Jos\u00e9 \u65e5.txt";
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 3, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    CloseHandle(file);
    EXPECT_EQ(Get("sub/Jos\xc3\xa9 \xe6\x97\xa5.txt"), "abc");
}

TEST_F(FileSlice, ReadWriteSeekAndSize) {
    HANDLE file = CreateFileW(Path("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 3, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);

    // Ten bytes and an offset of -3 from the end give position 7, so the read of 8 bytes that
    // follows gets just the three bytes "789".
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    // INVALID_SET_FILE_POINTER could also be the low half of a real position, so callers tell the
    // two apart by the last error. A successful seek therefore has to clear it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    char buffer[8] = {};
    EXPECT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(std::string(buffer, done), "789");
    EXPECT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));  // at the end: success, nothing
    EXPECT_EQ(done, 0u);

    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    // From position 2, a move of -5 would end at -3. The seek is refused, and the position must
    // stay at 2, which the zero-length move below reads back.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 2u);  // unchanged
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    // The handle was closed one line above. A second close and a later read must fail with an
    // error instead of reaching a file that is gone.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FileSlice, DiskFullFaultFailsWrites) {
    HANDLE file = CreateFileW(Path("full.bin").c_str(), GENERIC_WRITE, 3, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The fault is set after the file was opened, so the write is the first call to meet it.
    test::SetFileFault(test::FileFault::kDiskFull);
    // Starts at a value the write cannot produce, so the zero below shows that a failed write sets
    // the count itself.
    DWORD done = 99;
    EXPECT_FALSE(WriteFile(file, "abc", 3, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(done, 0u);
    CloseHandle(file);
}

// Collects the names a pattern finds, in the order they are delivered, and marks folders with a
// trailing slash so that one list checks names and kinds together. A failed first find gives an
// empty list and stores the last error if the caller asked for it; on success, *error is left
// untouched.
std::vector<std::wstring> FindAll(const std::wstring& pattern, DWORD* error = nullptr) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        if (error != nullptr) *error = GetLastError();
        return names;
    }
    do {
        std::wstring name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += L"/";
        names.push_back(name);
    } while (FindNextFileW(find, &data));
    // Read before FindClose, which may change the last error. ERROR_NO_MORE_FILES tells a complete
    // listing from one that broke off.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return names;
}

TEST_F(FileSlice, FindMatchesWildcardsInNameOrder) {
    for (const char* name : {"b.png", "a.png", "abc", "axc", "abbc", ".hidden"}) Put(name, "x");
    fs::create_directories(mRoot / "dir.png");
    using List = std::vector<std::wstring>;
    struct Case {
        const char* pattern;
        List expected;
    };
    // The order is by character value after the two dot entries: ".hidden" precedes the letters,
    // "a.png" precedes "abbc" because '.' is below 'b', and "abbc" precedes "abc" because 'b' is
    // below 'c'. In the patterns '?' stands for one character, so "a?c" leaves out "abbc", while
    // '*' takes in a run of them.
    const Case cases[] = {
        {"*", {L"./", L"../", L".hidden", L"a.png", L"abbc", L"abc", L"axc", L"b.png", L"dir.png/"}},
        {"*.png", {L"a.png", L"b.png", L"dir.png/"}},
        {"a?c", {L"abc", L"axc"}},
        {"a*c", {L"abbc", L"abc", L"axc"}},
        {"abc", {L"abc"}},
        {"dir.png", {L"dir.png/"}},
        {"zz*", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindAll(Path(c.pattern)), c.expected) << c.pattern;
        // The same pattern is tried again behind a backslash, so the split between folder and
        // pattern must work with either separator.
        std::wstring backslashed = mRoot.wstring() + L"\\" + std::wstring(c.pattern, c.pattern + std::strlen(c.pattern));
        EXPECT_EQ(FindAll(backslashed), c.expected) << c.pattern;
    }
    // A link whose target is gone is listed as a link, never left out.
    fs::create_symlink(mRoot / "gone", mRoot / "dangling");
    WIN32_FIND_DATAW link;
    HANDLE found = FindFirstFileW(Path("dangling").c_str(), &link);
    ASSERT_NE(found, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(link.cFileName), L"dangling");
    EXPECT_NE(link.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_TRUE(FindClose(found));
    EXPECT_EQ(FindAll(Path("d*")), (List{L"dangling", L"dir.png/"}));
    DWORD error = 0;
    // A slash after the name of a plain file gives a pattern that matches nothing. Its error
    // differs from that of a missing folder in the next case.
    EXPECT_TRUE(FindAll(Path("abc") + L"/", &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(FindAll(Path("nowhere/*"), &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

// An entry that cannot be examined (its path passes PATH_MAX) is left out with a line, and the
// listing ends with an error that says so instead of "no more files".
TEST_F(FileSlice, AnEntryLeftOutOfAListingEndsItWithAnError) {
    const fs::path deep = mScratch.PutBeyondPathMax("deep");
    ::testing::internal::CaptureStderr();
    WIN32_FIND_DATAW data;
    const std::wstring pattern = Utf8ToWide(deep.string()) + L"/*";
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // The first find still succeeds, because the dot entries can be examined. The entry that
    // cannot be shows up through the error at the end and the line on stderr.
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> names{data.cFileName};
    while (FindNextFileW(find, &data)) names.push_back(data.cFileName);
    EXPECT_EQ(GetLastError(), ERROR_CANT_ACCESS_FILE);
    EXPECT_TRUE(FindClose(find));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names, (std::vector<std::wstring>{L".", L".."}));
    EXPECT_NE(said.find(std::string(250, 'f') + " cannot be examined; it is left out of the listing"), std::string::npos)
        << said.substr(0, 200);
    // The path is too long for ordinary path calls, so the helper that made the entry also has to
    // remove it.
    mScratch.RemoveBeyondPathMax(deep);
}

// The steps build on each other: "made" is created, refused a second time, refused removal while
// it holds a file, and removed once that file is deleted.
TEST_F(FileSlice, FolderCalls) {
    EXPECT_TRUE(CreateDirectoryW(Path("made").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(Path("made").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(Path("no/parent").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(Path("made").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(Path("none").c_str()), INVALID_FILE_ATTRIBUTES);
    Put("made/file", "x");
    EXPECT_FALSE(RemoveDirectoryW(Path("made").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_TRUE(DeleteFileW(Path("made/file").c_str()));
    EXPECT_FALSE(DeleteFileW(Path("made/file").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectoryW(Path("made").c_str()));

    // The current folder belongs to the whole process. It is put back at the end, so later tests
    // do not start in a scratch folder that is about to go.
    const fs::path before = fs::current_path();
    EXPECT_TRUE(SetCurrentDirectoryW(mRoot.wstring().c_str()));
    // The system reports the current folder with links resolved, so this comparison holds as long
    // as the scratch root is itself a resolved path.
    EXPECT_EQ(fs::current_path(), mRoot);
    EXPECT_FALSE(SetCurrentDirectoryW(Path("none").c_str()));
    fs::current_path(before);
}

TEST_F(FileSlice, MoveAndReplace) {
    Put("a", "new");
    Put("b", "old");
    // Without the replace flag an existing target stops the move. Both files stay as they are, and
    // the next call repeats the move with the flag.
    EXPECT_FALSE(MoveFileExW(Path("a").c_str(), Path("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW(Path("a").c_str(), Path("b").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(Get("b"), "new");
    EXPECT_FALSE(fs::exists(mRoot / "a"));
    EXPECT_FALSE(MoveFileExW(Path("a").c_str(), Path("c").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    Put("next", "newest");
    Put("b.bak", "stale backup");
    // Three files take part: "b" holds "new" and moves to "b.bak" over the stale backup, then
    // "next" takes the name "b". Afterwards "b" reads "newest", the backup reads "new", and "next"
    // is gone.
    EXPECT_TRUE(ReplaceFileW(Path("b").c_str(), Path("next").c_str(), Path("b.bak").c_str(), 0,
                             nullptr, nullptr));
    EXPECT_EQ(Get("b"), "newest");
    EXPECT_EQ(Get("b.bak"), "new");
    EXPECT_FALSE(fs::exists(mRoot / "next"));

    Put("next", "x");
    // The file to be replaced has to exist. The replacement stays on disk after this failure and
    // is used again by the fault case below.
    EXPECT_FALSE(ReplaceFileW(Path("missing").c_str(), Path("next").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // From here on renames fail. Both calls must report it and leave the old contents under "b"
    // and the new ones under "next", so a save that breaks off at this point loses neither
    // version.
    test::SetFileFault(test::FileFault::kRenameFails);
    EXPECT_FALSE(ReplaceFileW(Path("b").c_str(), Path("next").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(MoveFileExW(Path("next").c_str(), Path("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Get("b"), "newest");
    EXPECT_EQ(Get("next"), "x");
}

}  // namespace
