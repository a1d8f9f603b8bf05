// Damaged and hostile files of every format: cut at every header field, frames beyond the
// screen, palettes shorter than their indices, runs past the row, 65535 x 65535 declared, zero
// sizes. The image library refuses each with an error, and the engine's loader gives no image
// and says so in the log; the sanitizers see every read.
#include "Core/Base/MemoryStream.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "IlFixtures.h"
#include "tests/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <limits>
#include <memory>
#include <string>

namespace il::test {

namespace {

// One damaged file. The name goes into the trace of a failure, and the type selects the decoder
// directly in one test and through a file extension in the other. Most rows give three values and
// keep libraryRefuses true; two GIF rows set it to false.
struct HostileCase {
    std::string name;
    ILenum type;
    Bytes file;
    // False where the library itself may decode the file and only the engine's size limit,
    // which counts a frame's reach beyond the screen, refuses it.
    bool libraryRefuses = true;
};

// Anything without a case of its own becomes .tga, which is right for IL_TGA. A further format
// needs a case here, or its files would reach the loader under the wrong extension.
const wchar_t* ExtensionOf(ILenum type) {
    switch (type) {
        case IL_BMP: return L".bmp";
        case IL_GIF: return L".gif";
        case IL_JPG: return L".jpg";
        case IL_PNG: return L".png";
        default: return L".tga";
    }
}

// Every cut of the file shorter than keep bytes.
void AddCuts(std::vector<HostileCase>& cases, const std::string& name, ILenum type, const Bytes& file, std::size_t keep) {
    // Starts with the empty file and stops at keep - 1 bytes. The value of keep must not exceed
    // the file's size, as the end iterator is not checked.
    for (std::size_t length = 0; length < keep; ++length) {
        cases.push_back({name + " cut at " + std::to_string(length), type, Bytes(file.begin(), file.begin() + length)});
    }
}

// Overwrites two bytes in place, low byte first, as BMP and GIF store them. Higher bits of the
// value are dropped, and both bytes must already exist.
void SetU16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void SetU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    SetU16(bytes, at, value & 0xFFFF);
    SetU16(bytes, at + 2, value >> 16);
}

// PNG stores its numbers high byte first: the shifts run 24, 16, 8, 0, so 16385 becomes 00 00 40
// 01.
void SetU32BigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The same order in two bytes, for the sizes in a JPEG frame header.
void SetU16BigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// The PNG's IHDR with a new width and height and its checksum made right again.
Bytes WithPngSize(Bytes file, std::uint32_t width, std::uint32_t height) {
    // Eight bytes of signature and eight of chunk length and type put the width at 16 and the
    // height at 20. The checksum at 29 covers the type and the 13 data bytes, 17 in all from 12.
    // Without the new checksum the file would be refused for that and the size never looked at.
    SetU32BigEndian(file, 16, width);
    SetU32BigEndian(file, 20, height);
    SetU32BigEndian(file, 29, static_cast<std::uint32_t>(crc32(0, file.data() + 12, 17)));
    return file;
}

// Plain byte search for the first match; it does not step over segments by their lengths. The
// file's size means not found, and callers assert on that before using the position as an offset.
std::size_t FindMarker(const Bytes& file, std::uint8_t marker) {
    for (std::size_t at = 0; at + 1 < file.size(); ++at) {
        if (file[at] == 0xFF && file[at + 1] == marker) return at;
    }
    return file.size();
}

BmpSpec Bmp8(std::uint32_t width, std::uint32_t height, std::uint8_t index) {
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are padded with zeros to a multiple of four bytes: a width of 5 gives 8 bytes, five
        // indices and three zeros.
        for (std::uint32_t x = 0; x < (width + 3) / 4 * 4; ++x) rows.push_back(x < width ? index : 0);
    }
    return {40, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 8, 0, 4, {}, {}, kPalette4, rows};
}

