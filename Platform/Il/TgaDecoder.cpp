// TGA: colour-mapped, true-colour and grey images (types 1, 2, 3) and their run-length forms
// (9, 10, 11); 8-bit indices, 15-, 16-, 24- and 32-bit colours, 8-bit grey and grey + alpha.
#include "Platform/Il/Bitmap.h"

#include <algorithm>

namespace il {

namespace {

// Set when the stored rows run from the top down. DecodeTga only passes this on as lowerLeft; the
// rows stay in stored order.
constexpr std::uint8_t kDescriptorTop = 0x20;
// Set when each row is stored from right to left, which DecodeTga undoes by mirroring the rows at
// the end.
constexpr std::uint8_t kDescriptorRight = 0x10;

enum class Kind { kMapped, kTrueColour, kGrey };

struct Header {
    std::uint32_t idLength = 0;
    std::uint32_t mapType = 0;
    std::uint32_t type = 0;
    std::uint32_t mapFirst = 0;
    std::uint32_t mapLength = 0;
    std::uint32_t mapDepth = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t descriptor = 0;
};

// One colour of 15, 16, 24 or 32 bits, stored B, G, R (, A) little-endian. A 16-bit colour's
// top bit is alpha only when the file says it has one attribute bit.
void ReadColour(const std::uint8_t* at, std::uint32_t depth, bool oneBitAlpha, std::uint8_t* out) {
    if (depth == 15 || depth == 16) {
        // Red sits in the high five bits, so the stored bytes 00 7C give 0x7C00: red 31, green 0,
        // blue 0.
        const std::uint32_t value = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8;
        out[0] = Widen5(value >> 10 & 31);
        out[1] = Widen5(value >> 5 & 31);
        out[2] = Widen5(value & 31);
        out[3] = depth == 16 && oneBitAlpha ? (value & 0x8000 ? 255 : 0) : 255;
        return;
    }
    out[0] = at[2];
    out[1] = at[1];
    out[2] = at[0];
    out[3] = depth == 32 ? at[3] : 255;
}

// What Convert needs to turn one stored pixel into RGBA. DecodeTga must fill it in from the
// header, and load the map for mapped images, before the first call.
struct Decoder {
    Header header;
    Kind kind = Kind::kTrueColour;
    std::uint32_t pixelBytes = 0;
    bool oneBitAlpha = false;
    std::vector<std::uint8_t> map;  // RGBA per entry

