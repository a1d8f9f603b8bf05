/*
 * Turns symbol and colour numbers into the names of layout elements. Symbols index an array
 * directly, while colours are looked up in one table that serves both backs and fills.
 */
#include "Play/SlotSymbols.h"

namespace {

struct ColourElements {
    std::int32_t colour;
    const wchar_t* back;
    const wchar_t* fill;
};

constexpr ColourElements kColourElements[] = {
    {0, L"slot/colors/purple/purple_back", L""},
    {1, L"slot/colors/red/red_back", L"slot/colors/red/red_full"},
    {2, L"slot/colors/blue/blue_back", L"slot/colors/blue/blue_full"},
    {3, L"slot/colors/green/green_back", L"slot/colors/green/green_full"},
    {4, L"slot/colors/yellow/yellow_back", L"slot/colors/yellow/yellow_full"},
};

}  // namespace

std::wstring SlotSymbolIcon(std::int32_t symbol) {
    // The names must follow the order of SlotSymbol, and the range check keeps the index inside
    // them.
    static const wchar_t* const kIcons[] = {L"slot/icons/time_ico", L"slot/icons/luck_ico", L"slot/icons/score_ico",
                                            L"slot/icons/gem_ico"};
    if (symbol < 0 || symbol >= kSlotSymbolCount) return {};
    return kIcons[symbol];
}

std::wstring SlotBackElement(std::int32_t colour) {
    for (const ColourElements& e : kColourElements) {
        // Rows are matched by their colour field, not by position, so they may stand in any order.
        if (e.colour == colour) return e.back;
    }
    return {};
}

std::wstring SlotFillElement(std::int32_t colour) {
    for (const ColourElements& e : kColourElements) {
        if (e.colour == colour) return e.fill;
    }
    return {};
}
