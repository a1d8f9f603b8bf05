#pragma once
// Bitmap fonts: glyphs of DejaVu Sans Bold rendered with FreeType into page images (white, the
// coverage in alpha) and an XML description in the BMFont layout the engine reads.

#include <string>

namespace contentgen {

// Writes folder + name + ".fnt" and its pages folder + name + "_<page>.png" for a font whose
// single line is lineHeight pixels tall. False on a failure (reported on stderr).
bool MakeFont(const std::string& folder, const std::string& name, int lineHeight);

// Every character the fonts hold: ASCII, Latin-1, Latin Extended-A and typographic marks.
const std::u32string& FontCharacters();

}  // namespace contentgen
