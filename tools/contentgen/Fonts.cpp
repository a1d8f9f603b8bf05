/*
 * Renders a fixed set of characters from one bold typeface with FreeType and writes them as a
 * bitmap font: square PNG pages and an XML .fnt file with places, metrics and kerning. MakeFont
 * derives the pixel size from the line height, renders each character into a Glyph and has
 * PagePacker assign its page and position. Kerning is collected while the face is still open. The
 * pages are painted only after all glyphs are placed, since the page count is known only then, and
 * the .fnt file comes last.
 */
#include "tools/contentgen/Fonts.h"

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/Png.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace contentgen {

namespace {

// With spacing kept on both sides, a glyph may be at most 508 pixels wide and high to fit on a
// page.
constexpr int kPageSize = 512;
constexpr int kSpacing = 2;  // free pixels between glyphs so filtering never picks up a neighbour

// The coverage holds width * height bytes, row by row without padding. The packer fills in x, y
// and page.
struct Glyph {
    char32_t code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
    std::vector<std::uint8_t> coverage;
};

// Shelf packing, left to right and top to bottom, a new page when one is full.
class PagePacker {
public:
    void Place(Glyph& glyph) {
        // A glyph without pixels, such as the space, takes no room and stays at 0, 0 on page 0;
        // its advance still counts.
        if (glyph.width == 0 || glyph.height == 0) return;
        // At mX = 480 a glyph 30 wide still fits (512), while one 31 wide starts a new shelf.
        if (mX + glyph.width + kSpacing > kPageSize) {
            mX = kSpacing;
            mY += mShelf + kSpacing;
            mShelf = 0;
        }
        // Checked for every glyph, not just after a new shelf, because a taller glyph can overflow
        // the page in the middle of a row. Earlier pages are never revisited.
        if (mY + glyph.height + kSpacing > kPageSize) {
            ++mPage;
            mX = kSpacing;
            mY = kSpacing;
            mShelf = 0;
        }
        glyph.x = mX;
        glyph.y = mY;
        glyph.page = mPage;
        mX += glyph.width + kSpacing;
        // The tallest glyph of the shelf decides how far down the next one starts.
        mShelf = std::max(mShelf, glyph.height);
    }
    int PageCount() const { return mPage + 1; }

private:
    int mX = kSpacing, mY = kSpacing, mShelf = 0, mPage = 0;
};

}  // namespace

// Built on the first call and shared from then on. The order of the 330 characters is also the
// order of packing and of the entries in the .fnt file.
const std::u32string& FontCharacters() {
    static const std::u32string characters = [] {
        std::u32string list;
        for (char32_t c = 0x20; c < 0x7F; ++c) list.push_back(c);
        // The gap from 0x7F to 0x9F leaves out control characters.
        for (char32_t c = 0xA0; c <= 0x17F; ++c) list.push_back(c);
        for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC, 0x2122})
            list.push_back(c);
        return list;
    }();
    return characters;
}

