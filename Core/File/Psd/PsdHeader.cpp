// The file header, the colour mode data and the image resources.
#include "Core/File/Psd/PsdColor.h"
#include "Core/File/Psd/PsdReader.h"

#include <cstring>

namespace {

// Each byte is widened before its shift, because p[0] << 24 on a promoted int would overflow for
// bytes of 0x80 and above.
std::uint32_t BigU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint16_t BigU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// The ASCII bytes "8BIM" read as a big-endian number; each image resource has to start with them.
constexpr std::uint32_t k8BIM = 0x3842494Du;

// The depths a mode has a converter for.
bool DepthFitsMode(std::uint32_t mode, std::uint32_t depth) {
    // The default case covers modes such as RGB and grayscale, and it would also accept an unknown
    // mode, so PsdReadHeader calls PsdKnownColorMode first. Depth 1 passes the header's general
    // depth test but fails here for anything except bitmap.
    switch (mode) {
        case kPsdModeBitmap:
            return depth == 1;
        case kPsdModeIndexed:
        case kPsdModeMultichannel:
            return depth == 8;
        default:
            return depth == 8 || depth == 16;
    }
}

// Alpha channels a document can hold besides its mode's colour channels.
std::int32_t MaxAlphaChannels(const PsdReaderContext* ctx) {
    // An RGB document with 5 channels has 5 - 3 = 2 to spare. A negative difference is turned into
    // 0 so that callers can use the result as a limit.
    const std::int32_t spare = ctx->channelCount - PsdModeColorChannels(ctx->colorMode);
    return spare < 0 ? 0 : spare;
}

// Reads a whole resource block into a new buffer; null when the block is empty.
std::uint8_t* ReadBlock(PsdReaderContext* ctx, std::int64_t size, PsdStatus* status) {
    *status = kPsdOk;
    // Clipping happens on the local copy, so the caller's size is unchanged. PsdReadImageResources
    // has already rejected a resource larger than the bytes left, which keeps the callers' loops
    // over size within the buffer.
    if (size > PsdBytesLeft(ctx)) size = PsdBytesLeft(ctx);
    // Null with kPsdOk means there was nothing to read, while null with kPsdNoMemory is a failure.
    // Callers therefore return the status as it stands when they get null.
    if (size <= 0) return nullptr;
    auto* block = static_cast<std::uint8_t*>(PsdAllocArray(ctx, size, 1));
    if (block == nullptr) {
        *status = kPsdNoMemory;
        return nullptr;
    }
    PsdReadBytes(ctx, block, size);
    return block;
}

// Allocates the alpha-channel entries when no earlier resource has fixed their number.
PsdStatus EnsureAlphaChannels(PsdReaderContext* ctx, std::int64_t count) {
    // Resources 1006, 1045 and 1053 each describe the same channels and may come in any order. The
    // first to allocate fixes the count, and later ones only fill the entries that exist.
    if (ctx->alphaChannels != nullptr || ctx->alphaChannelCount > 0) return kPsdOk;
    const std::int32_t limit = MaxAlphaChannels(ctx);
    if (count > limit) count = limit;
    if (count <= 0) return kPsdOk;
    // ReadUnicodeAlphaNames and PsdReleaseImageResources free the pointers inside these entries if
    // set, so new entries have to start out with null pointers.
    ctx->alphaChannels = static_cast<PsdAlphaChannel*>(PsdAllocArray(ctx, count, sizeof(PsdAlphaChannel)));
    if (ctx->alphaChannels == nullptr) return kPsdNoMemory;
    ctx->alphaChannelCount = static_cast<std::int16_t>(count);
    // Channels not claimed as alpha stay counted as colour. With 5 RGB channels, three names are
    // clipped to 2 and leave 3 colour channels, while a single name leaves 4.
    ctx->colorChannelCount = static_cast<std::int16_t>(ctx->channelCount - count);
    return kPsdOk;
}

// Parses names stored back to back, each a length byte followed by its characters, in two passes:
// one counts them so the entries can be allocated, the other copies them.
PsdStatus ReadAlphaNames(PsdReaderContext* ctx, std::int64_t size) {
    PsdStatus status;
    std::uint8_t* block = ReadBlock(ctx, size, &status);
    if (block == nullptr) return status;
    std::int64_t count = 0;
    // The step is the length byte plus the characters. The bytes 3 a b c 1 d make at go 0, 4, 6,
    // which gives a count of 2.
    for (std::int64_t at = 0; at < size; at += 1 + block[at]) ++count;
    status = EnsureAlphaChannels(ctx, count);
    std::int64_t at = 0;
    for (std::int32_t i = 0; status == kPsdOk && i < ctx->alphaChannelCount && at < size; ++i) {
        std::int64_t length = block[at++];
        // The last name may claim more than the block holds, so it is cut to the bytes that
        // remain.
        if (length > size - at) length = size - at;
        std::memcpy(ctx->alphaChannels[i].name, block + at, static_cast<std::size_t>(length));
        // The length comes from one byte, so name needs room for 255 characters and this
        // terminator.
        ctx->alphaChannels[i].name[length] = '\0';
        at += length;
    }
    PsdFree(block);
    ctx->hasAlphaChannels = 1;
    return status;
}

// Works like ReadAlphaNames, but each name has a four-byte count of UTF-16 units, and the copies
// are allocated per channel.
PsdStatus ReadUnicodeAlphaNames(PsdReaderContext* ctx, std::int64_t size) {
    PsdStatus status;
    std::uint8_t* block = ReadBlock(ctx, size, &status);
    if (block == nullptr) return status;
    std::int64_t count = 0;
    // The 64-bit sum keeps a huge unit count from wrapping, so it simply ends the loop. A count of
    // 5 moves at by 4 + 2 * 5 = 14.
    for (std::int64_t at = 0; at + 4 <= size; at += 4 + 2 * static_cast<std::int64_t>(BigU32(block + at))) ++count;
    status = EnsureAlphaChannels(ctx, count);
    std::int64_t at = 0;
    for (std::int32_t i = 0; status == kPsdOk && i < ctx->alphaChannelCount && at + 4 <= size; ++i) {
        PsdAlphaChannel& channel = ctx->alphaChannels[i];
        std::int64_t units = BigU32(block + at);
        at += 4;
        // Dividing the remaining bytes by two caps the count at whole units: 7 bytes left allow 3
        // units, or 6 bytes.
        if (units > (size - at) / 2) units = (size - at) / 2;
        // A repeated resource replaces the earlier name, so the old buffer is freed first. Length
        // is set to 0 until the copy is in place, so a failed allocation leaves a null pointer
        // with length 0.
        PsdFreeIfSet(channel.unicodeName);
        channel.unicodeName = static_cast<std::uint8_t*>(PsdAllocArray(ctx, units * 2, 1));
        channel.unicodeNameLength = 0;
        if (channel.unicodeName == nullptr) {
            status = kPsdNoMemory;
            break;
        }
        // The units keep the file's big-endian byte order and get no terminator, so readers must
        // use unicodeNameLength, which counts units and not bytes.
        std::memcpy(channel.unicodeName, block + at, static_cast<std::size_t>(units * 2));
        channel.unicodeNameLength = static_cast<std::uint32_t>(units);
        at += units * 2;
    }
    PsdFree(block);
    ctx->hasAlphaChannels = 1;
    return status;
}

// Ids are four bytes each and are read straight from the stream, so a 12-byte resource offers 3.
// The loop stops at the channel count or when fewer than four bytes are left, whichever comes
// first.
PsdStatus ReadAlphaIds(PsdReaderContext* ctx, std::int64_t size) {
    const PsdStatus status = EnsureAlphaChannels(ctx, size / 4);
    if (status != kPsdOk) return status;
    for (std::int32_t i = 0; i < ctx->alphaChannelCount && PsdBytesLeft(ctx) >= 4; ++i)
        ctx->alphaChannels[i].id = PsdReadU32(ctx);
    ctx->hasAlphaChannels = 1;
    return kPsdOk;
}

// A u32 unit count and that many UTF-16 units, replacing what the fields held.
PsdStatus ReadUnicodeText(PsdReaderContext* ctx, std::uint8_t** units, std::int32_t* length) {
    // The old text goes first and both outputs are cleared, so an early return leaves a null
    // pointer with length 0 for the release code.
    PsdFreeIfSet(*units);
    *units = nullptr;
    *length = 0;
    const std::int64_t count = PsdReadU32(ctx);
    // Count is 64-bit, so doubling a full u32 cannot wrap, and an oversized count is refused
    // before memory is requested for it.
    if (count * 2 > PsdBytesLeft(ctx)) return kPsdShortData;
    *units = static_cast<std::uint8_t*>(PsdAllocArray(ctx, count * 2, 1));
    if (*units == nullptr) return kPsdNoMemory;
    PsdReadBytes(ctx, *units, count * 2);
    *length = static_cast<std::int32_t>(count);
    return kPsdOk;
}

// Decodes one resource body into the context. It need not consume the whole body, and an unhandled
// id reads nothing, because the caller brackets it with PsdBeginBlock and PsdEndBlock.
PsdStatus ReadResource(PsdReaderContext* ctx, std::uint16_t id, std::int64_t size) {
    switch (id) {
        case 1005:
            // Resolutions are signed 16.16 fixed point: 0x00480000 is 4718592, and divided by
            // 65536 that gives 72.
            ctx->horizontalResolution = static_cast<float>(static_cast<std::int32_t>(PsdReadU32(ctx)) / 65536.0);
            ctx->horizontalResolutionUnit = PsdReadU16(ctx);
            ctx->widthUnit = PsdReadU16(ctx);
            ctx->verticalResolution = static_cast<float>(static_cast<std::int32_t>(PsdReadU32(ctx)) / 65536.0);
            ctx->verticalResolutionUnit = PsdReadU16(ctx);
            ctx->heightUnit = PsdReadU16(ctx);
            ctx->hasResolution = 1;
            return kPsdOk;
        case 1006:
            return ReadAlphaNames(ctx, size);
        case 1007:
            // PsdReadColor takes 10 bytes, then come two for opacity, one for the kind and one
            // skipped, 14 in all.
            PsdReadColor(ctx, &ctx->displayColor);
            ctx->displayOpacity = PsdReadU16(ctx);
            ctx->displayKind = PsdReadU8(ctx);
            PsdSkipBytes(ctx, 1);
            ctx->hasDisplayInfo = 1;
            return kPsdOk;
        case 1008: {
            // The length is one byte, so caption needs 256 bytes to hold the longest text and its
            // terminator.
            const std::uint8_t length = PsdReadU8(ctx);
            PsdReadBytes(ctx, ctx->caption, length);
            ctx->caption[length] = '\0';
            return kPsdOk;
        }
        case 1024:
            ctx->targetLayerIndex = PsdReadU16(ctx);
            return kPsdOk;
        case 1026: {
            PsdFreeIfSet(ctx->layerGroups);
            ctx->layerGroupCount = 0;
            ctx->layerGroups = static_cast<std::uint16_t*>(PsdAllocArray(ctx, size / 2, sizeof(std::uint16_t)));
            if (ctx->layerGroups == nullptr) return kPsdNoMemory;
            // Size was rounded up to an even number by the caller, so the halves come out whole:
            // 14 bytes make 7 group numbers. The count is set only once the array exists.
            ctx->layerGroupCount = static_cast<std::int32_t>(size / 2);
            for (std::int32_t i = 0; i < ctx->layerGroupCount; ++i) ctx->layerGroups[i] = PsdReadU16(ctx);
            ctx->hasLayerGroups = 1;
            return kPsdOk;
        }
        case 1033:
        case 1036:
            return PsdReadThumbnailResource(ctx, size);
        case 1034:
            ctx->rightsProtected = static_cast<std::uint8_t>(PsdReadU16(ctx));
            return kPsdOk;
        case 1037:
            ctx->globalLightAngle = static_cast<std::int32_t>(PsdReadU32(ctx));
            return kPsdOk;
        case 1042:
            ctx->effectsVisible = static_cast<std::uint8_t>(PsdReadU16(ctx));
            return kPsdOk;
        case 1045:
            return ReadUnicodeAlphaNames(ctx, size);
        case 1046:
            ctx->indexedColorCount = static_cast<std::int16_t>(PsdReadU16(ctx));
            return kPsdOk;
        case 1047:
            // The signed cast turns a stored 65535 into -1, the same value PsdReadImageResources
            // sets beforehand for no transparent index.
            ctx->transparentIndex = static_cast<std::int16_t>(PsdReadU16(ctx));
            return kPsdOk;
        case 1049:
            ctx->globalAltitude = static_cast<std::int32_t>(PsdReadU32(ctx));
            return kPsdOk;
        case 1053:
            return ReadAlphaIds(ctx, size);
        case 1057: {
            ctx->version = PsdReadU32(ctx);
            ctx->hasRealMergedData = PsdReadBool(ctx);
            // The two texts have variable length, so fileVersion can only be found after both are
            // read. A failure in either returns before hasVersionInfo is set, though a text
            // already read stays in the context until release.
            PsdStatus status = ReadUnicodeText(ctx, &ctx->writerName, &ctx->writerNameLength);
            if (status == kPsdOk) status = ReadUnicodeText(ctx, &ctx->readerName, &ctx->readerNameLength);
            if (status != kPsdOk) return status;
            ctx->fileVersion = PsdReadU32(ctx);
            ctx->hasVersionInfo = 1;
            return kPsdOk;
        }
        default:
            return kPsdOk;
    }
}

// A merged load still needs the three alpha resources, because they set alphaChannelCount and
// colorChannelCount. Modes not listed here let each resource through.
bool PassesLoadFilter(std::int32_t mode, std::uint16_t id) {
    switch (mode) {
        case kPsdLoadMerged:
            return id == 1006 || id == 1045 || id == 1053;
        case kPsdLoadThumbnail:
            return id == 1033 || id == 1036;
        case kPsdLoadExif:
            return id == 1058 || id == 1059;
        default:
            return true;
    }
}

}  // namespace

