// libFuzzer entry over the thumbnail decoder: the first two bytes give the width, the next two
// the height, the rest is the JPEG stream; also colour records from the same bytes.
#include "Core/File/Psd/PsdColor.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::uint32_t argb = 0;
    const std::uint8_t components[4] = {data[2], data[3], data[4], data[5]};
    const PsdStatus colour = PsdColorToArgb(&argb, static_cast<std::uint32_t>(data[0] << 8 | data[1]), components);
    if (colour != kPsdOk && (colour != kPsdBadColorSpace || argb != kPsdTransparentWhite)) std::abort();
    PsdReaderContext ctx;
    std::memset(static_cast<void*>(&ctx), 0, sizeof(ctx));
    ctx.file = PsdFileOpenMemory(data + 4, size - 4);
    ctx.fileSize = static_cast<std::int64_t>(size - 4);
    ctx.budget = 32ll << 20;
    ctx.thumbnailWidth = data[0] << 8 | data[1];
    ctx.thumbnailHeight = data[2] << 8 | data[3];
    std::uint32_t* image = nullptr;
    const PsdStatus status = PsdReadThumbnail(&image, ctx.fileSize, &ctx);
    if ((status == kPsdOk) != (image != nullptr)) std::abort();
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; image != nullptr && i < static_cast<std::int64_t>(ctx.thumbnailWidth) * ctx.thumbnailHeight; ++i)
        sum += image[i];
    if (image != nullptr && sum == 1) std::abort();  // keeps the reads
    PsdFreeIfSet(image);
    PsdFreeIfSet(ctx.buffer);
    PsdFileClose(ctx.file);
    return 0;
}
