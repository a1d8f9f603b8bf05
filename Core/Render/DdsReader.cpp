/*
 * Reads the header of a DDS image, works out where each mip level lies and copies levels or their
 * alpha out of the payload. ReadHeader comes first: it stores the size, compression and level
 * count, and GetLevel derives every layout from the first two. CopyLevel and FillMask take that
 * layout and cut it to the bytes really held, so a short payload gives a partial image instead of
 * a read past its end. No pointer to the data is kept; the caller passes the payload to each call.
 */
#include "Core/Render/DdsReader.h"

#include "Core/Render/AlphaMask.h"
#include "Core/Render/ImageLimits.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// Header fields by offset from the start of the file.
constexpr std::uint32_t kHeightAt = 12;
constexpr std::uint32_t kWidthAt = 16;
constexpr std::uint32_t kMipCountAt = 28;
constexpr std::uint32_t kPixelFlagsAt = 80;
constexpr std::uint32_t kFourCCAt = 84;
constexpr std::uint32_t kFourCCFlag = 4;
// An alpha above this counts as opaque.
constexpr std::uint32_t kOpaqueAbove = 10;

// Assembled bytewise from little-endian order, so neither alignment nor the host's byte order
// matters: 00 01 00 00 gives 256.
std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IsCode(const std::uint8_t* bytes, const char* code) { return std::memcmp(bytes, code, 4) == 0; }

// Counts halvings of the larger side down to 1: 256 x 64 has 9 levels, 5 x 3 has 3 (5, 2, 1).
std::int32_t FullChainLength(std::int32_t width, std::int32_t height) {
    std::int32_t length = 1;
    for (std::int32_t size = std::max(width, height); size > 1; size /= 2) ++length;
    return length;
}

}  // namespace

const char* DdsReader::GetStatusText(Status status) {
    switch (status) {
        case DDS_OK: return "ok";
        case DDS_SHORT_HEADER: return "short header";
        case DDS_BAD_MAGIC: return "not a DDS file";
        case DDS_UNSUPPORTED_FORMAT: return "unsupported pixel format";
        case DDS_BAD_SIZE: return "image size out of range";
    }
    return "unknown";
}

// The reader is reset first and its fields are stored only after the last check, so a failure
// leaves a size of 0 x 0, for which GetLevel returns an empty layout.
DdsReader::Status DdsReader::ReadHeader(const std::uint8_t* bytes, std::uint32_t size, std::uint64_t payloadSize,
                                        std::uint32_t maxWidth, std::uint32_t maxHeight) {
    *this = DdsReader();
    // Four bytes are enough to judge the magic, so a short file of another kind is reported as not
    // DDS rather than as a short header.
    if (bytes == nullptr || size < 4) return DDS_SHORT_HEADER;
    if (!IsCode(bytes, "DDS ")) return DDS_BAD_MAGIC;
    if (size < kHeaderSize) return DDS_SHORT_HEADER;

    std::uint32_t compression = IMAGE_UNCOMPRESSED;
    if ((ReadU32(bytes + kPixelFlagsAt) & kFourCCFlag) != 0) {
        const std::uint8_t* code = bytes + kFourCCAt;
        if (IsCode(code, "DXT1")) compression = IMAGE_DXT1;
        else if (IsCode(code, "DXT3")) compression = IMAGE_DXT3;
        else if (IsCode(code, "DXT5")) compression = IMAGE_DXT5;
        else return DDS_UNSUPPORTED_FORMAT;
    }
    // Unsigned in the file: a value above 2^31 is a size out of range, not a negative one.
    const std::int64_t height = ReadU32(bytes + kHeightAt);
    const std::int64_t width = ReadU32(bytes + kWidthAt);
    if (!IsImageSizeAllowed(width, height, maxWidth, maxHeight)) return DDS_BAD_SIZE;

    // Size and compression must be stored before the level count is worked out, because GetLevel
    // reads them.
    mWidth = static_cast<std::int32_t>(width);
    mHeight = static_cast<std::int32_t>(height);
    mCompression = compression;
    mHeaderLevelCount = ReadU32(bytes + kMipCountAt);

    const std::int32_t chain = FullChainLength(mWidth, mHeight);
    // Clamped while still unsigned: a huge count becomes the chain length and not a negative
    // number, and 0 becomes 1.
    std::int32_t count = static_cast<std::int32_t>(
        std::clamp<std::uint32_t>(mHeaderLevelCount, 1, static_cast<std::uint32_t>(chain)));
    // Drops levels from the small end until the last one fits. An uncompressed 8 x 8 image has
    // levels of 256, 64, 16 and 4 bytes; with 330 bytes of payload, levels 3 and 2 would end at
    // 340 and 336, so two levels remain. Level 0 is not tested.
    while (count > 1) {
        const DdsLevel last = GetLevel(count - 1);
        if (last.mOffset + last.mSize <= payloadSize) break;
        --count;
    }
    mLevelCount = count;
    return DDS_OK;
}

