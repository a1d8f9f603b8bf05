// The layer and mask information section: layer records with their blocks, the global mask,
// the trailing blocks, and the group links.
#include "Core/File/Psd/PsdAdjustments.h"
#include "Core/File/Psd/PsdEffects.h"
#include "Core/File/Psd/PsdReader.h"

#include <cstring>

namespace {

// Builds ctx->layers from the stream and releases it again. PsdReadLayerAndMaskInfo opens a block
// for the section and calls PsdReadLayerRecords, which reads all records through ReadRecord before
// any channel data, the order in which the stream holds them, and then links layers to their
// groups. Inside a record the mask, blending ranges and name come in fixed order, and the keyed
// blocks after them go to ReadExtraBlock. Length-prefixed parts sit between PsdBeginBlock and
// PsdEndBlock, so a handler may leave bytes unread. Errors travel upward as PsdStatus.
constexpr std::uint32_t k8BIM = PsdKey("8BIM");
// The smallest layer record: rectangle, channel count, blend fields, three lengths, a name byte.
constexpr std::int64_t kMinRecordBytes = 34;

// A rectangle the reader accepts: not inverted, sides within the format's limit.
bool ReadRectangle(PsdReaderContext* ctx, std::int32_t* top, std::int32_t* left, std::int32_t* bottom,
                   std::int32_t* right, std::int32_t* width, std::int32_t* height) {
    // The stream order is top, left, bottom, right, and the values are signed because a layer may
    // start outside the canvas.
    const auto t = static_cast<std::int32_t>(PsdReadU32(ctx));
    const auto l = static_cast<std::int32_t>(PsdReadU32(ctx));
    const auto b = static_cast<std::int32_t>(PsdReadU32(ctx));
    const auto r = static_cast<std::int32_t>(PsdReadU32(ctx));
    // The subtraction is done in 64 bits, since 2147483647 minus -1 would overflow 32. An empty
    // rectangle, with a side of 0, is accepted.
    const std::int64_t w = static_cast<std::int64_t>(r) - l;
    const std::int64_t h = static_cast<std::int64_t>(b) - t;
    if (w < 0 || h < 0 || w > kPsdMaxSide || h > kPsdMaxSide) return false;
    // Refuses early a rectangle whose pixels could not be allocated at four bytes each: 1000 by
    // 500 needs 2,000,000. Nothing is charged here, and the outputs are still untouched on
    // failure.
    if (w * h * 4 > ctx->budget - ctx->allocated) return false;
    *top = t, *left = l, *bottom = b, *right = r;
    *width = static_cast<std::int32_t>(w);
    *height = static_cast<std::int32_t>(h);
    return true;
}

// Leaves the defaults in place when there is no mask data, including maskDisabled = 1 from
// PsdSetLayerDefaults. The block makes up for sizes such as 20, whose last two bytes are padding
// that PsdEndBlock skips.
PsdStatus ReadMask(PsdReaderContext* ctx, PsdLayerRecord* record) {
    const std::int64_t size = PsdReadU32(ctx);
    if (size < 1) return kPsdOk;
    PsdBeginBlock(ctx, size);
    // The rectangle, colour and flags need 18 bytes; a smaller block holds no mask.
    if (size >= 18) {
        if (!ReadRectangle(ctx, &record->maskTop, &record->maskLeft, &record->maskBottom, &record->maskRight,
                           &record->maskWidth, &record->maskHeight)) {
            PsdEndBlock(ctx);
            return kPsdShortData;
        }
        record->maskDefaultColor = PsdReadU8(ctx);
        std::uint8_t flags = PsdReadU8(ctx);
        // From 36 bytes on, a second set follows the first 18: flags, background and a 16-byte
        // rectangle. Its flags and background replace the first ones, and PsdEndBlock passes over
        // the rectangle.
        if (size >= 36) {
            // The real mask's flags and background; its rectangle describes channel -3, which is
            // not kept, so channel -2 keeps the first one.
            flags = PsdReadU8(ctx);
            record->maskDefaultColor = PsdReadU8(ctx);
        }
        // Flags of 5, for example, mean relative and inverted but not disabled.
        record->maskRelative = flags & 1;
        record->maskDisabled = (flags >> 1) & 1;
        record->maskInvert = (flags >> 2) & 1;
    }
    PsdEndBlock(ctx);
    return kPsdOk;
}

// The block holds one composite range of 8 bytes, then 8 bytes for each channel. A length of 40
// gives (40 - 8) / 8 = 4 channel ranges; lengths of 1 to 7 and 9 to 15 give none and report
// kPsdNoBlendingRanges.
PsdStatus ReadBlendingRanges(PsdReaderContext* ctx, PsdLayerRecord* record) {
    const std::int64_t length = PsdReadU32(ctx);
    // Ranges reaching past the layer's extra data would swallow its name and blocks.
    if (length > PsdBytesLeft(ctx)) return kPsdShortData;
    PsdBeginBlock(ctx, length);
    PsdStatus status = kPsdOk;
    if (length != 0) {
        record->compositeSourceBlack = PsdReadU16(ctx);
        record->compositeSourceWhite = PsdReadU16(ctx);
        record->compositeDestinationBlack = PsdReadU16(ctx);
        record->compositeDestinationWhite = PsdReadU16(ctx);
    }
    // Writers commonly leave the block empty, or give the composite range alone: no channel ranges.
    if (length != 0 && length != 8) {
        const std::int64_t count = (length - 8) / 8;
        if (count < 1) {
            status = kPsdNoBlendingRanges;
        } else {
            std::uint16_t** tables[] = {&record->sourceBlack, &record->sourceWhite, &record->destinationBlack,
                                        &record->destinationWhite};
            // The loop goes on after a failed allocation; the tables that succeeded already belong
            // to the record, and PsdReleaseLayerRecord frees them.
            for (std::uint16_t** table : tables) {
                *table = static_cast<std::uint16_t*>(PsdAllocArray(ctx, count, sizeof(std::uint16_t)));
                if (*table == nullptr) status = kPsdNoMemory;
            }
            if (status == kPsdOk) {
                // The count is set only once all four tables exist, so a non-zero count means that
                // each can be indexed. Entries not reached because data ran out stay zero.
                record->blendingRangeCount = static_cast<std::int32_t>(count);
                // Values are interleaved in the stream: each channel gives source black, source
                // white, destination black and destination white, matching the order of the tables
                // array.
                for (std::int64_t i = 0; i < count && !ctx->exhausted; ++i)
                    for (std::uint16_t** table : tables) (*table)[i] = PsdReadU16(ctx);
            }
        }
    }
    PsdEndBlock(ctx);
    return status;
}

// Reads a length-prefixed name whose total size, length byte included, is padded to a multiple of
// four.
void ReadName(PsdReaderContext* ctx, PsdLayerRecord* record) {
    const std::uint8_t length = PsdReadU8(ctx);
    char padded[256];
    // Bytes after the length byte: a length of 5 gives 8 - 1 = 7, and 0 gives 3. The largest, 255,
    // gives 255 and so fits the array.
    const std::int64_t bytes = ((length + 4) & ~3) - 1;
    PsdReadBytes(ctx, padded, bytes);
    // PsdReadBytes zero-fills what it cannot deliver, so the copy reads defined bytes even from a
    // truncated name.
    std::memcpy(record->name, padded, length);
    record->name[length] = '\0';
}

// The flag takes the first byte of a four-byte field; the other three are padding.
bool ReadFlagWord(PsdReaderContext* ctx) {
    const bool value = PsdReadBool(ctx);
    PsdSkipBytes(ctx, 3);
    return value;
}

// Runs inside the block that ReadRecord opened for this key, so reads cannot leave it and a case
// may return without consuming everything. A key that occurs twice overwrites the fields set by
// the first.
PsdStatus ReadExtraBlock(PsdReaderContext* ctx, PsdLayerRecord* record, std::uint32_t key, std::int64_t length) {
    switch (key) {
        case PsdKey("lsct"):
            return PsdReadSectionDivider(ctx, record, length);
        case PsdKey("luni"):
            return PsdReadUnicodeName(ctx, record);
        case PsdKey("lnsr"):
            record->nameSource = PsdReadU32(ctx);
            return kPsdOk;
        case PsdKey("lyid"):
            record->layerId = PsdReadU32(ctx);
            return kPsdOk;
        case PsdKey("lyvr"):
            record->layerVersion = PsdReadU32(ctx);
            return kPsdOk;
        case PsdKey("lclr"):
            return PsdReadSheetColor(ctx, record);
        case PsdKey("lspf"): {
            // Three independent lock bits: a value of 5 protects transparency and position but not
            // the composite.
            const std::uint32_t flags = PsdReadU32(ctx);
            record->protectTransparency = flags & 1;
            record->protectComposite = (flags >> 1) & 1;
            record->protectPosition = (flags >> 2) & 1;
            return kPsdOk;
        }
        case PsdKey("fxrp"):
            // The horizontal value comes first. Both are stored as doubles and pass through
            // PsdDoubleToInt, so NaN or huge values still give a defined integer.
            record->referencePointX = static_cast<std::int32_t>(PsdDoubleToInt(PsdReadDouble(ctx), INT32_MIN, INT32_MAX));
            record->referencePointY = static_cast<std::int32_t>(PsdDoubleToInt(PsdReadDouble(ctx), INT32_MIN, INT32_MAX));
            return kPsdOk;
        case PsdKey("clbl"):
            record->blendClippedElements = ReadFlagWord(ctx);
            return kPsdOk;
        case PsdKey("infx"):
            record->blendInteriorElements = ReadFlagWord(ctx);
            return kPsdOk;
        case PsdKey("knko"):
            record->knockout = ReadFlagWord(ctx);
            return kPsdOk;
        case PsdKey("tsly"):
            record->transparencyShapesLayer = ReadFlagWord(ctx);
            return kPsdOk;
        case PsdKey("lmgm"):
            record->layerMaskAsGlobalMask = ReadFlagWord(ctx);
            return kPsdOk;
        case PsdKey("vmgm"):
            record->vectorMaskAsGlobalMask = ReadFlagWord(ctx);
            return kPsdOk;
        case PsdKey("iOpa"):
            record->fillOpacity = PsdReadU8(ctx);
            PsdSkipBytes(ctx, 3);
            return kPsdOk;
        case PsdKey("brst"):
            return PsdReadBlendingRestrictions(ctx, record, length);
        case PsdKey("lrFX"):
            return PsdReadEffectsLayer(ctx, record);
        case PsdKey("lfx2"):
            return PsdReadObjectEffects(ctx, record);
        default: {
            // Type, gradient-map and unknown blocks are passed over.
            PsdStatus status = kPsdOk;
            PsdReadAdjustmentBlock(ctx, record, key, length, &status);
            return status;
        }
    }
}

// Fills a record that must arrive zeroed, as PsdAllocArray delivers it, because
// PsdSetLayerDefaults covers only some fields. On failure the record may already own memory, which
// the caller or the context's release must free.
PsdStatus ReadRecord(PsdReaderContext* ctx, PsdLayerRecord* record) {
    PsdSetLayerDefaults(record);
    if (!ReadRectangle(ctx, &record->top, &record->left, &record->bottom, &record->right, &record->width,
                       &record->height))
        return kPsdShortData;
    const auto channels = static_cast<std::int16_t>(PsdReadU16(ctx));
    // Each channel entry takes 6 bytes, a 2-byte id and a 4-byte length, so 4 channels need 24.
    // Testing this first keeps a false count from causing an allocation the data cannot back.
    if (channels < 0 || channels > kPsdMaxChannels || channels * 6 > PsdBytesLeft(ctx)) return kPsdShortData;
    record->channels = static_cast<PsdChannelInfo*>(PsdAllocArray(ctx, channels, sizeof(PsdChannelInfo)));
    // A record with no channels passes, since PsdAllocArray returns a block even for zero bytes.
    if (record->channels == nullptr) return kPsdNoMemory;
    record->channelCount = channels;
    for (std::int16_t i = 0; i < channels; ++i) {
        // Ids are signed: negative ones denote transparency and masks rather than colour channels.
        record->channels[i].id = static_cast<std::int16_t>(PsdReadU16(ctx));
        record->channels[i].dataLength = PsdReadU32(ctx);
    }
    if (PsdReadU32(ctx) != k8BIM) return kPsdBadBlendSignature;
    record->blendMode = PsdReadBlendModeKey(ctx);
    record->opacity = PsdReadU8(ctx);
    record->clipping = PsdReadBool(ctx);
    const std::uint8_t flags = PsdReadU8(ctx);
    record->transparencyProtected = flags & 1;
    // The stored bit means hidden, so it is inverted: flags of 2 make the layer invisible.
    record->visible = !((flags >> 1) & 1);
    record->obsolete = (flags >> 2) & 1;
    // Bit 3 says whether bit 4 carries information; without it the field keeps its zero. Flags of
    // 0x18 set it to 1, while 0x10 leaves it alone.
    if (flags & 8) record->pixelDataIrrelevant = (flags >> 4) & 1;
    // A filler byte precedes the length of the extra data.
    PsdSkipBytes(ctx, 1);

    const std::int64_t extraLength = PsdReadU32(ctx);
    // Everything up to the end of the record lies in this block, so closing it puts the reader at
    // the next record even if the blocks inside were only partly understood.
    PsdBeginBlock(ctx, extraLength);
    PsdStatus status = ReadMask(ctx, record);
    if (status == kPsdOk) status = ReadBlendingRanges(ctx, record);
    if (status == kPsdOk) ReadName(ctx, record);
    // Fewer than 12 bytes cannot hold another block: padding.
    while (status == kPsdOk && PsdBytesLeft(ctx) >= 12) {
        if (PsdReadU32(ctx) != k8BIM) {
            PsdEndBlock(ctx);
            return kPsdBadExtraSignature;
        }
        const std::uint32_t key = PsdReadU32(ctx);
        std::int64_t length = PsdReadU32(ctx);
        // Block data is padded to an even size: a length of 5 takes 6 bytes, and without the
        // rounding the next signature would be read one byte early.
        length += length & 1;
        PsdBeginBlock(ctx, length);
        status = ReadExtraBlock(ctx, record, key, length);
        // Closed whatever the status, which keeps the block stack balanced before the loop tests
        // it.
        PsdEndBlock(ctx);
    }
    PsdEndBlock(ctx);
    return status;
}

}  // namespace

