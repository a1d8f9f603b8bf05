/*
 * Defines the scalar aliases, opaque handles and result codes shared by the win32 namespace. An
 * HRESULT carries success or failure in its sign, while the ERROR_ values are plain DWORDs that
 * travel through SetLastError and GetLastError.
 */
#pragma once
// Fixed-width stand-ins for the Win32 scalar and handle types the engine uses.
// DWORD is always 32-bit; pointer-sized values stay pointer-sized.

#include <cstdint>

namespace win32 {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using LONGLONG = std::int64_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

using HANDLE = void*;
using HMODULE = void*;
using HINSTANCE = void*;

// Only declared here, so HWND is a pointer type of its own; HANDLE, HMODULE and HINSTANCE are all
// void* and mix without a diagnostic.
struct WindowObject;
using HWND = WindowObject*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr std::uint32_t MAX_PATH = 260;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The cast keeps the top bit, so the value is negative and FAILED sees it.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// S_FALSE is 1 and counts as success; compare with S_OK to tell the two apart.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

union LARGE_INTEGER {
    LONGLONG QuadPart;
};

// Last-error codes the engine looks at.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_CANT_ACCESS_FILE = 1920;

DWORD GetLastError();
void SetLastError(DWORD error);

}  // namespace win32
