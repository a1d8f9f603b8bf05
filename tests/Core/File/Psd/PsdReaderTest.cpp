// The reader's frame: load statuses, header checks, buffered input and the image resources.
#include "tests/Core/File/Psd/PsdLoad.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace psdtest;

namespace {

// The planes are stored one after another and share the value 0x40. The size is widened before
// multiplying so that the product is not computed in 32 bits.
Bytes RgbDocument(std::uint32_t width = 2, std::uint32_t height = 2, const Bytes& resources = {},
                  std::uint32_t channels = 3) {
    Bytes planes(static_cast<std::size_t>(width) * height * channels, 0x40);
    return FlatDocument(kPsdModeRgb, 8, width, height, channels, planes, 0, {}, resources);
}

// The three zero words are the lengths of the empty sections after the header. No image data
// follows, so this is meant for documents refused at the header.
Bytes HeaderOnly(std::uint32_t channels, std::uint32_t height, std::uint32_t width, std::uint32_t depth,
                 std::uint32_t mode, std::uint32_t version = 1) {
    PsdBuilder b;
    b.Header(channels, height, width, depth, mode, version).U32(0).U32(0).U32(0);
    return b.mBytes;
}

}  // namespace

TEST(PsdReader, LoadStatuses) {
    struct Row {
        const char* name;
        Bytes bytes;
        PsdStatus status;
    };
    Bytes bad = RgbDocument();
    bad[0] = 'X';
    const Bytes whole = RgbDocument();
    // The header is 26 bytes, so 25 is the longest file that is still too short for it. Bad sizes
    // and channel counts share the status of a bad mode, while a depth that does not suit its mode
    // is reported as a bad depth.
    const Row rows[] = {
        {"empty file", {}, kPsdShortData},
        {"25 bytes", Bytes(whole.begin(), whole.begin() + 25), kPsdShortData},
        {"bad signature", bad, kPsdBadSignature},
        {"version 2", HeaderOnly(3, 2, 2, 8, kPsdModeRgb, 2), kPsdBadVersion},
        {"depth 32", HeaderOnly(3, 2, 2, 32, kPsdModeRgb), kPsdBadDepth},
        {"mode 5", HeaderOnly(3, 2, 2, 8, 5), kPsdBadColorMode},
        {"width 0", HeaderOnly(3, 2, 0, 8, kPsdModeRgb), kPsdBadColorMode},
        {"height 30001", HeaderOnly(3, 30001, 2, 8, kPsdModeRgb), kPsdBadColorMode},
        {"no channel", HeaderOnly(0, 2, 2, 8, kPsdModeGrayscale), kPsdBadColorMode},
        {"RGB of 2 channels", HeaderOnly(2, 2, 2, 8, kPsdModeRgb), kPsdBadColorMode},
        {"CMYK of 3 channels", HeaderOnly(3, 2, 2, 8, kPsdModeCmyk), kPsdBadColorMode},
        {"57 channels", HeaderOnly(57, 2, 2, 8, kPsdModeGrayscale), kPsdBadColorMode},
        {"bitmap at 8 bits", HeaderOnly(1, 2, 2, 8, kPsdModeBitmap), kPsdBadDepth},
        {"greyscale at 1 bit", HeaderOnly(1, 2, 2, 1, kPsdModeGrayscale), kPsdBadDepth},
        {"indexed at 16 bits", HeaderOnly(1, 2, 2, 16, kPsdModeIndexed), kPsdBadDepth},
        {"multichannel at 16 bits", HeaderOnly(3, 2, 2, 16, kPsdModeMultichannel), kPsdBadDepth},
        {"valid", RgbDocument(), kPsdOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.bytes);
        EXPECT_EQ(loaded.status, row.status);
        // A failed load must leave the caller a null context, so there is nothing to free after an
        // error.
        EXPECT_EQ(loaded.ctx != nullptr, row.status == kPsdOk);
    }
}

