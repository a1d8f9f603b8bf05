/*
 * Converts text between UTF-8 and 32-bit wide strings behind two Win32-style calls. Both pass
 * their arguments through InputLength, build the whole result in a temporary string and hand it to
 * Deliver, which reports its size or copies it out. The buffer is touched only after the
 * conversion is complete, so one that is too small receives nothing. The flags argument is
 * ignored.
 */
#include "Platform/Win32/CodePage.h"

#include "Platform/Win32/Process.h"

#include <cstring>
#include <string>

#include <utf8cpp/utf8.h>

namespace win32 {

namespace {

bool KnownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8;
}

// Copies converted units into the caller's buffer, or reports the size when capacity is 0.
template <class Char>
int Deliver(const std::basic_string<Char>& converted, Char* buffer, int capacity) {
    if (converted.size() > 0x7FFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int size = static_cast<int>(converted.size());
    if (capacity == 0) return size;
    if (size > capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Adds no terminator: the output ends in NUL only if the converted input included one.
    std::memcpy(buffer, converted.data(), converted.size() * sizeof(Char));
    return size;
}

// The number of input units to convert, or 0 (with the last error set) for bad arguments.
template <class In, class Out>
std::size_t InputLength(UINT codePage, const In* text, int length, const Out* buffer, int capacity) {
    // Length 0 is refused as an error, which leaves 0 free to mean failure in both callers.
    if (!KnownCodePage(codePage) || text == nullptr || length < -1 || length == 0 ||
        capacity < 0 || (capacity > 0 && buffer == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (length != -1) return static_cast<std::size_t>(length);
    // The NUL is counted and converted too, so "ab" with length -1 gives 3.
    return std::char_traits<In>::length(text) + 1;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, wchar_t* buffer,
                        int capacity) {
    const std::size_t count = InputLength(codePage, text, length, buffer, capacity);
    if (count == 0) return 0;
    return Deliver(Utf8ToWide(std::string(text, count)), buffer, capacity);
}

int WideCharToMultiByte(UINT codePage, DWORD, const wchar_t* text, int length, char* buffer,
                        int capacity, const char* defaultChar, BOOL* usedDefault) {
    const std::size_t count = InputLength(codePage, text, length, buffer, capacity);
    if (count == 0) return 0;
    if (usedDefault != nullptr) *usedDefault = FALSE;
    std::string converted;
    converted.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The unsigned cast turns a negative wchar_t into a value above 0x10FFFF, so the range
        // check below catches it.
        const auto code = static_cast<std::uint32_t>(text[i]);
        if (code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            utf8::append(code, std::back_inserter(converted));
        } else if (codePage == CP_UTF8) {
            utf8::append(0xFFFDu, std::back_inserter(converted));
        } else {
            converted += defaultChar != nullptr ? defaultChar[0] : '?';
            if (usedDefault != nullptr) *usedDefault = TRUE;
        }
    }
    return Deliver(converted, buffer, capacity);
}

}  // namespace win32
