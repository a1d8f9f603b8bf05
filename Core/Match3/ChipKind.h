#pragma once
// The match kind of a chip: what decides which chips can be chained together.

#include <cstdint>

namespace match3 {

struct ChipKind {
    std::int32_t mValue = 0;

    constexpr ChipKind() = default;
    constexpr explicit ChipKind(std::int32_t value) : mValue(value) {}

    friend constexpr bool operator==(const ChipKind&, const ChipKind&) = default;
};

// The kind of every bonus chip; it matches every kind.
inline constexpr ChipKind kWildcardKind{1};
// A coloured chip's kind is this base plus its colour (3 red, 4 blue, 5 green, 6 yellow).
inline constexpr std::int32_t kColourKindBase = 2;

// Equal kinds match, and the wildcard matches on either side.
constexpr bool KindsMatch(const ChipKind& a, const ChipKind& b) {
    return a == kWildcardKind || a == b || b == kWildcardKind;
}

}  // namespace match3