// Sets the values that hold when the matching block is absent from the stream. It must run before
// anything is parsed into the record, or it would overwrite what was read.
void PsdSetLayerDefaults(PsdLayerRecord* record) {
    record->kind = kPsdLayerPixels;
    record->blendMode = kPsdBlendNormal;
    record->opacity = 255;
    record->visible = 1;
    record->fillOpacity = 255;
    record->blendClippedElements = 1;
    record->blendInteriorElements = 0;
    record->knockout = 0;
    record->transparencyShapesLayer = 1;
    record->layerMaskAsGlobalMask = 0;
    record->vectorMaskAsGlobalMask = 0;
    record->sectionDividerBlendMode = kPsdBlendPassThrough;
    record->maskDefaultColor = 255;
    record->maskDisabled = 1;
}

// Types 1 and 2 open a group and type 3 closes one; other values leave the record a pixel layer.
// PsdReadLayerRecords relies on this kind when it links groups.
PsdStatus PsdReadSectionDivider(PsdReaderContext* ctx, PsdLayerRecord* record, std::int64_t length) {
    record->sectionDividerType = PsdReadU32(ctx);
    if (record->sectionDividerType == 1 || record->sectionDividerType == 2)
        record->kind = kPsdLayerGroupStart;
    else if (record->sectionDividerType == 3)
        record->kind = kPsdLayerGroupEnd;
    // Twelve bytes are the type, a signature and a blend key of four each. Without the last two,
    // the divider keeps the pass-through default.
    if (length == 12) {
        if (PsdReadU32(ctx) != k8BIM) return kPsdBadSectionDivider;
        record->sectionDividerBlendMode = PsdReadBlendModeKey(ctx);
    }
    return kPsdOk;
}

