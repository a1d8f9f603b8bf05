// Channel image data: the decoders' vectors, the merged image under every method and depth,
// the merged image as a layer, and layer channels read into their slots.
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

using namespace psdtest;

namespace {

// The same size and seed give the same bytes, so one set of planes can be compared under several
// methods. At multiples of 37 a run of eight 0x5A bytes is stamped over the pattern; the test i +
// 8 < size keeps the fill inside the vector.
Bytes Planes(std::size_t size, std::uint32_t seed) {
    Bytes planes(size);
    for (std::size_t i = 0; i < size; ++i) planes[i] = static_cast<std::uint8_t>((i * seed + i / 7) & 0xFF);
    // Runs, so that PackBits writes repeats too.
    for (std::size_t i = 0; i + 8 < size; i += 37) std::fill_n(planes.begin() + static_cast<std::ptrdiff_t>(i), 8, 0x5A);
    return planes;
}

}  // namespace

// Control byte 0x02 copies the next three bytes, 0xFE repeats the next byte 257 - 254 = 3 times
// and 0x80 writes nothing, so seven input bytes give six output bytes. The return value counts the
// bytes written, not the room in the buffer.
TEST(PsdChannels, PackBitsVector) {
    const std::uint8_t row[] = {0x02, 0x61, 0x62, 0x63, 0xFE, 0x7A, 0x80};
    std::uint8_t out[8] = {};
    EXPECT_EQ(PsdUnpackBitsRow(row, 7, out, 8), 6);
    const std::uint8_t expected[] = {0x61, 0x62, 0x63, 0x7A, 0x7A, 0x7A};
    EXPECT_EQ(0, std::memcmp(out, expected, 6));
    // A run past the output stops at its end; a literal past the input copies what is there.
    EXPECT_EQ(PsdUnpackBitsRow(row, 7, out, 4), 4);
    // The control byte announces three literals but only 0x61 and 0x62 follow it in three bytes of
    // input, hence 2.
    EXPECT_EQ(PsdUnpackBitsRow(row, 3, out, 8), 2);
}

TEST(PsdChannels, PredictionVectors) {
    // Zip packs the differences as they stand, so the summing is left to the decoder: 10, 10 + 1,
    // 11 + 1, 12 + 1.
    const Bytes rows8 = Zip({10, 1, 1, 1});
    std::uint8_t out8[4];
    // The output array starts uninitialised, so a failed call has to stop the test before the
    // array is compared.
    ASSERT_EQ(PsdInflatePredict(rows8.data(), static_cast<std::int64_t>(rows8.size()), out8, 4, 4, 8), kPsdOk);
    EXPECT_EQ(Bytes(out8, out8 + 4), (Bytes{10, 11, 12, 13}));
    // Sums are taken over whole samples: 0x00FF + 0x0001 = 0x0100. Adding byte by byte would lose
    // the carry and give 0x0000. The row width counts samples, so it is 2 for the same four bytes.
    const Bytes rows16 = Zip({0x00, 0xFF, 0x00, 0x01});
    std::uint8_t out16[4];
    ASSERT_EQ(PsdInflatePredict(rows16.data(), static_cast<std::int64_t>(rows16.size()), out16, 4, 2, 16), kPsdOk);
    EXPECT_EQ(Bytes(out16, out16 + 4), (Bytes{0x00, 0xFF, 0x01, 0x00}));
}

TEST(PsdChannels, InflateFailures) {
    std::uint8_t out[16];
    const Bytes good = Zip(Bytes(16, 3));
    struct Row {
        const char* name;
        Bytes input;
        PsdStatus status;
    };
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // A zlib header asking for a preset dictionary (FDICT), which no channel has.
    const Bytes dictionary = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x4B, 0x04, 0x00};
    // The dictionary row starts with a valid zlib header (0x78BB = 30907 = 31 * 997), so it gets
    // past the header check and fails on the flag, while 0xEEEE is no zlib header at all. The
    // empty row passes length 0, and data() of an empty vector may be null.
    const Row rows[] = {
        {"whole", good, kPsdOk},
        {"garbage", Bytes(10, 0xEE), kPsdBadZip},
        {"truncated", truncated, kPsdBadZip},
        {"dictionary", dictionary, kPsdBadZip},
        {"empty", {}, kPsdBadZip},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PsdInflate(row.input.data(), static_cast<std::int64_t>(row.input.size()), out, 16), row.status);
    }
}

