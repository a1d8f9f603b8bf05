#pragma once
// Wide <-> narrow text by an explicit encoding number.

#include <cstdint>
#include <string>

namespace base {

enum EncodingEnum : std::uint32_t {
    // One byte per character: bytes widen as signed 8-bit values masked to 16 bits (0x80 to
    // 0xFF give U+FF80 to U+FFFF); characters narrow to their low byte.
    ENCODING_BYTES = 0,
    ENCODING_UTF8 = 1,
    // The system's ANSI and OEM code pages (the narrow encoding, UTF-8 here). Narrowing ends
    // just before the first character the code page cannot hold.
    ENCODING_ANSI = 2,
    ENCODING_OEM = 3,
};

// Any other encoding gives an empty string; no conversion fails otherwise. Malformed UTF-8
// and unpaired surrogates become U+FFFD under ENCODING_UTF8.
std::wstring ToWide(const std::string& text, EncodingEnum encoding);
std::string FromWide(const std::wstring& text, EncodingEnum encoding);

}  // namespace base
