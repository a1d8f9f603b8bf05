/*
 * Sends one byte string through loading and copying, and turns a broken promise into a trap the
 * fuzzer can see. Either the load gives nothing and leaves text in the captured log, or it gives
 * an image of 1 to 512 pixels a side. That image is copied into rows wider than its pixels, so
 * stray writes show up as changed filler. The alpha mask filled by the same copy is then compared
 * with the alpha bytes pixel by pixel.
 */
#include "ImageLoaderFuzzInput.h"

#include "Core/Base/MemoryStream.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "tests/CapturedLog.h"

#include <memory>
#include <vector>

namespace il::fuzz {

namespace {

// Small limits keep every input's memory small; the size checks are what is being tested.
constexpr std::uint32_t kMaxSize = 512;
constexpr std::uint32_t kPad = 8;
constexpr std::uint8_t kFiller = 0xAB;
// Lowest alpha that counts as a hit: 10 must read as opaque in the mask, 9 as clear.
constexpr std::uint8_t kOpaqueFrom = 10;
constexpr const wchar_t* kExtensions[] = {L".bmp", L".gif", L".jpg", L".png", L".tga"};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

void FuzzImageLoader(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) return;
    const wchar_t* extension = kExtensions[data[0] % 5];
    base::MemoryStream stream(data + 1, static_cast<std::uint32_t>(size - 1));
    render::ImageLoadOptions options;
    options.mName = L"fuzz";
    options.mMaxWidth = kMaxSize;
    options.mMaxHeight = kMaxSize;
    CapturedLog log;
    std::unique_ptr<render::ImageData> image(render::ImageLoader::Instance().Load(&stream, extension, nullptr, options));
    if (!image) {
        Check(!log.mText.empty());
        return;
    }
    const std::int32_t width = image->GetWidth();
    const std::int32_t height = image->GetHeight();
    Check(width > 0 && height > 0 && width <= static_cast<std::int32_t>(kMaxSize) &&
          height <= static_cast<std::int32_t>(kMaxSize));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // For a width of 3 the pixels take 12 bytes and the pitch is 20, so bytes 12 to 19 of each row
    // must still be filler.
    const std::size_t pitch = rowBytes + kPad;
    std::vector<std::uint8_t> rows(pitch * static_cast<std::size_t>(height), kFiller);
    render::AlphaMask mask;
    mask.Resize(width, height);
    Check(image->CopyTo(static_cast<std::int32_t>(pitch), rows.data(), mask) == BR_OK);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * pitch;
        for (std::size_t at = rowBytes; at < pitch; ++at) Check(row[at] == kFiller);
        // The hit mask says opaque exactly where the written alpha is.
        for (std::int32_t x = 0; x < width; ++x) Check(mask.Get(x, y) == (row[x * 4 + 3] >= kOpaqueFrom));
    }
}

}  // namespace il::fuzz
