/*
 * Matches bool texts itself and leaves integers to base::ParseInt; the returned value is no sign
 * of success.
 */
#include "Core/Data/DataValue.h"

#include "Core/Base/NumberText.h"

#include <cstring>

namespace data {

bool StringToBool(const char* text, bool& value) {
    value = std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0;
    return value;
}

std::int32_t StringToInt(const char* text, std::int32_t& value) {
    value = base::ParseInt(text);
    return value;
}

}  // namespace data
