#pragma once
// Conversions of data-sheet value texts, independent of the user's locale.

#include <cstdint>

namespace data {

// True exactly for "1" and "true" (case-sensitive); stores and returns the value.
bool StringToBool(const char* text, bool& value);
// Leading blanks, an optional sign, then decimal digits up to the first other character; no
// digits gives 0, values beyond the 32-bit range are clamped to it. Stores and returns it.
std::int32_t StringToInt(const char* text, std::int32_t& value);
// Leading blanks, an optional sign, then a decimal number with optional fraction and exponent,
// up to the first other character; nothing convertible gives 0. Beyond the float range the
// result is an infinity of the right sign.
float StringToFloat(const char* text);

}  // namespace data
