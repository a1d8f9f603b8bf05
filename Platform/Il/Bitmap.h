#pragma once
// What every decoder produces: 8-bit RGBA rows in the file's row order, and the byte reader the
// home-made decoders use, which answers 0 past the end and remembers that it got there.

#include "Platform/Il/Il.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace il {

// Zeroed pixel memory that the system hands out untouched: a file declaring a large size but
// holding little data costs only the rows it really fills, so that failing it stays quick.
class PixelBuffer {
public:
    // False when the memory is not there.
    bool Allocate(std::size_t size) {
        mBytes.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
        mSize = mBytes ? size : 0;
        return mBytes != nullptr;
    }
    std::uint8_t* data() const { return mBytes.get(); }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t, Free> mBytes;
    std::size_t mSize = 0;
};

struct Bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Row 0 is the bottom row of the picture.
    bool lowerLeft = false;
    PixelBuffer rgba;

    std::uint8_t* Row(std::uint32_t y) { return rgba.data() + static_cast<std::size_t>(y) * width * 4; }
};

// Within kMaxImageSide and kMaxImagePixels, and not empty.
inline bool IsSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Checks the size against the limits, then makes width x height pixels of transparent black.
ILenum AllocateBitmap(Bitmap& bitmap, std::uint64_t width, std::uint64_t height);

// 5- and 6-bit channels to the full 8-bit range (31 -> 255, 63 -> 255).
constexpr std::uint8_t Widen5(std::uint32_t value) { return static_cast<std::uint8_t>((value << 3) | (value >> 2)); }
constexpr std::uint8_t Widen6(std::uint32_t value) { return static_cast<std::uint8_t>((value << 2) | (value >> 4)); }

class ByteReader {
public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}

    std::size_t Position() const { return mAt; }
    std::size_t Left() const { return mAt < mSize ? mSize - mAt : 0; }
    // True once a read or skip went past the end.
    bool Overran() const { return mOverran; }
    bool Seek(std::size_t at) {
        if (at > mSize) {
            mOverran = true;
            return false;
        }
        mAt = at;
        return true;
    }
    bool Skip(std::size_t count) {
        if (count > Left()) {
            mAt = mSize;
            mOverran = true;
            return false;
        }
        mAt += count;
        return true;
    }
    std::uint8_t U8() {
        if (mAt >= mSize) {
            mOverran = true;
            return 0;
        }
        return mBytes[mAt++];
    }
    std::uint32_t U16() {
        const std::uint32_t low = U8();
        return low | std::uint32_t{U8()} << 8;
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | U16() << 16;
    }
    // The next count bytes, or null (and overran) when fewer are left.
    const std::uint8_t* Take(std::size_t count) {
        if (count > Left()) {
            mAt = mSize;
            mOverran = true;
            return nullptr;
        }
        const std::uint8_t* at = mBytes + mAt;
        mAt += count;
        return at;
    }

private:
    const std::uint8_t* mBytes;
    std::size_t mSize;
    std::size_t mAt = 0;
    bool mOverran = false;
};

// Each returns IL_NO_ERROR with the bitmap filled, or the error to push.
ILenum DecodeBmp(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap);
ILenum DecodeTga(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap);
ILenum DecodePng(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap);
ILenum DecodeJpeg(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap);
ILenum DecodeGif(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap);

}  // namespace il
