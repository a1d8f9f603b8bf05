// Channel image data: raw, PackBits, ZIP and ZIP with prediction, for layers and the merged
// image, and the merged image presented as a layer when a document has none.
#include "Core/File/Psd/PsdColor.h"
#include "Core/File/Psd/PsdReader.h"

#include <zlib.h>

#include <cstring>

namespace {

// Both floors go to PsdGrowBuffer for the two buffers that the layer reads share; the merged image
// passes 0 instead.
constexpr std::int64_t kChannelDataFloor = 12288;
constexpr std::int64_t kCompressedDataFloor = 4096;

// Both readers refuse a method above kZipPredict before any decoding, so the values must stay
// contiguous with kZipPredict as the highest.
enum Compression : std::uint16_t { kRaw = 0, kPackBits = 1, kZip = 2, kZipPredict = 3 };

// Decodes one channel's compressed bytes into its slot.
PsdStatus DecodeChannel(std::uint16_t method, const std::uint8_t* input, std::int64_t inputSize, std::int64_t rows,
                        std::int64_t width, std::int32_t depth, std::uint8_t* output, std::int64_t outputSize) {
    // The rows argument matters to PackBits alone, width and depth to prediction alone. The merged
    // image is decoded in one call with its planes stacked, so rows can be channels times height.
    switch (method) {
        case kRaw:
            // Raw data longer than the slot is cut without complaint, but shorter data is an
            // error. The PackBits and ZIP decoders instead fill a short result with zeros.
            if (inputSize < outputSize) return kPsdShortData;
            std::memcpy(output, input, static_cast<std::size_t>(outputSize));
            return kPsdOk;
        case kPackBits:
            return PsdDecodePackBits(input, inputSize, rows, output, outputSize);
        case kZip:
            return PsdInflate(input, inputSize, output, outputSize);
        case kZipPredict: {
            // Packed bits carry no samples to predict: their rows are taken bytewise.
            const std::int64_t rowWidth = depth == 1 ? (width + 7) / 8 : width;
            // With 1-bit data and a width of 10, rowWidth is (10 + 7) / 8 = 2 bytes, and depth 8
            // is passed so that whole bytes are summed.
            return PsdInflatePredict(input, inputSize, output, outputSize, static_cast<std::int32_t>(rowWidth),
                                     depth == 1 ? 8 : depth);
        }
        default:
            return kPsdBadCompression;
    }
}

// The slot of the first channel with this id, or null.
const std::uint8_t* FindChannel(const PsdLayerRecord* record, const std::uint8_t* slots, std::int64_t slotSize,
                                std::int16_t id) {
    // Slot i belongs to channels[i], so slotSize must be the stride the slots were filled with.
    // When an id occurs twice the earlier channel wins.
    for (std::int32_t i = 0; i < record->channelCount; ++i)
        if (record->channels[i].id == id) return slots + i * slotSize;
    return nullptr;
}

}  // namespace

// Unpacks one PackBits row. A header of 0 to 127 copies the next header + 1 bytes, 129 to 255
// repeats the next byte 257 - header times, and 128 is skipped. The bytes FE AA 02 80 00 2A give
// AA AA AA 80 00 2A. Returns the bytes written, which can be fewer than outputSize.
std::int64_t PsdUnpackBitsRow(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* output,
                              std::int64_t outputSize) {
    std::int64_t in = 0;
    std::int64_t out = 0;
    while (in < inputSize && out < outputSize) {
        const std::uint8_t header = input[in++];
        if (header < 128) {
            std::int64_t count = header + 1;
            // The copy is cut to what both buffers still hold. The input position below moves on
            // by the full header + 1 all the same; if that passes the end, the loop condition
            // stops the row.
            if (count > inputSize - in) count = inputSize - in;
            if (count > outputSize - out) count = outputSize - out;
            std::memcpy(output + out, input + in, static_cast<std::size_t>(count));
            in += header + 1;
            out += count;
        } else if (header > 128) {
            // A repeat header as the last byte has no value to repeat, so the row ends here
            // instead of reading past the input.
            if (in >= inputSize) break;
            std::int64_t count = 257 - header;
            if (count > outputSize - out) count = outputSize - out;
            std::memset(output + out, input[in++], static_cast<std::size_t>(count));
            out += count;
        }
    }
    return out;
}