void AddBmpCases(std::vector<HostileCase>& cases) {
    // Each row of 5 pixels ends in three padding bytes, and the last three bytes of the file are
    // such padding. The longest cut below is therefore four bytes short and loses one real pixel.
    const Bytes valid = WriteBmp(Bmp8(5, 3, 2));
    // The last row's padding is all that may be missing.
    AddCuts(cases, "bmp", IL_BMP, valid, valid.size() - 3);
    // All pixels use index 3 while the palette is cut to two entries, so only 0 and 1 would be
    // valid.
    BmpSpec shortPalette = Bmp8(5, 3, 3);
    shortPalette.colorsUsed = 2;
    shortPalette.palette.resize(2);
    cases.push_back({"bmp palette shorter than an index", IL_BMP, WriteBmp(shortPalette)});
    // The byte 0x13 holds two pixels, 1 and 3, and with three palette entries the second is one
    // too high.
    BmpSpec shortFour{40, 2, 1, 4, 0, 3, {}, {}, {kRed, kGreen, kBlue}, {0x13, 0, 0, 0}};
    cases.push_back({"bmp 4-bit palette shorter than an index", IL_BMP, WriteBmp(shortFour)});
    // Runs may reach into a row's padding (up to a multiple of 4 pixels), never past it.
    cases.push_back({"bmp rle8 run past the row", IL_BMP,
                     WriteBmp({40, 4, 2, 8, 1, 4, {}, {}, kPalette4, {6, 1, 0, 0, 0, 1}})});
    // A width of 6 is padded to 8, so a run of 9 goes one pixel past what is tolerated.
    cases.push_back({"bmp rle8 run past the padded row", IL_BMP,
                     WriteBmp({40, 6, 1, 8, 1, 4, {}, {}, kPalette4, {9, 1, 0, 1}})});
    // A width of 2 is padded to 4, and the literal block brings five pixels. The zero after them
    // is the filler that keeps literals on an even length.
    cases.push_back({"bmp rle8 literal past the padded row", IL_BMP,
                     WriteBmp({40, 2, 1, 8, 1, 4, {}, {}, kPalette4, {0, 5, 1, 2, 3, 0, 1, 0, 0, 1}})});
    // A width of 3 is padded to 4, and the run is 5 long.
    cases.push_back({"bmp rle4 run past the row", IL_BMP,
                     WriteBmp({40, 3, 1, 4, 2, 4, {}, {}, kPalette4, {5, 0x12, 0, 1}})});
    // The escape 0, 2 moves the position by the next two bytes, 1 to the side and 5 rows on, in an
    // image of two rows.
    cases.push_back({"bmp rle delta past the image", IL_BMP,
                     WriteBmp({40, 4, 2, 8, 1, 4, {}, {}, kPalette4, {0, 2, 1, 5, 1, 1, 0, 1}})});
    // The run itself fits with two of four pixels; only its index 9 is wrong.
    cases.push_back({"bmp rle index beyond the palette", IL_BMP,
                     WriteBmp({40, 4, 1, 8, 1, 4, {}, {}, kPalette4, {2, 9, 0, 1}})});
    // The stream fills one row and ends it with 0, 0, but the second row and the 0, 1 that closes
    // the image never come.
    cases.push_back({"bmp rle without its end", IL_BMP, WriteBmp({40, 4, 2, 8, 1, 4, {}, {}, kPalette4, {4, 1, 0, 0}})});
    // The block announces eight literal pixels and brings two.
    cases.push_back({"bmp rle literal cut short", IL_BMP, WriteBmp({40, 8, 1, 8, 1, 4, {}, {}, kPalette4, {0, 8, 1, 2}})});
    // A negative height means rows stored from the top, which BMP does not allow together with
    // run-length data. The stream itself is complete, so only that combination is left to refuse.
    cases.push_back({"bmp top-down rle", IL_BMP, WriteBmp({40, 4, -1, 8, 1, 4, {}, {}, kPalette4, {4, 1, 0, 1}})});
    // Just under 12 GiB of rows declared over 64 bytes of data, so the size must be judged before
    // anything is allocated for it.
    cases.push_back({"bmp 65535 x 65535", IL_BMP, WriteBmp({40, 65535, 65535, 24, 0, 0, {}, {}, {}, Bytes(64, 0)})});
    cases.push_back({"bmp 65535 x 65535 rle", IL_BMP,
                     WriteBmp({40, 65535, 65535, 8, 1, 4, {}, {}, kPalette4, {0, 1}})});
    // One pixel over the limit of 16384, with the whole padded row of 16388 bytes present, so
    // missing data cannot be the reason for the refusal.
    cases.push_back({"bmp 16385 wide", IL_BMP, WriteBmp({40, 16385, 1, 8, 0, 4, {}, {}, kPalette4, Bytes(16388, 0)})});
    cases.push_back({"bmp zero width", IL_BMP, WriteBmp({40, 0, 3, 24, 0, 0, {}, {}, {}, Bytes(12, 0)})});
    cases.push_back({"bmp zero height", IL_BMP, WriteBmp({40, 3, 0, 24, 0, 0, {}, {}, {}, Bytes(12, 0)})});
    // This value has no positive counterpart in 32 bits, so turning a top-down height around by
    // negation would overflow.
    cases.push_back({"bmp most negative height", IL_BMP,
                     WriteBmp({40, 1, std::numeric_limits<std::int32_t>::min(), 24, 0, 0, {}, {}, {}, Bytes(4, 0)})});
    // The red mask 0xF00F has a gap in the middle, so no single shift and width describe it.
    Bytes split;
    for (const std::uint32_t mask : {0xF00Fu, 0x0FF0u, 0u}) PutU32(split, mask);
    cases.push_back({"bmp bit field in two pieces", IL_BMP, WriteBmp({40, 1, 1, 16, 3, 0, {}, split, {}, Bytes(4, 0)})});
    cases.push_back({"bmp bit fields without colour", IL_BMP, WriteBmp({40, 1, 1, 16, 3, 0, {}, Bytes(12, 0), {}, Bytes(4, 0)})});
    cases.push_back({"bmp 7 bits per pixel", IL_BMP, WriteBmp({40, 1, 1, 7, 0, 0, {}, {}, {}, Bytes(4, 0)})});
    cases.push_back({"bmp embedded jpeg", IL_BMP, WriteBmp({40, 1, 1, 24, 4, 0, {}, {}, {}, Bytes(4, 0)})});
    Bytes farPixels = WriteBmp(Bmp8(5, 3, 2));
    // The field at 10 says where the pixels start. The value is close to the largest signed 32-bit
    // number, so adding a row offset to it in 32 signed bits could overflow.
    SetU32(farPixels, 10, 0x7FFFFFF0);
    cases.push_back({"bmp pixels beyond the file", IL_BMP, farPixels});
    Bytes oddHeader = WriteBmp(Bmp8(5, 3, 2));
    // The size of the info header follows the 14-byte file header; 200 replaces the 40 written
    // there.
    SetU32(oddHeader, 14, 200);
    cases.push_back({"bmp unknown header size", IL_BMP, oddHeader});
}