// PsdReadHeader relies on this as its gate: the channel count and depth checks after it assume a
// mode from this list.
bool PsdKnownColorMode(std::uint32_t mode) {
    switch (mode) {
        case kPsdModeBitmap:
        case kPsdModeGrayscale:
        case kPsdModeIndexed:
        case kPsdModeRgb:
        case kPsdModeCmyk:
        case kPsdModeMultichannel:
        case kPsdModeDuotone:
        case kPsdModeLab:
            return true;
        default:
            return false;
    }
}

PsdStatus PsdReadColor(PsdReaderContext* ctx, std::uint32_t* argb) {
    const std::uint16_t space = PsdReadU16(ctx);
    std::uint8_t components[4];
    // Four 16-bit components are read whatever the colour space, so the field always takes 10
    // bytes and the stream stays in step. Only the high byte is kept: 0x8000 becomes 128 and
    // 0xFFFF becomes 255.
    for (std::uint8_t& component : components) component = static_cast<std::uint8_t>(PsdReadU16(ctx) >> 8);
    return PsdColorToArgb(argb, space, components);
}

// Reads the fixed 26-byte header in one go and checks it before width and height are stored.
// Channel count, depth and mode are written earlier, so after a failure they may hold rejected
// values.
PsdStatus PsdReadHeader(PsdReaderContext* ctx) {
    std::uint8_t header[26];
    if (PsdReadBytes(ctx, header, sizeof(header)) != static_cast<std::int64_t>(sizeof(header))) return kPsdShortData;
    if (BigU32(header) != 0x38425053u) return kPsdBadSignature;  // "8BPS"
    if (BigU16(header + 4) != 1) return kPsdBadVersion;
    ctx->channelCount = BigU16(header + 12);
    // Each channel counts as colour until an alpha resource makes EnsureAlphaChannels split the
    // total.
    ctx->colorChannelCount = static_cast<std::int16_t>(ctx->channelCount);
    // Height comes before width in the file. Both stay unsigned until the range check, so a value
    // above the signed range fails as too large and does not turn negative.
    const std::uint32_t height = BigU32(header + 14);
    const std::uint32_t width = BigU32(header + 18);
    ctx->depth = BigU16(header + 22);
    ctx->colorMode = BigU16(header + 24);
    if (ctx->depth != 1 && ctx->depth != 8 && ctx->depth != 16) return kPsdBadDepth;
    if (!PsdKnownColorMode(ctx->colorMode)) return kPsdBadColorMode;
    // Sides and channels the format allows, and enough channels for the mode's converter.
    if (width < 1 || width > kPsdMaxSide || height < 1 || height > kPsdMaxSide) return kPsdBadColorMode;
    // Extra channels are allowed and may become alpha. A shortfall is not: an RGB file with 2
    // channels is refused.
    if (ctx->channelCount < PsdModeColorChannels(ctx->colorMode) || ctx->channelCount > kPsdMaxChannels)
        return kPsdBadColorMode;
    if (!DepthFitsMode(ctx->colorMode, ctx->depth)) return kPsdBadDepth;
    ctx->width = static_cast<std::int32_t>(width);
    ctx->height = static_cast<std::int32_t>(height);
    return kPsdOk;
}

