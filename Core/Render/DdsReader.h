#pragma once
// The DirectDraw Surface reader: the 128-byte header (magic "DDS " and 124 header bytes), the
// layout of the mip levels in the payload that follows, row-by-row copies of a level at any
// destination pitch, and the one-bit alpha mask of level 0 (opaque where alpha > 10).
// Uncompressed files are read as 32-bit B, G, R, A pixels whatever their header says;
// compressed files are DXT1, DXT3 or DXT5 (4 x 4 blocks of 8 or 16 bytes).
//
// Works on plain bytes and depends on nothing but the standard library, so that it can be
// fuzzed on its own.

#include "Core/Render/ImageCompression.h"

#include <cstdint>

namespace render {

class AlphaMask;

// Where one mip level lies in the payload and how it is laid out.
struct DdsLevel {
    std::int32_t mWidth = 0;   // pixels
    std::int32_t mHeight = 0;  // pixels
    std::uint32_t mRows = 0;       // pixel rows, or rows of 4 x 4 blocks
    std::uint32_t mRowBytes = 0;   // bytes of one row (rounded up to whole blocks)
    std::uint64_t mOffset = 0;     // from the start of the payload
    std::uint64_t mSize = 0;       // rows x row bytes
};

class DdsReader {
public:
    static constexpr std::uint32_t kHeaderSize = 128;  // magic and header, before the payload

    enum Status : std::uint32_t {
        DDS_OK = 0,
        DDS_SHORT_HEADER,
        DDS_BAD_MAGIC,
        DDS_UNSUPPORTED_FORMAT,
        DDS_BAD_SIZE,
    };
    // A short English text for a status, for log lines.
    static const char* GetStatusText(Status status);

    // Reads the first kHeaderSize bytes of a file (size is how many are available) and
    // checks the image size against the limits before anything is allocated for it.
    // payloadSize is the number of bytes after the header: it decides how many mip levels are
    // really present. Nothing else is read.
    Status ReadHeader(const std::uint8_t* bytes, std::uint32_t size, std::uint64_t payloadSize,
                      std::uint32_t maxWidth, std::uint32_t maxHeight);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::uint32_t GetCompression() const { return mCompression; }
    // The header's mip-map count as it stands (0 included).
    std::uint32_t GetHeaderLevelCount() const { return mHeaderLevelCount; }
    // The levels the texture gets: the header's count (0 read as 1) clamped to the full chain
    // of the size, then cut to the levels the payload holds completely; level 0 always counts,
    // a short payload filling only what it holds.
    std::int32_t GetLevelCount() const { return mLevelCount; }

    // Layout of a level below the full chain (any other level gives an empty layout).
    DdsLevel GetLevel(std::int32_t level) const;
    // Bytes of one 4 x 4 block; 0 for uncompressed images.
    static std::uint32_t GetBlockBytes(std::uint32_t compression);

    // Copies the part of a level that the payload holds to destination, row i at byte
    // i x pitch (the last row may be partial). Returns the bytes copied: the level's size when
    // it was complete. A pitch below the level's row size copies nothing.
    std::uint64_t CopyLevel(std::int32_t level, const std::uint8_t* payload, std::uint64_t payloadSize,
                            std::int32_t pitch, std::uint8_t* destination) const;
    // Writes the mask bits of level 0's pixels that the payload holds (opaque where alpha > 10);
    // the others keep their bits (clear after AlphaMask::Resize). Bits beyond the mask, from
    // edge blocks, are dropped. Uncompressed pixels are reported to the visible cells too;
    // compressed ones are not (the device's decoding of interpolated alphas may differ from
    // ours near 0), so their cell map stays incomplete.
    void FillMask(const std::uint8_t* payload, std::uint64_t payloadSize, AlphaMask& mask) const;

    // The 16 alphas of a block, row-major; DXT1 gives 0 only for index 3 when colour 0 is not
    // above colour 1.
    static void DecodeBlockAlpha(std::uint32_t compression, const std::uint8_t* block, std::uint8_t alpha[16]);

private:
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::uint32_t mCompression = IMAGE_UNCOMPRESSED;
    std::uint32_t mHeaderLevelCount = 0;
    std::int32_t mLevelCount = 1;
};

}  // namespace render