// Keeps the two-byte units in the stream's big-endian order and adds no terminator, so readers
// must go by unicodeNameLength, which counts units and not bytes.
PsdStatus PsdReadUnicodeName(PsdReaderContext* ctx, PsdLayerRecord* record) {
    std::int64_t units = PsdReadU32(ctx);
    // A count past the block is cut to the units the block holds.
    if (units > PsdBytesLeft(ctx) / 2) units = PsdBytesLeft(ctx) / 2;
    // The key may occur more than once in a record; the earlier name is freed so that it does not
    // leak.
    PsdFreeIfSet(record->unicodeName);
    record->unicodeNameLength = 0;
    record->unicodeName = static_cast<std::uint8_t*>(PsdAllocArray(ctx, units * 2, 1));
    if (record->unicodeName == nullptr) return kPsdNoMemory;
    PsdReadBytes(ctx, record->unicodeName, units * 2);
    record->unicodeNameLength = static_cast<std::int32_t>(units);
    return kPsdOk;
}

// Packs the first three bytes below a top byte of 0xFF and ignores the fourth: 10 20 30 00 in hex
// gives 0xFF102030.
PsdStatus PsdReadSheetColor(PsdReaderContext* ctx, PsdLayerRecord* record) {
    std::uint8_t bytes[4];
    PsdReadBytes(ctx, bytes, 4);
    record->sheetColor = 0xFF000000u | static_cast<std::uint32_t>(bytes[0]) << 16 |
                         static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[2];
    PsdSkipBytes(ctx, 4);
    return kPsdOk;
}

