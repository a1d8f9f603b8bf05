/*
 * Checks a Win32-style layer on a POSIX system by comparing its results with what the host itself
 * reports through the environment, the file system and /proc. Much of what is tested is
 * process-wide state: the stored arguments, environment variables, the last error and the
 * performance counter source. Tests therefore set that state just before a call and put the
 * environment and counter source back afterwards. Folder tests work in a scratch directory, and
 * thread tests start threads suspended so that the moment they may run is controlled.
 */
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the scope of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : mName(name) {
        // Copies the old value into a string, because the pointer from getenv may stop being valid
        // once setenv or unsetenv changes the variable.
        if (const char* old = std::getenv(name)) mOld = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // Runs on early returns too, so a failed ASSERT_ still restores the variable. A variable that
    // was unset before is unset again, not left empty.
    ~ScopedEnv() {
        if (mOld) setenv(mName, mOld->c_str(), 1);
        else unsetenv(mName);
    }

private:
    // Not copied, so the name must outlive this object; the tests pass string literals.
    const char* mName;
    std::optional<std::string> mOld;
};

fs::path MakeScratch(const char* tag) {
    // The process id keeps concurrent test runs apart, and the tag separates tests within one run.
    // Leftovers under the same name are deleted first, so callers start with an empty directory.
    fs::path dir = fs::temp_directory_path() / ("gv-win32-" + std::string(tag) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(CommandLine, SplitsArgvIntoWideStringsInOrder) {
    const char* argv[] = {"/usr/bin/gleamvale", "--pack", "d\xC3\xA9j\xC3\xA0 vu", "\xF0\x9F\x8E\xB2"};
    win32::SetProcessArguments(4, argv);
    const auto arguments = win32::CommandLineToArgvW();
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[1], L"--pack");
    EXPECT_EQ(arguments[2], L"d\u00e9j\u00e0 vu");
    // One element is expected, not a surrogate pair: wchar_t holds a whole code point here, so
    // four UTF-8 bytes become the single value 0x1F3B2.
    EXPECT_EQ(arguments[3], std::wstring(1, static_cast<wchar_t>(0x1F3B2)));
    win32::SetProcessArguments(0, nullptr);
    EXPECT_TRUE(win32::CommandLineToArgvW().empty());
}

TEST(ModulePath, GivesTheExecutableAndReportsAShortBuffer) {
    wchar_t buffer[4096];
    win32::SetLastError(0);
    const win32::DWORD length = win32::GetModuleFileNameW(nullptr, buffer, 4096);
    EXPECT_EQ(win32::GetLastError(), 0u);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(win32::WideToUtf8(std::wstring(buffer, length)), fs::read_symlink("/proc/self/exe").string());

    wchar_t small[4];
    win32::SetLastError(0);
    // Truncation is reported by returning the buffer size itself. Of the 4 slots, 3 hold path
    // characters and the last holds the terminator.
    EXPECT_EQ(win32::GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[3], L'\0');
}

TEST(KnownFolders, AppDataFollowsXdgDataHomeOrHome) {
    const fs::path scratch = MakeScratch("folders");
    const fs::path home = scratch / "home";
    fs::create_directories(home);
    ScopedEnv homeEnv("HOME", home.string());

    struct Row {
        const char* title;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Row rows[] = {
        {"absolute XDG_DATA_HOME is used and created", (scratch / "xdg" / "data").string(), scratch / "xdg" / "data"},
        {"unset falls back to HOME/.local/share", std::nullopt, home / ".local" / "share"},
        {"relative XDG_DATA_HOME is ignored", std::string("relative/data"), home / ".local" / "share"},
        {"empty XDG_DATA_HOME is ignored", std::string(""), home / ".local" / "share"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // Removes the folder made by an earlier row, so each fallback row must create it again for
        // the stat check to pass.
        fs::remove_all(home / ".local");
        ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
        std::wstring path;
        ASSERT_EQ(win32::GetKnownFolderPath(win32::CSIDL_APPDATA, path), win32::S_OK);
        EXPECT_EQ(win32::WideToUtf8(path), row.expected.string());
        struct stat info {};
        ASSERT_EQ(stat(row.expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        wchar_t fixed[win32::MAX_PATH];
        ASSERT_EQ(win32::SHGetFolderPathW(nullptr, win32::CSIDL_APPDATA, nullptr, 0, fixed), win32::S_OK);
        EXPECT_EQ(std::wstring(fixed), path);
    }

    std::wstring documents;
    ASSERT_EQ(win32::GetKnownFolderPath(win32::CSIDL_PERSONAL, documents), win32::S_OK);
    EXPECT_EQ(win32::WideToUtf8(documents), home.string());
    EXPECT_EQ(win32::GetKnownFolderPath(0x7777, documents), win32::E_INVALIDARG);
    fs::remove_all(scratch);
}

TEST(KnownFolders, UncreatableAppDataFailsWithEFail) {
    const fs::path scratch = MakeScratch("blocked");
    // A file where the folder should be: it can be neither used nor created.
    { std::FILE* f = std::fopen((scratch / "blocker").c_str(), "w"); std::fclose(f); }
    // The parent is a regular file, so creating the folder fails whatever the user's permissions,
    // even for root.
    ScopedEnv xdg("XDG_DATA_HOME", (scratch / "blocker" / "data").string());
    std::wstring path;
    EXPECT_EQ(win32::GetKnownFolderPath(win32::CSIDL_APPDATA, path), win32::E_FAIL);
    fs::remove_all(scratch);
}

TEST(Environment, ReadsSetVariablesAndTellsUnsetFromEmpty) {
    {
        ScopedEnv set("GV_TEST_VARIABLE", std::string("/opt/d\xC3\xA9j\xC3\xA0:/usr/share"));
        std::wstring value;
        EXPECT_TRUE(win32::ReadEnvironmentVariable(L"GV_TEST_VARIABLE", value));
        EXPECT_EQ(value, L"/opt/d\u00e9j\u00e0:/usr/share");
    }
    {
        ScopedEnv empty("GV_TEST_VARIABLE", std::string());
        // Starts non-empty to show that a variable set to nothing still succeeds and overwrites
        // the output.
        std::wstring value = L"old";
        EXPECT_TRUE(win32::ReadEnvironmentVariable(L"GV_TEST_VARIABLE", value));
        EXPECT_EQ(value, L"");
    }
    ScopedEnv unset("GV_TEST_VARIABLE", std::nullopt);
    std::wstring value = L"old";
    win32::SetLastError(0);
    EXPECT_FALSE(win32::ReadEnvironmentVariable(L"GV_TEST_VARIABLE", value));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ENVVAR_NOT_FOUND);
    // A failed lookup leaves the caller's string untouched.
    EXPECT_EQ(value, L"old");
}

TEST(Text, Utf8ConversionIsLosslessAndRepairsBadInput) {
    const std::wstring text = L"a\u00e9\u4e2d" + std::wstring(1, static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(win32::Utf8ToWide(win32::WideToUtf8(text)), text);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape. The invalid byte becomes one U+FFFD and its neighbours survive.
    EXPECT_EQ(win32::Utf8ToWide("a\xFF" "b"), L"a\uFFFDb");
    // A lone surrogate has no valid UTF-8 form, so it becomes U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(win32::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(PerformanceCounter, FakeCounterDrivesTheClock) {
    win32::LARGE_INTEGER frequency {}, value {};
    win32::QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
    std::int64_t fake = 42;
    win32::test::SetFakePerformanceCounter(&fake);
    win32::QueryPerformanceCounter(&value);
    EXPECT_EQ(value.QuadPart, 42);
    // Null returns to the real counter. This must happen before the test ends, since the hook was
    // given the address of a local variable.
    win32::test::SetFakePerformanceCounter(nullptr);
    win32::LARGE_INTEGER a {}, b {};
    win32::QueryPerformanceCounter(&a);
    win32::QueryPerformanceCounter(&b);
    EXPECT_LE(a.QuadPart, b.QuadPart);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
    win32::CRITICAL_SECTION section;
    win32::InitializeCriticalSection(&section);
    win32::EnterCriticalSection(&section);
    win32::EnterCriticalSection(&section);
    std::atomic<int> stage{0};
    struct Shared {
        win32::CRITICAL_SECTION* section;
        std::atomic<int>* stage;
    } shared{&section, &stage};
    win32::HANDLE thread = win32::CreateThread(
        nullptr, 0,
        [](void* parameter) -> win32::DWORD {
            auto* s = static_cast<Shared*>(parameter);
            win32::EnterCriticalSection(s->section);
            s->stage->store(2);
            win32::LeaveCriticalSection(s->section);
            return 0;
        },
        &shared, win32::CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    win32::ResumeThread(thread);
    win32::Sleep(20);
    EXPECT_EQ(stage.load(), 0);  // still held twice by this thread
    // Ownership is counted: two enters need two leaves. This one lowers the depth from 2 to 1, so
    // the other thread stays blocked.
    win32::LeaveCriticalSection(&section);
    win32::Sleep(20);
    EXPECT_EQ(stage.load(), 0);
    win32::LeaveCriticalSection(&section);
    // Closing has to wait for the resumed thread to finish: stage is read right after it, and the
    // thread uses locals of this test.
    win32::CloseThreadHandle(thread);
    EXPECT_EQ(stage.load(), 2);
    win32::DeleteCriticalSection(&section);
}

TEST(Threads, SuspendedThreadThatIsNeverResumedNeverRuns) {
    std::atomic<bool> ran{false};
    win32::HANDLE thread = win32::CreateThread(
        nullptr, 0, [](void* p) -> win32::DWORD { static_cast<std::atomic<bool>*>(p)->store(true); return 0; },
        &ran, win32::CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(win32::SetThreadPriority(thread, win32::THREAD_PRIORITY_HIGHEST));
    // Closing a thread that was never resumed must return without running its body.
    win32::CloseThreadHandle(thread);
    EXPECT_FALSE(ran.load());
}

}  // namespace