TEST(PsdReader, HeaderOnlyModeReadsNothingElse) {
    const Loaded loaded = Load(RgbDocument(5, 7), kPsdLoadHeader);
    ASSERT_EQ(loaded.status, kPsdOk);
    EXPECT_EQ(loaded.ctx->width, 5);
    EXPECT_EQ(loaded.ctx->height, 7);
    EXPECT_EQ(loaded.ctx->channelCount, 3);
    EXPECT_EQ(loaded.ctx->colorMode, kPsdModeRgb);
    EXPECT_EQ(loaded.ctx->mergedImage, nullptr);
    // A document loaded in full without this resource gets 30, as the ImageResources test shows,
    // so 0 means that even the defaults were not applied.
    EXPECT_EQ(loaded.ctx->globalLightAngle, 0);  // the resources were never read
    EXPECT_EQ(loaded.ctx->file, nullptr);
}

TEST(PsdReader, NullArguments) {
    // The pointer starts as a value that is neither null nor valid, so finding null afterwards
    // shows that the failed load cleared it. It is never followed.
    PsdReaderContext* ctx = reinterpret_cast<PsdReaderContext*>(1);
    EXPECT_EQ(PsdReaderLoad(nullptr, "x.psd"), kPsdNullArgument);
    EXPECT_EQ(PsdReaderLoad(&ctx, nullptr), kPsdCannotOpen);
    EXPECT_EQ(ctx, nullptr);
    EXPECT_EQ(PsdReaderLoad(&ctx, "/nonexistent/folder/x.psd"), kPsdCannotOpen);
    EXPECT_EQ(PsdReaderFree(nullptr), kPsdNullArgument);
    EXPECT_EQ(PsdReaderLoadFromMemory(nullptr, nullptr, 0, 0), kPsdNullArgument);
}

TEST(PsdReader, BufferedInput) {
    Bytes bytes(10000);
    // i * 7 alone repeats every 256 bytes; adding i / 256 makes the blocks differ, so data read
    // from an offset wrong by a whole block is noticed.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    Context ctx = OpenContext(bytes, kPsdModeRgb, 8);
    Bytes first(3996);
    // Reading 3996 bytes leaves 100 in the buffer, which means that it was filled with 4096.
    ASSERT_EQ(PsdReadBytes(ctx.get(), first.data(), 3996), 3996);
    EXPECT_EQ(ctx->bufferFill - ctx->bufferPosition, 100);
    // The 100 buffered bytes first, then 4900 straight from the file; the buffer is left empty.
    Bytes second(5000);
    ASSERT_EQ(PsdReadBytes(ctx.get(), second.data(), 5000), 5000);
    EXPECT_EQ(ctx->bufferFill, ctx->bufferPosition);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + 3996));
    EXPECT_EQ(ctx->consumed, 8996);
    // A skip within the file and a U32 that meets the end.
    EXPECT_EQ(PsdSkipBytes(ctx.get(), 1003), 1003);
    EXPECT_EQ(PsdReadU16(ctx.get()), 0);
    EXPECT_TRUE(ctx->exhausted);
    EXPECT_EQ(PsdReadU32(ctx.get()), 0u);
    EXPECT_EQ(ctx->consumed, 10000);
    EXPECT_EQ(PsdSkipBytes(ctx.get(), 5000), 0);  // skips stop at the file's end
    EXPECT_EQ(ctx->consumed, 10000);
}

TEST(PsdReader, BlocksBoundReads) {
    PsdBuilder b;
    b.U32(0x01020304).U32(0x05060708).U32(0x090A0B0C);
    Context ctx = OpenContext(b.mBytes, kPsdModeRgb, 8);
    // The block covers the first word and half of the second. The second read therefore finds two
    // bytes, returns 0 and raises the flag although the file goes on.
    ASSERT_TRUE(PsdBeginBlock(ctx.get(), 6));
    EXPECT_EQ(PsdReadU32(ctx.get()), 0x01020304u);
    EXPECT_EQ(PsdReadU32(ctx.get()), 0u);  // crosses the block's end
    EXPECT_TRUE(ctx->exhausted);
    // Leaving the block moves to its end, byte 6, and clears the flag, so the next read starts at
    // the second half of the middle word, 0x0708.
    PsdEndBlock(ctx.get());
    EXPECT_FALSE(ctx->exhausted);
    EXPECT_EQ(ctx->consumed, 6);
    EXPECT_EQ(PsdReadU16(ctx.get()), 0x0708u);
    EXPECT_EQ(PsdReadU32(ctx.get()), 0x090A0B0Cu);
}

