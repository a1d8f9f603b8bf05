/*
 * Renders the ASCII characters 32 to 126 with FreeType and packs them into one 256 x 256 page, row
 * by row from the top left. Each glyph's place, size, offsets and advance go into the description
 * as it is packed, so page and description agree.
 */
#include "GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace render::test {

// out is untouched when the library or the face fails to load. Both are released on each way out,
// the face before its library.
bool MakeGlyphAtlas(const std::string& fontFile, int pixelSize, const std::string& pageFile, GlyphAtlas& out) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        if (face != nullptr) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    const int size = 256;
    // All texels start white with alpha 0 and only alpha is written later, so filtering at a
    // glyph's edge blends in no other colour.
    out.page = Picture{size, size, std::vector<Rgba>(size * size, Rgba{255, 255, 255, 0})};
    // FreeType gives these metrics in 1/64 pixel, so the shift by 6 cuts them to whole pixels.
    out.ascender = static_cast<float>(face->size->metrics.ascender >> 6);
    out.desc = TestFontDesc{};
    out.desc.size = static_cast<float>(pixelSize);
    out.desc.base = out.ascender;
    out.desc.lineHeight = static_cast<float>(face->size->metrics.height >> 6);
    out.desc.scaleW = out.desc.scaleH = static_cast<float>(size);
    out.desc.pageFiles = {pageFile};
    out.desc.withKernings = false;
    int penX = 1, penY = 1, rowHeight = 0;
    for (std::uint32_t code = 32; code < 127; ++code) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
        // One texel stays free after each glyph. A 10 wide glyph fits at 245 (245 + 10 + 1 = 256)
        // but at 246 starts a new row.
        if (penX + width + 1 > size) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        // A full page ends the loop, and the glyphs from here on get no entry.
        if (penY + height + 1 > size) break;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                out.page.pixels[static_cast<std::size_t>((penY + y) * size + penX + x)].a =
                    bitmap.buffer[y * bitmap.pitch + x];
            }
        }
        // bitmap_top counts up from the baseline, the description down from the line's top:
        // ascender 15 and top 12 give 3.
        out.desc.glyphs.push_back(TestGlyph{code, static_cast<float>(penX), static_cast<float>(penY),
                                            static_cast<float>(width), static_cast<float>(height),
                                            static_cast<float>(slot->bitmap_left),
                                            out.ascender - static_cast<float>(slot->bitmap_top),
                                            static_cast<float>(slot->advance.x >> 6), 0});
        penX += width + 1;
        rowHeight = std::max(rowHeight, height);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

}  // namespace render::test
