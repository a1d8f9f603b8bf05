/*
 * Finds the size an image file claims by looking at its header bytes, without decoding any pixels.
 * ReadImageHeaderSize picks a reader by file kind. BMP, PNG and TGA keep the size at fixed
 * offsets, while JPEG and GIF have to be walked block by block. Lengths found in the file are used
 * to step forward, so each walk compares its position with the buffer size before reading on.
 */
#include "Core/Render/ImageHeader.h"

#include <cstring>

namespace render {

namespace {

std::uint32_t U16(const std::uint8_t* at) { return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8; }

std::uint32_t U16BigEndian(const std::uint8_t* at) { return static_cast<std::uint32_t>(at[0]) << 8 | at[1]; }

std::uint32_t U32(const std::uint8_t* at) { return U16(at) | U16(at + 2) << 16; }

std::uint32_t U32BigEndian(const std::uint8_t* at) { return U16BigEndian(at) << 16 | U16BigEndian(at + 2); }

// The size is tested first, so memcmp never reads past a buffer shorter than the magic.
bool Starts(const std::uint8_t* bytes, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

bool ReadBmp(const std::uint8_t* bytes, std::size_t size, std::int64_t& width, std::int64_t& height) {
    // 26 bytes reach the end of the 4-byte height at offset 22, the furthest field read below.
    if (!Starts(bytes, size, "BM", 2) || size < 26) return false;
    if (U32(bytes + 14) == 12) {
        // The old core header: 16-bit sizes.
        width = U16(bytes + 18);
        height = U16(bytes + 20);
        return true;
    }
    width = static_cast<std::int32_t>(U32(bytes + 18));
    // Widened to 64 bits before the sign is dropped, so even -2147483648 has a positive
    // counterpart.
    const std::int64_t rows = static_cast<std::int32_t>(U32(bytes + 22));
    height = rows < 0 ? -rows : rows;
    return true;
}

// Steps from marker to marker until a frame header gives the size. Width and height are written
// only on success.
bool ReadJpeg(const std::uint8_t* bytes, std::size_t size, std::int64_t& width, std::int64_t& height) {
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return false;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // no length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // image end or scan before any frame
        const std::size_t length = U16BigEndian(bytes + at + 2);
        // 0xC4, 0xC8 and 0xCC lie inside the frame range but are not frame headers, so they are
        // skipped by their length like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Counted from the marker, the height is at 5 and the width at 7, so 9 bytes must be
            // present.
            if (length < 7 || at + 9 > size) return false;
            height = U16BigEndian(bytes + at + 5);
            width = U16BigEndian(bytes + at + 7);
            return true;
        }
        if (length < 2) return false;
        // The length counts its own two bytes but not the marker: a length of 16 moves on by 18.
        // Below 2 it would be malformed, hence the check above.
        at += 2 + length;
    }
    return false;
}

// Skips data sub-blocks (a length byte, then that many bytes, until a length of 0); false
// when the file ends first.
bool SkipSubBlocks(const std::uint8_t* bytes, std::size_t size, std::size_t& at) {
    while (at < size) {
        const std::size_t length = bytes[at++];
        if (length == 0) return true;
        // May step past the end; the loop condition then stops the walk and the result is false.
        at += length;
    }
    return false;
}

// The logical screen, grown to hold every frame: a frame may reach beyond the screen, and
// the decoder makes room for it.
bool ReadGif(const std::uint8_t* bytes, std::size_t size, std::int64_t& width, std::int64_t& height) {
    if ((!Starts(bytes, size, "GIF87a", 6) && !Starts(bytes, size, "GIF89a", 6)) || size < 13) return false;
    width = U16(bytes + 6);
    height = U16(bytes + 8);
    std::size_t at = 13;
    // A colour table has 3 bytes per entry and 2 to the power (bits + 1) entries: low bits of 7
    // give 3 << 8, which is 768 bytes.
    if (bytes[10] & 0x80) at += 3u << ((bytes[10] & 7) + 1);
    while (at < size) {
        const std::uint8_t block = bytes[at++];
        if (block == 0x21) {
            ++at;  // label
            if (!SkipSubBlocks(bytes, size, at)) break;
        } else if (block == 0x2C) {
            if (at + 9 > size) break;
            const std::int64_t right = std::int64_t{U16(bytes + at)} + U16(bytes + at + 4);
            const std::int64_t bottom = std::int64_t{U16(bytes + at + 2)} + U16(bytes + at + 6);
            // On a screen 100 wide, a frame at left 80 with width 50 raises the width to 130.
            if (right > width) width = right;
            if (bottom > height) height = bottom;
            const std::uint8_t flags = bytes[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            ++at;  // minimum code size
            if (!SkipSubBlocks(bytes, size, at)) break;
        } else {
            break;  // the trailer, or something the decoder stops at too
        }
    }
    // A file cut short after its first 13 bytes still succeeds, with the size gathered so far.
    return true;
}

}  // namespace

bool ReadImageHeaderSize(const std::uint8_t* bytes, std::size_t size, ImageFileKind kind, std::int64_t& width,
                         std::int64_t& height) {
    // Cleared first, so that a false result leaves both at 0.
    width = 0;
    height = 0;
    if (bytes == nullptr) return false;
    switch (kind) {
        case IMAGE_FILE_BMP: return ReadBmp(bytes, size, width, height);
        case IMAGE_FILE_GIF: return ReadGif(bytes, size, width, height);
        case IMAGE_FILE_JPEG: return ReadJpeg(bytes, size, width, height);
        case IMAGE_FILE_PNG:
            // The size fields sit at offsets 16 and 20, directly after the IHDR name, hence the 24
            // bytes.
            if (!Starts(bytes, size, "\x89PNG\r\n\x1A\n", 8) || size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
                return false;
            }
            width = U32BigEndian(bytes + 16);
            height = U32BigEndian(bytes + 20);
            return true;
        case IMAGE_FILE_TGA:
            if (size < 18) return false;
            width = U16(bytes + 12);
            height = U16(bytes + 14);
            return true;
    }
    return false;
}

}  // namespace render
