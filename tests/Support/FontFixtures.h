#pragma once
// Bitmap-font descriptions made in the test: a writer of the XML ".fnt" text from a list of
// glyphs, and a small synthetic font whose advances make layout widths easy to follow.

#include <cstdint>
#include <string>
#include <vector>

namespace render::test {

struct TestGlyph {
    std::uint32_t id = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float xoffset = 0, yoffset = 0, xadvance = 0;
    std::uint32_t page = 0;
};

struct TestKerning {
    std::uint32_t first = 0, second = 0;
    float amount = 0;
};

struct TestFontDesc {
    float size = 24;
    float base = 19;
    float lineHeight = 28;
    float scaleW = 64, scaleH = 64;
    std::vector<std::string> pageFiles{"page0.png"};
    std::vector<TestGlyph> glyphs;
    std::vector<TestKerning> kernings;
    bool withKernings = true;
};

// The ".fnt" text of a description, every attribute the reader needs present.
std::string WriteFnt(const TestFontDesc& font);

// Size 24, base 19: "a" to "z" advance 10 (quads 8 x 12 at offset (1, 4)), "W" advances 20,
// space 5 and tab 5, "#" (the fallback) advances 7; every glyph on page 0 except "z" on page 1
// when twoPages; one kerning pair: "v" after "a" gets -2.
TestFontDesc SyntheticFont(bool twoPages = false);

// text with every occurrence of from replaced by to.
std::string Replace(std::string text, const std::string& from, const std::string& to);

}  // namespace render::test
