#pragma once
// A bitmap font rendered in the test from DejaVu Sans with FreeType: the printable ASCII
// glyphs packed into one page of white glyphs with coverage in alpha, and its description.

#include "tests/Support/FontFixtures.h"
#include "tests/Support/ImageFixtures.h"

#include <string>

namespace render::test {

struct GlyphAtlas {
    TestFontDesc desc;
    Picture page;
    float ascender = 0;  // pixels above the baseline
};

// pixelSize: the em size in pixels; false when the face cannot be loaded.
bool MakeGlyphAtlas(const std::string& fontFile, int pixelSize, const std::string& pageFile, GlyphAtlas& out);

}  // namespace render::test
