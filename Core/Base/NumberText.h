#pragma once
// Numbers read from and written to text, always in the C locale: a user's decimal comma never
// reaches a file or changes what one means.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Decimal integer: leading white space skipped, an optional sign, the digits up to the first
// other character; 0 when there are none. Values beyond int32 saturate.
std::int32_t ParseInt(std::string_view text);

// Decimal floating point in the same manner (optional "." fraction and exponent); 0 when
// there is no number. Values beyond the float range give an infinity of their sign.
float ParseFloat(std::string_view text);
// The same at double precision.
double ParseDouble(std::string_view text);

// The shortest text that reads back as the same value, with "." as the decimal point.
std::string FloatToText(double value);
std::string FloatToText(float value);

}  // namespace base
