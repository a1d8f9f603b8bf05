/*
 * Reads a DDS image in two stages. Load takes size, level count and format from the header alone;
 * the first copy then reads the pixel bytes into mPayload, which later copies reuse. The level
 * layout and the copying itself are left to mReader.
 */
#include "Core/Render/ImageDataDDS.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"

#include <algorithm>

namespace render {

BRResultEnum ImageDataDDS::Load(base::Stream* stream, const wchar_t*) {
    mStream = stream;
    if (stream == nullptr) return BR_FAIL;
    std::uint8_t header[DdsReader::kHeaderSize] = {};
    stream->Seek(0, base::kSeekBegin);
    const std::uint32_t read = stream->Read(header, DdsReader::kHeaderSize);
    const std::uint32_t size = stream->GetSize();
    // A stream no longer than the header gives 0, because the unsigned subtraction would otherwise
    // wrap around.
    mPayloadSize = size > DdsReader::kHeaderSize ? size - DdsReader::kHeaderSize : 0;
    const DdsReader::Status status =
        mReader.ReadHeader(header, read, mPayloadSize, mOptions.mMaxWidth, mOptions.mMaxHeight);
    if (status != DdsReader::DDS_OK) {
        BR_LOG_ERROR(L"cannot read DDS image %s: %s\n") % GetLogName() % DdsReader::GetStatusText(status);
        return BR_FAIL;
    }
    mWidth = mReader.GetWidth();
    mHeight = mReader.GetHeight();
    mBytesPerPixel = 4;
    mMipLevels = mReader.GetLevelCount();
    mCompression = mReader.GetCompression();
    return BR_OK;
}

BRResultEnum ImageDataDDS::ReadPayload() const {
    if (mPayloadRead) return BR_OK;
    // The width stays 0 until a header has been accepted, so this also catches a copy before Load.
    if (mStream == nullptr || mWidth <= 0) return BR_FAIL;
    // Only the levels in use: trailing bytes of a damaged file are never allocated for.
    const DdsLevel last = mReader.GetLevel(mMipLevels - 1);
    // With the last level at offset 640 and 160 bytes long, 800 bytes are read from a payload of
    // 1000, but only 700 from one of 700.
    const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(mPayloadSize, last.mOffset + last.mSize));
    mPayload.resize(wanted);
    mStream->Seek(DdsReader::kHeaderSize, base::kSeekBegin);
    if (wanted > 0 && mStream->Read(mPayload.data(), wanted) != wanted) {
        BR_LOG_ERROR(L"cannot read DDS image %s: the stream ended before %u payload bytes\n") % GetLogName() % wanted;
        // mPayloadRead is still false here, so the next copy seeks back and tries again.
        mPayload.clear();
        return BR_FAIL;
    }
    mPayloadRead = true;
    return BR_OK;
}

BRResultEnum ImageDataDDS::CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const {
    if (destination == nullptr || ReadPayload() != BR_OK) return BR_FAIL;
    mReader.CopyLevel(0, mPayload.data(), mPayload.size(), pitch, static_cast<std::uint8_t*>(destination));
    mReader.FillMask(mPayload.data(), mPayload.size(), mask);
    return BR_OK;
}

BRResultEnum ImageDataDDS::CopyLevelTo(std::int32_t level, std::int32_t pitch, void* destination) const {
    // Level 0 is refused because CopyTo handles it together with the mask; an image of three
    // levels accepts 1 and 2.
    if (level < 1 || level >= mMipLevels || destination == nullptr || ReadPayload() != BR_OK) return BR_FAIL;
    const DdsLevel layout = mReader.GetLevel(level);
    const std::uint64_t copied =
        mReader.CopyLevel(level, mPayload.data(), mPayload.size(), pitch, static_cast<std::uint8_t*>(destination));
    // A level that was copied only in part is reported as a failure.
    return copied == layout.mSize ? BR_OK : BR_FAIL;
}

}  // namespace render
