// BMP: the core and the 40- to 124-byte info headers; 1, 4 and 8 bits through a palette, 16
// and 32 bits with bit fields (or the default 5-5-5 and 8-8-8 layouts), 24 bits, RLE4 and RLE8.
#include "Platform/Il/Bitmap.h"

#include <bit>

namespace il {

namespace {

// The bytes DecodeBmp reads before the info header: 2 of signature, 8 skipped and 4 of pixel
// offset.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

// One channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
    std::uint32_t mask = 0;
    std::uint32_t shift = 0;
    std::uint32_t maximum = 0;

    // False for a mask whose bits are not one run.
    bool Set(std::uint32_t value) {
        // An empty mask is valid and means the channel is absent. It leaves maximum at 0, which is
        // why Read must test the mask before dividing.
        mask = value;
        if (value == 0) return true;
        shift = static_cast<std::uint32_t>(std::countr_zero(value));
        const std::uint32_t bits = value >> shift;
        // One unbroken run of ones plus 1 shares no bit with itself. Mask 0x03E0 shifts down to
        // 0x1F, and 0x1F & 0x20 is 0; mask 0x0500 shifts down to 5, and 5 & 6 is 4, so it is
        // refused. A mask of all 32 bits wraps to 0 and passes.
        if ((bits & (bits + 1)) != 0) return false;
        maximum = bits;
        return true;
    }
    // The channel widened to 0..255; fallback when the mask is empty.
    std::uint8_t Read(std::uint32_t pixel, std::uint8_t fallback) const {
        if (mask == 0) return fallback;
        // Held in 64 bits because a channel may be up to 32 bits wide, and multiplying that by 255
        // would overflow 32.
        const std::uint64_t value = (pixel & mask) >> shift;
        // Adding half the maximum rounds to nearest: a 5-bit 16 becomes (4080 + 15) / 31 = 132,
        // and the maximum itself always gives 255.
        return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
    }
};

// Width and height are signed and 64 bits wide, so a negative height survives and even the lowest
// 32-bit value can be negated.
struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kCompressionRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t infoSize = 0;
    std::uint32_t masks[4] = {};
    bool hasMasks = false;
    bool hasAlphaMask = false;
};

struct Palette {
    std::uint8_t rgb[256][3] = {};
    std::uint32_t count = 0;
};

// Writes an opaque pixel, or returns false and writes nothing when the index lies beyond the
// entries the file supplied.
bool SetPixelFromPalette(const Palette& palette, std::uint32_t index, std::uint8_t* out) {
    if (index >= palette.count) return false;
    out[0] = palette.rgb[index][0];
    out[1] = palette.rgb[index][1];
    out[2] = palette.rgb[index][2];
    out[3] = 255;
    return true;
}

