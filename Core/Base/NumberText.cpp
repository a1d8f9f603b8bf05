#include "Core/Base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace base {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips blanks and reads an optional sign; returns the index after them.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

}  // namespace

std::int32_t ParseInt(std::string_view text) {
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    // The magnitude is capped just past the int32 range, so it never overflows.
    constexpr std::int64_t kCap = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

namespace {

// The shared reader of ParseFloat and ParseDouble.
template <class T>
T ParseDecimal(std::string_view text) {
    bool negative = false;
    const std::size_t start = SkipBlanksAndSign(text, negative);
    // The extent of the number: digits, an optional fraction, an exponent only when it has
    // digits. The position of the first significant digit is kept: with the exponent it tells
    // an overflow from an underflow when even a double cannot hold the value.
    std::size_t end = start;
    std::size_t digits = 0;
    std::int64_t order = 0;  // the value lies below 10^order, at or above 10^(order - 1)
    bool significant = false;
    for (; end < text.size() && IsDigit(text[end]); ++end) {
        ++digits;
        significant = significant || text[end] != '0';
        if (significant) ++order;
    }
    if (end < text.size() && text[end] == '.') {
        ++end;
        for (; end < text.size() && IsDigit(text[end]); ++end) {
            ++digits;
            if (!significant && text[end] == '0') --order;
            significant = significant || text[end] != '0';
        }
    }
    if (digits == 0) return T{0};
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        bool negativeExponent = false;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            negativeExponent = text[exponent] == '-';
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent])) {
            // Capped: far beyond any float either way, and never overflowing.
            std::int64_t value = 0;
            for (end = exponent; end < text.size() && IsDigit(text[end]); ++end)
                value = std::min<std::int64_t>(1'000'000'000, value * 10 + (text[end] - '0'));
            order += negativeExponent ? -value : value;
        }
    }
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    T value{0};
    const auto [ptr, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range: read wider to tell overflow from underflow.
        double wide = 0.0;
        const auto [widePtr, wideError] = std::from_chars(first, last, wide, std::chars_format::general);
        const bool overflow = wideError == std::errc() ? std::fabs(wide) > std::numeric_limits<T>::max()
                                                       : order > 0;
        if (overflow) {
            value = std::numeric_limits<T>::infinity();
        } else {
            value = wideError == std::errc() ? static_cast<T>(wide) : T{0};
        }
    } else if (error != std::errc()) {
        value = T{0};
    }
    return negative ? -value : value;
}

}  // namespace

float ParseFloat(std::string_view text) { return ParseDecimal<float>(text); }

double ParseDouble(std::string_view text) { return ParseDecimal<double>(text); }

std::string FloatToText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string FloatToText(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

}  // namespace base
