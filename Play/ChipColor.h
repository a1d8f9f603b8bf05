#pragma once
// The chip vocabulary of the game: colours and bonus kinds.

#include "Core/Match3/ChipKind.h"

#include <cstdint>

// Wherever colours are spelled in names, the order is red, blue, green, yellow.
enum ChipColor : std::int32_t {
    kColorNone = 0,  // bonus chips
    kColorRed = 1,
    kColorBlue = 2,
    kColorGreen = 3,
    kColorYellow = 4,
};

// The number of chip colours, kColorRed to kColorYellow.
constexpr std::int32_t kColorCount = 4;
// A chip colour, not kColorNone nor out of range.
constexpr bool IsChipColor(std::int32_t color) { return color >= kColorRed && color <= kColorYellow; }

enum BonusKind : std::int32_t {
    kBonusNone = 0,  // ordinary chips
    kBonusBomb = 1,
    kBonusLightning = 2,
    kBonusChainedBomb = 3,
    kBonusChainedLightning = 4,
};

// A coloured chip's match kind; colour 0 (a bonus chip) has the wildcard kind.
constexpr match3::ChipKind KindOfColor(std::int32_t color) {
    return color == kColorNone ? match3::kWildcardKind : match3::ChipKind(match3::kColourKindBase + color);
}