// A valid colour-mapped image of 3 x 2 that the cases below damage in one field each. The map
// starts at index 1 and has three entries of three bytes, so valid pixels are 1, 2 and 3.
TgaSpec Mapped() {
    TgaSpec spec;
    spec.type = 1;
    spec.depth = 8;
    spec.width = 3;
    spec.height = 2;
    spec.id = {'i', 'd'};
    spec.mapFirst = 1;
    spec.mapLength = 3;
    spec.mapDepth = 24;
    spec.map = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    spec.pixels = {1, 2, 3, 3, 2, 1};
    return spec;
}

void AddTgaCases(std::vector<HostileCase>& cases) {
    const Bytes valid = WriteTga(Mapped());
    // Nothing after the pixels can be spared here, so every shorter length is a case.
    AddCuts(cases, "tga", IL_TGA, valid, valid.size());
    TgaSpec beyond = Mapped();
    // One past the last mapped index, which is 1 + 3 - 1 = 3.
    beyond.pixels[4] = 4;
    cases.push_back({"tga index beyond the colour map", IL_TGA, WriteTga(beyond)});
    TgaSpec below = Mapped();
    // Below the first mapped index. Subtracting the start from it in unsigned arithmetic would
    // wrap to a huge offset.
    below.pixels[0] = 0;
    cases.push_back({"tga index below the colour map", IL_TGA, WriteTga(below)});
    TgaSpec longMap = Mapped();
    // 60000 entries of three bytes would need 180000 bytes, while nine are there.
    longMap.mapLength = 60000;
    cases.push_back({"tga colour map longer than the file", IL_TGA, WriteTga(longMap)});
    TgaSpec run;
    run.type = 10;
    run.width = 2;
    run.height = 2;
    // 0x84 is a run of five pixels, the low seven bits plus one, in an image of four.
    run.pixels = {0x84, 1, 2, 3};
    cases.push_back({"tga run past the image", IL_TGA, WriteTga(run)});
    // 0x81 covers two pixels and 0x01 announces two more, but only three bytes follow it.
    run.pixels = {0x81, 1, 2, 3, 0x01, 4, 5, 6};
    cases.push_back({"tga runs ending early", IL_TGA, WriteTga(run)});
    run.pixels = {0x03, 1, 2, 3, 4, 5, 6};
    cases.push_back({"tga literal packet cut short", IL_TGA, WriteTga(run)});
    // 25 bytes declaring 65535 x 65535 at 32 bits: 16 GiB of pixels.
    TgaSpec huge;
    huge.depth = 32;
    huge.width = 65535;
    huge.height = 65535;
    huge.pixels = {1, 2, 3, 4, 5, 6, 7};
    cases.push_back({"tga 65535 x 65535", IL_TGA, WriteTga(huge)});
    // The same header with run-length data, where the file's length cannot simply be compared with
    // the pixel count.
    huge.type = 10;
    cases.push_back({"tga 65535 x 65535 rle", IL_TGA, WriteTga(huge)});
    TgaSpec zero;
    zero.width = 0;
    zero.height = 2;
    // The pixel bytes are supplied anyway, so that the zero in the header is the only thing wrong.
    zero.pixels = Bytes(12, 0);
    cases.push_back({"tga zero width", IL_TGA, WriteTga(zero)});
    zero.width = 2;
    zero.height = 0;
    cases.push_back({"tga zero height", IL_TGA, WriteTga(zero)});
    TgaSpec depth;
    depth.depth = 8;
    depth.width = 1;
    depth.height = 1;
    depth.pixels = {1};
    cases.push_back({"tga true colour at 8 bits", IL_TGA, WriteTga(depth)});
    depth.type = 5;
    cases.push_back({"tga unknown type", IL_TGA, WriteTga(depth)});
    // Type and pixels still ask for a colour map, but the header no longer declares one.
    TgaSpec noMap = Mapped();
    noMap.mapDepth = 0;
    noMap.map.clear();
    noMap.mapLength = 0;
    cases.push_back({"tga colour-mapped without a map", IL_TGA, WriteTga(noMap)});
    TgaSpec oddMap = Mapped();
    oddMap.mapDepth = 8;
    cases.push_back({"tga colour map of 8-bit entries", IL_TGA, WriteTga(oddMap)});
}

