#pragma once
// The style carried by every text draw.

#include <cstdint>

namespace render {

enum TextAlignment : std::uint32_t {
    TEXT_ALIGN_LEFT = 0,
    TEXT_ALIGN_RIGHT = 1,
    TEXT_ALIGN_CENTER = 2,
    TEXT_ALIGN_JUSTIFY = 3,
};

struct TextStyle {
    float mExtraAdvance = 0.0f;  // added to every glyph's advance (letter spacing)
    float mWrapWidth = 0.0f;     // lines wrap at this width when above 0
    std::uint32_t mAlignment = TEXT_ALIGN_LEFT;
    std::uint16_t mNewlineCode = 10;   // the character that ends a line
    std::uint16_t mFallbackCode = 0;   // glyph for characters without one; 0 for none
    float mExtraLineSpacing = 0.0f;    // added to the font's line height between lines
    float mFirstLineIndent = 0.0f;     // before the first line of every paragraph
    std::uint8_t mJustifyCharacters = 1;  // justified lines without inner spaces spread their characters
    // 0 with a wrap width: the text's box is the wrap width wide; 1: as wide as its widest line.
    std::uint8_t mWidthFromLines = 1;
};

}  // namespace render
