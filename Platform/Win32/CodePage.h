#pragma once
// Code-page conversions. The ANSI and OEM code pages are the system's narrow encoding, which
// is UTF-8 here; wide characters are whole code points (wchar_t is 32-bit).

#include "Platform/Win32/Types.h"

namespace win32 {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;

// Decodes length bytes of text (-1: up to and including its NUL) into buffer. With capacity
// 0 returns the number of wide characters needed and writes nothing. Malformed sequences
// become U+FFFD. Returns 0 with the last error set for an unknown code page, bad arguments
// or a buffer that is too small (ERROR_INSUFFICIENT_BUFFER).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length,
                        wchar_t* buffer, int capacity);

// Encodes length wide characters (-1: up to and including the NUL) into buffer; capacity 0
// asks for the byte count. A character the code page cannot hold (a surrogate or a value
// beyond U+10FFFF) becomes the first byte of defaultChar ("?" when null) and sets
// *usedDefault; for CP_UTF8 it becomes U+FFFD. Errors as MultiByteToWideChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* text, int length,
                        char* buffer, int capacity, const char* defaultChar, BOOL* usedDefault);

}  // namespace win32
