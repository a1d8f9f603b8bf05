// libFuzzer entry over the whole document reader, loaded in modes 0, 2 and 4. A successful load
// is walked: every pixel array a record promises is read, so the sanitizers see any short one.
#include "Core/File/Psd/PsdReader.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Storing the sum in a volatile is a visible effect, so the compiler can't drop the reads in Walk
// as dead code.
volatile std::uint32_t gSink;

// Sums the arrays of a loaded context, taking each length from the record's own fields, and aborts
// where a field breaks a rule. Optional arrays are tested for null in the loop condition, so a
// missing one is skipped.
void Walk(const PsdReaderContext* ctx) {
    std::uint32_t sum = 0;
    // One factor is widened before multiplying, as the product of two 32-bit sizes could overflow.
    // The layer, mask and thumbnail counts below do the same.
    const std::int64_t pixels = static_cast<std::int64_t>(ctx->width) * ctx->height;
    for (std::int64_t i = 0; ctx->mergedImage != nullptr && i < pixels; ++i) sum += ctx->mergedImage[i];
    for (std::int32_t i = 0; i < ctx->paletteCount; ++i) sum += ctx->palette[i];
    for (std::int32_t a = 0; a < ctx->alphaChannelCount; ++a) {
        const PsdAlphaChannel& alpha = ctx->alphaChannels[a];
        // A fixed-size name must hold its terminating zero inside the array, or code that treats
        // it as a C string would run past the end.
        if (std::memchr(alpha.name, 0, sizeof(alpha.name)) == nullptr) std::abort();
        for (std::int64_t i = 0; alpha.channelData != nullptr && i < pixels; ++i) sum += alpha.channelData[i];
        // The length counts characters of two array elements each, so a length of 3 reads six
        // elements.
        for (std::uint32_t i = 0; i < alpha.unicodeNameLength * 2; ++i) sum += alpha.unicodeName[i];
    }
    if (ctx->colorChannelCount < 0 || ctx->colorChannelCount > ctx->channelCount) std::abort();
    if (ctx->layerCount < 0 || (ctx->layerCount > 0 && ctx->layers == nullptr)) std::abort();
    for (std::int32_t l = 0; l < ctx->layerCount; ++l) {
        const PsdLayerRecord& record = ctx->layers[l];
        if (std::memchr(record.name, 0, sizeof(record.name)) == nullptr) std::abort();
        if (record.itemCount < 0 || record.itemCount > kPsdMaxLayerItems) std::abort();
        const std::int64_t count = static_cast<std::int64_t>(record.width) * record.height;
        // An empty layer may have null pixels, but one with an area may not. Negative sides are
        // refused here, before the loop relies on count.
        if (record.width < 0 || record.height < 0 || (count > 0 && record.pixels == nullptr)) std::abort();
        for (std::int64_t i = 0; i < count; ++i) sum += record.pixels[i];
        const std::int64_t mask = static_cast<std::int64_t>(record.maskWidth) * record.maskHeight;
        for (std::int64_t i = 0; record.maskImage != nullptr && i < mask; ++i) sum += record.maskImage[i];
        for (std::int16_t c = 0; c < record.channelCount; ++c) sum += record.channels[c].dataLength;
        for (std::int32_t i = 0; record.unicodeName != nullptr && i < record.unicodeNameLength * 2; ++i)
            sum += record.unicodeName[i];
    }
    const std::int64_t thumbnail = static_cast<std::int64_t>(ctx->thumbnailWidth) * ctx->thumbnailHeight;
    for (std::int64_t i = 0; ctx->thumbnail != nullptr && i < thumbnail; ++i) sum += ctx->thumbnail[i];
    gSink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small inputs can ask for layers of millions of pixels; a tighter budget keeps runs quick.
    PsdSetLoadBudget(32ll << 20);
    // Each mode parses the same input from the start into a context of its own, which is freed
    // before the next mode runs.
    for (std::int32_t mode : {kPsdLoadAll, kPsdLoadLayers, kPsdLoadThumbnail}) {
        PsdReaderContext* ctx = nullptr;
        const PsdStatus status = PsdReaderLoadFromMemory(&ctx, data, size, mode);
        // Success and a non-null context must go together: a failed load may not hand back a
        // half-built context, which would leak here.
        if ((status == kPsdOk) != (ctx != nullptr)) std::abort();
        if (ctx == nullptr) continue;
        Walk(ctx);
        PsdReaderFree(ctx);
    }
    return 0;
}
