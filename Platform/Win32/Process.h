#pragma once
// Process-level Win32 calls: command line, module path, known folders, COM, debugger output.

#include "Platform/Win32/Types.h"

#include <string>
#include <vector>

namespace win32 {

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;

// Called once by main() before anything else: keeps argv as the process command line.
void SetProcessArguments(int argc, const char* const* argv);
// SIGINT, SIGTERM and SIGHUP close the program's windows, so that it ends through its teardown;
// a signal caught before the first window exists closes that window as soon as it is made.
// Called first thing by main(); the first window installs them otherwise.
void InstallCloseSignals();

HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// The arguments as wide strings, the program path first (argv is UTF-8 on Linux).
std::vector<std::wstring> CommandLineToArgvW();

HMODULE GetModuleHandleA(const char* name);
HMODULE GetModuleHandleW(const wchar_t* name);

// Writes the executable's path, NUL-terminated, into buffer (capacity in characters) and
// returns its length. A path that does not fit is cut, sets ERROR_INSUFFICIENT_BUFFER and
// returns the capacity. Failure returns 0 with the last error set.
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD capacity);

// CSIDL_APPDATA: $XDG_DATA_HOME when absolute, else $HOME/.local/share, created (0700)
// when missing; CSIDL_PERSONAL: $HOME. Writes at most MAX_PATH characters including the NUL.
// Returns S_OK, E_FAIL when the folder does not exist and cannot be made, E_INVALIDARG for
// other folder ids.
HRESULT SHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, wchar_t* path);

// Same as SHGetFolderPathW without the MAX_PATH limit.
HRESULT GetKnownFolderPath(int folder, std::wstring& path);

// The variable's value (UTF-8 on Linux) when it is set, as GetEnvironmentVariableW gives it
// without its buffer limit; false, with ERROR_ENVVAR_NOT_FOUND, when it is not set.
bool ReadEnvironmentVariable(const wchar_t* name, std::wstring& value);

// The debugger output: UTF-8 on standard error, unbuffered, no newline added.
void OutputDebugStringW(const wchar_t* text);
void OutputDebugStringA(const char* text);

// Lossless UTF-8 <-> wide conversions used inside the stand-ins (invalid bytes become U+FFFD).
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace win32