TEST(PsdChannels, MergedImageUnderEveryMethod) {
    struct Row {
        std::uint32_t depth;
        std::uint32_t method;
    };
    const std::uint32_t width = 37, height = 9;
    for (const Row row : {Row{8, 0}, Row{8, 1}, Row{8, 2}, Row{8, 3}, Row{16, 0}, Row{16, 1}, Row{16, 2}, Row{16, 3}}) {
        SCOPED_TRACE(testing::Message() << "depth " << row.depth << " method " << row.method);
        const std::size_t step = row.depth / 8;
        const Bytes planes = Planes(width * height * 3 * step, 13);
        const Loaded loaded = Load(FlatDocument(kPsdModeRgb, row.depth, width, height, 3, planes, row.method));
        ASSERT_EQ(loaded.status, kPsdOk);
        // The planes lie one after another, 37 * 9 = 333 samples each, so a plane is 333 bytes at
        // depth 8 and 666 at depth 16.
        const std::size_t plane = width * height * step;
        for (std::size_t i = 0; i < width * height; ++i) {
            // At depth 16 the byte at i * step is the high byte of a big-endian sample, so the low
            // byte must not change the pixel. Alpha is 0xFF because the document has three
            // channels and no transparency.
            const std::uint32_t expected = 0xFF000000u | planes[i * step] << 16 | planes[plane + i * step] << 8 |
                                           planes[2 * plane + i * step];
            ASSERT_EQ(loaded.ctx->mergedImage[i], expected) << "pixel " << i;
        }
    }
}

TEST(PsdChannels, BitmapMergedImage) {
    // 10 pixels a row: two bytes, the last six bits padding.
    const Bytes planes = {0b10100000, 0b01000000, 0b00000000, 0b11000000};
    // Bits run from the highest down and a set bit is black, so 10100000 01000000 makes pixels 0,
    // 2 and 9 of the first row black.
    const Loaded loaded = Load(FlatDocument(kPsdModeBitmap, 1, 10, 2, 1, planes, 1));
    ASSERT_EQ(loaded.status, kPsdOk);
    const std::uint32_t* image = loaded.ctx->mergedImage;
    EXPECT_EQ(image[0], 0xFF000000u);
    EXPECT_EQ(image[1], 0xFFFFFFFFu);
    EXPECT_EQ(image[2], 0xFF000000u);
    EXPECT_EQ(image[8], 0xFFFFFFFFu);
    EXPECT_EQ(image[9], 0xFF000000u);
    // The second row starts at index 10, not 16, since padding bits make no pixels. Its pixel 8 is
    // the top bit of 11000000, so it is black.
    EXPECT_EQ(image[10 + 8], 0xFF000000u);
}

TEST(PsdChannels, MergedImageAsTheOnlyLayer) {
    Bytes planes(2 * 2 * 4, 0x33);
    // Each plane has four bytes, so offset 12 is the first byte of the fourth plane and only pixel
    // 0 gets alpha 0x7F.
    planes[12] = 0x7F;
    const Bytes doc = FlatDocument(kPsdModeRgb, 8, 2, 2, 4, planes, 0);
    // FlatDocument writes a layer section of length 0, so the single layer expected below has to
    // come from the merged image.
    const Loaded copied = Load(doc, kPsdLoadAll);
    ASSERT_EQ(copied.status, kPsdOk);
    ASSERT_EQ(copied.ctx->layerCount, 1);
    const PsdLayerRecord& layer = copied.ctx->layers[0];
    EXPECT_EQ(layer.right, 2);
    EXPECT_EQ(layer.bottom, 2);
    EXPECT_EQ(layer.channelCount, 4);
    EXPECT_EQ(layer.channels[3].id, -1);
    EXPECT_EQ(layer.opacity, 255);
    EXPECT_EQ(layer.sectionDividerBlendMode, 23u);
    EXPECT_EQ(layer.blendingRangeCount, 4);
    EXPECT_EQ(layer.sourceWhite[3], 65535);
    ASSERT_NE(copied.ctx->mergedImage, nullptr);
    // When both are requested, the layer has a buffer of its own and does not share the merged
    // image's.
    EXPECT_NE(layer.pixels, copied.ctx->mergedImage);
    EXPECT_EQ(layer.pixels[0], 0x7F333333u);
    // With only layers requested the same pixels are found under the layer, and mergedImage stays
    // null.
    const Loaded moved = Load(doc, kPsdLoadLayers);
    ASSERT_EQ(moved.status, kPsdOk);
    EXPECT_EQ(moved.ctx->mergedImage, nullptr);
    EXPECT_EQ(moved.ctx->layers[0].pixels[0], 0x7F333333u);
    EXPECT_EQ(Load(doc, kPsdLoadMerged).ctx->layerCount, 0);
}