// The block is a list of four-byte channel ids, so a length of 8 names two. They are matched
// against the ids in the channel table, which ReadRecord has filled before any extra block; ids
// without a match have no effect.
PsdStatus PsdReadBlendingRestrictions(PsdReaderContext* ctx, PsdLayerRecord* record, std::int64_t length) {
    for (std::int64_t i = 0; i < length / 4 && !ctx->exhausted; ++i) {
        const auto id = static_cast<std::int32_t>(PsdReadU32(ctx));
        for (std::int16_t c = 0; c < record->channelCount; ++c)
            if (record->channels[c].id == id) record->channels[c].excluded = 1;
    }
    return kPsdOk;
}

// Reads its own length field, so it serves both the main layer info and the Lr16 block. An empty
// one returns before PsdReleaseLayers and leaves layers read earlier in place.
PsdStatus PsdReadLayerRecords(PsdReaderContext* ctx) {
    std::int64_t length = PsdReadU32(ctx);
    length += length & 1;
    if (length < 1) return kPsdOk;
    PsdBeginBlock(ctx, length);
    // Widened to 32 bits before the sign is dropped, so that even -32768 can be negated. A stored
    // -3 means three layers.
    std::int32_t count = static_cast<std::int16_t>(PsdReadU16(ctx));
    // A negative count only says that the first alpha channel is the merged transparency.
    if (count < 0) count = -count;
    // Ten layers need at least 340 bytes, so a count the data cannot hold is refused before the
    // record array is allocated.
    if (count * kMinRecordBytes > PsdBytesLeft(ctx)) return kPsdShortData;
    // A second layer info (16-bit layers) replaces the first.
    PsdReleaseLayers(ctx);
    if (count == 0) {
        PsdEndBlock(ctx);
        return kPsdOk;
    }
    ctx->layers = static_cast<PsdLayerRecord*>(PsdAllocArray(ctx, count, sizeof(PsdLayerRecord)));
    if (ctx->layers == nullptr) return kPsdNoMemory;
    // Set before the records are read, so that PsdReleaseLayers reaches all of them after a
    // failure partway; those not yet read are zeroed and own nothing.
    ctx->layerCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        const PsdStatus status = ReadRecord(ctx, &ctx->layers[i]);
        if (status == kPsdBadExtraSignature) return status;  // the record is freed with the context
        if (status != kPsdOk) {
            PsdReleaseLayerRecord(&ctx->layers[i]);
            return status;
        }
    }
    // Channel data follows the last record in the same layer order, and the lengths read in the
    // first pass describe it, so the two loops cannot be merged.
    for (std::int32_t i = 0; i < count; ++i) {
        const PsdStatus status = PsdReadLayerChannels(ctx, &ctx->layers[i]);
        if (status != kPsdOk) {
            PsdReleaseLayerRecord(&ctx->layers[i]);
            return status;
        }
    }
    PsdEndBlock(ctx);
    PsdLayerRecord* group = nullptr;
    // Records are stored bottom to top, so walking backwards meets a group's start before its
    // members. For the order end, A, B, start, C, the layer C gets no group, B and A get the start
    // record, and the end record clears the link.
    for (std::int32_t i = count - 1; i >= 0; --i) {
        PsdLayerRecord& record = ctx->layers[i];
        if (record.kind == kPsdLayerGroupStart)
            group = &record;
        else if (record.kind == kPsdLayerGroupEnd)
            group = nullptr;
        else if (record.kind == kPsdLayerPixels)
            record.group = group;
    }
    return kPsdOk;
}

