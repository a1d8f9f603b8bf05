#pragma once
// A decoded image: its size, bytes per pixel, mip-level count and compression, and the copy of
// its pixels into a locked texture together with the texture's alpha mask. Made by
// ImageLoader::Load; the texture (Texture::CreateFromImage) creates itself with this size,
// format and level count, then copies level 0 with CopyTo and every further level with
// CopyLevelTo.

#include "Core/Base/Result.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/ImageCompression.h"
#include "Core/Render/ImageLimits.h"

#include <cstdint>
#include <string>

namespace base {
class Stream;
}

namespace render {

// How an image is decoded: its name for log lines and the device's largest texture.
struct ImageLoadOptions {
    std::wstring mName;
    std::uint32_t mMaxWidth = kDefaultMaxTextureSize;
    std::uint32_t mMaxHeight = kDefaultMaxTextureSize;
};

class ImageData {
public:
    ImageData() = default;
    virtual ~ImageData() = default;
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Reads what the size and format need; the stream must live until the copy ends, since
    // some decoders read their pixels only then. The stream is not owned.
    virtual BRResultEnum Load(base::Stream* stream, const wchar_t* extension) = 0;
    // Writes level 0 to destination, row i (or row i of 4 x 4 blocks) at byte i x pitch, and
    // the opacity of its pixels to the mask, which the caller has sized to the image.
    virtual BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const = 0;
    // Writes mip level 1 to GetMipLevelCount() - 1, after CopyTo, in the same row layout; the
    // level is max(1, width >> level) x max(1, height >> level) pixels. 1 for any other level.
    virtual BRResultEnum CopyLevelTo(std::int32_t level, std::int32_t pitch, void* destination) const;
    // width x height x 4.
    virtual std::uint64_t GetSize() const;

    // Set by the loader before Load.
    void SetOptions(const ImageLoadOptions& options) { mOptions = options; }
    const ImageLoadOptions& GetOptions() const { return mOptions; }

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetBytesPerPixel() const { return mBytesPerPixel; }
    // At least 1: the levels the image really holds.
    std::int32_t GetMipLevelCount() const { return mMipLevels; }
    // An ImageCompression value.
    std::uint32_t GetCompression() const { return mCompression; }

    // Set by the decoder's Load.
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mBytesPerPixel = 0;
    std::int32_t mMipLevels = 1;
    std::uint32_t mCompression = 0;

protected:
    // The name for log lines, "image" when none was given.
    std::wstring GetLogName() const;

    ImageLoadOptions mOptions;
};

}  // namespace render
