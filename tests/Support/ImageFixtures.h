#pragma once
// Tiny image files made in the test: PNG (through zlib), bottom-up BMP and TGA, DDS headers
// with payloads and DXT blocks; and a texture that does in memory what the device texture does
// with an image (padded pitch, every level, alpha mask).

#include "Core/Base/MemoryStream.h"
#include "Core/Render/AlphaMask.h"
#include "Core/Render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render::test {

using Bytes8 = std::vector<std::uint8_t>;

// One RGBA pixel.
struct Rgba {
    std::uint8_t r, g, b, a;
    // A8R8G8B8 as the texture holds it.
    std::uint32_t Word() const { return std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b; }
};

// width x height pixels, row 0 at the top.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Rgba> pixels;
    const Rgba& At(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// 3 x 2 pixels whose alphas sit on both sides of the opacity thresholds (9, 10, 11).
Picture ThresholdPicture();

Bytes8 MakePng(const Picture& picture);
// 24-bit, rows stored bottom-up and padded to 4 bytes.
Bytes8 MakeBmp24(const Picture& picture);
// 32-bit uncompressed, rows stored bottom-up.
Bytes8 MakeTga32(const Picture& picture);
// A GIF of up to 4 colours, palette index per pixel, with a transparent index (or -1).
Bytes8 MakeGif(std::int32_t width, std::int32_t height, const Rgba palette[4], const std::vector<std::uint8_t>& indices,
               int transparent);
// Baseline JPEG at quality 100 (colours come back within a few steps; no alpha).
Bytes8 MakeJpeg(const Picture& picture);

// The 128 bytes before a DDS payload. fourCC null: uncompressed with the given bit count.
Bytes8 MakeDdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount, const char* fourCC,
                     std::uint32_t bitCount = 32);
// An uncompressed DDS file of the picture: B, G, R, A per pixel.
Bytes8 MakeDds32(const Picture& picture, std::uint32_t bitCount = 32);
Bytes8 Concat(Bytes8 first, const Bytes8& second);

// DXT blocks: colours in RGB565 and sixteen 2-bit indices (pixel 0 first).
Bytes8 Dxt1Block(std::uint16_t colour0, std::uint16_t colour1, const std::uint8_t indices[16]);
// Sixteen 4-bit alphas then a DXT1 colour block.
Bytes8 Dxt3Block(const std::uint8_t alphas[16]);
// Two alphas, sixteen 3-bit indices, then a DXT1 colour block.
Bytes8 Dxt5Block(std::uint8_t alpha0, std::uint8_t alpha1, const std::uint8_t indices[16]);

// A memory stream whose GetSize claims more bytes than it holds, as a failing file would.
class ShortStream : public base::MemoryStream {
public:
    ShortStream(const Bytes8& bytes, std::uint32_t claimed)
        : base::MemoryStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())), mClaimed(claimed) {}
    std::uint32_t GetSize() override { return mClaimed; }

private:
    std::uint32_t mClaimed;
};

// What the device texture does with an image, in plain memory: every level the image has,
// rows at a pitch padded by kPad bytes of filler, and the alpha mask.
class MemoryTexture : public Texture {
public:
    static constexpr std::uint32_t kPad = 12;
    static constexpr std::uint8_t kFiller = 0xAB;

    explicit MemoryTexture(Render* render) : Texture(render) {}
    BRResultEnum CreateFromImage(const ImageData& image) override;
    BRResultEnum CreateRenderTarget(std::int32_t width, std::int32_t height) override;
    BRResultEnum CreateDynamic(std::int32_t, std::int32_t) override { return BR_FAIL; }
    bool HitTest(std::int32_t x, std::int32_t y) override { return mMask.Get(x, y); }
    BRResultEnum OnResetDevice() override { return BR_OK; }
    BRResultEnum OnLostDevice() override { return BR_OK; }
    BRResultEnum Lock(std::uint32_t&, std::int32_t&, void*&) override { return BR_FAIL; }
    BRResultEnum Unlock() override { return BR_FAIL; }

    // The A8R8G8B8 word of level-0 pixel (x, y).
    std::uint32_t Word(std::int32_t x, std::int32_t y) const;
    // A level's rows without the padding; and whether every padding byte is still filler.
    Bytes8 Tight(std::size_t level) const;
    bool PaddingIntact() const;

    struct Level {
        std::uint32_t rowBytes = 0;
        std::uint32_t rows = 0;
        std::uint32_t pitch = 0;
        Bytes8 bytes;
    };
    std::vector<Level> mLevels;
    AlphaMask mMask;
    std::uint32_t mCompression = 0;
    BRResultEnum mCopyResult = BR_OK;
};

}  // namespace render::test
