#include "Core/Data/DataValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace data {

namespace {

// The blanks of the C locale.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Skips blanks and reads an optional sign; true for '-'.
bool SkipBlanksAndSign(const char*& text) {
    while (IsBlank(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    return negative;
}

}  // namespace

bool StringToBool(const char* text, bool& value) {
    value = std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0;
    return value;
}

std::int32_t StringToInt(const char* text, std::int32_t& value) {
    const bool negative = SkipBlanksAndSign(text);
    // Accumulated as a magnitude that stops growing past the 32-bit range.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; IsDigit(*text); ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > kLimit) magnitude = kLimit;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    else value = static_cast<std::int32_t>(signedValue);
    return value;
}

float StringToFloat(const char* text) {
    const bool negative = SkipBlanksAndSign(text);
    // Only a decimal number: no hexadecimal form, no "inf" or "nan".
    if (!IsDigit(text[0]) && !(text[0] == '.' && IsDigit(text[1]))) return 0.0f;
    double magnitude = 0.0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result parsed = std::from_chars(text, end, magnitude, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: a negative exponent means too small.
        const char* exponent = std::strpbrk(text, "eE");
        const bool tiny = exponent != nullptr && exponent < parsed.ptr && exponent[1] == '-';
        magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (parsed.ec != std::errc()) {
        return 0.0f;
    }
    if (magnitude > std::numeric_limits<float>::max()) magnitude = std::numeric_limits<double>::infinity();
    const float result = static_cast<float>(magnitude);
    return negative ? -result : result;
}

}  // namespace data