// RLE4 and RLE8: runs and literal spans of palette indices, rows from the first stored one.
// Pixels the stream skips stay transparent. Some writers encode 8-bit rows to their padded
// stride (a multiple of 4 pixels): what falls in that padding is dropped, as other readers do;
// anything past it is refused.
ILenum DecodeRle(ByteReader& reader, const Header& header, const Palette& palette, Bitmap& bitmap) {
    const bool four = header.compression == kCompressionRle4;
    // An RLE8 row 5 pixels wide may run on to 8. RLE4 gets no such allowance.
    const std::uint32_t paddedWidth = four ? bitmap.width : (bitmap.width + 3) / 4 * 4;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    // Stores one index and moves right. In the padding it only moves, without checking the index
    // against the palette; past the padding or below the last row it fails.
    auto put = [&](std::uint32_t index) {
        if (x >= paddedWidth || y >= bitmap.height) return false;
        if (x >= bitmap.width) {
            ++x;
            return true;
        }
        if (!SetPixelFromPalette(palette, index, bitmap.Row(y) + x * 4)) return false;
        ++x;
        return true;
    };
    while (y < bitmap.height) {
        if (reader.Left() < 2) return IL_FILE_READ_ERROR;
        const std::uint32_t count = reader.U8();
        const std::uint32_t value = reader.U8();
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i) {
                // RLE4 runs alternate between the two halves of the byte, high one first: count 3
                // with value 0x12 gives 1, 2, 1.
                const std::uint32_t index = four ? (i % 2 == 0 ? value >> 4 : value & 15) : value;
                if (!put(index)) return IL_ILLEGAL_FILE_VALUE;
            }
            continue;
        }
        // A zero count makes the second byte a command: 0 ends the row, 1 ends the picture, 2
        // moves the position, and 3 or more is the length of a literal span. Ending the last row
        // also ends the loop, so a missing end-of-picture code is accepted.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return IL_NO_ERROR;
        } else if (value == 2) {
            if (reader.Left() < 2) return IL_FILE_READ_ERROR;
            x += reader.U8();
            y += reader.U8();
            // Bounds are checked after the move, so x may rest at the end of a row, but y may
            // equal the height only at x 0, where the loop then stops.
            if (x > bitmap.width || y > bitmap.height || (y == bitmap.height && x > 0)) return IL_ILLEGAL_FILE_VALUE;
        } else {
            // Two RLE4 indices share a byte, and an odd count rounds up: 5 indices take 3 bytes.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::uint8_t* span = reader.Take(bytes);
            if (span == nullptr) return IL_FILE_READ_ERROR;
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint32_t index = four ? (i % 2 == 0 ? span[i / 2] >> 4 : span[i / 2] & 15) : span[i];
                if (!put(index)) return IL_ILLEGAL_FILE_VALUE;
            }
            // Spans are padded to an even byte count; without this skip the next pair would be
            // read one byte off.
            if (bytes % 2 != 0 && !reader.Skip(1)) return IL_FILE_READ_ERROR;
        }
    }
    return IL_NO_ERROR;
}

// Decodes uncompressed rows in stored order. Which end of the picture comes first is left to
// bitmap.lowerLeft.
ILenum DecodeRows(ByteReader& reader, const Header& header, const Palette& palette, Bitmap& bitmap) {
    const std::uint64_t rowBits = static_cast<std::uint64_t>(bitmap.width) * header.bitsPerPixel;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so 15 bytes are used and the
    // stride is 16.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t lastRow = (rowBits + 7) / 8;
    if ((bitmap.height - 1) * stride + lastRow > reader.Left()) return IL_FILE_READ_ERROR;
    // Taking nothing yields a pointer to the first row without moving the reader; the length check
    // above covers the indexing below.
    const std::uint8_t* data = reader.Take(0);
    if (data == nullptr) return IL_FILE_READ_ERROR;

    Channel channels[4];
    if (header.bitsPerPixel == 16 || header.bitsPerPixel == 32) {
        // Without an alpha mask, Read falls back to 255, so the spare bits of plain 16- and 32-bit
        // pixels are ignored and the picture is opaque.
        std::uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
        if (header.bitsPerPixel == 32) {
            masks[0] = 0x00FF0000;
            masks[1] = 0x0000FF00;
            masks[2] = 0x000000FF;
        }
        if (header.hasMasks) {
            // A single missing colour channel reads as 0, but a file with no colour mask at all is
            // refused.
            if ((header.masks[0] | header.masks[1] | header.masks[2]) == 0) return IL_ILLEGAL_FILE_VALUE;
            for (int i = 0; i < 3; ++i) masks[i] = header.masks[i];
            masks[3] = header.hasAlphaMask ? header.masks[3] : 0;
        }
        if (header.bitsPerPixel == 16) {
            // Bits above 15 cannot occur in a 16-bit pixel, and leaving them in would make maximum
            // too large and the channel too dark.
            for (std::uint32_t& mask : masks) mask &= 0xFFFF;
        }
        for (int i = 0; i < 4; ++i) {
            if (!channels[i].Set(masks[i])) return IL_ILLEGAL_FILE_VALUE;
        }
    }

    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = data + y * stride;
        std::uint8_t* out = bitmap.Row(y);
        for (std::uint32_t x = 0; x < bitmap.width; ++x, out += 4) {
            switch (header.bitsPerPixel) {
                case 1:
                case 4:
                case 8: {
                    const std::uint32_t bits = header.bitsPerPixel;
                    const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
                    // The leftmost pixel sits in the highest bits. With 4 bits and x = 3, bit is
                    // 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
                    const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                    if (!SetPixelFromPalette(palette, index, out)) return IL_ILLEGAL_FILE_VALUE;
                    break;
                }
                case 24:
                    // Stored as blue, green, red, hence the reversed order.
                    out[0] = row[x * 3 + 2];
                    out[1] = row[x * 3 + 1];
                    out[2] = row[x * 3];
                    out[3] = 255;
                    break;
                default: {
                    const std::uint32_t pixel =
                        header.bitsPerPixel == 16
                            ? std::uint32_t{row[x * 2]} | std::uint32_t{row[x * 2 + 1]} << 8
                            : std::uint32_t{row[x * 4]} | std::uint32_t{row[x * 4 + 1]} << 8 |
                                  std::uint32_t{row[x * 4 + 2]} << 16 | std::uint32_t{row[x * 4 + 3]} << 24;
                    out[0] = channels[0].Read(pixel, 0);
                    out[1] = channels[1].Read(pixel, 0);
                    out[2] = channels[2].Read(pixel, 0);
                    out[3] = channels[3].Read(pixel, 255);
                    break;
                }
            }
        }
    }
    return IL_NO_ERROR;
}