// The input starts with a table of big-endian 16-bit packed lengths, one per row, followed by the
// packed rows. With two rows the table takes 4 bytes and the first row starts at offset 4. Each
// row is written where the one before it stopped.
PsdStatus PsdDecodePackBits(const std::uint8_t* input, std::int64_t inputSize, std::int64_t rows,
                            std::uint8_t* output, std::int64_t outputSize) {
    // Makes sure the whole length table lies inside the input; dividing the size rather than
    // doubling rows avoids overflow.
    if (rows < 0 || rows > inputSize / 2) return kPsdShortData;
    std::int64_t at = rows * 2;
    std::int64_t written = 0;
    for (std::int64_t row = 0; row < rows; ++row) {
        const std::int64_t count = input[row * 2] << 8 | input[row * 2 + 1];
        if (count > inputSize - at) return kPsdShortData;
        // The room left shrinks with each row, so once the output is full further rows write
        // nothing, though their lengths are still checked against the input.
        written += PsdUnpackBitsRow(input + at, count, output + written, outputSize - written);
        at += count;
    }
    if (written < outputSize) std::memset(output + written, 0, static_cast<std::size_t>(outputSize - written));
    return kPsdOk;
}

// Inflates a zlib stream into a buffer of known size. A full output is success even if input
// remains, and a stream that ends early has the remainder set to zero. The zero fill also runs
// after a decoding error.
PsdStatus PsdInflate(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* output,
                     std::int64_t outputSize) {
    // zlib counts available bytes in a uInt, so a larger size would be cut by the casts below and
    // the stream set up with wrong limits.
    if (inputSize < 0 || outputSize < 0 || inputSize > 0xFFFFFFFFll || outputSize > 0xFFFFFFFFll) return kPsdBadZip;
    z_stream stream;
    // Zeroed allocator fields make zlib use its own default allocation functions, and inflateInit
    // looks at next_in and avail_in too.
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK) return kPsdBadZip;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(inputSize);
    stream.next_out = output;
    stream.avail_out = static_cast<uInt>(outputSize);
    PsdStatus status = kPsdOk;
    for (;;) {
        // Tested before the call, because inflate with no output room could make no progress and a
        // complete result would then be taken for a bad stream.
        if (stream.avail_out == 0) break;
        const uLong inBefore = stream.total_in;
        const uLong outBefore = stream.total_out;
        // A stream cut short fails here: one call uses up the input and returns Z_OK, then the
        // next can move nothing and is refused.
        const int result = inflate(&stream, Z_PARTIAL_FLUSH);
        if (result == Z_STREAM_END) break;
        // Anything else, a dictionary request included, is refused; so is a call that moved nothing.
        if (result != Z_OK || (stream.total_in == inBefore && stream.total_out == outBefore)) {
            status = kPsdBadZip;
            break;
        }
    }
    const std::int64_t produced = static_cast<std::int64_t>(stream.total_out);
    inflateEnd(&stream);
    if (produced < outputSize) std::memset(output + produced, 0, static_cast<std::size_t>(outputSize - produced));
    return status;
}