// Turns the colour table into opaque ARGB entries. It has to run before PsdReadImageResources,
// which takes its starting colour count from paletteCount.
PsdStatus PsdReadColorModeData(PsdReaderContext* ctx) {
    const std::int64_t length = PsdReadU32(ctx);
    if (length < 1) return kPsdOk;
    if (length > PsdBytesLeft(ctx)) return kPsdShortData;
    PsdBeginBlock(ctx, length);
    // Each entry needs three bytes, so the usual 768-byte table gives 256. Up to two leftover
    // bytes are not part of any entry.
    const std::int64_t entries = length / 3;
    // An indexed image can name 256 colours; a longer table is read but not kept.
    const std::int64_t kept = ctx->colorMode == kPsdModeIndexed && entries > 256 ? 256 : entries;
    PsdStatus status = kPsdOk;
    if (entries > 0) {
        PsdFreeIfSet(ctx->palette);
        ctx->paletteCount = 0;
        ctx->palette = static_cast<std::uint32_t*>(PsdAllocArray(ctx, kept, sizeof(std::uint32_t)));
        // The full table is read even when fewer entries are kept, because the position of the
        // green and blue planes depends on its real length.
        auto* planes = static_cast<std::uint8_t*>(PsdAllocArray(ctx, entries * 3, 1));
        if (ctx->palette == nullptr || planes == nullptr) {
            // Either allocation may have failed, so the palette is dropped too, leaving null with
            // a count of 0. The planes buffer is freed below on both paths.
            PsdFreeIfSet(ctx->palette);
            ctx->palette = nullptr;
            status = kPsdNoMemory;
        } else {
            PsdReadBytes(ctx, planes, entries * 3);
            // The table is planar: first the reds, then the greens, then the blues. With 257
            // entries and 256 kept, green starts at 257 and blue at 514, so the offsets use
            // entries and not kept.
            for (std::int64_t i = 0; i < kept; ++i)
                ctx->palette[i] = 0xFF000000u | static_cast<std::uint32_t>(planes[i]) << 16 |
                                  static_cast<std::uint32_t>(planes[entries + i]) << 8 | planes[2 * entries + i];
            ctx->paletteCount = static_cast<std::int32_t>(kept);
        }
        PsdFreeIfSet(planes);
    }
    PsdEndBlock(ctx);
    return status;
}

