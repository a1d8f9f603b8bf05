// Document patterns: a header, an optional palette and a channel list decoded like layer
// channels, converted to ARGB with the merged image's converters.
#include "Core/File/Psd/PsdColor.h"
#include "Core/File/Psd/PsdReader.h"

#include <cstring>

namespace {

// Channels a pattern of the mode can hold.
std::int32_t Allowance(std::uint32_t mode) {
    // Colour channels plus one more: gray and duotone 1 + 1, CMYK 4 + 1, the default 3 + 1. Bitmap
    // and indexed get a single channel. ReadBody sizes its buffer from this number and stops
    // decoding once it is reached.
    switch (mode) {
        case kPsdModeBitmap:
        case kPsdModeIndexed:
            return 1;
        case kPsdModeGrayscale:
        case kPsdModeDuotone:
            return 2;
        case kPsdModeCmyk:
            return 5;
        default:
            return 4;
    }
}

// Unpacks one channel into exactly outputSize bytes of the caller's slot, choosing the decoder by
// the channel's compression method.
PsdStatus Decode(std::uint8_t method, const std::uint8_t* input, std::int64_t size, std::int64_t width,
                 std::int64_t height, std::int32_t depth, std::uint8_t* output, std::int64_t outputSize) {
    switch (method) {
        case 0:
            // Raw data may be longer than the slot, and the surplus is ignored; shorter data fails
            // before the copy could read past the input.
            if (size < outputSize) return kPsdShortData;
            std::memcpy(output, input, static_cast<std::size_t>(outputSize));
            return kPsdOk;
        case 1:
            return PsdDecodePackBits(input, size, height, output, outputSize);
        case 2:
            return PsdInflate(input, size, output, outputSize);
        case 3:
            // The predictor works on whole samples, but 1-bit rows pack eight pixels to a byte.
            // They are passed as rows of 8-bit units: a width of 13 gives (13 + 7) / 8 = 2.
            return PsdInflatePredict(input, size, output, outputSize,
                                     static_cast<std::int32_t>(depth == 1 ? (width + 7) / 8 : width), depth == 1 ? 8 : depth);
        default:
            return kPsdBadCompression;
    }
}

PsdStatus ReadBody(PsdReaderContext* ctx, PsdPattern& pattern, std::uint32_t (&palette)[256]) {
    pattern.mode = PsdReadU32(ctx);
    if (!PsdKnownColorMode(pattern.mode)) return kPsdBadColorMode;
    pattern.height = PsdReadU16(ctx);
    pattern.width = PsdReadU16(ctx);
    const std::int64_t units = PsdReadU32(ctx);
    // The count is in UTF-16 units of two bytes. It is held in 64 bits, so doubling it cannot
    // overflow, and it is checked against the block before memory is taken for it.
    if (units * 2 > PsdBytesLeft(ctx)) return kPsdShortData;
    pattern.name = static_cast<std::uint8_t*>(PsdAllocArray(ctx, units * 2, 1));
    if (pattern.name == nullptr) return kPsdNoMemory;
    PsdReadBytes(ctx, pattern.name, units * 2);
    pattern.nameLength = static_cast<std::int32_t>(units);
    const std::uint8_t idLength = PsdReadU8(ctx);
    PsdReadBytes(ctx, pattern.id, idLength);
    // idLength is at most 255 and id holds 256 bytes, so the terminator fits even after the
    // longest id.
    pattern.id[idLength] = '\0';
    if (pattern.mode == kPsdModeIndexed) {
        for (std::uint32_t& entry : palette) {
            std::uint8_t rgb[3];
            PsdReadBytes(ctx, rgb, 3);
            // Entries are interleaved RGB triples made opaque: 12 34 56 in hex becomes 0xFF123456.
            entry = 0xFF000000u | static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
        }
    }
    pattern.channelListVersion = PsdReadU32(ctx);
    PsdReadU32(ctx);  // length
    pattern.top = static_cast<std::uint16_t>(PsdReadU32(ctx));
    pattern.left = static_cast<std::uint16_t>(PsdReadU32(ctx));
    pattern.bottom = static_cast<std::uint16_t>(PsdReadU32(ctx));
    pattern.right = static_cast<std::uint16_t>(PsdReadU32(ctx));
    const std::uint32_t channels = PsdReadU32(ctx);

    const std::int32_t allowance = Allowance(pattern.mode);
    // One slot's size, taken from the document's depth. Slot n starts at n * channelSize in
    // ctx->channelData.
    const std::int64_t channelSize = PsdChannelBytes(pattern.width, pattern.height, ctx->depth);
    std::int32_t pixelDepth = 0;
    std::int32_t decoded = 0;
    bool prepared = false;
    // The count comes from the file and can be huge, so the loop also ends when too few bytes are
    // left for another channel.
    for (std::uint32_t c = 0; c < channels && PsdBytesLeft(ctx) > 12; ++c) {
        const std::uint32_t written = PsdReadU32(ctx);
        const std::int64_t length = PsdReadU32(ctx);
        if (length < 23) continue;
        if (!written) {
            PsdSkipBytes(ctx, length);
            continue;
        }
        const std::uint32_t depth = PsdReadU32(ctx);
        if (pixelDepth == 0) pixelDepth = static_cast<std::int32_t>(depth);
        PsdSkipBytes(ctx, 18);
        const std::uint8_t method = PsdReadU8(ctx);
        // The length covers 23 bytes already read here: 4 of depth, 18 skipped and 1 of method. A
        // length of 1023 leaves 1000 bytes of channel data.
        const std::int64_t size = length - 23;
        if (size > PsdBytesLeft(ctx)) return kPsdShortData;
        // Done once, at the first written channel. The buffer belongs to the context and can hold
        // earlier data, so it is cleared; slots that get no channel then read as zero.
        if (!prepared) {
            const PsdStatus grown = PsdGrowBuffer(ctx, &ctx->channelData, &ctx->channelDataCapacity,
                                                  channelSize * allowance, 0);
            if (grown != kPsdOk) return grown;
            std::memset(ctx->channelData, 0, static_cast<std::size_t>(channelSize * allowance));
            prepared = true;
        }
        PsdStatus status = PsdGrowBuffer(ctx, &ctx->compressedData, &ctx->compressedDataCapacity, size, 4096);
        if (status != kPsdOk) return status;
        // The data is read even for a channel that is then passed over, because the next channel's
        // header starts right behind it.
        if (PsdReadBytes(ctx, ctx->compressedData, size) != size) return kPsdShortData;
        if (method > 3) return kPsdBadCompression;
        // Channels past the mode's allowance are passed over.
        if (decoded >= allowance || channelSize < 1) continue;
        status = Decode(method, ctx->compressedData, size, pattern.width, pattern.height, ctx->depth,
                        ctx->channelData + decoded * channelSize, channelSize);
        if (status != kPsdOk) return status;
        ++decoded;
    }
    pattern.channelCount = decoded;
    const std::int64_t pixels = static_cast<std::int64_t>(pattern.width) * pattern.height;
    pattern.image = static_cast<std::uint32_t*>(PsdAllocArray(ctx, pixels, sizeof(std::uint32_t)));
    if (pattern.image == nullptr) return kPsdNoMemory;
    // With no written channel the image stays as PsdAllocArray left it, all zero, which is
    // transparent black.
    if (!prepared || pixels == 0) return kPsdOk;
    // The merged image's converters, over the pattern's own size, mode and channels.
    PsdReaderContext local;
    // A shallow copy lets the converter see the pattern's size and mode while the document's own
    // fields in ctx keep their values. Its pointers are shared with ctx and must not be freed
    // through it.
    std::memcpy(static_cast<void*>(&local), ctx, sizeof(local));
    local.width = pattern.width;
    local.height = pattern.height;
    local.colorMode = pixelDepth == 1 ? static_cast<std::uint32_t>(kPsdModeBitmap) : pattern.mode;
    local.colorChannelCount = static_cast<std::int16_t>(decoded);
    // The palette lives on PsdReadPattern's stack, so this pointer is good only for the conversion
    // below.
    local.palette = palette;
    local.paletteCount = 256;
    local.indexedColorCount = 256;
    local.transparentIndex = -1;
    PsdConvertMerged(&local, ctx->channelData, channelSize, pattern.image);
    return kPsdOk;
}

}  // namespace