TEST(PsdReader, PrimitivesAndBlendKeys) {
    PsdBuilder b;
    // The colour at the end is five 16-bit words: a zero space, three components and an unused
    // fourth. Only the high byte of each component is kept, so 0x1200, 0x3400 and 0x5600 become
    // 0x123456.
    b.U8(7).U8(0).Double(-2.5).Text("lddg").Text("pass").Text("abcd").U16(0).U16(0x1200).U16(0x3400).U16(0x5600).U16(0);
    Context ctx = OpenContext(b.mBytes, kPsdModeRgb, 8);
    EXPECT_TRUE(PsdReadBool(ctx.get()));
    EXPECT_FALSE(PsdReadBool(ctx.get()));
    EXPECT_EQ(PsdReadDouble(ctx.get()), -2.5);
    EXPECT_EQ(PsdReadBlendModeKey(ctx.get()), 9u);
    EXPECT_EQ(PsdReadBlendModeKey(ctx.get()), 23u);
    // An unknown key reads as 0, the same value as a short read gives further down.
    EXPECT_EQ(PsdReadBlendModeKey(ctx.get()), 0u);
    std::uint32_t argb = 0;
    EXPECT_EQ(PsdReadColor(ctx.get(), &argb), kPsdOk);
    EXPECT_EQ(argb, 0xFF123456u);
    EXPECT_EQ(PsdReadBlendModeKey(ctx.get()), 0u);  // short read
}

TEST(PsdReader, DiskAndMemoryAgree) {
    gvtest::ScratchFolder folder;
    // 300 x 20 x 3 makes 18000 bytes of samples, more than one fill of the 4096-byte buffer, so
    // the file has to be read in several steps.
    const Bytes bytes = RgbDocument(300, 20);
    folder.Put("doc.psd", std::string(bytes.begin(), bytes.end()));
    const std::string path = (folder.Root() / "doc.psd").string();
    PsdReaderContext* disk = nullptr;
    ASSERT_EQ(PsdReaderLoad(&disk, path.c_str()), kPsdOk);
    // The holder takes over the raw pointer at once, so a failing assertion further down still
    // frees the context.
    Context diskHolder(disk);
    const Loaded memory = Load(bytes);
    ASSERT_EQ(memory.status, kPsdOk);
    ASSERT_EQ(disk->layerCount, 1);
    EXPECT_EQ(0, std::memcmp(disk->mergedImage, memory.ctx->mergedImage, 300 * 20 * 4));
    // The context outlives the load, but the file and its buffer must already be released.
    EXPECT_EQ(disk->file, nullptr);
    EXPECT_EQ(disk->buffer, nullptr);
}