    // Writes one stored pixel as RGBA; false for an index outside the colour map.
    bool Convert(const std::uint8_t* at, std::uint8_t* out) const {
        switch (kind) {
            case Kind::kMapped: {
                const std::uint32_t index = at[0];
                // The first test keeps the unsigned subtraction from wrapping. With mapFirst 16
                // and mapLength 4, indices 16 to 19 pick entries 0 to 3 and 20 is refused, so the
                // copy stays inside map.
                if (index < header.mapFirst || index - header.mapFirst >= header.mapLength) return false;
                std::copy_n(map.data() + (index - header.mapFirst) * 4, 4, out);
                return true;
            }
            case Kind::kGrey:
                out[0] = out[1] = out[2] = at[0];
                // The second byte of a 16-bit grey pixel is its alpha; 8-bit grey is opaque.
                out[3] = pixelBytes == 2 ? at[1] : 255;
                return true;
            case Kind::kTrueColour: ReadColour(at, header.depth, oneBitAlpha, out); return true;
        }
        return false;
    }
};

}  // namespace

ILenum DecodeTga(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap) {
    ByteReader reader(bytes, size);
    Decoder decoder;
    Header& header = decoder.header;
    header.idLength = reader.U8();
    header.mapType = reader.U8();
    header.type = reader.U8();
    header.mapFirst = reader.U16();
    header.mapLength = reader.U16();
    header.mapDepth = reader.U8();
    reader.Skip(4);  // origin on the screen
    header.width = reader.U16();
    header.height = reader.U16();
    header.depth = reader.U8();
    header.descriptor = reader.U8();
    if (reader.Overran() || header.mapType > 1) return IL_INVALID_FILE_HEADER;

    // Types above 11 also count as run-length here, but the switch turns them away before the flag
    // is used.
    const bool rle = header.type >= 9;
    switch (header.type) {
        case 1:
        case 9:
            decoder.kind = Kind::kMapped;
            // Convert reads a single index byte, so wider indices are refused, as is a mapped
            // image without a map.
            if (header.mapType != 1 || header.depth != 8) return IL_FORMAT_NOT_SUPPORTED;
            break;
        case 2:
        case 10:
            decoder.kind = Kind::kTrueColour;
            if (header.depth != 15 && header.depth != 16 && header.depth != 24 && header.depth != 32) {
                return IL_FORMAT_NOT_SUPPORTED;
            }
            break;
        case 3:
        case 11:
            decoder.kind = Kind::kGrey;
            if (header.depth != 8 && header.depth != 16) return IL_FORMAT_NOT_SUPPORTED;
            break;
        default: return IL_FORMAT_NOT_SUPPORTED;
    }
    // Rounds up to whole bytes: 15 bits give 22 / 8 = 2.
    decoder.pixelBytes = (header.depth + 7) / 8;
    // The low four bits of the descriptor hold the number of attribute bits per pixel.
    decoder.oneBitAlpha = (header.descriptor & 0x0F) == 1;
    if (!reader.Skip(header.idLength)) return IL_INVALID_FILE_HEADER;

    if (header.mapType == 1) {
        const std::uint32_t depth = header.mapDepth;
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return IL_INVALID_FILE_HEADER;
        const std::uint32_t entryBytes = (depth + 7) / 8;
        // The map is taken even when the image does not use it, because the pixels start right
        // after it.
        const std::uint8_t* entries = reader.Take(static_cast<std::size_t>(header.mapLength) * entryBytes);
        if (entries == nullptr) return IL_INVALID_FILE_HEADER;
        if (decoder.kind == Kind::kMapped) {
            decoder.map.resize(static_cast<std::size_t>(header.mapLength) * 4);
            for (std::uint32_t i = 0; i < header.mapLength; ++i) {
                ReadColour(entries + i * entryBytes, depth, decoder.oneBitAlpha, decoder.map.data() + i * 4);
            }
        }
    }

    if (!IsSizeAllowed(header.width, header.height)) return IL_BAD_DIMENSIONS;
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    // Stored pixels need at least a byte per 128 pixels in runs, every byte of them otherwise.
    const std::uint64_t least = rle ? (pixels + 127) / 128 * (1 + decoder.pixelBytes) : pixels * decoder.pixelBytes;
    // For 300 pixels of 3 bytes, raw data needs 900 bytes and runs need at least 3 packets of 4
    // bytes, so 12. Testing this before the allocation keeps a short file from claiming a large
    // bitmap.
    if (least > reader.Left()) return IL_FILE_READ_ERROR;
    if (ILenum error = AllocateBitmap(bitmap, header.width, header.height); error != IL_NO_ERROR) return error;
    bitmap.lowerLeft = (header.descriptor & kDescriptorTop) == 0;

    std::uint8_t* out = bitmap.rgba.data();
    if (!rle) {
        // The size test above has already shown that this many bytes are left.
        const std::uint8_t* data = reader.Take(static_cast<std::size_t>(pixels * decoder.pixelBytes));
        for (std::uint64_t i = 0; i < pixels; ++i) {
            if (!decoder.Convert(data + i * decoder.pixelBytes, out + i * 4)) return IL_ILLEGAL_FILE_VALUE;
        }
    } else {
        std::uint64_t done = 0;
        while (done < pixels) {
            const std::uint8_t packet = reader.U8();
            // The low seven bits hold the count less one and the top bit marks a run: 0x83 is one
            // stored pixel repeated 4 times, 0x03 is 4 pixels stored one after another.
            const std::uint32_t count = (packet & 0x7F) + 1u;
            // A packet may run over the end of a row, but not past the end of the image, where it
            // would write outside the bitmap.
            if (count > pixels - done) return IL_ILLEGAL_FILE_VALUE;
            const bool run = (packet & 0x80) != 0;
            const std::uint8_t* data = reader.Take(static_cast<std::size_t>(run ? 1 : count) * decoder.pixelBytes);
            if (data == nullptr) return IL_FILE_READ_ERROR;
            for (std::uint32_t i = 0; i < count; ++i, ++done) {
                if (!decoder.Convert(data + (run ? 0 : i * decoder.pixelBytes), out + done * 4)) {
                    return IL_ILLEGAL_FILE_VALUE;
                }
            }
        }
    }

    if (header.descriptor & kDescriptorRight) {
        for (std::uint32_t y = 0; y < bitmap.height; ++y) {
            std::uint8_t* row = bitmap.Row(y);
            // Swaps whole pixels from both ends inwards. In a row of 5, pixels 0 and 4 then 1 and
            // 3 change places, and the middle one stays.
            for (std::uint32_t left = 0, right = bitmap.width - 1; left < right; ++left, --right) {
                std::swap_ranges(row + left * 4, row + left * 4 + 4, row + right * 4);
            }
        }
    }
    return IL_NO_ERROR;
}

}  // namespace il