PsdStatus PsdReadImageResources(PsdReaderContext* ctx) {
    // Defaults are set before the length is read, so a document without resources still has them.
    // Resources 1037, 1049, 1046 and 1047 overwrite these four values when present and let through
    // by the load filter.
    ctx->globalLightAngle = 30;
    ctx->globalAltitude = 30;
    ctx->indexedColorCount = static_cast<std::int16_t>(ctx->paletteCount);
    ctx->transparentIndex = -1;
    const std::int64_t length = PsdReadU32(ctx);
    if (length < 1) return kPsdOk;
    PsdBeginBlock(ctx, length);
    const std::int64_t sectionEnd = ctx->consumed + length;
    PsdStatus status = kPsdOk;
    // The first failing resource ends the loop, but control still reaches the PsdEndBlock that
    // closes the section.
    while (status == kPsdOk && sectionEnd - ctx->consumed >= 1) {
        if (PsdReadU32(ctx) != k8BIM) {
            status = kPsdBadResource;
            break;
        }
        const std::uint16_t id = PsdReadU16(ctx);
        const std::uint8_t nameLength = PsdReadU8(ctx);
        // Length byte and name together are padded to an even size. A length of 3 skips 3 bytes, 4
        // skips 5, and an empty name skips 1.
        PsdSkipBytes(ctx, (nameLength & 1) ? nameLength : nameLength + 1);
        std::int64_t size = PsdReadU32(ctx);
        // Bodies are padded to an even size as well, so 13 becomes 14. In 64 bits the largest u32
        // can be rounded up without wrapping.
        size += size & 1;
        // Testing exhausted catches a stream that ran out within the fields above, whose values
        // would then mean nothing.
        if (ctx->exhausted || size > PsdBytesLeft(ctx)) {
            status = kPsdBadResource;
            break;
        }
        if (!PassesLoadFilter(ctx->loadMode, id)) {
            PsdSkipBytes(ctx, size);
            continue;
        }
        if (size < 1) continue;
        PsdBeginBlock(ctx, size);
        status = ReadResource(ctx, id, size);
        // Closes the block after a failed read too, so begin and end calls stay paired.
        PsdEndBlock(ctx);
    }
    PsdEndBlock(ctx);
    return status;
}