std::uint32_t DdsReader::GetBlockBytes(std::uint32_t compression) {
    switch (compression) {
        case IMAGE_DXT1: return 8;
        case IMAGE_DXT3:
        case IMAGE_DXT5: return 16;
        default: return 0;
    }
}

DdsLevel DdsReader::GetLevel(std::int32_t level) const {
    DdsLevel layout;
    // The limit is the full chain and not mLevelCount, which ReadHeader has yet to set when it
    // calls this.
    if (mWidth <= 0 || mHeight <= 0 || level < 0 || level >= FullChainLength(mWidth, mHeight)) return layout;
    const std::uint32_t blockBytes = GetBlockBytes(mCompression);
    std::uint64_t offset = 0;
    // Offsets are not stored anywhere, so all larger levels are walked to sum their sizes. DXT1 at
    // 10 x 6: level 0 has 2 rows of 3 blocks, 48 bytes, so level 1 (5 x 3) starts at 48 with one
    // row of 16 bytes.
    for (std::int32_t index = 0; index <= level; ++index) {
        // The shorter side reaches 1 first and stays there: 8 x 2 ends in 2 x 1 and 1 x 1.
        layout.mWidth = std::max(1, mWidth >> index);
        layout.mHeight = std::max(1, mHeight >> index);
        const std::uint32_t width = static_cast<std::uint32_t>(layout.mWidth);
        const std::uint32_t height = static_cast<std::uint32_t>(layout.mHeight);
        if (blockBytes == 0) {
            layout.mRows = height;
            layout.mRowBytes = width * 4;
        } else {
            // Edge blocks of sizes that are not multiples of 4 are whole blocks in the file.
            layout.mRows = (height + 3) / 4;
            layout.mRowBytes = (width + 3) / 4 * blockBytes;
        }
        layout.mOffset = offset;
        layout.mSize = static_cast<std::uint64_t>(layout.mRows) * layout.mRowBytes;
        offset += layout.mSize;
    }
    return layout;
}

// The destination needs room for the level's rows at the given pitch; padding between rows is not
// written.
std::uint64_t DdsReader::CopyLevel(std::int32_t level, const std::uint8_t* payload, std::uint64_t payloadSize,
                                   std::int32_t pitch, std::uint8_t* destination) const {
    const DdsLevel layout = GetLevel(level);
    if (layout.mSize == 0 || payload == nullptr || destination == nullptr) return 0;
    if (pitch < 0 || static_cast<std::uint32_t>(pitch) < layout.mRowBytes) return 0;
    // Also keeps the subtraction below from wrapping around.
    if (payloadSize <= layout.mOffset) return 0;
    const std::uint64_t held = std::min(layout.mSize, payloadSize - layout.mOffset);
    const std::uint8_t* source = payload + layout.mOffset;
    // Each piece but the last is a full row, so done stands at a row start on every pass. With
    // rows of 16 bytes and 40 held, the pieces are 16, 16 and 8.
    for (std::uint64_t done = 0; done < held;) {
        const std::uint64_t row = done / layout.mRowBytes;
        const std::uint64_t bytes = std::min<std::uint64_t>(layout.mRowBytes, held - done);
        std::memcpy(destination + row * static_cast<std::uint64_t>(pitch), source + done, bytes);
        done += bytes;
    }
    return held;
}