// Undoes horizontal prediction after inflating: each sample is stored as the difference from its
// left neighbour, and the sum restarts on every row. The 8-bit bytes 10, 5, 255 become 10, 15, 14.
// Stacked planes work as well, since their rows share one width.
PsdStatus PsdInflatePredict(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* output,
                            std::int64_t outputSize, std::int32_t rowWidth, std::int32_t depth) {
    const PsdStatus status = PsdInflate(input, inputSize, output, outputSize);
    if (status != kPsdOk) return status;
    // A row of zero bytes would keep the loop below from ever advancing.
    if (rowWidth < 1) return kPsdBadZip;
    const std::int64_t rowBytes = static_cast<std::int64_t>(rowWidth) * (depth == 16 ? 2 : 1);
    for (std::int64_t row = 0; row < outputSize; row += rowBytes) {
        // The last row may be partial when outputSize is not a multiple of the row size; the sum
        // must not run past the buffer.
        std::int64_t bytes = outputSize - row < rowBytes ? outputSize - row : rowBytes;
        std::uint8_t* p = output + row;
        if (depth == 16) {
            std::uint32_t running = 0;
            for (std::int64_t i = 0; i + 1 < bytes; i += 2) {
                // Sums are modulo 65536 over big-endian pairs: 01 00, 00 FF becomes 01 00, 01 FF.
                // They are written back big-endian, as later code takes the first byte of a sample
                // as its high byte.
                running = (running + (static_cast<std::uint32_t>(p[i]) << 8 | p[i + 1])) & 0xFFFFu;
                p[i] = static_cast<std::uint8_t>(running >> 8);
                p[i + 1] = static_cast<std::uint8_t>(running);
            }
        } else {
            // Must run left to right, since p[i - 1] has to be the finished sample and not the
            // stored difference. The cast wraps the sum modulo 256.
            for (std::int64_t i = 1; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(p[i] + p[i - 1]);
        }
    }
    return kPsdOk;
}

// Decodes a layer's channels, in stored order, into equal slots of ctx->channelData, then builds
// record->pixels and record->maskImage from them. The reader must stand at this layer's first
// channel. On success each channel has consumed exactly its dataLength, which keeps the next
// layer's data aligned.
PsdStatus PsdReadLayerChannels(PsdReaderContext* ctx, PsdLayerRecord* record) {
    if (ctx == nullptr || record == nullptr) return kPsdNullArgument;
    const std::int32_t depth = ctx->depth;
    const std::int64_t width = record->width > 0 ? record->width : 0;
    const std::int64_t height = record->height > 0 ? record->height : 0;
    const std::int64_t maskWidth = record->maskWidth > 0 ? record->maskWidth : 0;
    const std::int64_t maskHeight = record->maskHeight > 0 ? record->maskHeight : 0;
    const std::int64_t channelSize = PsdChannelBytes(width, height, depth);
    // At depth 1 the mask size is zero, so mask data is read past but no mask image is made.
    const std::int64_t maskSize = depth == 1 ? 0 : PsdChannelBytes(maskWidth, maskHeight, depth);
    // One stride serves all channels, so it takes the larger size: with 100 bytes for the layer
    // and 800 for its mask, each slot is 800 bytes.
    const std::int64_t slotSize = channelSize > maskSize ? channelSize : maskSize;
    ctx->channelSize = channelSize;
    ctx->slotSize = slotSize;
    const std::int32_t count = record->channelCount > 0 ? record->channelCount : 0;
    // Neither the layer nor its mask has any area, but the stored bytes still have to be skipped
    // to reach the next layer.
    if (slotSize < 1) {
        for (std::int32_t i = 0; i < count; ++i) {
            if (record->channels[i].dataLength > PsdBytesLeft(ctx)) return kPsdShortData;
            PsdSkipBytes(ctx, record->channels[i].dataLength);
        }
        return kPsdOk;
    }
    // One slot past the channels stays zero: the stand-in for a colour channel the layer lacks.
    PsdStatus status = PsdGrowBuffer(ctx, &ctx->channelData, &ctx->channelDataCapacity, (count + 1) * slotSize,
                                     kChannelDataFloor);
    if (status != kPsdOk) return status;
    // The buffer belongs to ctx and outlives this call, so the spare slot can hold bytes of an
    // earlier layer and is cleared each time.
    std::memset(ctx->channelData + count * slotSize, 0, static_cast<std::size_t>(slotSize));
    for (std::int32_t i = 0; i < count; ++i) {
        const PsdChannelInfo& channel = record->channels[i];
        std::uint8_t* slot = ctx->channelData + i * slotSize;
        const bool isMask = channel.id == -2;
        const std::int64_t bytes = isMask ? maskSize : channelSize;
        // An empty channel (or one without data) reads as no colour, or as opaque.
        std::memset(slot, channel.id == -1 ? 255 : 0, static_cast<std::size_t>(slotSize));
        if (channel.dataLength == 0) continue;
        // dataLength includes the two-byte compression method, so a length of 1 cannot be valid.
        if (channel.dataLength == 1 || channel.dataLength > PsdBytesLeft(ctx)) return kPsdShortData;
        const std::int64_t compressedSize = static_cast<std::int64_t>(channel.dataLength) - 2;
        const std::uint16_t method = PsdReadU16(ctx);
        if (method > kZipPredict) return kPsdBadCompression;
        // A length of 2 holds the method alone; the slot keeps the fill it was just given.
        if (compressedSize < 1) continue;
        status = PsdGrowBuffer(ctx, &ctx->compressedData, &ctx->compressedDataCapacity, compressedSize,
                               kCompressedDataFloor);
        if (status != kPsdOk) return status;
        if (PsdReadBytes(ctx, ctx->compressedData, compressedSize) != compressedSize) return kPsdShortData;
        // The real user mask (-3) is not kept; its data is only passed over.
        if (channel.id < -2 || bytes < 1) continue;
        // The mask has its own rectangle, so its rows and width replace the layer's. Just the
        // first bytes of the slot are decoded; the rest keeps its fill.
        status = DecodeChannel(method, ctx->compressedData, compressedSize, isMask ? maskHeight : height,
                               isMask ? maskWidth : width, depth, slot, bytes);
        if (status != kPsdOk) return status;
    }
    if (width * height > 0) {
        PsdFreeIfSet(record->pixels);
        record->pixels = static_cast<std::uint32_t*>(PsdAllocArray(ctx, width * height, sizeof(std::uint32_t)));
        if (record->pixels == nullptr) return kPsdNoMemory;
        const std::uint8_t* zero = ctx->channelData + count * slotSize;
        PsdChannelSet set{};
        set.depth = depth;
        // Every colour pointer is set, whatever the mode, because the converter reads the planes
        // its mode needs without a null test.
        for (std::int16_t id = 0; id < 4; ++id) {
            set.color[id] = FindChannel(record, ctx->channelData, slotSize, id);
            if (set.color[id] == nullptr) set.color[id] = zero;
        }
        const std::uint8_t* transparency = FindChannel(record, ctx->channelData, slotSize, -1);
        // Multichannel treats channel -1 as its fourth plane, read as black ink, and a missing one
        // must be null there, not the zero slot. Indexed and bitmap layers get no alpha, so
        // set.alpha stays null.
        if (ctx->colorMode == kPsdModeMultichannel)
            set.color[3] = transparency;
        else if (ctx->colorMode != kPsdModeIndexed && ctx->colorMode != kPsdModeBitmap)
            set.alpha = transparency;
        PsdConvertChannels(ctx, set, width, height, record->pixels);
    }
    const std::uint8_t* mask = FindChannel(record, ctx->channelData, slotSize, -2);
    // A listed mask channel without data still yields a mask image, all zero, provided its
    // rectangle has an area.
    if (maskSize > 0 && mask != nullptr) {
        PsdFreeIfSet(record->maskImage);
        record->maskImage = static_cast<std::uint8_t*>(PsdAllocArray(ctx, maskWidth * maskHeight, 1));
        if (record->maskImage == nullptr) return kPsdNoMemory;
        // The mask is kept at 8 bits: a 16-bit sample such as 0x80FF is stored high byte first and
        // becomes 0x80.
        const std::int64_t step = depth == 16 ? 2 : 1;
        for (std::int64_t i = 0; i < maskWidth * maskHeight; ++i) record->maskImage[i] = mask[i * step];
    }
    return kPsdOk;
}

namespace {

// Lowers the allocation count by the buffer's capacity, so the capacity must be cleared last. With
// no buffer held it changes nothing.
void ReleaseChannelData(PsdReaderContext* ctx) {
    ctx->allocated -= ctx->channelDataCapacity;
    PsdFreeIfSet(ctx->channelData);
    ctx->channelData = nullptr;
    ctx->channelDataCapacity = 0;
}

// Builds a single layer that covers the whole document from ctx->mergedImage, which must be set.
// It overwrites ctx->layers, so it may run only while there are no layers.
PsdStatus AddMergedLayer(PsdReaderContext* ctx) {
    auto* record = static_cast<PsdLayerRecord*>(PsdAllocArray(ctx, 1, sizeof(PsdLayerRecord)));
    if (record == nullptr) return kPsdNoMemory;
    // Stored in ctx before the other allocations, so that after a failure further down the record
    // can still be reached through ctx.
    ctx->layers = record;
    ctx->layerCount = 1;
    record->bottom = record->height = ctx->height;
    record->right = record->width = ctx->width;
    const std::int32_t count = ctx->colorChannelCount;
    record->channels = static_cast<PsdChannelInfo*>(PsdAllocArray(ctx, count, sizeof(PsdChannelInfo)));
    record->sourceBlack = static_cast<std::uint16_t*>(PsdAllocArray(ctx, count, sizeof(std::uint16_t)));
    record->sourceWhite = static_cast<std::uint16_t*>(PsdAllocArray(ctx, count, sizeof(std::uint16_t)));
    record->destinationBlack = static_cast<std::uint16_t*>(PsdAllocArray(ctx, count, sizeof(std::uint16_t)));
    record->destinationWhite = static_cast<std::uint16_t*>(PsdAllocArray(ctx, count, sizeof(std::uint16_t)));
    if (record->channels == nullptr || record->sourceBlack == nullptr || record->sourceWhite == nullptr ||
        record->destinationBlack == nullptr || record->destinationWhite == nullptr)
        return kPsdNoMemory;
    // The counts are set only once all the arrays exist, so code that walks them never meets a
    // null array.
    record->channelCount = static_cast<std::int16_t>(count);
    record->blendingRangeCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        record->channels[i].id = static_cast<std::int16_t>(i);
        record->sourceWhite[i] = record->destinationWhite[i] = 65535;
    }
    // The extra plane is relabelled -1, the id that marks transparency in ordinary layers: four
    // RGB channels get the ids 0, 1, 2, -1.
    const bool lastIsAlpha = (ctx->colorMode == kPsdModeRgb && count == 4) || (ctx->colorMode == kPsdModeCmyk && count == 5);
    if (lastIsAlpha) record->channels[count - 1].id = -1;
    PsdSetLayerDefaults(record);
    record->compositeSourceWhite = record->compositeDestinationWhite = 65535;
    const std::int64_t pixels = static_cast<std::int64_t>(ctx->width) * ctx->height;
    // When only layers are wanted the pixels move to the layer and ctx->mergedImage becomes null.
    // Otherwise they are copied, so the document and the layer each own a buffer.
    if (ctx->loadMode == kPsdLoadLayers) {
        record->pixels = ctx->mergedImage;
        ctx->mergedImage = nullptr;
        return kPsdOk;
    }
    record->pixels = static_cast<std::uint32_t*>(PsdAllocArray(ctx, pixels, sizeof(std::uint32_t)));
    if (record->pixels == nullptr) return kPsdNoMemory;
    std::memcpy(record->pixels, ctx->mergedImage, static_cast<std::size_t>(pixels * 4));
    return kPsdOk;
}

}  // namespace

