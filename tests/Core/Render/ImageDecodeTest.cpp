// Image decoding: images of the image library, the DDS reader and raw layer pixels into a texture's level
// memory at a padded pitch with the alpha mask; DXT alphas; mip levels; rejected files.
#include "tests/Support/ImageFixtures.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Render/DdsReader.h"
#include "Core/Render/ImageDataDDS.h"
#include "Core/Render/ImageDataDevil.h"
#include "Core/Render/ImageDataRaw.h"
#include "Core/Render/ImageHeader.h"
#include "Core/Render/ImageLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace render::test {
namespace {

// Takes ownership of the pointer that Load returns, so an image is destroyed when the result goes
// out of scope. The stream stays with the caller. DDS and raw images still depend on it during the
// copy into a texture, so declare the stream before the image, as the tests here do.
std::unique_ptr<ImageData> Decode(base::Stream& stream, const wchar_t* extension,
                                  const base::ImageInfo* description = nullptr,
                                  const ImageLoadOptions& options = ImageLoadOptions()) {
    return std::unique_ptr<ImageData>(ImageLoader::Instance().Load(&stream, extension, description, options));
}

base::MemoryStream StreamOf(const Bytes8& bytes) {
    return base::MemoryStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// A layout element holding raw pixels of the given size.
base::ImageInfo RawElement(std::int32_t width, std::int32_t height) {
    return base::ImageInfo(L"layer", 0, 0, width, height, 255, 0, true, true);
}

// Little-endian A8R8G8B8 words, as layouts hand out raw layer pixels.
Bytes8 RawPixelsOf(const Picture& picture) {
    Bytes8 out;
    // Each pixel goes out as blue, green, red, alpha without row padding. Opaque red becomes 00 00
    // FF FF, which reads back as the little-endian word 0xFFFF0000.
    for (const Rgba& p : picture.pixels) out.insert(out.end(), {p.b, p.g, p.r, p.a});
    return out;
}

// Mask rows as text: '#' opaque, '.' clear.
std::string MaskText(const AlphaMask& mask) {
    // A slash goes before each row except the first, so a 3 x 2 mask gives a string such as
    // "##./#.#" and a wrong mask size shows up as a different string.
    std::string text;
    for (std::int32_t y = 0; y < mask.GetHeight(); ++y) {
        if (y > 0) text += '/';
        for (std::int32_t x = 0; x < mask.GetWidth(); ++x) text += mask.Get(x, y) ? '#' : '.';
    }
    return text;
}

// One encoded form of ThresholdPicture with the result its decoder should give.
struct DecodeRow {
    const char* name;
    Bytes8 bytes;
    const wchar_t* extension;
    // When set, the loader also gets a layer description with the picture's size, and that
    // description outranks the extension.
    bool raw;
    bool opaqueAlpha;     // the file has no alpha: every pixel 255
    const char* mask;     // ThresholdPicture's alphas by the decoder's threshold
};

// Sends the same six pixels through each decoder and compares words, mask and padding. The second
// pixel, alpha 10, separates the thresholds: it is '#' for library and raw pixels and '.' for DDS,
// while 9 is clear and 11 is opaque for both.
TEST(ImageDecode, PixelsAtAPaddedPitchAndMaskBitsByEachDecodersThreshold) {
    const Picture picture = ThresholdPicture();
    // Alphas: 255 10 9 / 11 0 128. Library and raw pixels are opaque from 10 on, DDS above 10.
    const DecodeRow rows[] = {
        {"png", MakePng(picture), L".png", false, false, "##./#.#"},
        {"png with a longer extension", MakePng(picture), L".pngfile", false, false, "##./#.#"},
        {"bottom-up bmp", MakeBmp24(picture), L".bmp", false, true, "###/###"},
        {"bottom-up tga", MakeTga32(picture), L".tga", false, false, "##./#.#"},
        {"dds", MakeDds32(picture), L".dds", false, false, "#../#.#"},
        {"dds declaring 24-bit pixels", MakeDds32(picture, 24), L".dds", false, false, "#../#.#"},
        {"raw layer pixels", RawPixelsOf(picture), L".dds", true, false, "##./#.#"},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        base::MemoryStream stream = StreamOf(row.bytes);
        const base::ImageInfo element = RawElement(picture.width, picture.height);
        // The raw row carries the extension .dds on purpose: its bytes have no DDS header, so the
        // row passes only if the description decides the decoder.
        std::unique_ptr<ImageData> image = Decode(stream, row.extension, row.raw ? &element : nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 3);
        EXPECT_EQ(image->GetHeight(), 2);
        EXPECT_EQ(image->GetMipLevelCount(), 1);
        EXPECT_EQ(image->GetCompression(), IMAGE_UNCOMPRESSED);
        MemoryTexture texture(nullptr);
        ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
        for (std::int32_t y = 0; y < 2; ++y) {
            for (std::int32_t x = 0; x < 3; ++x) {
                Rgba expected = picture.At(x, y);
                // A 24-bit BMP stores no alpha, so the picture's own alphas are lost and each
                // pixel must come back as 255. That is also why its mask is full.
                if (row.opaqueAlpha) expected.a = 255;
                EXPECT_EQ(texture.Word(x, y), expected.Word()) << x << ", " << y;
            }
        }
        // The mask is built from the alphas during the copy, so it has to be read after
        // CreateFromImage.
        EXPECT_EQ(MaskText(texture.mMask), row.mask);
        // The copy must step by the texture's pitch and leave the gap after each row's pixels
        // untouched.
        EXPECT_TRUE(texture.PaddingIntact());
        // The image is destroyed before the count is read, so a library image that was still held
        // would show here. The count is shared by all images, and a leak would also upset the
        // counts in later rows.
        image.reset();
        EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 0);
    }
}

// JPEG is lossy, so colours are compared with a tolerance, while alpha and mask, which do not come
// from the file, must be exact.
TEST(ImageDecode, AJpegIsUprightOpaqueAndCloseToItsColours) {
    // 16 x 8: the left half red, the right half blue, a green row at the top.
    Picture picture{16, 8, std::vector<Rgba>(16 * 8)};
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            // Row 0 is tested first, so green covers the full width and red and blue start at row
            // 1. The picture is thereby different at top and bottom.
            picture.pixels[static_cast<std::size_t>(y * 16 + x)] =
                y == 0 ? Rgba{0, 255, 0, 255} : x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        }
    }
    base::MemoryStream stream = StreamOf(MakeJpeg(picture));
    std::unique_ptr<ImageData> image = Decode(stream, L".jpg");
    ASSERT_NE(image, nullptr);
    MemoryTexture texture(nullptr);
    ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
    // The two probes in row 0 detect an upside-down image, which would show red and blue there
    // instead of green. The other two lie inside the red and blue halves, away from the border
    // between columns 7 and 8.
    const struct {
        std::int32_t x, y;
    } probes[] = {{3, 0}, {12, 0}, {2, 4}, {13, 6}};
    for (const auto& probe : probes) {
        const std::uint32_t got = texture.Word(probe.x, probe.y);
        const std::uint32_t expected = picture.At(probe.x, probe.y).Word();
        EXPECT_EQ(got >> 24, 255u);
        // Shifts 0, 8 and 16 pick blue, green and red.
        for (int shift = 0; shift < 24; shift += 8) {
            // Both channels are cast to int before the subtraction, because an unsigned difference
            // would wrap to a huge value when the decoded channel is the smaller one.
            const int difference = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
            EXPECT_LE(std::abs(difference), 24) << probe.x << ", " << probe.y << " channel at bit " << shift;
        }
    }
    // 16 x 8 pixels make 128 set bits, and the next check covers the last pixel.
    EXPECT_EQ(texture.mMask.GetBitCount(), 128u);
    EXPECT_TRUE(texture.mMask.Get(15, 7));
}

