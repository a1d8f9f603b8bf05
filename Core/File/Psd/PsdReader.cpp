// Loading, the stage loop and freeing.
#include "Core/File/Psd/PsdReader.h"

#include <atomic>
#include <cstring>

namespace {

// Atomic, since loads on several threads may read it while another sets it. LoadFrom copies it
// once, so a change does not affect a load under way.
std::atomic<std::int64_t> gLoadBudget{kPsdDefaultBudget};

// Takes over the file handle: it is closed here or, when a stage fails, by PsdReaderFree.
PsdStatus LoadFrom(PsdReaderContext** out, const char* path, PsdFileHandle* file, std::int32_t mode) {
    auto* ctx = static_cast<PsdReaderContext*>(PsdMalloc(sizeof(PsdReaderContext)));
    if (ctx == nullptr) {
        PsdFileClose(file);
        return kPsdNoMemory;
    }
    // The zero fill matters for cleanup: a load can fail at any stage, and pointers not yet set
    // must be null when PsdReaderFree runs.
    std::memset(static_cast<void*>(ctx), 0, sizeof(PsdReaderContext));
    // Only the pointer is kept, so ctx->path is valid no longer than the caller's string.
    ctx->path = path;
    ctx->file = file;
    ctx->budget = gLoadBudget.load();
    ctx->stage = kPsdStageHeader;
    ctx->fileSize = PsdFileSize(file);
    ctx->loadMode = mode;
    const PsdStatus status = PsdReaderRunStages(ctx);
    if (status != kPsdOk) {
        PsdReaderFree(ctx);
        return status;
    }
    // The results stay in the context, but the input is no longer needed. Both pointers are
    // cleared so that PsdReaderFree does not release them a second time.
    PsdFileClose(ctx->file);
    ctx->file = nullptr;
    PsdFreeIfSet(ctx->buffer);
    ctx->buffer = nullptr;
    ctx->bufferFill = ctx->bufferPosition = 0;
    *out = ctx;
    return kPsdOk;
}

}  // namespace

void PsdSetLoadBudget(std::int64_t bytes) { gLoadBudget.store(bytes); }

PsdStatus PsdReaderLoad(PsdReaderContext** out, const char* path) {
    return PsdReaderLoadWithMode(out, path, kPsdLoadAll);
}

PsdStatus PsdReaderLoadWithMode(PsdReaderContext** out, const char* path, std::int32_t mode) {
    if (out == nullptr) return kPsdNullArgument;
    *out = nullptr;
    if (path == nullptr) return kPsdCannotOpen;
    PsdFileHandle* file = PsdFileOpen(path);
    if (file == nullptr) return kPsdCannotOpen;
    return LoadFrom(out, path, file, mode);
}

PsdStatus PsdReaderLoadFromMemory(PsdReaderContext** out, const std::uint8_t* data, std::size_t size,
                                  std::int32_t mode) {
    if (out == nullptr) return kPsdNullArgument;
    *out = nullptr;
    // Null data is accepted only together with a size of zero.
    if (data == nullptr && size > 0) return kPsdCannotOpen;
    PsdFileHandle* file = PsdFileOpenMemory(data, size);
    if (file == nullptr) return kPsdNoMemory;
    return LoadFrom(out, nullptr, file, mode);
}

// Runs the sections in file order, since each stage starts reading where the one before it
// stopped. The loop goes on until the stage is done or a status is not kPsdOk.
PsdStatus PsdReaderRunStages(PsdReaderContext* ctx) {
    if (ctx == nullptr) return kPsdNullArgument;
    for (;;) {
        if (ctx->fileSize < 1) return kPsdShortData;
        PsdStatus status = kPsdOk;
        switch (ctx->stage) {
            case kPsdStageHeader:
                status = PsdReadHeader(ctx);
                // The stage moves on before the status is checked, so after a failure ctx->stage
                // already names the following stage. A header-only load goes straight to done.
                ctx->stage = ctx->loadMode == kPsdLoadHeader ? kPsdStageDone : kPsdStageColorModeData;
                break;
            case kPsdStageColorModeData:
                status = PsdReadColorModeData(ctx);
                ctx->stage = kPsdStageImageResources;
                break;
            case kPsdStageImageResources:
                status = PsdReadImageResources(ctx);
                ctx->stage = kPsdStageLayerAndMask;
                break;
            case kPsdStageLayerAndMask:
                status = PsdReadLayerAndMaskInfo(ctx);
                ctx->stage = kPsdStageImageData;
                break;
            case kPsdStageImageData:
                status = PsdReadImageData(ctx);
                ctx->stage = kPsdStageDone;
                break;
            default:
                return kPsdOk;
        }
        if (status != kPsdOk) return status;
    }
}

PsdStatus PsdReaderFree(PsdReaderContext* ctx) {
    if (ctx == nullptr) return kPsdNullArgument;
    PsdReleaseColorModeData(ctx);
    PsdReleaseImageResources(ctx);
    PsdReleaseLayers(ctx);
    PsdReleasePatterns(ctx);
    PsdFreeIfSet(ctx->mergedImage);
    ctx->mergedImage = nullptr;
    PsdFreeIfSet(ctx->channelData);
    ctx->channelData = nullptr;
    ctx->channelDataCapacity = 0;
    PsdFreeIfSet(ctx->buffer);
    ctx->buffer = nullptr;
    // Still open after a failed load; a successful one has already closed it and set it to null.
    PsdFileClose(ctx->file);
    ctx->file = nullptr;
    // The context goes last, because the releases above still read its fields.
    PsdFree(ctx);
    return kPsdOk;
}
