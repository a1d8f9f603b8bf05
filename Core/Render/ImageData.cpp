/*
 * Gives the defaults for images without further mip levels, where copying one fails.
 */
#include "Core/Render/ImageData.h"

namespace render {

BRResultEnum ImageData::CopyLevelTo(std::int32_t, std::int32_t, void*) const { return BR_FAIL; }

std::uint64_t ImageData::GetSize() const {
    if (mWidth <= 0 || mHeight <= 0) return 0;
    // Widened before multiplying, since 65536 x 65536 would overflow 32 bits.
    return static_cast<std::uint64_t>(mWidth) * static_cast<std::uint64_t>(mHeight) * 4;
}

std::wstring ImageData::GetLogName() const { return mOptions.mName.empty() ? std::wstring(L"image") : mOptions.mName; }

}  // namespace render