TEST(ImageDecode, AGifKeepsItsPaletteColoursAndItsTransparentIndexIsClear) {
    const Rgba palette[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // The pixels are palette indices, row by row: 0 1 2 over 3 2 1. The last argument makes index
    // 3 transparent, so pixel (0, 1) is the one clear spot in the mask.
    base::MemoryStream stream = StreamOf(MakeGif(3, 2, palette, {0, 1, 2, 3, 2, 1}, 3));
    std::unique_ptr<ImageData> image = Decode(stream, L".gif");
    ASSERT_NE(image, nullptr);
    MemoryTexture texture(nullptr);
    ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
    EXPECT_EQ(texture.Word(0, 0), 0xFFFF0000u);
    EXPECT_EQ(texture.Word(1, 0), 0xFF00FF00u);
    EXPECT_EQ(texture.Word(2, 0), 0xFF0000FFu);
    EXPECT_EQ(texture.Word(2, 1), 0xFF00FF00u);
    // For the transparent pixel just the alpha is checked, so its colour is left open.
    EXPECT_EQ(texture.Word(0, 1) >> 24, 0u);
    EXPECT_EQ(MaskText(texture.mMask), "###/.##");
}

TEST(ImageDecode, LoaderPicksTheDecoderByTheFirstFourExtensionCharactersOrTheRawFlag) {
    const Bytes8 dds = MakeDds32(ThresholdPicture());
    const Bytes8 png = MakePng(ThresholdPicture());
    const base::ImageInfo element = RawElement(3, 2);
    base::MemoryStream ddsStream = StreamOf(dds);
    // A cast of a null pointer gives null, so a failed load fails this check as well as a wrong
    // decoder does. The temporary image lives until the end of the full expression, which keeps
    // the pointer valid for the comparison.
    EXPECT_NE(dynamic_cast<ImageDataDDS*>(Decode(ddsStream, L".ddsx").get()), nullptr);
    base::MemoryStream pngStream = StreamOf(png);
    EXPECT_NE(dynamic_cast<ImageDataDevil*>(Decode(pngStream, L".png").get()), nullptr);
    // The bytes are a DDS file and the extension says PNG, yet the description makes the loader
    // choose the raw decoder. Neither content nor extension is consulted once it is given.
    base::MemoryStream rawStream = StreamOf(dds);
    EXPECT_NE(dynamic_cast<ImageDataRaw*>(Decode(rawStream, L".png", &element).get()), nullptr);
    base::MemoryStream rawWithout = StreamOf(dds);
    EXPECT_NE(dynamic_cast<ImageDataRaw*>(Decode(rawWithout, L"", &element).get()), nullptr);
}

// A single-level compressed file. The blocks run left to right, then top to bottom, and take 8
// bytes each for DXT1 and 16 for DXT3 and DXT5.
struct DxtRow {
    const char* name;
    const char* fourCC;
    std::uint32_t width, height;
    Bytes8 blocks;
    const char* mask;
};

// The texture keeps the compressed blocks as they are, so the mask can come only from decoding
// their alphas. Opaque here means an alpha above 10, as for uncompressed DDS pixels.
TEST(ImageDecode, DxtBlocksAreCopiedUnchangedAndTheirAlphasMakeTheMask) {
    // Index 3 sits at pixels 0 and 15, the top left and bottom right corners of the 4 x 4 block.
    // Its meaning depends on the order of the two colours: transparent when colour 0 <= colour 1,
    // a normal opaque colour otherwise.
    const std::uint8_t cornerIndex3[16] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    // The four-bit values expand by 17: 0 stays 0, 1 becomes 17 and 15 becomes 255. Since 17 is
    // already above 10, the second pixel counts as opaque and only the first is clear.
    const std::uint8_t dxt3Alphas[16] = {0, 1, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
    // With alpha 0 = 200 > alpha 1 = 0: index 2 is 171, index 1 is 0, index 7 is 28.
    const std::uint8_t dxt5Indices[16] = {2, 1, 7, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // With alpha 0 = 0 <= alpha 1 = 10: index 1 is 10 (not above 10), 6 is 0, 7 is 255.
    const std::uint8_t dxt5LowIndices[16] = {1, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const std::uint8_t none[16] = {};
    // In the 6 x 6 row this block starts at (4, 4), so its last pixel would be (7, 7), outside the
    // image, and must not clear a mask bit. In the 5 x 5 row the first corner of cornerIndex3
    // lands on (4, 4), the last visible pixel, and does clear one.
    const std::uint8_t lastPixel[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    const Bytes8 opaque = Dxt1Block(0xFFFF, 0x0000, none);
    const DxtRow rows[] = {
        {"dxt1 colour 0 <= colour 1: index 3 is transparent", "DXT1", 4, 4, Dxt1Block(0x0000, 0xFFFF, cornerIndex3),
         ".###/####/####/###."},
        {"dxt1 equal colours punch through too", "DXT1", 4, 4, Dxt1Block(0x1234, 0x1234, cornerIndex3),
         ".###/####/####/###."},
        {"dxt1 colour 0 > colour 1: index 3 is opaque", "DXT1", 4, 4, Dxt1Block(0xFFFF, 0x0000, cornerIndex3),
         "####/####/####/####"},
        {"dxt3 four-bit alphas times 17", "DXT3", 4, 4, Dxt3Block(dxt3Alphas), ".###/####/####/####"},
        {"dxt5 six interpolants", "DXT5", 4, 4, Dxt5Block(200, 0, dxt5Indices), "#.##/####/####/####"},
        {"dxt5 four interpolants, 0 and 255", "DXT5", 4, 4, Dxt5Block(0, 10, dxt5LowIndices), "..##/####/####/####"},
        // 6 x 6 needs 2 x 2 blocks: the edge blocks count and their outside pixels are dropped.
        {"dxt1 size not a multiple of 4", "DXT1", 6, 6,
         Concat(Concat(opaque, opaque), Concat(opaque, Dxt1Block(0, 1, lastPixel))),
         "######/######/######/######/######/######"},
        {"dxt1 edge pixel inside the image", "DXT1", 5, 5,
         Concat(Concat(opaque, opaque), Concat(opaque, Dxt1Block(0, 1, cornerIndex3))),
         "#####/#####/#####/#####/####."},
    };
    for (const DxtRow& row : rows) {
        SCOPED_TRACE(row.name);
        base::MemoryStream stream = StreamOf(Concat(MakeDdsHeader(row.width, row.height, 1, row.fourCC), row.blocks));
        std::unique_ptr<ImageData> image = Decode(stream, L".dds");
        ASSERT_NE(image, nullptr);
        MemoryTexture texture(nullptr);
        ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
        // Tight is compared with the file's own block bytes, so the pitch padding has to be left
        // out and partial edge blocks have to be stored whole: 6 x 6 in DXT1 is 4 blocks, 32
        // bytes.
        EXPECT_EQ(texture.Tight(0), row.blocks);
        EXPECT_EQ(MaskText(texture.mMask), row.mask);
        EXPECT_TRUE(texture.PaddingIntact());
    }
}

// The interpolated alphas are truncated, not rounded. For 200 and 0, index 7 is 200 / 7 = 28 where
// rounding would give 29, and index 3 is 1000 / 7 = 142. For 0 and 200, index 2 is 200 / 5 = 40.
// Equal end points use the second form, so indices 6 and 7 give 0 and 255.
TEST(ImageDecode, Dxt5AlphaPalettesUseIntegerDivision) {
    struct Row {
        std::uint8_t alpha0, alpha1;
        std::uint8_t expected[8];
    };
    const Row rows[] = {
        {200, 0, {200, 0, 171, 142, 114, 85, 57, 28}},
        {0, 200, {0, 200, 40, 80, 120, 160, 0, 255}},
        {7, 7, {7, 7, 7, 7, 7, 7, 0, 255}},
    };
    for (const Row& row : rows) {
        for (std::uint8_t index = 0; index < 8; ++index) {
            std::uint8_t indices[16] = {};
            // Each index takes 3 bits, so pixel 5 occupies bits 15 to 17 and crosses from the
            // second index byte into the third. A decoder that reads byte by byte without joining
            // them would fail here.
            indices[5] = index;
            std::uint8_t alpha[16];
            DdsReader::DecodeBlockAlpha(IMAGE_DXT5, Dxt5Block(row.alpha0, row.alpha1, indices).data(), alpha);
            // The values are widened to int for the message, since a stream prints std::uint8_t as
            // a character.
            EXPECT_EQ(alpha[5], row.expected[index]) << int{row.alpha0} << "/" << int{row.alpha1} << " index " << int{index};
        }
    }
}

// A file with a declared level count and a payload size chosen independently, so the two can
// disagree.
struct MipRow {
    const char* name;
    const char* fourCC;  // null: uncompressed
    std::uint32_t width, height, headerLevels;
    std::uint32_t payloadBytes;
    std::vector<std::uint32_t> levelSizes;  // of the levels the texture gets
};

TEST(ImageDecode, EveryMipLevelThePayloadHoldsIsCopiedAndTheTextureGetsOnlyThose) {
    // DXT levels are counted in whole blocks: 24 x 24 in DXT5 is 6 x 6 blocks, 576 bytes, then
    // 144, 64, 16 and 16, together 816. With 790 bytes the first three levels use 784, and the 6
    // left cannot fill a 16-byte block, so level 3 is dropped. A declared 12 stops at the 1 x 1
    // level, and a declared 0 counts as one level.
    const MipRow rows[] = {
        {"dxt5 24 x 24 with 5 levels", "DXT5", 24, 24, 5, 816, {576, 144, 64, 16, 16}},
        {"a payload cut in level 3", "DXT5", 24, 24, 5, 790, {576, 144, 64}},
        {"more levels than the size has", "DXT5", 24, 24, 12, 816, {576, 144, 64, 16, 16}},
        {"a level count of 0", "DXT5", 24, 24, 0, 816, {576}},
        {"uncompressed 4 x 2 with 3 levels", nullptr, 4, 2, 3, 44, {32, 8, 4}},
        {"dxt1 8 x 4", "DXT1", 8, 4, 4, 40, {16, 8, 8, 8}},
    };
    for (const MipRow& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes8 payload(row.payloadBytes);
        // Multiplying by 7 gives 256 different bytes before the pattern repeats, so a level copied
        // from a slightly wrong offset is noticed.
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
        base::MemoryStream stream = StreamOf(Concat(MakeDdsHeader(row.width, row.height, row.headerLevels, row.fourCC), payload));
        std::unique_ptr<ImageData> image = Decode(stream, L".dds");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetMipLevelCount(), static_cast<std::int32_t>(row.levelSizes.size()));
        MemoryTexture texture(nullptr);
        ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
        // The levels lie back to back in the payload, so each one starts where the sizes before it
        // end.
        std::size_t offset = 0;
        for (std::size_t level = 0; level < row.levelSizes.size(); ++level) {
            const Bytes8 expected(payload.begin() + static_cast<std::ptrdiff_t>(offset),
                                  payload.begin() + static_cast<std::ptrdiff_t>(offset + row.levelSizes[level]));
            EXPECT_EQ(texture.Tight(level), expected) << "level " << level;
            offset += row.levelSizes[level];
        }
        EXPECT_TRUE(texture.PaddingIntact());
        // Levels are numbered from 0, so the level count is the first index out of range and must
        // be refused.
        EXPECT_EQ(image->CopyLevelTo(image->GetMipLevelCount(), 64, texture.mLevels[0].bytes.data()), BR_FAIL);
    }
}

// An input the loader must turn down. The raw sizes default to 0, which lets file rows leave them
// out.
struct RejectRow {
    const char* name;
    Bytes8 bytes;
    const wchar_t* extension;
    std::int32_t rawWidth = 0;   // with a size: raw layer pixels of that size
    std::int32_t rawHeight = 0;
};

// Each row must give a null image at load time, before a texture is involved. The sizes cover
// zero, negative, just above the limit (16385) and a width of 0x80000004, which turns negative in
// a signed 32-bit integer.
TEST(ImageDecode, DamagedUnsupportedAndOversizedFilesGiveNoImage) {
    const Picture picture = ThresholdPicture();
    const Bytes8 dds = MakeDds32(picture);
    Bytes8 wrongMagic = dds;
    // Only the fourth byte of the magic changes, so a check of the first three letters would still
    // accept the file.
    wrongMagic[3] = 'X';
    const Bytes8 block(8, 0);
    Picture wide{20000, 1, std::vector<Rgba>(20000, Rgba{1, 2, 3, 4})};
    const Bytes8 png = MakePng(picture);
    const RejectRow rows[] = {
        {"dds wrong magic", wrongMagic, L".dds"},
        {"dds DXT2", Concat(MakeDdsHeader(4, 4, 1, "DXT2"), Bytes8(16)), L".dds"},
        {"dds DXT4", Concat(MakeDdsHeader(4, 4, 1, "DXT4"), Bytes8(16)), L".dds"},
        {"dds other code", Concat(MakeDdsHeader(4, 4, 1, "ATI2"), Bytes8(16)), L".dds"},
        {"dds short header", Bytes8(dds.begin(), dds.begin() + 100), L".dds"},
        {"dds magic only", Bytes8(dds.begin(), dds.begin() + 3), L".dds"},
        {"dds width 65536", Concat(MakeDdsHeader(65536, 65536, 1, "DXT1"), block), L".dds"},
        {"dds width above 2^31", Concat(MakeDdsHeader(0x80000004u, 4, 1, "DXT1"), block), L".dds"},
        {"dds height 0", Concat(MakeDdsHeader(4, 0, 1, "DXT1"), block), L".dds"},
        {"dds one above the device maximum", Concat(MakeDdsHeader(16385, 4, 1, "DXT1"), block), L".dds"},
        {"png upper-case extension", png, L".PNG"},
        {"png no extension", png, nullptr},
        {"png empty extension", png, L""},
        {"png three-character extension", png, L".pn"},
        {"png garbage", Bytes8(200, 0x5A), L".png"},
        {"png cut in its pixel data", Bytes8(png.begin(), png.end() - 20), L".png"},
        {"png wider than the device maximum", MakePng(wide), L".png"},
        {"empty file", {}, L".png"},
        {"psd is not decoded here", dds, L".psd"},
        {"raw width 0", dds, L".raw", 0, 2},
        {"raw negative height", dds, L".raw", 3, -5},
        {"raw wider than the device maximum", dds, L".raw", 20000, 1},
    };
    for (const RejectRow& row : rows) {
        SCOPED_TRACE(row.name);
        base::MemoryStream stream = StreamOf(row.bytes);
        base::ImageInfo element = RawElement(row.rawWidth, row.rawHeight);
        // A std::wstring cannot be built from a null pointer, and one row has a null extension,
        // hence the replacement.
        const bool raw = row.rawWidth != 0 || row.rawHeight != 0 || std::wstring(row.extension ? row.extension : L"") == L".raw";
        EXPECT_EQ(Decode(stream, row.extension, raw ? &element : nullptr), nullptr);
        // A refusal after decoding began, as with the PNG cut in its pixel data, must also give
        // back the library image.
        EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 0);
    }
}

// ReadImageHeaderSize finds the dimensions from the header bytes alone, which lets the loader turn
// down a huge image before memory is spent on its pixels.
TEST(ImageDecode, HeaderSizesAreReadBeforeDevilSeesTheFile) {
    const Picture picture = ThresholdPicture();
    Bytes8 topDown = MakeBmp24(picture);
    const std::uint32_t negative = static_cast<std::uint32_t>(-2);
    // The BMP height is a signed little-endian value at byte 22, and a negative one means the rows
    // are stored top down. Here -2 is written as FE FF FF FF, and the reader must report 2.
    for (int i = 0; i < 4; ++i) topDown[22 + i] = static_cast<std::uint8_t>(negative >> (8 * i));
    const Rgba palette[4] = {};
    const Bytes8 jpeg = MakeJpeg(Picture{16, 8, std::vector<Rgba>(128, Rgba{1, 2, 3, 255})});
    const Bytes8 png = MakePng(picture);
    // The frame's left edge moved to 40000 (after the header, the table and the control block).
    Bytes8 wideFrame = MakeGif(3, 2, palette, {0, 0, 0, 0, 0, 0}, 0);
    // 13 header bytes, 4 palette entries of 3 bytes and the 8-byte control block put the image
    // separator at byte 33. The left edge follows, low byte first: 40 9C is 40000. With the
    // frame's width of 3 the image reaches 40003, which is the width the reader must report
    // instead of the screen's 3.
    wideFrame[13 + 12 + 8 + 1] = 0x40;
    wideFrame[13 + 12 + 8 + 2] = 0x9C;
    // Width and height count only where readable is true. The cut PNG ends after byte 19, so the
    // width at 16 to 19 is there and the height at 20 to 23 is not. The 17-byte TGA is one byte
    // short of its 18-byte header.
    const struct {
        const char* name;
        ImageFileKind kind;
        Bytes8 bytes;
        bool readable;
        std::int64_t width, height;
    } rows[] = {
        {"png", IMAGE_FILE_PNG, png, true, 3, 2},
        {"bottom-up bmp", IMAGE_FILE_BMP, MakeBmp24(picture), true, 3, 2},
        {"top-down bmp", IMAGE_FILE_BMP, topDown, true, 3, 2},
        {"tga", IMAGE_FILE_TGA, MakeTga32(picture), true, 3, 2},
        {"gif", IMAGE_FILE_GIF, MakeGif(3, 2, palette, {0, 0, 0, 0, 0, 0}, -1), true, 3, 2},
        {"gif with a frame beyond its screen", IMAGE_FILE_GIF, wideFrame, true, 40003, 2},
        {"jpeg after its application segment", IMAGE_FILE_JPEG, jpeg, true, 16, 8},
        {"jpeg cut before its frame", IMAGE_FILE_JPEG, Bytes8(jpeg.begin(), jpeg.begin() + 20), false, 0, 0},
        {"png without its header chunk", IMAGE_FILE_PNG, Bytes8(png.begin(), png.begin() + 20), false, 0, 0},
        {"a png is no bmp", IMAGE_FILE_BMP, png, false, 0, 0},
        {"a short tga", IMAGE_FILE_TGA, Bytes8(17), false, 0, 0},
    };
    for (const auto& row : rows) {
        // Starting at -1 exposes a reader that reports success without setting both sizes.
        std::int64_t width = -1;
        std::int64_t height = -1;
        EXPECT_EQ(ReadImageHeaderSize(row.bytes.data(), row.bytes.size(), row.kind, width, height), row.readable) << row.name;
        if (!row.readable) continue;
        EXPECT_EQ(width, row.width) << row.name;
        EXPECT_EQ(height, row.height) << row.name;
    }

    // A header that claims 60000 x 60000 pixels (14 GB of RGBA) is refused without decoding.
    Picture claimed{1, 1, {Rgba{1, 2, 3, 4}}};
    Bytes8 huge = MakePng(claimed);
    // A PNG keeps its width at byte 16 and its height at byte 20, both big-endian, so 00 00 EA 60
    // is 60000.
    for (int at : {16, 20}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0xEA;
        huge[at + 3] = 0x60;
    }
    base::MemoryStream stream = StreamOf(huge);
    EXPECT_EQ(Decode(stream, L".png"), nullptr);
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 0);
}

// The limit is inclusive and applies to library and DDS images alike: a picture 3 pixels wide is
// refused at a maximum of 2 and accepted at 3.
TEST(ImageDecode, TheDeviceMaximumComesFromTheOptions) {
    const Bytes8 png = MakePng(ThresholdPicture());
    const Bytes8 dds = MakeDds32(ThresholdPicture());
    ImageLoadOptions small;
    small.mMaxWidth = 2;
    base::MemoryStream pngStream = StreamOf(png);
    EXPECT_EQ(Decode(pngStream, L".png", nullptr, small), nullptr);
    base::MemoryStream ddsStream = StreamOf(dds);
    EXPECT_EQ(Decode(ddsStream, L".dds", nullptr, small), nullptr);
    small.mMaxWidth = 3;
    // A fresh stream is used because the earlier load may have moved the position of the previous
    // one.
    base::MemoryStream again = StreamOf(dds);
    EXPECT_NE(Decode(again, L".dds", nullptr, small), nullptr);
}

// A payload that is openly short still loads and fills what it can. A stream that promises more
// bytes than it delivers is a failure, found at the copy for DDS and at the load for library
// images.
TEST(ImageDecode, ShortPayloadsFillWhatTheyHoldAndShortStreamsFail) {
    const Picture picture = ThresholdPicture();
    // 18 of 24 payload bytes: four whole pixels and half of the fifth.
    const Bytes8 dds = MakeDds32(picture);
    base::MemoryStream cut = StreamOf(Bytes8(dds.begin(), dds.end() - 6));
    std::unique_ptr<ImageData> image = Decode(cut, L".dds");
    ASSERT_NE(image, nullptr);
    MemoryTexture texture(nullptr);
    ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
    // The fifth pixel, of which 2 of 4 bytes exist, is left out of the comparison.
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(texture.Word(i % 3, i / 3), picture.pixels[i].Word()) << i;
    // Pixel 5 lies wholly past the end of the payload, so the word still holds the texture's 0xAB
    // fill. Its mask bit stays clear too, although the full picture has alpha 128 there.
    EXPECT_EQ(texture.Word(2, 1), 0xABABABABu);
    EXPECT_EQ(MaskText(texture.mMask), "#../#..");

    // A stream that ends before the size it reports.
    ShortStream lying(Bytes8(dds.begin(), dds.begin() + 138), static_cast<std::uint32_t>(dds.size()));
    std::unique_ptr<ImageData> lied = Decode(lying, L".dds");
    ASSERT_NE(lied, nullptr);
    MemoryTexture failed(nullptr);
    EXPECT_EQ(failed.CreateFromImage(*lied), BR_FAIL);

    // Raw pixels: the rows before the end are written, then the copy fails.
    const Bytes8 raw = RawPixelsOf(picture);
    // Dropping 4 bytes removes exactly the last pixel, leaving 20 of the 24 bytes the 3 x 2 layer
    // needs.
    base::MemoryStream rawCut = StreamOf(Bytes8(raw.begin(), raw.end() - 4));
    const base::ImageInfo element = RawElement(3, 2);
    std::unique_ptr<ImageData> layer = Decode(rawCut, L".png", &element);
    ASSERT_NE(layer, nullptr);
    MemoryTexture partial(nullptr);
    EXPECT_EQ(partial.CreateFromImage(*layer), BR_FAIL);
    // BR_FAIL does not mean an untouched texture: the five pixels that were read are in place and
    // have their mask bits. A caller must not take the contents for a complete image.
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(partial.Word(i % 3, i / 3), picture.pixels[i].Word()) << i;
    EXPECT_EQ(MaskText(partial.mMask), "##./#..");

    // The library reads the whole stream and refuses a short one.
    const Bytes8 png = MakePng(picture);
    // All bytes of the PNG are present, but the stream claims one more, and that alone is enough
    // to refuse it.
    ShortStream shortPng(png, static_cast<std::uint32_t>(png.size() + 1));
    EXPECT_EQ(Decode(shortPng, L".png"), nullptr);
}

// The library's error state outlasts a single load, so an old error must not be taken for a
// failure of the next image.
TEST(ImageDecode, ABrokenImageNeverFailsTheNextGoodOne) {
    const Picture picture = ThresholdPicture();
    const Bytes8 png = MakePng(picture);
    // Cut in the pixel data: the library leaves an error behind.
    base::MemoryStream truncated = StreamOf(Bytes8(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
    EXPECT_EQ(Decode(truncated, L".png"), nullptr);
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 0);

    base::MemoryStream good = StreamOf(png);
    std::unique_ptr<ImageData> image = Decode(good, L".png");
    ASSERT_NE(image, nullptr);
    MemoryTexture texture(nullptr);
    ASSERT_EQ(texture.CreateFromImage(*image), BR_OK);
    EXPECT_EQ(texture.Word(2, 1), picture.At(2, 1).Word());
    // The image object still exists at this point, so the count of 0 shows that the copy itself
    // released the library image.
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 0);
}

// Follows the count of live library images through overlapping lifetimes: 2 after two loads, 1
// after the first copy, 0 after the second, then up and down once more for an image that is never
// copied.
TEST(ImageDecode, DevilImagesAreFreedByTheCopyOrTheDestructorAndMayOverlap) {
    const Picture picture = ThresholdPicture();
    const Bytes8 png = MakePng(picture);
    const Bytes8 tga = MakeTga32(picture);
    base::MemoryStream first = StreamOf(png);
    base::MemoryStream second = StreamOf(tga);
    std::unique_ptr<ImageData> a = Decode(first, L".png");
    std::unique_ptr<ImageData> b = Decode(second, L".tga");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 2);
    MemoryTexture texture(nullptr);
    ASSERT_EQ(texture.CreateFromImage(*a), BR_OK);
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 1);
    // The first copy did not shut the library down under the second image.
    MemoryTexture other(nullptr);
    ASSERT_EQ(other.CreateFromImage(*b), BR_OK);
    EXPECT_EQ(other.Word(0, 1), picture.At(0, 1).Word());
    // A copy after the library image is gone fails instead of reading freed pixels.
    EXPECT_EQ(texture.CreateFromImage(*a), BR_FAIL);

    base::MemoryStream third = StreamOf(png);
    std::unique_ptr<ImageData> never = Decode(third, L".png");
    // The count is 1 and not 3, because both earlier images were released by their copies even
    // though a and b are still in scope.
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 1);
    // Without a copy, the destructor is what has to release the library image.
    never.reset();
    EXPECT_EQ(ImageDataDevil::GetLiveImageCount(), 0);
}

}  // namespace
}  // namespace render::test