TEST(PsdChannels, MergedImageFailures) {
    const Bytes planes(4 * 3, 1);
    Bytes method4 = FlatDocument(kPsdModeRgb, 8, 2, 2, 3, planes, 0);
    // The document ends with a two-byte method and 12 plane bytes, so this offset is the low byte
    // of the method.
    method4[method4.size() - planes.size() - 1] = 4;
    Bytes shortRaw = FlatDocument(kPsdModeRgb, 8, 2, 2, 3, planes, 0);
    shortRaw.pop_back();
    Bytes shortPackBits = FlatDocument(kPsdModeRgb, 8, 2, 2, 3, planes, 1);
    // Each row of two ones packs into two bytes, so the six row counts promise 12 bytes; cutting
    // three leaves 9.
    shortPackBits.resize(shortPackBits.size() - 3);
    Bytes badZip = FlatDocument(kPsdModeRgb, 8, 2, 2, 3, planes, 2);
    // A zlib stream ends with a four-byte Adler-32 checksum. Flipping its last two bytes leaves
    // the compressed data intact, so the checksum alone must cause the failure.
    badZip.back() ^= 0xFF;
    badZip[badZip.size() - 2] ^= 0xFF;
    Bytes noImageData = FlatDocument(kPsdModeRgb, 8, 2, 2, 3, planes, 0);
    // Dropping the two method bytes as well ends the document right after the empty layer section.
    noImageData.resize(noImageData.size() - planes.size() - 2);
    struct Row {
        const char* name;
        Bytes bytes;
        PsdStatus status;
    };
    const Row rows[] = {
        {"method 4", method4, kPsdBadCompression},
        {"short raw", shortRaw, kPsdShortData},
        {"short PackBits", shortPackBits, kPsdShortData},
        {"damaged ZIP", badZip, kPsdBadZip},
        {"no image data", noImageData, kPsdShortData},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(row.bytes).status, row.status);
    }
}

namespace {

struct LayerChannel {
    std::int16_t id;
    std::uint16_t method;
    Bytes data;  // what follows the method field
    // Leaves out the method field and its two bytes in the length, so a channel with no data gets
    // length 0.
    bool noMethod = false;
};

// Reads one layer's channels from their encoded bytes.
struct LayerRead {
    PsdStatus status;
    // Declared before ctx, so it is destroyed after it: members go in reverse order.
    Bytes bytes;
    Context ctx;
    PsdLayerRecord record{};
    std::vector<PsdChannelInfo> table;
    ~LayerRead() {
        record.channels = nullptr;  // owned by the table here
        PsdReleaseLayerRecord(&record);
    }
};

// Lays the channels out back to back, fills the table and the record to match, and runs the
// reader. Left and top stay 0, so right and bottom equal the width and height. Storing the bytes
// in read before opening the context keeps them alive as long as the context.
void ReadLayer(LayerRead& read, std::uint32_t mode, std::int32_t width, std::int32_t height,
               const std::vector<LayerChannel>& channels, std::int32_t maskWidth = 0, std::int32_t maskHeight = 0) {
    PsdBuilder b;
    for (const LayerChannel& channel : channels) {
        if (!channel.noMethod) b.U16(channel.method);
        b.Append(channel.data);
        read.table.push_back({channel.id,
                              static_cast<std::uint32_t>(channel.data.size() + (channel.noMethod ? 0 : 2)), 0});
    }
    // A marker after the last channel: a test that reads it next proves that the reader stopped
    // exactly at the end of the channel data.
    b.U32(0xCAFEF00D);
    read.bytes = b.mBytes;
    read.ctx = OpenContext(read.bytes, mode, 8);
    read.record.width = read.record.right = width;
    read.record.height = read.record.bottom = height;
    read.record.maskWidth = read.record.maskRight = maskWidth;
    read.record.maskHeight = read.record.maskBottom = maskHeight;
    read.record.channelCount = static_cast<std::int16_t>(channels.size());
    // Taken only after the loop, because push_back may move the table's storage.
    read.record.channels = read.table.data();
    read.status = PsdReadLayerChannels(read.ctx.get(), &read.record);
}

}  // namespace

