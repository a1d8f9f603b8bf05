/*
 * Converts between wide and narrow text by one of three routes: byte for byte, UTF-8, or a system
 * code page. The code page helpers call the platform twice, first to learn the length and then to
 * fill a buffer. Failure on that route gives an empty string.
 */
#include "Core/Base/Encoding.h"

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/Process.h"

#include <vector>

namespace base {

namespace {

win32::UINT CodePageOf(EncodingEnum encoding) {
    return encoding == ENCODING_OEM ? win32::CP_OEMCP : win32::CP_ACP;
}

// Two passes, the text kept up to its first NUL.
std::wstring CodePageToWide(const std::string& text, win32::UINT codePage) {
    // The platform takes the length as a signed int, so longer text is refused before the cast
    // could turn it negative. Empty text leaves here too, as the platform call rejects a length of
    // 0.
    if (text.empty() || text.size() > 0x7FFFFFFFu) return {};
    const int length = static_cast<int>(text.size());
    const int needed = win32::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    // With an explicit length the platform adds no terminator; the spare element stays NUL and
    // ends the string built below.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(needed) + 1, L'\0');
    win32::MultiByteToWideChar(codePage, 0, text.data(), length, buffer.data(), needed);
    return std::wstring(buffer.data());
}

std::string WideToCodePage(const std::wstring& text, win32::UINT codePage) {
    if (text.empty() || text.size() > 0x7FFFFFFFu) return {};
    const int length = static_cast<int>(text.size());
    // The NUL default character cuts the result before the first character without a byte form.
    const char defaultChar[] = "";
    // Both passes use the same default character, so the measured length fits what the second one
    // writes.
    const int needed = win32::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0,
                                                  defaultChar, nullptr);
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1, '\0');
    win32::WideCharToMultiByte(codePage, 0, text.data(), length, buffer.data(), needed,
                               defaultChar, nullptr);
    return std::string(buffer.data());
}

}  // namespace

std::wstring ToWide(const std::string& text, EncodingEnum encoding) {
    switch (encoding) {
        case ENCODING_BYTES: {
            std::wstring result(text.size(), L'\0');
            for (std::size_t i = 0; i < text.size(); ++i) {
                // Sign extension sets the high byte: 0xE9 is -23 and becomes U+FFE9, while 0x41
                // stays U+0041.
                const auto widened = static_cast<std::int16_t>(static_cast<signed char>(text[i]));
                result[i] = static_cast<wchar_t>(static_cast<std::uint16_t>(widened));
            }
            return result;
        }
        case ENCODING_UTF8: return win32::Utf8ToWide(text);
        case ENCODING_ANSI:
        case ENCODING_OEM: return CodePageToWide(text, CodePageOf(encoding));
    }
    return {};
}

std::string FromWide(const std::wstring& text, EncodingEnum encoding) {
    switch (encoding) {
        case ENCODING_BYTES: {
            std::string result(text.size(), '\0');
            // Undoes the widening above, as U+FFE9 gives 0xE9 again. Characters from elsewhere
            // lose their upper bits: U+0416 gives 0x16.
            for (std::size_t i = 0; i < text.size(); ++i)
                result[i] = static_cast<char>(static_cast<std::uint32_t>(text[i]) & 0xFFu);
            return result;
        }
        case ENCODING_UTF8: return win32::WideToUtf8(text);
        case ENCODING_ANSI:
        case ENCODING_OEM: return WideToCodePage(text, CodePageOf(encoding));
    }
    return {};
}

}  // namespace base