// The folder is put before the file names as it is, so it must end with a separator. A failed
// write makes the result false but does not stop the remaining files.
bool MakeFont(const std::string& folder, const std::string& name, int lineHeight) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kBoldFontPath, 0, &face) != 0) {
        std::fprintf(stderr, "contentgen: cannot open the font %s\n", kBoldFontPath);
        // Reached with a live library when only the face failed to open.
        if (library != nullptr) FT_Done_FreeType(library);
        return false;
    }
    // The pixel size at which ascender + descender make exactly one line.
    const double unitsPerLine = face->ascender - face->descender;
    // For example, 1000 units per em, ascender 900, descender -300 and a line height of 60 give 50
    // pixels, and then a base of 45.
    const auto pixels = static_cast<FT_UInt>(std::lround(lineHeight * face->units_per_EM / unitsPerLine));
    FT_Set_Pixel_Sizes(face, 0, pixels);
    const int base = static_cast<int>(std::lround(face->ascender * static_cast<double>(pixels) / face->units_per_EM));

    std::vector<Glyph> glyphs;
    PagePacker packer;
    for (char32_t code : FontCharacters()) {
        // Index 0 is the face's "missing glyph" picture, so such characters are left out of the
        // font.
        if (FT_Get_Char_Index(face, code) == 0) continue;
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph glyph;
        glyph.code = code;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.xoffset = slot->bitmap_left;
        // FreeType measures the bitmap's top upwards from the baseline, the file downwards from
        // the top of the line: base 45 and top 35 give 10.
        glyph.yoffset = base - slot->bitmap_top;
        // Advances come in 64ths of a pixel.
        glyph.xadvance = static_cast<int>(std::lround(slot->advance.x / 64.0));
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        // The slot is overwritten by the next load, so the pixels are copied out. Its rows are
        // pitch bytes apart, which can be more than the width.
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        // Must come before the move below, which hands the glyph with its position to the list.
        packer.Place(glyph);
        glyphs.push_back(std::move(glyph));
    }

    // Kerning pairs between every two characters the font has.
    std::ostringstream kernings;
    int kerningCount = 0;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& first : glyphs) {
            const FT_UInt left = FT_Get_Char_Index(face, first.code);
            for (const Glyph& second : glyphs) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, left, FT_Get_Char_Index(face, second.code), FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                // Kerning is in 64ths of a pixel too: -128 becomes -2. Pairs that come to 0 are
                // dropped to keep the file small.
                const long amount = std::lround(delta.x / 64.0);
                if (amount == 0) continue;
                kernings << "    <kerning first=\"" << static_cast<std::uint32_t>(first.code) << "\" second=\""
                         << static_cast<std::uint32_t>(second.code) << "\" amount=\"" << amount << "\"/>\n";
                ++kerningCount;
            }
        }
    }
    // Nothing below needs FreeType, as the glyphs own copies of their pixels.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    bool ok = true;
    const int pages = packer.PageCount();
    for (int page = 0; page < pages; ++page) {
        RgbaImage image;
        image.width = kPageSize;
        image.height = kPageSize;
        // Each pixel is white, and only alpha carries the shape. Filtering at a glyph's edge
        // therefore blends with white and leaves no dark fringe.
        image.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 255);
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 0;
        for (const Glyph& glyph : glyphs) {
            if (glyph.page != page) continue;
            for (int y = 0; y < glyph.height; ++y)
                for (int x = 0; x < glyph.width; ++x)
                    image.pixels[((static_cast<std::size_t>(glyph.y) + y) * kPageSize + glyph.x + x) * 4 + 3] =
                        glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x];
        }
        // WritePng stands before "&& ok" so that later pages are still written after one has
        // failed.
        ok = WritePng(folder + name + "_" + std::to_string(page) + ".png", image) && ok;
    }

    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font>\n"
         << "  <info face=\"DejaVu Sans Bold\" size=\"" << lineHeight
         << "\" bold=\"1\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
         << " padding=\"0,0,0,0\" spacing=\"" << kSpacing << "," << kSpacing << "\" outline=\"0\"/>\n"
         << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << kPageSize
         << "\" scaleH=\"" << kPageSize << "\" pages=\"" << pages
         << "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n  <pages>\n";
    // The names match the PNG files written above, without the folder.
    for (int page = 0; page < pages; ++page)
        text << "    <page id=\"" << page << "\" file=\"" << name << "_" << page << ".png\"/>\n";
    // Counts the glyphs actually rendered, which can be fewer than the characters asked for.
    text << "  </pages>\n  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& glyph : glyphs) {
        text << "    <char id=\"" << static_cast<std::uint32_t>(glyph.code) << "\" x=\"" << glyph.x << "\" y=\""
             << glyph.y << "\" width=\"" << glyph.width << "\" height=\"" << glyph.height << "\" xoffset=\""
             << glyph.xoffset << "\" yoffset=\"" << glyph.yoffset << "\" xadvance=\"" << glyph.xadvance
             << "\" page=\"" << glyph.page << "\" chnl=\"15\"/>\n";
    }
    text << "  </chars>\n";
    // The pairs were buffered because their count has to precede them; without pairs the section
    // is omitted.
    if (kerningCount > 0) text << "  <kernings count=\"" << kerningCount << "\">\n" << kernings.str() << "  </kernings>\n";
    text << "</font>\n";
    std::ofstream out(folder + name + ".fnt", std::ios::binary);
    out << text.str();
    if (!out.good()) {
        std::fprintf(stderr, "contentgen: cannot write %s%s.fnt\n", folder.c_str(), name.c_str());
        ok = false;
    }
    return ok;
}

}  // namespace contentgen