// Expects the reader just past the file header and leaves it where a palette would start. Short
// reads need no check one by one, since the reader remembers an overrun and the last line turns it
// into an error.
ILenum ReadHeader(ByteReader& reader, Header& header) {
    header.infoSize = reader.U32();
    const bool core = header.infoSize == 12;
    if (!core && header.infoSize != 40 && header.infoSize != 52 && header.infoSize != 56 && header.infoSize != 64 &&
        header.infoSize != 108 && header.infoSize != 124) {
        return IL_INVALID_FILE_HEADER;
    }
    if (reader.Left() < header.infoSize - 4) return IL_INVALID_FILE_HEADER;
    const std::size_t headerEnd = kFileHeaderSize + header.infoSize;
    std::uint32_t planes = 0;
    // The 12-byte core header has unsigned 16-bit sizes, so it cannot describe a top-down picture,
    // and it keeps the default of no compression.
    if (core) {
        header.width = reader.U16();
        header.height = reader.U16();
        planes = reader.U16();
        header.bitsPerPixel = reader.U16();
    } else {
        header.width = static_cast<std::int32_t>(reader.U32());
        header.height = static_cast<std::int32_t>(reader.U32());
        planes = reader.U16();
        header.bitsPerPixel = reader.U16();
        header.compression = reader.U32();
        reader.Skip(12);  // image size and resolution
        header.colorsUsed = reader.U32();
        reader.Skip(4);  // important colours
        // Headers of 52 bytes and more carry the masks inside, except the 64-byte one, which has
        // other fields there.
        if (header.infoSize >= 52 && header.infoSize != 64) {
            header.masks[0] = reader.U32();
            header.masks[1] = reader.U32();
            header.masks[2] = reader.U32();
            if (header.infoSize >= 56) header.masks[3] = reader.U32();
        }
    }
    if (planes != 1) return IL_INVALID_FILE_HEADER;
    // Skips the fields of longer headers that are not read above.
    reader.Seek(headerEnd);
    if (header.compression == kCompressionBitFields || header.compression == kCompressionAlphaBitFields) {
        // With the 40-byte header the masks follow it, so reading them also moves the reader past
        // them.
        if (header.infoSize == 40) {
            const int count = header.compression == kCompressionAlphaBitFields ? 4 : 3;
            for (int i = 0; i < count; ++i) header.masks[i] = reader.U32();
        }
        // Set only for the bit-field codes; masks found in a header with another code are ignored.
        header.hasMasks = true;
        header.hasAlphaMask = header.compression == kCompressionAlphaBitFields || header.infoSize >= 56;
    }
    return reader.Overran() ? IL_INVALID_FILE_HEADER : IL_NO_ERROR;
}

