/*
 * Builds small image files byte by byte, from pixels known in advance, and holds a texture that
 * keeps its levels in plain memory. The Put helpers append numbers to a growing vector, while
 * SetU32 overwrites them inside a header that already has its size. The Make functions lay out a
 * header with these, then walk the picture in the row and channel order their format stores.
 * MemoryTexture::CreateFromImage has to run before Word and Tight, which read the levels it fills.
 */
#include "tests/Support/ImageFixtures.h"

#include "Core/Render/DdsReader.h"
#include "Core/Render/ImageData.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace render::test {

namespace {

// Low byte first, and bits above the lowest 16 are dropped: 0x0102 is appended as 02 01.
void PutU16(Bytes8& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes8& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutU32BigEndian(Bytes8& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG chunk is length, type, data and checksum. The length counts the data alone but the CRC
// covers the type as well, so those two are joined in one buffer first.
void PutChunk(Bytes8& out, const char* type, const Bytes8& data) {
    PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    Bytes8 typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutU32BigEndian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

void SetU32(Bytes8& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

Picture ThresholdPicture() {
    return Picture{3, 2, {{255, 0, 0, 255}, {0, 255, 0, 10}, {0, 0, 255, 9}, {1, 2, 3, 11}, {4, 5, 6, 0}, {7, 8, 9, 128}}};
}

Bytes8 MakePng(const Picture& picture) {
    Bytes8 raw;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // filter: none
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    // compressBound gives room for the worst case; compress then replaces packedSize with the
    // bytes really written, and the vector is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes8 packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    Bytes8 out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes8 header;
    PutU32BigEndian(header, static_cast<std::uint32_t>(picture.width));
    PutU32BigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

Bytes8 MakeBmp24(const Picture& picture) {
    // Rounds a row up to a multiple of 4 bytes: 3 pixels need 9 bytes and are stored as 12.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(picture.height);
    Bytes8 out = {'B', 'M'};
    // File size, a reserved zero, then the offset of the pixels: 14 bytes of file header and 40 of
    // info header make 54.
    PutU32(out, 54 + imageBytes);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(picture.width));
    PutU32(out, static_cast<std::uint32_t>(picture.height));  // positive: bottom-up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, imageBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (std::int32_t y = picture.height - 1; y >= 0; --y) {
        std::size_t start = out.size();
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            out.insert(out.end(), {p.b, p.g, p.r});
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

Bytes8 MakeTga32(const Picture& picture) {
    Bytes8 out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(out, static_cast<std::uint32_t>(picture.width));
    PutU16(out, static_cast<std::uint32_t>(picture.height));
    out.push_back(32);
    out.push_back(0x08);  // 8 alpha bits, origin bottom left
    for (std::int32_t y = picture.height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    }
    return out;
}

// Indices must lie in 0 to 3, since 4 and 5 are the clear and end codes. The packed codes form a
// single sub-block whose length is one byte, so 255 bytes, reached at 452 pixels, is the most it
// can carry.
Bytes8 MakeGif(std::int32_t width, std::int32_t height, const Rgba palette[4], const std::vector<std::uint8_t>& indices,
               int transparent) {
    Bytes8 out = {'G', 'I', 'F', '8', '9', 'a'};
    PutU16(out, static_cast<std::uint32_t>(width));
    PutU16(out, static_cast<std::uint32_t>(height));
    out.insert(out.end(), {0x81, 0, 0});  // global colour table of 4 entries
    for (int i = 0; i < 4; ++i) out.insert(out.end(), {palette[i].r, palette[i].g, palette[i].b});
    if (transparent >= 0) out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
    out.push_back(0x2C);
    PutU32(out, 0);
    PutU16(out, static_cast<std::uint32_t>(width));
    PutU16(out, static_cast<std::uint32_t>(height));
    out.push_back(0);
    // LZW with 2-bit minimum codes: a clear code before every two pixels keeps every code
    // 3 bits wide, so no dictionary entry is ever used.
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) codes.push_back(4);
        codes.push_back(indices[i]);
    }
    codes.push_back(5);
    Bytes8 data((codes.size() * 3 + 7) / 8, 0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        for (int bit = 0; bit < 3; ++bit) {
            // Codes fill each byte from its lowest bit and may straddle two. Indices 1, 2 give
            // codes 4, 1, 2, 5, which pack into 0x8C, 0x0A.
            if ((codes[i] >> bit) & 1) data[(i * 3 + bit) / 8] |= static_cast<std::uint8_t>(1u << ((i * 3 + bit) % 8));
        }
    }
    out.push_back(2);
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), {0, 0x3B});
    return out;
}

Bytes8 MakeJpeg(const Picture& picture) {
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    // The handler must be set before jpeg_create_compress, which may already report through it.
    // The standard one ends the process on a fatal error.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &memory, &size);
    compressor.image_width = static_cast<JDIMENSION>(picture.width);
    compressor.image_height = static_cast<JDIMENSION>(picture.height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before; they also set the sampling
    // factors, so those are changed after.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 100, TRUE);
    // No chroma subsampling: small solid areas then keep their colours.
    for (int i = 0; i < compressor.num_components; ++i) {
        compressor.comp_info[i].h_samp_factor = 1;
        compressor.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&compressor, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            row[static_cast<std::size_t>(x) * 3] = p.r;
            row[static_cast<std::size_t>(x) * 3 + 1] = p.g;
            row[static_cast<std::size_t>(x) * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    // The library allocated this buffer, and its address and size are final only after the finish
    // call. jpeg_destroy_compress does not release it, hence the free.
    Bytes8 out(memory, memory + size);
    jpeg_destroy_compress(&compressor);
    std::free(memory);
    return out;
}

// Fields not set here stay 0. Offsets count from the start of the file: 4 magic bytes, then 124 of
// header, with the 32-byte pixel format at 76 to 107. A fourCC must hold at least four characters.
Bytes8 MakeDdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount, const char* fourCC,
                     std::uint32_t bitCount) {
    Bytes8 out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    SetU32(out, 4, 124);
    SetU32(out, 8, 0x1007 | (mipCount > 1 ? 0x20000u : 0u));
    SetU32(out, 12, height);
    SetU32(out, 16, width);
    SetU32(out, 28, mipCount);
    SetU32(out, 76, 32);
    if (fourCC != nullptr) {
        SetU32(out, 80, 4);
        std::memcpy(out.data() + 84, fourCC, 4);
    } else {
        SetU32(out, 80, 0x41);
        SetU32(out, 88, bitCount);
        // The masks match pixels stored as B, G, R, A: in a little-endian word red is then byte 2
        // and alpha byte 3.
        SetU32(out, 92, 0x00FF0000);
        SetU32(out, 96, 0x0000FF00);
        SetU32(out, 100, 0x000000FF);
        SetU32(out, 104, 0xFF000000);
    }
    SetU32(out, 108, 0x1000);
    return out;
}

// bitCount reaches only the header; the payload has 4 bytes a pixel whatever it says, with the top
// row first.
Bytes8 MakeDds32(const Picture& picture, std::uint32_t bitCount) {
    Bytes8 out = MakeDdsHeader(static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height),
                               1, nullptr, bitCount);
    for (const Rgba& p : picture.pixels) out.insert(out.end(), {p.b, p.g, p.r, p.a});
    return out;
}

Bytes8 Concat(Bytes8 first, const Bytes8& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes8 Dxt1Block(std::uint16_t colour0, std::uint16_t colour1, const std::uint8_t indices[16]) {
    Bytes8 out;
    PutU16(out, colour0);
    PutU16(out, colour1);
    for (int row = 0; row < 4; ++row) {
        std::uint8_t byte = 0;
        // The first pixel of a row takes the lowest two bits: indices 0, 1, 2, 3 make 0xE4.
        for (int col = 0; col < 4; ++col) byte |= static_cast<std::uint8_t>((indices[row * 4 + col] & 3) << (2 * col));
        out.push_back(byte);
    }
    return out;
}

Bytes8 Dxt3Block(const std::uint8_t alphas[16]) {
    Bytes8 out;
    // Two pixels share a byte, the earlier one in the low half: alphas 1 and 2 make 0x21.
    for (int i = 0; i < 16; i += 2) out.push_back(static_cast<std::uint8_t>((alphas[i] & 15) | (alphas[i + 1] & 15) << 4));
    const std::uint8_t none[16] = {};
    return Concat(out, Dxt1Block(0xFFFF, 0, none));
}

Bytes8 Dxt5Block(std::uint8_t alpha0, std::uint8_t alpha1, const std::uint8_t indices[16]) {
    Bytes8 out = {alpha0, alpha1};
    std::uint64_t bits = 0;
    // Sixteen indices fill 48 bits, written below as 6 bytes, low byte first. An index can cross a
    // byte border: a 7 for pixel 2 alone gives 0xC0, 0x01.
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(indices[i] & 7) << (3 * i);
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    const std::uint8_t none[16] = {};
    return Concat(out, Dxt1Block(0xFFFF, 0, none));
}

BRResultEnum MemoryTexture::CreateFromImage(const ImageData& image) {
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    mCompression = image.GetCompression();
    mLevels.clear();
    const std::uint32_t blockBytes = DdsReader::GetBlockBytes(mCompression);
    for (std::int32_t level = 0; level < image.GetMipLevelCount(); ++level) {
        // Sizes halve from level to level but never fall below 1: 5 x 2, then 2 x 1, then 1 x 1.
        const auto width = static_cast<std::uint32_t>(std::max(1, mWidth >> level));
        const auto height = static_cast<std::uint32_t>(std::max(1, mHeight >> level));
        Level made;
        // Block formats store rows of 4 x 4 blocks, rounded up. With 8-byte blocks a 5 x 3 level
        // is one row of 16 bytes, and its pitch is 28 with the padding.
        made.rowBytes = blockBytes == 0 ? width * 4 : (width + 3) / 4 * blockBytes;
        made.rows = blockBytes == 0 ? height : (height + 3) / 4;
        made.pitch = made.rowBytes + kPad;
        // Starting from filler lets PaddingIntact notice a copy that writes past the end of a row.
        made.bytes.assign(static_cast<std::size_t>(made.pitch) * made.rows, kFiller);
        mLevels.push_back(std::move(made));
    }
    mMask.Resize(mWidth, mHeight);
    // CopyTo also fills the mask, which must have its size by now. The image needs at least one
    // level. mCopyResult keeps this result only; a failure in a lower level is returned but not
    // stored.
    mCopyResult = image.CopyTo(static_cast<std::int32_t>(mLevels[0].pitch), mLevels[0].bytes.data(), mMask);
    if (mCopyResult != BR_OK) return mCopyResult;
    for (std::size_t level = 1; level < mLevels.size(); ++level) {
        const BRResultEnum result = image.CopyLevelTo(static_cast<std::int32_t>(level),
                                                      static_cast<std::int32_t>(mLevels[level].pitch),
                                                      mLevels[level].bytes.data());
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum MemoryTexture::CreateRenderTarget(std::int32_t width, std::int32_t height) {
    mWidth = width;
    mHeight = height;
    return BR_OK;
}

// For uncompressed levels, with x and y inside level 0. Bytes B, G, R, A read as 0xAARRGGBB on a
// little-endian machine. Throws when no level was made.
std::uint32_t MemoryTexture::Word(std::int32_t x, std::int32_t y) const {
    const Level& level = mLevels.at(0);
    std::uint32_t word = 0;
    std::memcpy(&word, level.bytes.data() + static_cast<std::size_t>(y) * level.pitch + static_cast<std::size_t>(x) * 4, 4);
    return word;
}

Bytes8 MemoryTexture::Tight(std::size_t index) const {
    const Level& level = mLevels.at(index);
    Bytes8 out;
    for (std::uint32_t row = 0; row < level.rows; ++row) {
        const auto* start = level.bytes.data() + static_cast<std::size_t>(row) * level.pitch;
        out.insert(out.end(), start, start + level.rowBytes);
    }
    return out;
}

// Checks the kPad bytes behind the data of each row. One changed byte in any level gives false; a
// texture without levels gives true.
bool MemoryTexture::PaddingIntact() const {
    for (const Level& level : mLevels) {
        for (std::uint32_t row = 0; row < level.rows; ++row) {
            const auto* pad = level.bytes.data() + static_cast<std::size_t>(row) * level.pitch + level.rowBytes;
            if (!std::all_of(pad, pad + kPad, [](std::uint8_t byte) { return byte == kFiller; })) return false;
        }
    }
    return true;
}

}  // namespace render::test
