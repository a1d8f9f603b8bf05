// libFuzzer entry over the DDS image as the texture loader uses it: read from a stream with
// small size limits, then level 0 with its mask and every further level copied into buffers
// laid out as a locked texture's rows.
#include "Core/Base/MemoryStream.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/DdsReader.h"
#include "Core/Render/ImageDataDDS.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t kMaxSize = 256;

// Bytes of one row of a level, rounded up to whole 4 x 4 blocks when compressed.
std::size_t RowBytes(const render::ImageData& image, std::int32_t width) {
    const std::uint32_t block = render::DdsReader::GetBlockBytes(image.GetCompression());
    return block == 0 ? std::size_t(width) * 4 : std::size_t((width + 3) / 4) * block;
}

std::size_t Rows(const render::ImageData& image, std::int32_t height) {
    return render::DdsReader::GetBlockBytes(image.GetCompression()) == 0 ? height : (height + 3) / 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    base::MemoryStream stream(data, static_cast<std::uint32_t>(size));
    render::ImageDataDDS image;
    image.SetOptions({L"fuzz.dds", kMaxSize, kMaxSize});
    if (image.Load(&stream, L".dds") != BR_OK) return 0;
    if (image.GetWidth() <= 0 || image.GetWidth() > std::int32_t(kMaxSize)) std::abort();
    if (image.GetHeight() <= 0 || image.GetHeight() > std::int32_t(kMaxSize)) std::abort();
    if (image.GetMipLevelCount() < 1) std::abort();
    const std::size_t pitch = RowBytes(image, image.GetWidth()) + 4;
    std::vector<std::uint8_t> pixels(pitch * Rows(image, image.GetHeight()));
    render::AlphaMask mask;
    mask.Resize(image.GetWidth(), image.GetHeight());
    if (image.CopyTo(static_cast<std::int32_t>(pitch), pixels.data(), mask) != BR_OK) return 0;
    for (std::int32_t level = 1; level < image.GetMipLevelCount(); ++level) {
        const std::int32_t width = std::max(1, image.GetWidth() >> level);
        const std::int32_t height = std::max(1, image.GetHeight() >> level);
        const std::size_t levelPitch = RowBytes(image, width);
        std::vector<std::uint8_t> levelPixels(levelPitch * Rows(image, height));
        // Every level but the first is complete in the payload.
        if (image.CopyLevelTo(level, static_cast<std::int32_t>(levelPitch), levelPixels.data()) != BR_OK)
            std::abort();
    }
    return 0;
}