TEST(PsdChannels, LayerChannels) {
    LayerRead read;
    // Red raw, green PackBits, blue ZIP with prediction, transparency ZIP, then a larger mask.
    ReadLayer(read, kPsdModeRgb, 3, 2,
              {{0, 0, {1, 2, 3, 4, 5, 6}},
               {1, 1, PackBits({7, 7, 7, 8, 9, 10}, 2, 3)},
               {2, 3, ZipPredict({10, 11, 12, 20, 21, 22}, 3, 8)},
               {-1, 2, Zip({255, 128, 0, 255, 255, 64})},
               {-2, 0, Bytes(4 * 3, 0x99)}},
              4, 3);
    ASSERT_EQ(read.status, kPsdOk);
    // 12 is the mask's 4 * 3, not the layer's 3 * 2 = 6, so a slot has room for the larger of the
    // two.
    EXPECT_EQ(read.ctx->slotSize, 12);
    EXPECT_EQ(PsdReadU32(read.ctx.get()), 0xCAFEF00Du);  // every channel was consumed whole
    ASSERT_NE(read.record.pixels, nullptr);
    EXPECT_EQ(read.record.pixels[0], 0xFF01070Au);
    // Transparency is 0 here, yet the colour 3, 7, 12 is kept.
    EXPECT_EQ(read.record.pixels[2], 0x0003070Cu);
    EXPECT_EQ(read.record.pixels[5], 0x40060A16u);
    ASSERT_NE(read.record.maskImage, nullptr);
    EXPECT_EQ(read.record.maskImage[11], 0x99);
}

TEST(PsdChannels, LayerChannelEdgeCases) {
    {
        SCOPED_TRACE("missing and empty channels read as no colour and opaque");
        LayerRead read;
        // Red has no entry, green has a method but no data, and transparency has length 0. Red and
        // green read as 0 and alpha as 255, while blue keeps its two samples.
        ReadLayer(read, kPsdModeRgb, 2, 1, {{1, 0, {}}, {2, 0, {0x40, 0x50}}, {-1, 0, {}, true}});
        ASSERT_EQ(read.status, kPsdOk);
        EXPECT_EQ(read.record.pixels[0], 0xFF000040u);
        EXPECT_EQ(read.record.pixels[1], 0xFF000050u);
    }
    {
        SCOPED_TRACE("a layer of width 0 passes over its channel data");
        LayerRead read;
        // Five PackBits rows would need 10 bytes of counts and the first channel has four bytes in
        // all, so success depends on skipping by length without decoding.
        ReadLayer(read, kPsdModeRgb, 0, 5, {{0, 1, {0, 1, 0xFF, 3}}, {1, 0, {9, 9, 9}}});
        ASSERT_EQ(read.status, kPsdOk);
        EXPECT_EQ(read.record.pixels, nullptr);
        EXPECT_EQ(PsdReadU32(read.ctx.get()), 0xCAFEF00Du);
    }
    struct Row {
        const char* name;
        std::vector<LayerChannel> channels;
        PsdStatus status;
    };
    // A 2 by 2 layer needs four bytes a channel. The raw row has three, and since the marker
    // follows them in the file, the shortage must be found from the channel's own length. The
    // PackBits counts ask for 9 + 1 bytes where one is left.
    const Row rows[] = {
        {"method 4", {{0, 4, {1, 2}}}, kPsdBadCompression},
        {"short raw", {{0, 0, {1, 2, 3}}}, kPsdShortData},
        {"PackBits counts past the data", {{0, 1, {0, 9, 0, 1, 0}}}, kPsdShortData},
        {"damaged ZIP", {{0, 2, {1, 2, 3, 4}}}, kPsdBadZip},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerRead read;
        ReadLayer(read, kPsdModeGrayscale, 2, 2, row.channels);
        EXPECT_EQ(read.status, row.status);
    }
    {
        SCOPED_TRACE("data length 1 and data past the file");
        LayerRead read;
        // Length 1 cannot hold the two-byte method field.
        read.table = {{0, 1, 0}};
        read.bytes = {0, 0, 0};
        read.ctx = OpenContext(read.bytes, kPsdModeGrayscale, 8);
        read.record.width = read.record.height = 1;
        read.record.channelCount = 1;
        read.record.channels = read.table.data();
        EXPECT_EQ(PsdReadLayerChannels(read.ctx.get(), &read.record), kPsdShortData);
        // The record points into this table, so the second call sees the new length, far beyond
        // the three bytes of the file.
        read.table[0].dataLength = 0x7FFFFFFF;
        EXPECT_EQ(PsdReadLayerChannels(read.ctx.get(), &read.record), kPsdShortData);
    }
}
