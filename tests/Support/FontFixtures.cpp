/*
 * Builds BMFont descriptions as XML text in memory, with no font or image file read or written.
 * SyntheticFont fills a description with simple, predictable metrics, WriteFnt turns such a
 * description into the XML, and Replace can then alter the text to get a variant. The page images
 * are only named in the result.
 */
#include "tests/Support/FontFixtures.h"

#include <cstdio>

namespace render::test {

namespace {

// %g writes a whole value without decimals, so 12 becomes "12" where std::to_string would give
// "12.000000". It keeps six significant digits.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string WriteFnt(const TestFontDesc& font) {
    std::string out = "<?xml version=\"1.0\"?>\n<font>\n";
    out += "  <info face=\"Test Sans\" size=\"" + Number(font.size) +
           "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" "
           "padding=\"1,2,3,4\" spacing=\"1,1\" outline=\"0\"/>\n";
    out += "  <common lineHeight=\"" + Number(font.lineHeight) + "\" base=\"" + Number(font.base) + "\" scaleW=\"" +
           Number(font.scaleW) + "\" scaleH=\"" + Number(font.scaleH) + "\" pages=\"" +
           std::to_string(font.pageFiles.size()) +
           "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n";
    out += "  <pages>\n";
    // A page's id is its position in pageFiles, which is the number a glyph's page has to refer
    // to. File names are written without XML escaping.
    for (std::size_t i = 0; i < font.pageFiles.size(); ++i) {
        out += "    <page id=\"" + std::to_string(i) + "\" file=\"" + font.pageFiles[i] + "\"/>\n";
    }
    out += "  </pages>\n  <chars count=\"" + std::to_string(font.glyphs.size()) + "\">\n";
    for (const TestGlyph& g : font.glyphs) {
        out += "    <char id=\"" + std::to_string(g.id) + "\" x=\"" + Number(g.x) + "\" y=\"" + Number(g.y) +
               "\" width=\"" + Number(g.width) + "\" height=\"" + Number(g.height) + "\" xoffset=\"" +
               Number(g.xoffset) + "\" yoffset=\"" + Number(g.yoffset) + "\" xadvance=\"" + Number(g.xadvance) +
               "\" page=\"" + std::to_string(g.page) + "\" chnl=\"15\"/>\n";
    }
    out += "  </chars>\n";
    // Without this flag the kernings element is left out altogether, while an empty list with the
    // flag set still writes one with a count of 0.
    if (font.withKernings) {
        out += "  <kernings count=\"" + std::to_string(font.kernings.size()) + "\">\n";
        for (const TestKerning& k : font.kernings) {
            out += "    <kerning first=\"" + std::to_string(k.first) + "\" second=\"" + std::to_string(k.second) +
                   "\" amount=\"" + Number(k.amount) + "\"/>\n";
        }
        out += "  </kernings>\n";
    }
    out += "</font>\n";
    return out;
}

TestFontDesc SyntheticFont(bool twoPages) {
    TestFontDesc font;
    if (twoPages) font.pageFiles.push_back("page1.png");
    for (std::uint32_t c = 'a'; c <= 'z'; ++c) {
        const float index = static_cast<float>(c - 'a');
        // The letters step by 2, from 0 for 'a' to 50 for 'z', which tells them apart although
        // their sizes are equal. With two pages only 'z' moves to page 1.
        font.glyphs.push_back(TestGlyph{c, index * 2.0f, 0, 8, 12, 1, 4, 10, twoPages && c == 'z' ? 1u : 0u});
    }
    font.glyphs.push_back(TestGlyph{'W', 0, 16, 18, 12, 1, 4, 20, 0});
    font.glyphs.push_back(TestGlyph{' ', 0, 0, 0, 0, 0, 0, 5, 0});
    font.glyphs.push_back(TestGlyph{'\t', 0, 0, 0, 0, 0, 0, 5, 0});
    font.glyphs.push_back(TestGlyph{'#', 32, 16, 6, 12, 0, 4, 7, 0});
    font.kernings.push_back(TestKerning{'a', 'v', -2});
    return font;
}

// The search resumes behind the inserted text, so a replacement containing the searched text is
// not replaced again: "aa" with "a" to "ab" gives "abab". The searched text must not be empty, as
// it would match at every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace render::test