// Reads the fixed fields at the front; PsdEndBlock skips whatever else the length covers.
void PsdReadGlobalMask(PsdReaderContext* ctx) {
    const std::int64_t length = PsdReadU32(ctx);
    if (length < 1) return;
    PsdBeginBlock(ctx, length);
    PsdReadColor(ctx, &ctx->globalMaskColor);
    ctx->globalMaskOpacity = PsdReadU16(ctx);
    ctx->globalMaskKind = PsdReadU8(ctx);
    PsdEndBlock(ctx);
}

namespace {

// Gives back the two scratch buffers and their share of the budget. The subtraction has to come
// before the capacities are zeroed, as they are the only record of what was charged.
void ReleaseScratch(PsdReaderContext* ctx) {
    ctx->allocated -= ctx->channelDataCapacity + ctx->compressedDataCapacity;
    PsdFreeIfSet(ctx->channelData);
    PsdFreeIfSet(ctx->compressedData);
    ctx->channelData = ctx->compressedData = nullptr;
    ctx->channelDataCapacity = ctx->compressedDataCapacity = 0;
}

}  // namespace

PsdStatus PsdReadLayerAndMaskInfo(PsdReaderContext* ctx) {
    const std::int64_t length = PsdReadU32(ctx);
    if (length < 1) return kPsdOk;
    // These modes use no layers, so the whole section is skipped. The flag is cleared afterwards
    // so that a section length past the end of the data does not count against later reads.
    if (ctx->loadMode == kPsdLoadMerged || ctx->loadMode == kPsdLoadThumbnail || ctx->loadMode == kPsdLoadExif) {
        PsdSkipBytes(ctx, length);
        ctx->exhausted = false;
        return kPsdOk;
    }
    PsdBeginBlock(ctx, length);
    PsdStatus status = PsdReadLayerRecords(ctx);
    // Runs before the status test, so the scratch memory is returned on failure too.
    ReleaseScratch(ctx);
    if (status != kPsdOk) return status;
    PsdReadGlobalMask(ctx);
    while (status == kPsdOk && PsdBytesLeft(ctx) > 12) {
        // An unexpected signature ends the loop without an error; the closing PsdEndBlock skips
        // the rest, and the layers read so far stay valid.
        if (PsdReadU32(ctx) != k8BIM) break;
        const std::uint32_t key = PsdReadU32(ctx);
        // Handled before the length is read, because PsdReadLayerRecords reads that field itself.
        // Reading it here as well would shift everything after it by four bytes.
        if (key == PsdKey("Lr16")) {
            status = PsdReadLayerRecords(ctx);
            ReleaseScratch(ctx);
            continue;
        }
        const std::int64_t blockLength = PsdReadU32(ctx);
        PsdBeginBlock(ctx, blockLength);
        // Patterns follow one another with no count, so they are read until fewer than 4 bytes
        // remain or one fails.
        if ((key == PsdKey("Patt") || key == PsdKey("Pat2")) && blockLength >= 4) {
            while (status == kPsdOk && PsdBytesLeft(ctx) >= 4) status = PsdReadPattern(ctx);
            ReleaseScratch(ctx);
        }
        PsdEndBlock(ctx);
    }
    PsdEndBlock(ctx);
    return status;
}

