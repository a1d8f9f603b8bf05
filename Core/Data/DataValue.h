#pragma once
// Conversions of data-sheet value texts, independent of the user's locale.

#include <cstdint>

namespace data {

// True exactly for "1" and "true" (case-sensitive); stores and returns the value.
bool StringToBool(const char* text, bool& value);
// Leading blanks, an optional sign, then decimal digits up to the first other character; no
// digits gives 0, values beyond the 32-bit range saturate. Stores and returns the value.
std::int32_t StringToInt(const char* text, std::int32_t& value);

}  // namespace data