// Reads the merged image with the reader at its two-byte compression method. The planes are
// decoded together, converted to ctx->mergedImage, and their extra channels copied out before the
// plane buffer is released. A document without layers may then get one made from the result.
PsdStatus PsdReadImageData(PsdReaderContext* ctx) {
    if (ctx->loadMode == kPsdLoadThumbnail || ctx->loadMode == kPsdLoadExif) return kPsdOk;
    if (ctx->loadMode == kPsdLoadLayers && ctx->layerCount > 0) return kPsdOk;
    const std::int64_t channelSize = PsdChannelBytes(ctx->width, ctx->height, ctx->depth);
    const std::int64_t total = ctx->channelCount * channelSize;
    ctx->channelSize = channelSize;
    if (PsdBytesLeft(ctx) < 2) return kPsdShortData;
    const std::uint16_t method = PsdReadU16(ctx);
    if (method > kZipPredict) return kPsdBadCompression;
    PsdStatus status = PsdGrowBuffer(ctx, &ctx->channelData, &ctx->channelDataCapacity, total, 0);
    if (status != kPsdOk) return status;
    if (method == kRaw) {
        if (PsdReadBytes(ctx, ctx->channelData, total) != total) status = kPsdShortData;
    } else {
        // No length is stored for this data, so everything left in the input is taken as
        // compressed bytes.
        const std::int64_t rest = PsdBytesLeft(ctx);
        auto* input = static_cast<std::uint8_t*>(PsdAllocArray(ctx, rest, 1));
        if (input == nullptr) {
            ReleaseChannelData(ctx);
            return kPsdNoMemory;
        }
        PsdReadBytes(ctx, input, rest);
        // One method covers all planes, so PackBits has a single length table for them: 3 channels
        // of 100 rows make 300 entries, 600 bytes.
        status = DecodeChannel(method, input, rest, static_cast<std::int64_t>(ctx->channelCount) * ctx->height,
                               ctx->width, ctx->depth, ctx->channelData, total);
        PsdFree(input);
        // PsdFree is given just the pointer, so the count is lowered here by hand.
        ctx->allocated -= rest;
    }
    if (status != kPsdOk) return status;
    const std::int64_t pixels = static_cast<std::int64_t>(ctx->width) * ctx->height;
    PsdFreeIfSet(ctx->mergedImage);
    ctx->mergedImage = static_cast<std::uint32_t*>(PsdAllocArray(ctx, pixels, sizeof(std::uint32_t)));
    if (ctx->mergedImage == nullptr) {
        ReleaseChannelData(ctx);
        return kPsdNoMemory;
    }
    PsdConvertMerged(ctx, ctx->channelData, channelSize, ctx->mergedImage);
    // Extra channels are the document's alpha channels, 8 bits each; packed bits have none kept.
    const std::int64_t step = ctx->depth == 16 ? 2 : 1;
    // Plane k fills entry k - colorChannelCount: with 3 colour channels out of 5, planes 3 and 4
    // go to entries 0 and 1.
    for (std::int32_t k = ctx->colorChannelCount; ctx->depth != 1 && k < ctx->channelCount; ++k) {
        const std::int32_t entry = k - ctx->colorChannelCount;
        // Planes beyond the known alpha entries are dropped without an error.
        if (entry >= ctx->alphaChannelCount || ctx->alphaChannels == nullptr) break;
        PsdAlphaChannel& alpha = ctx->alphaChannels[entry];
        PsdFreeIfSet(alpha.channelData);
        alpha.channelData = static_cast<std::uint8_t*>(PsdAllocArray(ctx, pixels, 1));
        if (alpha.channelData == nullptr) {
            ReleaseChannelData(ctx);
            return kPsdNoMemory;
        }
        const std::uint8_t* source = ctx->channelData + k * channelSize;
        for (std::int64_t i = 0; i < pixels; ++i) alpha.channelData[i] = source[i * step];
    }
    // The planes are no longer needed: the layer made below uses only ctx->mergedImage.
    ReleaseChannelData(ctx);
    if (ctx->layerCount > 0 || (ctx->loadMode != kPsdLoadAll && ctx->loadMode != kPsdLoadLayers)) return kPsdOk;
    return AddMergedLayer(ctx);
}