// Frees what the record owns but not the record, which lives in the ctx->layers array. The group
// link is not owned and is left alone. Pointers and counts are reset, so a second call, such as
// PsdReleaseLayers after a failed read, finds nothing to free.
void PsdReleaseLayerRecord(PsdLayerRecord* record) {
    if (record == nullptr) return;
    // The second bound keeps the loop inside the fixed items array even if itemCount is larger.
    for (std::int32_t i = 0; i < record->itemCount && i < kPsdMaxLayerItems; ++i) {
        PsdReleaseLayerItem(&record->items[i]);
    }
    record->itemCount = 0;
    void** owned[] = {
        reinterpret_cast<void**>(&record->channels),         reinterpret_cast<void**>(&record->unicodeName),
        reinterpret_cast<void**>(&record->pixels),           reinterpret_cast<void**>(&record->maskImage),
        reinterpret_cast<void**>(&record->sourceBlack),      reinterpret_cast<void**>(&record->sourceWhite),
        reinterpret_cast<void**>(&record->destinationBlack), reinterpret_cast<void**>(&record->destinationWhite),
    };
    for (void** pointer : owned) {
        PsdFreeIfSet(*pointer);
        *pointer = nullptr;
    }
    record->channelCount = 0;
    record->blendingRangeCount = 0;
}

// The records must be released before the array that holds them. Group links point into this
// array, so they end with it.
void PsdReleaseLayers(PsdReaderContext* ctx) {
    for (std::int32_t i = 0; ctx->layers != nullptr && i < ctx->layerCount; ++i) PsdReleaseLayerRecord(&ctx->layers[i]);
    PsdFreeIfSet(ctx->layers);
    ctx->layers = nullptr;
    ctx->layerCount = 0;
    PsdFreeIfSet(ctx->compressedData);
    ctx->compressedData = nullptr;
    ctx->compressedDataCapacity = 0;
}

// Each pattern owns its name and image, which are freed before the array. Resetting the capacity
// along with the count makes the context look as if no pattern had been read.
void PsdReleasePatterns(PsdReaderContext* ctx) {
    for (std::int32_t i = 0; ctx->patterns != nullptr && i < ctx->patternCount; ++i) {
        PsdFreeIfSet(ctx->patterns[i].name);
        PsdFreeIfSet(ctx->patterns[i].image);
    }
    PsdFreeIfSet(ctx->patterns);
    ctx->patterns = nullptr;
    ctx->patternCount = ctx->patternCapacity = 0;
}