// Clearing the pointer and the count together makes a second call harmless and lets
// PsdReadColorModeData run again.
void PsdReleaseColorModeData(PsdReaderContext* ctx) {
    PsdFreeIfSet(ctx->palette);
    ctx->palette = nullptr;
    ctx->paletteCount = 0;
}

void PsdReleaseImageResources(PsdReaderContext* ctx) {
    // The entries own their name and channel buffers, so these must be freed before the array that
    // holds the pointers.
    for (std::int32_t i = 0; ctx->alphaChannels != nullptr && i < ctx->alphaChannelCount; ++i) {
        PsdFreeIfSet(ctx->alphaChannels[i].unicodeName);
        PsdFreeIfSet(ctx->alphaChannels[i].channelData);
    }
    PsdFreeIfSet(ctx->alphaChannels);
    ctx->alphaChannels = nullptr;
    // EnsureAlphaChannels tests both the pointer and this count, so both have to be reset before
    // the context can take new alpha channels.
    ctx->alphaChannelCount = 0;
    PsdFreeIfSet(ctx->layerGroups);
    ctx->layerGroups = nullptr;
    PsdFreeIfSet(ctx->thumbnail);
    ctx->thumbnail = nullptr;
    PsdFreeIfSet(ctx->writerName);
    ctx->writerName = nullptr;
    PsdFreeIfSet(ctx->readerName);
    ctx->readerName = nullptr;
}
