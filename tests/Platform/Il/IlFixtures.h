#pragma once
// Image files written in the test: PNG through libpng, JPEG through libjpeg, GIF through
// giflib's encoder, BMP and TGA assembled byte by byte; and the image library's answer for a
// file, with its rows turned upright.

#include "Platform/Il/Il.h"

#include <cstdint>
#include <string>
#include <vector>

namespace il::test {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// The colours the tables draw with, and their four-entry palette.
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline const std::vector<Rgba> kPalette4 = {kRed, kGreen, kBlue, kWhite};

// width x height pixels, row 0 at the top.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Rgba> pixels;
    const Rgba& At(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

// Text of a picture for failure messages: "(r,g,b,a)" per pixel, rows on their own lines.
std::string Describe(const Picture& picture);

// What the library made of a file: the error it pushed (IL_NO_ERROR on success), the origin
// and the pixels upright.
struct Decoded {
    ILenum error = IL_NO_ERROR;
    ILint origin = 0;
    ILint bytesPerPixel = 0;
    Picture picture;
};
// Loads with ilLoadL(type, ...), converts to RGBA and reads the image back; the error stack is
// left empty.
Decoded Decode(const Bytes& file, ILenum type);

// The picture whose pixel (x, y) is palette[indices[y * width + x]].
Picture FromIndices(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& palette,
                    const std::vector<std::uint8_t>& indices);

struct PngSpec {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Channels per pixel, row-major, each at bitDepth bits (indices for a palette image).
    std::vector<std::uint32_t> samples;
    std::vector<Rgba> palette;
    // Palette alphas, or one grey / RGB key (in samples) for the other types.
    std::vector<std::uint32_t> transparency;
};
Bytes WritePng(const PngSpec& spec);

struct JpegSpec {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 3;
    int inputSpace = 0;  // J_COLOR_SPACE of the samples
    int fileSpace = 0;   // J_COLOR_SPACE stored; 0 keeps libjpeg's default for the input
    bool progressive = false;
    bool adobeMarker = true;
    std::vector<std::uint8_t> samples;
    bool arithmetic = false;
};
Bytes WriteJpeg(const JpegSpec& spec);

struct GifSpec {
    bool version89 = true;
    std::uint32_t screenWidth = 0;
    std::uint32_t screenHeight = 0;
    std::vector<Rgba> globalPalette;  // empty: none; 2, 4, 8 ... entries
    std::uint32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<Rgba> localPalette;
    bool interlaced = false;
    int transparent = -1;
    std::vector<std::uint8_t> indices;  // the frame's, row-major, upright
};
Bytes WriteGif(const GifSpec& spec);

// A BMP file: the 14-byte file header, an info header of headerSize bytes (12, 40, 108 or 124)
// with these fields, extra bytes after it (bit-field masks for a 40-byte header), the palette
// (B, G, R and, past a core header, a zero byte per entry) and the stored pixel bytes.
struct BmpSpec {
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[4] = {};  // in the header itself for 108 and 124 bytes
    Bytes afterHeader;
    std::vector<Rgba> palette;
    Bytes pixels;
};
Bytes WriteBmp(const BmpSpec& spec);
// Rows of a picture as a 24-bit BMP stores them, bottom row first unless topDown, padded to 4.
Bytes Bmp24Rows(const Picture& picture, bool topDown);

struct TgaSpec {
    std::uint8_t type = 2;
    std::uint8_t depth = 24;
    std::uint8_t descriptor = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    Bytes id;
    std::uint16_t mapFirst = 0;
    std::uint8_t mapDepth = 0;  // 0: no colour map
    Bytes map;                  // the stored entries
    std::uint16_t mapLength = 0;
    Bytes pixels;               // stored pixels, packets for the run-length types
};
Bytes WriteTga(const TgaSpec& spec);

void PutU16(Bytes& bytes, std::uint32_t value);
void PutU32(Bytes& bytes, std::uint32_t value);

}  // namespace il::test