void AddPngCases(std::vector<HostileCase>& cases) {
    std::vector<std::uint32_t> samples;
    // Sixty samples, five by three pixels of four channels, from 0 to 236, so that each fits in 8
    // bits.
    for (std::uint32_t i = 0; i < 5 * 3 * 4; ++i) samples.push_back(i * 4);
    // The end chunk is 12 bytes long. The longest cut stops one byte before it and so damages the
    // checksum of the chunk in front.
    const Bytes valid = WritePng({5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, samples});
    // Everything but the end chunk is needed.
    AddCuts(cases, "png", IL_PNG, valid, valid.size() - 12);
    cases.push_back({"png 65535 x 65535", IL_PNG, WithPngSize(valid, 65535, 65535)});
    cases.push_back({"png 16385 x 1", IL_PNG, WithPngSize(valid, 16385, 1)});
    // Within every limit, but the data holds a few rows: the rest is never made up.
    cases.push_back({"png 16384 x 16384 holding 5 x 3", IL_PNG, WithPngSize(valid, 16384, 16384)});
    cases.push_back({"png zero width", IL_PNG, WithPngSize(valid, 0, 3)});
    cases.push_back({"png zero height", IL_PNG, WithPngSize(valid, 5, 0)});
    // PNG sizes are limited to 31 bits, and this one is also negative if read as a signed number.
    cases.push_back({"png 2^31 wide", IL_PNG, WithPngSize(valid, 0x80000000u, 1)});
    Bytes badChecksum = valid;
    badChecksum[29] ^= 0xFF;
    cases.push_back({"png header checksum wrong", IL_PNG, badChecksum});
    // An ancillary chunk declaring 1.7 GiB in a file of a hundred bytes.
    Bytes longChunk(valid.begin(), valid.begin() + 33);
    // The 33 bytes kept are the signature and the complete header chunk, so reading gets as far as
    // this chunk's declared length.
    longChunk.insert(longChunk.end(), {0x6B, 0x00, 0x00, 0x0C, 's', 'C', 'A', 'L', 1, '1', 0, '1', 0, 0, 0, 0});
    cases.push_back({"png chunk longer than the file", IL_PNG, longChunk});
    Bytes badData = valid;
    // The chunk after the header starts at 33 and its data eight bytes later, at 41. The checksum
    // is left as it was, so it no longer matches either.
    for (std::size_t at = 41; at < 41 + 8 && at < badData.size(); ++at) badData[at] ^= 0x5A;
    cases.push_back({"png image data damaged", IL_PNG, badData});
    // Two palette entries, index 3 used.
    std::vector<std::uint32_t> indices(15, 1);
    // Two bits per pixel can hold the value 3, so the file is well formed apart from pointing past
    // its two palette entries.
    indices[7] = 3;
    PngSpec shortPalette{5, 3, PNG_COLOR_TYPE_PALETTE, 2, false, indices, {kRed, kGreen}};
    cases.push_back({"png palette shorter than an index", IL_PNG, WritePng(shortPalette)});
}

