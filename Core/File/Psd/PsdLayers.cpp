// The layer and mask information section.
#include "Core/File/Psd/PsdReader.h"

PsdStatus PsdReadLayerAndMaskInfo(PsdReaderContext* ctx) {
    const std::int64_t length = PsdReadU32(ctx);
    if (length < 1) return kPsdOk;
    // Layer records are not read yet: the section is passed over by its length.
    PsdSkipBytes(ctx, length);
    ctx->exhausted = false;
    return kPsdOk;
}

void PsdReleaseLayerRecord(PsdLayerRecord* record) {
    if (record == nullptr) return;
    for (std::int32_t i = 0; i < record->itemCount && i < kPsdMaxLayerItems; ++i) {
        PsdFreeIfSet(record->items[i].data);
        record->items[i].data = nullptr;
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
}

void PsdReleaseLayers(PsdReaderContext* ctx) {
    for (std::int32_t i = 0; ctx->layers != nullptr && i < ctx->layerCount; ++i) PsdReleaseLayerRecord(&ctx->layers[i]);
    PsdFreeIfSet(ctx->layers);
    ctx->layers = nullptr;
    ctx->layerCount = 0;
    PsdFreeIfSet(ctx->compressedData);
    ctx->compressedData = nullptr;
    ctx->compressedDataCapacity = 0;
    PsdFreeIfSet(ctx->patterns);
    ctx->patterns = nullptr;
    ctx->patternCount = ctx->patternCapacity = 0;
}
