/*
 * Serves process-level Win32 calls from POSIX: the environment, the password database, /proc and
 * standard error. Text is held as UTF-8 and turned wide at the interface, so paths, arguments and
 * variables pass through the converters at the end. SetProcessArguments has to run before
 * CommandLineToArgvW, which otherwise returns an empty list. Failures show up as an HRESULT or
 * through the last-error value.
 */
#include "Platform/Win32/Process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utf8cpp/utf8.h>

namespace win32 {

namespace {

std::vector<std::string> gArguments;
// One value per thread, so a failure on one thread does not overwrite the error another is about
// to read.
thread_local DWORD gLastError = ERROR_SUCCESS;

// Any non-null value: the engine stores the module handle and never dereferences it.
int gModuleMarker = 0;

// A relative or unset HOME is passed over for the user's password entry; an empty result means no
// folder was found.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

// mkdir -p with mode 0700 for the folders it creates.
bool MakeFolders(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    // Creates one level per pass: "/a/b" tries "/a", then, with slash at npos, the whole path. The
    // search starts at 1 so that the leading slash does not yield an empty prefix.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // EEXIST is normal for parents already there. It also comes back for a plain file, which
        // is why the final stat checks for a folder.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

void SetProcessArguments(int argc, const char* const* argv) {
    gArguments.assign(argv, argv + argc);
}

HRESULT CoInitialize(void*) { return S_OK; }
void CoUninitialize() {}

std::vector<std::wstring> CommandLineToArgvW() {
    std::vector<std::wstring> result;
    result.reserve(gArguments.size());
    for (const std::string& argument : gArguments) result.push_back(Utf8ToWide(argument));
    return result;
}

HMODULE GetModuleHandleA(const char*) { return &gModuleMarker; }
HMODULE GetModuleHandleW(const wchar_t*) { return &gModuleMarker; }

DWORD GetModuleFileNameW(HMODULE, wchar_t* buffer, DWORD capacity) {
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return 0;
        }
        // readlink cuts silently and adds no NUL, so a result that fills the buffer may be
        // incomplete; the buffer is doubled, 4096 to 8192, and the link read again.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring wide = Utf8ToWide(path);
    // Has to come before the cut below, where capacity - 1 would wrap around for zero.
    if (capacity == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Equality counts as too long because the NUL needs a place: a 10-character path with capacity
    // 10 is cut to 9 characters plus the NUL, and 10 is returned.
    if (wide.size() >= capacity) {
        wide.copy(buffer, capacity - 1);
        buffer[capacity - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return capacity;
    }
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = L'\0';
    return static_cast<DWORD>(wide.size());
}

HRESULT GetKnownFolderPath(int folder, std::wstring& path) {
    std::string result;
    if (folder == CSIDL_APPDATA) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg != nullptr && xdg[0] == '/') {
            result = xdg;
        } else {
            const std::string home = HomeFolder();
            if (home.empty()) return E_FAIL;
            result = home + "/.local/share";
        }
        if (!MakeFolders(result)) return E_FAIL;
    } else if (folder == CSIDL_PERSONAL) {
        // Unlike the application data folder, this one is never created; it must already exist.
        result = HomeFolder();
        struct stat info {};
        if (result.empty() || stat(result.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return E_FAIL;
    } else {
        return E_INVALIDARG;
    }
    path = Utf8ToWide(result);
    return S_OK;
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, wchar_t* path) {
    std::wstring result;
    const HRESULT hr = GetKnownFolderPath(folder, result);
    if (FAILED(hr)) return hr;
    if (result.size() >= MAX_PATH) return E_FAIL;
    result.copy(path, result.size());
    path[result.size()] = L'\0';
    return S_OK;
}

bool ReadEnvironmentVariable(const wchar_t* name, std::wstring& value) {
    const char* text = std::getenv(WideToUtf8(name).c_str());
    if (text == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return false;
    }
    // A variable that is set but empty still succeeds, with an empty value.
    value = Utf8ToWide(text);
    return true;
}

void OutputDebugStringA(const char* text) {
    if (text == nullptr) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void OutputDebugStringW(const wchar_t* text) {
    if (text == nullptr) return;
    OutputDebugStringA(WideToUtf8(text).c_str());
}

std::wstring Utf8ToWide(const std::string& text) {
    std::string valid;
    // Repairs the text first, since utf8to32 throws on malformed input. Each code point then takes
    // one wchar_t, which relies on the 32-bit wchar_t of Linux.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::wstring result;
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(result));
    return result;
}

std::string WideToUtf8(const std::wstring& text) {
    std::string result;
    result.reserve(text.size());
    for (wchar_t character : text) {
        auto code = static_cast<std::uint32_t>(character);
        // Surrogates and values past the Unicode range become U+FFFD, because utf8::append throws
        // on them.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        utf8::append(code, std::back_inserter(result));
    }
    return result;
}

}  // namespace win32
