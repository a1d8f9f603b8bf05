/*
 * Passes a layer's raw 32-bit pixels from a stream to a destination surface without decoding. Load
 * only remembers the stream and checks the described size; CopyTo then reads row by row, so the
 * stream must stay alive and in position between the two calls.
 */
#include "Core/Render/ImageDataRaw.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Render/RawPixels.h"

#include <vector>

namespace render {

BRResultEnum ImageDataRaw::Load(base::Stream* stream, const wchar_t*) {
    mStream = stream;
    if (stream == nullptr) return BR_FAIL;
    if (!IsImageSizeAllowed(mInfo.mWidth, mInfo.mHeight, mOptions.mMaxWidth, mOptions.mMaxHeight)) {
        BR_LOG_ERROR(L"cannot read layer pixels %s: size %d x %d out of range\n") % GetLogName() % mInfo.mWidth %
            mInfo.mHeight;
        return BR_FAIL;
    }
    mWidth = mInfo.mWidth;
    mHeight = mInfo.mHeight;
    mBytesPerPixel = 4;
    return BR_OK;
}

BRResultEnum ImageDataRaw::CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const {
    if (mStream == nullptr || destination == nullptr || mWidth <= 0) return BR_FAIL;
    const auto rowBytes = static_cast<std::uint32_t>(mWidth) * 4;
    if (pitch < 0 || static_cast<std::uint32_t>(pitch) < rowBytes) return BR_FAIL;
    auto* rows = static_cast<std::uint8_t*>(destination);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int32_t y = 0; y < mHeight; ++y) {
        const std::uint32_t read = mStream->Read(row.data(), rowBytes);
        // Runs before the short-read check so that the whole pixels received are kept: at width 10
        // a row is 40 bytes, and a read of 22 still copies 5 pixels.
        CopyRawRow(row.data(), read / 4, y, rows + static_cast<std::uint64_t>(y) * static_cast<std::uint32_t>(pitch), mask);
        if (read != rowBytes) {
            BR_LOG_ERROR(L"cannot read layer pixels %s: the stream ended in row %d\n") % GetLogName() % y;
            return BR_FAIL;
        }
    }
    return BR_OK;
}

}  // namespace render