// Decides which pairs of compression and depth the row decoders may see. DecodeRows relies on it,
// as its default case treats every depth it does not name as 16 or 32 bits.
bool CompressionFits(const Header& header) {
    // The 64-byte header's own codes 3 and 4 (Huffman, RLE24) mean something else.
    if (header.infoSize == 64 && header.compression >= kCompressionBitFields) return false;
    switch (header.compression) {
        case kCompressionRgb:
            return header.bitsPerPixel == 1 || header.bitsPerPixel == 4 || header.bitsPerPixel == 8 ||
                   header.bitsPerPixel == 16 || header.bitsPerPixel == 24 || header.bitsPerPixel == 32;
        case kCompressionRle8: return header.bitsPerPixel == 8;
        case kCompressionRle4: return header.bitsPerPixel == 4;
        case kCompressionBitFields:
        case kCompressionAlphaBitFields: return header.bitsPerPixel == 16 || header.bitsPerPixel == 32;
        default: return false;
    }
}

}  // namespace

// Reads the headers and palette, moves to the pixel data, checks the size and only then allocates
// and decodes. A failure during decoding can leave the bitmap partly filled, so use its pixels
// only on IL_NO_ERROR.
ILenum DecodeBmp(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap) {
    ByteReader reader(bytes, size);
    if (reader.U8() != 'B' || reader.U8() != 'M') return IL_INVALID_FILE_HEADER;
    reader.Skip(8);  // file size and reserved
    const std::uint32_t pixelOffset = reader.U32();
    Header header;
    if (ILenum error = ReadHeader(reader, header); error != IL_NO_ERROR) return error;
    if (!CompressionFits(header)) return IL_FORMAT_NOT_SUPPORTED;
    const bool topDown = header.height < 0;
    // A negative height is accepted only for the uncompressed layouts, not for RLE.
    if (topDown && header.compression != kCompressionRgb && header.compression != kCompressionBitFields &&
        header.compression != kCompressionAlphaBitFields) {
        return IL_ILLEGAL_FILE_VALUE;
    }

    Palette palette;
    if (header.bitsPerPixel <= 8) {
        const std::uint32_t most = 1u << header.bitsPerPixel;
        // Zero means a full palette, and a count too large for the depth is cut to it. With 4
        // bits, 0 or 20 gives 16, while 10 stays 10 and pixels with index 10 to 15 are refused
        // later.
        palette.count = header.colorsUsed == 0 || header.colorsUsed > most ? most : header.colorsUsed;
        // Core headers store 3 bytes per entry, the others 4 with an unused last one.
        const std::size_t entrySize = header.infoSize == 12 ? 3 : 4;
        const std::uint8_t* entries = reader.Take(palette.count * entrySize);
        if (entries == nullptr) return IL_INVALID_FILE_HEADER;
        for (std::uint32_t i = 0; i < palette.count; ++i) {
            palette.rgb[i][0] = entries[i * entrySize + 2];
            palette.rgb[i][1] = entries[i * entrySize + 1];
            palette.rgb[i][2] = entries[i * entrySize];
        }
    }
    // Pixel data may start after a gap but not inside the headers or palette.
    if (pixelOffset < reader.Position() || !reader.Seek(pixelOffset)) return IL_INVALID_FILE_HEADER;

    const std::int64_t rows = topDown ? -header.height : header.height;
    // A negative width becomes 0 here, which the size check refuses, instead of turning into a
    // huge unsigned number.
    const std::uint64_t width = header.width > 0 ? static_cast<std::uint64_t>(header.width) : 0;
    const std::uint64_t height = rows > 0 ? static_cast<std::uint64_t>(rows) : 0;
    if (!IsSizeAllowed(width, height)) return IL_BAD_DIMENSIONS;
    const bool rle = header.compression == kCompressionRle4 || header.compression == kCompressionRle8;
    if (!rle) {
        // Every row but the last one's padding must be there before anything is allocated.
        const std::uint64_t rowBits = width * header.bitsPerPixel;
        // For 3 x 2 pixels of 24 bits the stride is 12 and the last row needs 9, so 21 bytes must
        // remain. RLE data has no length that follows from the size, so DecodeRle checks as it
        // reads.
        if ((height - 1) * ((rowBits + 31) / 32 * 4) + (rowBits + 7) / 8 > reader.Left()) return IL_FILE_READ_ERROR;
    }
    if (ILenum error = AllocateBitmap(bitmap, width, height); error != IL_NO_ERROR) return error;
    bitmap.lowerLeft = !topDown;
    return rle ? DecodeRle(reader, header, palette, bitmap) : DecodeRows(reader, header, palette, bitmap);
}

}  // namespace il
