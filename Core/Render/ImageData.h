#pragma once
// A decoded image as a texture sees it: size, level count, compression, and the copy of its
// level 0 into locked texture memory with the one-bit alpha mask. The decoders derive from it.

#include "Core/Base/Result.h"

#include <cstdint>
#include <vector>

namespace base {
class Stream;
}

namespace render {

// One bit per pixel, index y * width + x: bit i is bit i mod 8 (least significant first) of
// byte i / 8. A set bit is an opaque pixel.
class AlphaMask {
public:
    // bitCount bits, all clear.
    void Resize(std::uint64_t bitCount) {
        mBitCount = bitCount;
        mBytes.assign(static_cast<std::size_t>((bitCount + 7) / 8), 0);
    }
    void Set(std::uint64_t index, bool opaque) {
        if (index >= mBitCount) return;
        const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
        if (opaque) {
            mBytes[index / 8] |= bit;
        } else {
            mBytes[index / 8] &= static_cast<std::uint8_t>(~bit);
        }
    }
    bool Get(std::uint64_t index) const { return index < mBitCount && (mBytes[index / 8] >> (index % 8)) & 1u; }
    std::uint64_t GetBitCount() const { return mBitCount; }
    void Clear() {
        mBytes.clear();
        mBitCount = 0;
    }

private:
    std::vector<std::uint8_t> mBytes;
    std::uint64_t mBitCount = 0;
};

enum ImageCompression : std::uint32_t {
    IMAGE_UNCOMPRESSED = 0,
    IMAGE_DXT1 = 1,
    IMAGE_DXT3 = 2,
    IMAGE_DXT5 = 3,
};

class ImageData {
public:
    virtual ~ImageData() = default;
    virtual BRResultEnum Load(base::Stream* stream, const wchar_t* extension) = 0;
    // Writes level 0 at pitch bytes per row (per row of 4x4 blocks when compressed) and sets
    // the mask's bits (the mask is already width x height bits, all clear).
    virtual BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const = 0;
    virtual std::uint32_t GetSize() const {
        return static_cast<std::uint32_t>(mWidth) * static_cast<std::uint32_t>(mHeight) * 4u;
    }

    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mBytesPerPixel = 0;
    std::int32_t mMipLevels = 1;
    std::uint32_t mCompression = IMAGE_UNCOMPRESSED;
};

}  // namespace render