// The planes for red, green and blue are each a third of the data long. Only the indexed mode is
// cut to 256 entries; 1000 bytes of duotone data give 333 and leave one byte over.
TEST(PsdReader, ColorModeData) {
    struct Row {
        const char* name;
        std::uint32_t mode;
        std::size_t length;
        std::int32_t entries;
    };
    const Row rows[] = {
        {"indexed 768 bytes", kPsdModeIndexed, 768, 256},
        {"indexed 900 bytes keeps 256", kPsdModeIndexed, 900, 256},
        {"duotone 1000 bytes", kPsdModeDuotone, 1000, 333},
        {"greyscale none", kPsdModeGrayscale, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes data(row.length);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
        const Loaded loaded = Load(FlatDocument(row.mode, 8, 2, 1, 1, {5, 6}, 0, data));
        ASSERT_EQ(loaded.status, kPsdOk);
        EXPECT_EQ(loaded.ctx->paletteCount, row.entries);
        if (row.entries > 1) {
            // The distance between planes comes from the stored length, not from the entries kept.
            // With 900 bytes n is 300, so entry 1 takes bytes 1, 301 and 601, which hold 1, 45 and
            // 89. A distance of 256 would give 1 three times.
            const std::size_t n = row.length / 3;
            const std::uint32_t expected = 0xFF000000u | (1u << 16) | static_cast<std::uint32_t>((n + 1) & 255) << 8 |
                                           ((2 * n + 1) & 255);
            EXPECT_EQ(loaded.ctx->palette[1], expected);
        }
    }
}

TEST(PsdReader, ImageResources) {
    // A resource named "", one of odd size 5 with a name, then version info.
    PsdBuilder r;
    r.Resource(1024, {0, 9});
    // The name and the data both have odd sizes and need padding, so the resources after this one
    // are found only if both pads are skipped. The 0xAA after the 4-byte angle must be ignored.
    r.Resource(1037, {0, 0, 0, 75, 0xAA}, "ab");
    r.Resource(1049, {0, 0, 0, 12});
    r.Resource(1034, {0, 1});
    r.Resource(1008, {3, 'c', 'a', 'p'});
    // Resolutions are 16.16 fixed point: 72 with the fraction 0x8000 is 72.5. Each is followed by
    // two 16-bit units, and the last 3 is the height unit.
    r.Resource(1005, {0, 72, 0x80, 0, 0, 1, 0, 2, 0, 144, 0, 0, 0, 1, 0, 3});
    // A version word and a flag byte, then the writer's name as a count of 2 and two 16-bit units,
    // an empty second name and the file version 1.
    r.Resource(1057, {0, 0, 0, 1, 1, 0, 0, 0, 2, 0, 'h', 0, 'i', 0, 0, 0, 0, 0, 0, 0, 1});
    const Loaded loaded = Load(RgbDocument(2, 2, r.mBytes));
    ASSERT_EQ(loaded.status, kPsdOk);
    const PsdReaderContext& ctx = *loaded.ctx;
    EXPECT_EQ(ctx.targetLayerIndex, 9);
    EXPECT_EQ(ctx.globalLightAngle, 75);
    EXPECT_EQ(ctx.globalAltitude, 12);
    EXPECT_EQ(ctx.rightsProtected, 1);
    EXPECT_STREQ(ctx.caption, "cap");
    ASSERT_TRUE(ctx.hasResolution);
    EXPECT_FLOAT_EQ(ctx.horizontalResolution, 72.5f);
    EXPECT_FLOAT_EQ(ctx.verticalResolution, 144.0f);
    EXPECT_EQ(ctx.heightUnit, 3);
    ASSERT_TRUE(ctx.hasVersionInfo);
    EXPECT_EQ(ctx.writerNameLength, 2);
    // The name keeps the byte order of the file, high byte first, so 'h' is byte 1.
    EXPECT_EQ(ctx.writerName[1], 'h');
    EXPECT_EQ(ctx.fileVersion, 1u);
    EXPECT_EQ(ctx.transparentIndex, -1);

    const Loaded defaults = Load(RgbDocument());
    EXPECT_EQ(defaults.ctx->globalLightAngle, 30);
    EXPECT_EQ(defaults.ctx->globalAltitude, 30);
}

TEST(PsdReader, AlphaChannelResources) {
    PsdBuilder r;
    // The names follow one another without padding, each after its length byte.
    r.Resource(1006, {7, 'A', 'l', 'p', 'h', 'a', ' ', '1', 7, 'A', 'l', 'p', 'h', 'a', ' ', '2'});
    // The id 13 has no channel to go to and must be dropped without writing past the two alpha
    // channels.
    r.Resource(1053, {0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 13});  // one id more than channels
    Bytes planes(4 * 5);
    for (std::size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<std::uint8_t>(i * 10);
    const Loaded loaded = Load(FlatDocument(kPsdModeRgb, 8, 2, 2, 5, planes, 0, {}, r.mBytes));
    ASSERT_EQ(loaded.status, kPsdOk);
    const PsdReaderContext& ctx = *loaded.ctx;
    EXPECT_EQ(ctx.alphaChannelCount, 2);
    EXPECT_EQ(ctx.colorChannelCount, 3);
    EXPECT_STREQ(ctx.alphaChannels[0].name, "Alpha 1");
    EXPECT_STREQ(ctx.alphaChannels[1].name, "Alpha 2");
    EXPECT_EQ(ctx.alphaChannels[1].id, 12u);
    ASSERT_NE(ctx.alphaChannels[1].channelData, nullptr);
    // The second alpha channel is the fifth plane. Its last sample is byte 4 x 4 + 3 = 19, which
    // holds 190.
    EXPECT_EQ(ctx.alphaChannels[1].channelData[3], 190);
    EXPECT_EQ(ctx.mergedImage[0] >> 24, 0xFFu);  // five colour-and-alpha channels: no transparency

    // Without the resources the fourth RGB channel is the transparency.
    Bytes four(4 * 4, 0x20);
    // Byte 12 opens the fourth plane, so only the first pixel becomes half transparent.
    four[12] = 0x80;
    const Loaded rgba = Load(FlatDocument(kPsdModeRgb, 8, 2, 2, 4, four, 0));
    ASSERT_EQ(rgba.status, kPsdOk);
    EXPECT_EQ(rgba.ctx->mergedImage[0], 0x80202020u);
}

TEST(PsdReader, LoadModesFilterResources) {
    PsdBuilder r;
    // Sixteen bytes are as many as the resolution resource in ImageResources has, so where it is
    // missing below the load mode left it out.
    r.Resource(1005, Bytes(16, 1));
    // Only the 28 bytes that describe the thumbnail, with width 4 and height 3; no image data
    // follows them.
    r.Resource(1036, {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 12, 0, 0, 0, 36, 0, 0, 0, 0, 0, 24, 0, 1});
    const Bytes doc = RgbDocument(2, 2, r.mBytes);
    const Loaded thumbnail = Load(doc, kPsdLoadThumbnail);
    ASSERT_EQ(thumbnail.status, kPsdOk);
    EXPECT_FALSE(thumbnail.ctx->hasResolution);
    EXPECT_TRUE(thumbnail.ctx->hasThumbnail);
    EXPECT_EQ(thumbnail.ctx->thumbnailWidth, 4);
    EXPECT_EQ(thumbnail.ctx->mergedImage, nullptr);
    const Loaded layers = Load(doc, kPsdLoadLayers);
    EXPECT_TRUE(layers.ctx->hasResolution);
    EXPECT_FALSE(layers.ctx->hasThumbnail);
    const Loaded merged = Load(doc, kPsdLoadMerged);
    EXPECT_FALSE(merged.ctx->hasResolution);
    EXPECT_NE(merged.ctx->mergedImage, nullptr);
    EXPECT_EQ(merged.ctx->layerCount, 0);
    const Loaded exif = Load(doc, kPsdLoadExif);
    EXPECT_FALSE(exif.ctx->hasResolution);
    EXPECT_EQ(exif.ctx->mergedImage, nullptr);
}

// The later resource wins. Group ids are two bytes each, so the result is three ids, not the five
// that appending would give, and index 2 exists only in the longer second list.
TEST(PsdReader, RepeatedResourcesReplaceTheirData) {
    PsdBuilder r;
    r.Resource(1026, {0, 1, 0, 2});
    r.Resource(1026, {0, 3, 0, 4, 0, 5});
    r.Resource(1057, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 1});
    r.Resource(1057, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 'b', 0, 0, 0, 0, 0, 0, 0, 1});
    const Loaded loaded = Load(RgbDocument(2, 2, r.mBytes));
    ASSERT_EQ(loaded.status, kPsdOk);
    ASSERT_EQ(loaded.ctx->layerGroupCount, 3);
    EXPECT_EQ(loaded.ctx->layerGroups[2], 5);
    EXPECT_EQ(loaded.ctx->writerName[1], 'b');
}