PsdStatus PsdReadPattern(PsdReaderContext* ctx) {
    std::int64_t length = PsdReadU32(ctx);
    // Rounds up to a multiple of four, the padding between patterns: 13 becomes 16, and 16 stays
    // 16.
    length = (length + 3) / 4 * 4;
    PsdBeginBlock(ctx, length);
    if (PsdReadU32(ctx) != 1) {
        PsdEndBlock(ctx);
        return kPsdBadPatternVersion;
    }
    if (ctx->patternCount == ctx->patternCapacity) {
        // Capacity goes 0, 4, 8, 16 and so on. Patterns are plain data, so copying the bytes hands
        // their name and image pointers to the new array, and only the old array itself is freed.
        const std::int32_t capacity = ctx->patternCapacity < 4 ? 4 : ctx->patternCapacity * 2;
        auto* grown = static_cast<PsdPattern*>(PsdAllocArray(ctx, capacity, sizeof(PsdPattern)));
        if (grown == nullptr) {
            PsdEndBlock(ctx);
            return kPsdNoMemory;
        }
        if (ctx->patterns != nullptr)
            std::memcpy(grown, ctx->patterns, sizeof(PsdPattern) * static_cast<std::size_t>(ctx->patternCount));
        PsdFreeIfSet(ctx->patterns);
        ctx->patterns = grown;
        ctx->patternCapacity = capacity;
    }
    // Counted before its body is read, so a pattern that fails midway stays in the array with
    // whatever it already owns. The reference holds only until the array grows again.
    PsdPattern& pattern = ctx->patterns[ctx->patternCount++];
    std::uint32_t palette[256] = {};
    const PsdStatus status = ReadBody(ctx, pattern, palette);
    // Runs on success and failure alike, leaving the reader at the padded end of this pattern.
    PsdEndBlock(ctx);
    return status;
}