// The ASSERT checks here need a function returning void, which is one reason the cases go out
// through the parameter. A failed one leaves only this function: the cases collected so far stay
// in the list.
void AddJpegCases(std::vector<HostileCase>& cases) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 16 * 16 * 3; ++i) samples.push_back(static_cast<std::uint8_t>(i * 7));
    const Bytes valid = WriteJpeg({16, 16, 3, JCS_RGB, 0, false, true, samples});
    const std::size_t scan = FindMarker(valid, 0xDA);
    ASSERT_LT(scan, valid.size());
    // Every cut in the headers, and a few inside the scan.
    AddCuts(cases, "jpeg", IL_JPG, valid, scan + 20);
    // The last length removes the two-byte end marker and one byte of image data.
    for (const std::size_t length : {valid.size() / 2, valid.size() - 40, valid.size() - 3}) {
        cases.push_back({"jpeg scan cut at " + std::to_string(length), IL_JPG,
                         Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    const std::size_t frame = FindMarker(valid, 0xC0);
    ASSERT_LT(frame, valid.size());
    Bytes huge = valid;
    // In the frame header the height sits five bytes after the marker's start and the width seven,
    // behind the marker, the segment length and the sample precision.
    SetU16BigEndian(huge, frame + 5, 65535);
    SetU16BigEndian(huge, frame + 7, 65535);
    cases.push_back({"jpeg 65535 x 65535", IL_JPG, huge});
    Bytes wide = valid;
    SetU16BigEndian(wide, frame + 7, 16385);
    cases.push_back({"jpeg 16385 wide", IL_JPG, wide});
    Bytes large = valid;
    // Within the size limit, so the refusal has to come from the scan, which holds data for 16 x
    // 16 pixels only.
    SetU16BigEndian(large, frame + 5, 4096);
    SetU16BigEndian(large, frame + 7, 4096);
    cases.push_back({"jpeg 4096 x 4096 holding 16 x 16", IL_JPG, large});
    Bytes zero = valid;
    SetU16BigEndian(zero, frame + 7, 0);
    cases.push_back({"jpeg zero width", IL_JPG, zero});
    // A progressive file whose second scan comes 300 more times: each one redoes the image.
    JpegSpec progressive{16, 16, 3, JCS_RGB, 0, true, true, samples};
    const Bytes layered = WriteJpeg(progressive);
    std::vector<std::size_t> scans;
    for (std::size_t at = 0; at + 1 < layered.size(); ++at) {
        if (layered[at] == 0xFF && layered[at + 1] == 0xDA) scans.push_back(at);
    }
    // The second scan is copied from its own marker up to the third one's, so at least three are
    // needed to bound it.
    ASSERT_GE(scans.size(), 3u);
    // Takes off the end marker so the copies land inside the image; it is put back after the loop.
    Bytes manyScans(layered.begin(), layered.end() - 2);
    for (int i = 0; i < 300; ++i) {
        manyScans.insert(manyScans.end(), layered.begin() + static_cast<std::ptrdiff_t>(scans[1]),
                         layered.begin() + static_cast<std::ptrdiff_t>(scans[2]));
    }
    manyScans.insert(manyScans.end(), {0xFF, 0xD9});
    cases.push_back({"jpeg 300 scans", IL_JPG, manyScans});
    JpegSpec arithmetic{16, 16, 3, JCS_RGB, 0, false, true, samples, true};
    cases.push_back({"jpeg arithmetic coding", IL_JPG, WriteJpeg(arithmetic)});
    cases.push_back({"jpeg start and end only", IL_JPG, {0xFF, 0xD8, 0xFF, 0xD9}});
    // Keeps the two-byte start marker and jumps straight to the scan, leaving out the frame header
    // and all tables.
    Bytes noFrame(valid.begin(), valid.begin() + 2);
    noFrame.insert(noFrame.end(), valid.begin() + static_cast<std::ptrdiff_t>(scan), valid.end());
    cases.push_back({"jpeg scan without a frame", IL_JPG, noFrame});
}

// A valid file whose single frame covers the whole 4 x 3 screen and uses the indices 0 to 3 in
// turn.
GifSpec Gif4x3() {
    std::vector<std::uint8_t> indices;
    for (std::uint8_t i = 0; i < 12; ++i) indices.push_back(i % 4);
    return {true, 4, 3, kPalette4, 0, 0, 4, 3, {}, false, -1, indices};
}

void AddGifCases(std::vector<HostileCase>& cases) {
    const Bytes valid = WriteGif(Gif4x3());
    // Everything but the trailer is needed.
    AddCuts(cases, "gif", IL_GIF, valid, valid.size() - 1);
    // The screen grows to hold a frame for the size check, and this one reaches past 16384.
    GifSpec far = Gif4x3();
    // Left edge plus width is 65004, and top edge plus height 65003, both far over the limit
    // although the frame has only twelve pixels.
    far.left = 65000;
    far.top = 65000;
    cases.push_back({"gif frame far beyond the screen", IL_GIF, WriteGif(far), false});
    GifSpec wide = Gif4x3();
    wide.width = 20000;
    wide.height = 1;
    wide.indices.assign(20000, 1);
    cases.push_back({"gif frame wider than the limit", IL_GIF, WriteGif(wide), false});
    // A 2-entry palette with a 4-entry palette's indices in the data.
    Bytes shortPalette = valid;
    // The low three bits of this byte give the palette size as 2 to the power of n + 1, so
    // clearing them declares two entries. The palette starts at 13, and its last two entries, six
    // bytes, are cut out to match.
    shortPalette[10] = static_cast<std::uint8_t>((shortPalette[10] & ~7u) | 0);
    shortPalette.erase(shortPalette.begin() + 13 + 6, shortPalette.begin() + 13 + 12);
    cases.push_back({"gif palette shorter than an index", IL_GIF, shortPalette});
    GifSpec noPalette = Gif4x3();
    noPalette.globalPalette.clear();
    cases.push_back({"gif without any palette", IL_GIF, WriteGif(noPalette)});
    Bytes hugeScreen = valid;
    SetU16(hugeScreen, 6, 65535);
    SetU16(hugeScreen, 8, 65535);
    cases.push_back({"gif 65535 x 65535 screen", IL_GIF, hugeScreen});
    Bytes largeFrame = WriteGif(Gif4x3());
    // Screen width and height are at 6 and 8. The frame descriptor follows the 13-byte header and
    // the 12-byte palette, with its own size at 5 and 7. All four are exactly at the limit, so
    // what is left to refuse is the missing data.
    for (const std::size_t at : {std::size_t{6}, std::size_t{8}, std::size_t{13 + 12 + 5}, std::size_t{13 + 12 + 7}}) {
        SetU16(largeFrame, at, 16384);
    }
    cases.push_back({"gif 16384 x 16384 holding 4 x 3", IL_GIF, largeFrame});
    Bytes zeroScreen = valid;
    SetU16(zeroScreen, 6, 0);
    cases.push_back({"gif zero screen width", IL_GIF, zeroScreen});
    Bytes zeroFrame = valid;
    const std::size_t descriptor = 13 + 12;
    // The offset depends on the palette having four entries, so the separator byte that opens a
    // descriptor is checked before anything is written behind it.
    ASSERT_EQ(zeroFrame[descriptor], 0x2C);
    SetU16(zeroFrame, descriptor + 5, 0);
    cases.push_back({"gif zero frame width", IL_GIF, zeroFrame});
    Bytes codeSize = valid;
    // This byte follows the ten-byte descriptor. Codes may grow to 12 bits at most, and a code
    // size of 12 would already start with 13.
    codeSize[descriptor + 10] = 12;
    cases.push_back({"gif code size 12", IL_GIF, codeSize});
    Bytes garbage(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(descriptor + 11));
    garbage.push_back(20);
    // With the three-bit codes that four colours use, the leading 0xFF gives 7 as the first code,
    // while the table starts out with 0 to 5.
    for (int i = 0; i < 20; ++i) garbage.push_back(static_cast<std::uint8_t>(0xFF - i * 3));
    garbage.insert(garbage.end(), {0, 0x3B});
    cases.push_back({"gif codes past the table", IL_GIF, garbage});
    cases.push_back({"gif trailer before any image", IL_GIF, {'G', 'I', 'F', '8', '9', 'a', 4, 0, 3, 0, 0, 0, 0, 0x3B}});
}

// Builds the whole list anew on each call, and both tests go through it.
std::vector<HostileCase> HostileCases() {
    std::vector<HostileCase> cases;
    AddBmpCases(cases);
    AddTgaCases(cases);
    AddPngCases(cases);
    AddJpegCases(cases);
    AddGifCases(cases);
    return cases;
}

TEST(IlHostile, TheLibraryRefusesEveryDamagedFile) {
    const std::vector<HostileCase> cases = HostileCases();
    // Guards the list itself: if a failed ASSERT cut one of the functions above short, or a loop
    // of cuts added nothing, the tests could otherwise pass on a few files.
    EXPECT_GE(cases.size(), 900u);
    for (const HostileCase& row : cases) {
        // These rows are left to the loader test below, where the engine's own size limit refuses
        // them.
        if (!row.libraryRefuses) continue;
        SCOPED_TRACE(row.name);
        EXPECT_NE(Decode(row.file, row.type).error, IL_NO_ERROR);
    }
}

// Runs every row, including those the library may decode, because the loader must refuse them all.
TEST(IlHostile, TheLoaderGivesNoImageAndALogLine) {
    for (const HostileCase& row : HostileCases()) {
        SCOPED_TRACE(row.name);
        base::MemoryStream stream(row.file.data(), static_cast<std::uint32_t>(row.file.size()));
        render::ImageLoadOptions options;
        // The name is expected back in the log line, so one fixed text can be searched for
        // whatever the row.
        options.mName = L"hostile.file";
        // A new capture for each row, made before Load, so that a line logged for an earlier file
        // cannot satisfy this one's check.
        CapturedLog log;
        // Takes ownership of the result, so an image returned by mistake is freed as well as
        // reported.
        const std::unique_ptr<render::ImageData> image(
            render::ImageLoader::Instance().Load(&stream, ExtensionOf(row.type), nullptr, options));
        EXPECT_EQ(image, nullptr);
        EXPECT_NE(log.mText.find(L"cannot decode image hostile.file"), std::wstring::npos) << row.name;
    }
}

}  // namespace

}  // namespace il::test
