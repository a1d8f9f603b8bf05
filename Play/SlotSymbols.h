#pragma once
// The slot machine's four symbols and the layout elements of its symbols and colour bars,
// shared by the machine and its reels.

#include <cstdint>
#include <string>

enum SlotSymbol : std::int32_t {
    kSlotTime = 0,
    kSlotLuck = 1,
    kSlotScore = 2,
    kSlotCrystal = 3,
    kSlotSymbolCount = 4,
};

// "slot/icons/time_ico" and so on; empty for any other number.
std::wstring SlotSymbolIcon(std::int32_t symbol);
// The bar's back element of a chip colour 1 to 4, "slot/colors/purple/purple_back" for 0;
// empty otherwise.
std::wstring SlotBackElement(std::int32_t colour);
// The bar's fill element of a chip colour 1 to 4; empty otherwise.
std::wstring SlotFillElement(std::int32_t colour);