void DdsReader::FillMask(const std::uint8_t* payload, std::uint64_t payloadSize, AlphaMask& mask) const {
    const DdsLevel layout = GetLevel(0);
    if (layout.mSize == 0 || payload == nullptr) return;
    const std::uint64_t held = std::min(layout.mSize, payloadSize);
    const std::uint32_t blockBytes = GetBlockBytes(mCompression);
    if (blockBytes == 0) {
        // Trailing bytes that do not make up a whole pixel are ignored.
        const std::uint64_t pixels = held / 4;
        for (std::uint64_t pixel = 0; pixel < pixels; ++pixel) {
            // Rows in the payload have no padding, so the index alone gives the position: at width
            // 10, pixel 23 is x 3, y 2.
            const auto x = static_cast<std::int32_t>(pixel % static_cast<std::uint32_t>(mWidth));
            const auto y = static_cast<std::int32_t>(pixel / static_cast<std::uint32_t>(mWidth));
            mask.Set(x, y, payload[pixel * 4 + 3] > kOpaqueAbove);
            mask.Cells().Report(x, y, payload[pixel * 4 + 3]);
        }
        return;
    }
    const std::uint32_t blocksPerRow = layout.mRowBytes / blockBytes;
    const std::uint64_t blocks = held / blockBytes;
    std::uint8_t alpha[16];
    for (std::uint64_t block = 0; block < blocks; ++block) {
        DecodeBlockAlpha(mCompression, payload + block * blockBytes, alpha);
        // With 3 blocks per row, block 4 is the second of the second row: left 4, top 4.
        const auto left = static_cast<std::int32_t>(block % blocksPerRow * 4);
        const auto top = static_cast<std::int32_t>(block / blocksPerRow * 4);
        for (std::int32_t i = 0; i < 16; ++i) mask.Set(left + i % 4, top + i / 4, alpha[i] > kOpaqueAbove);
    }
}

void DdsReader::DecodeBlockAlpha(std::uint32_t compression, const std::uint8_t* block, std::uint8_t alpha[16]) {
    switch (compression) {
        case IMAGE_DXT1: {
            const std::uint32_t colour0 = block[0] | block[1] << 8;
            const std::uint32_t colour1 = block[2] | block[3] << 8;
            // The order of the two colours selects the mode; only when the first is not greater
            // does index 3 mean transparent.
            const bool punchThrough = colour0 <= colour1;
            for (std::int32_t i = 0; i < 16; ++i) {
                // One byte per pixel row, leftmost pixel in the lowest two bits: 0xE4 gives the
                // indices 0, 1, 2, 3.
                const std::uint32_t index = (block[4 + i / 4] >> (2 * (i % 4))) & 3u;
                alpha[i] = punchThrough && index == 3 ? 0 : 255;
            }
            return;
        }
        case IMAGE_DXT3: {
            for (std::int32_t i = 0; i < 16; ++i) {
                const std::uint32_t value = (block[i / 2] >> (4 * (i % 2))) & 0xFu;
                // Stretches 0..15 over 0..255: 1 becomes 17 and 15 becomes 255, so only 0 falls
                // below the opaque threshold.
                alpha[i] = static_cast<std::uint8_t>(value * 17);
            }
            return;
        }
        case IMAGE_DXT5: {
            const std::uint32_t a0 = block[0];
            const std::uint32_t a1 = block[1];
            // Entries 6 and 7 start as the fixed 0 and 255 of the mode with four blends; the mode
            // with six overwrites both.
            std::uint32_t palette[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
            if (a0 > a1) {
                // Six blends between the end points: 255 and 0 give 218 in entry 2 down to 36 in
                // entry 7.
                for (std::uint32_t i = 1; i <= 6; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
            } else {
                // Four blends: 50 and 100 give 60, 70, 80 and 90 in entries 2 to 5.
                for (std::uint32_t i = 1; i <= 4; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                palette[6] = 0;
            }
            std::uint64_t indices = 0;
            // The 16 indices of 3 bits cross byte borders (pixel 2 uses bits 6 to 8), so the six
            // bytes are joined into one number first.
            for (std::int32_t i = 0; i < 6; ++i) indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
            for (std::int32_t i = 0; i < 16; ++i) alpha[i] = static_cast<std::uint8_t>(palette[(indices >> (3 * i)) & 7u]);
            return;
        }
        default:
            for (std::int32_t i = 0; i < 16; ++i) alpha[i] = 255;
            return;
    }
}

}  // namespace render
