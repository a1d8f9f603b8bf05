// Layer and mask information: records, masks, blending ranges, names, the additional
// information keys, group links, 16-bit layers and the damaged forms of each.
#include "tests/Core/File/Psd/PsdFixture.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

using namespace psdtest;

namespace {

// Each channel is filled with height times width bytes: rows 1 to 3 and columns 2 to 5 give 2 x 3
// = 6. Id -1 is the opacity and 0 to 2 are the colours, so an untouched layer decodes to
// 0xFF102030. The rectangle must be in order here, because an inverted one would turn into a huge
// unsigned count; tests that need a bad rectangle change the fields afterwards.
LayerPlan Pixels(const std::string& name, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                 std::uint8_t red = 0x10) {
    LayerPlan layer;
    layer.name = name;
    layer.top = top, layer.left = left, layer.bottom = bottom, layer.right = right;
    const std::size_t count = static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(right - left);
    layer.channels = {Filled(-1, count, 0xFF), Filled(0, count, red), Filled(1, count, 0x20), Filled(2, count, 0x30)};
    return layer;
}

// Leaves the rectangle and the channels at the plan's defaults, since a divider is known by its
// section block alone. The tests pass 3 for the record that closes a group and 2 for a folder.
LayerPlan Divider(const std::string& name, std::uint32_t type) {
    LayerPlan layer;
    layer.name = name;
    layer.extra = SectionDivider(type);
    return layer;
}

// Builds block payloads from whole words, so {42} becomes the bytes 0, 0, 0, 42.
Bytes BigEndian(std::initializer_list<std::uint32_t> words) {
    PsdBuilder b;
    for (std::uint32_t w : words) b.U32(w);
    return b.mBytes;
}

// INT32_MIN means that the caller does not override the count: RecordFields leaves it out and gets
// its seven records. Any other value goes into the file whatever the number of plans, which is how
// LayerCounts makes negative and excessive counts.
Loaded LoadLayers(const std::vector<LayerPlan>& layers, std::int32_t count = INT32_MIN) {
    return Load(LayeredDocument(kPsdModeRgb, 8, 8, 3, layers, count));
}

}  // namespace

TEST(PsdLayers, RecordFields) {
    LayerPlan hidden = Pixels("hidden", 1, 2, 3, 5);
    // Bit 2 hides the layer, so the reader has to invert it for visible; bit 1 protects
    // transparency.
    hidden.flags = 2 | 1;
    hidden.opacity = 128;
    hidden.blendKey = "mul ";
    LayerPlan irrelevant = Pixels("irrelevant", 0, 0, 1, 1);
    // Bit 16 counts only when bit 8 is set too. This layer sets both, and the next one sets bit 16
    // alone and must read as false.
    irrelevant.flags = 8 | 16;
    LayerPlan bit4Alone = Pixels("bit 4 alone", 0, 0, 1, 1);
    bit4Alone.flags = 16;
    LayerPlan mask20 = Pixels("mask 20", 0, 0, 2, 2);
    {
        PsdBuilder m;
        // Four coordinates, the default colour, the flags and two bytes of padding make 20 bytes.
        // The rectangle is 3 wide and 2 high, and flags 2 and 4 are the disabled and inverted
        // states checked below.
        m.I32(1).I32(1).I32(3).I32(4).U8(77).U8(2 | 4).U16(0);
        mask20.mask = m.mBytes;
        // The mask plane is sized by the mask's own rectangle, 3 x 2 = 6 bytes, although the layer
        // is 2 x 2.
        mask20.channels.push_back({-2, Bytes(6, 0x44)});
    }
    LayerPlan mask36 = Pixels("mask 36", 0, 0, 2, 2);
    {
        PsdBuilder m;
        // The 36-byte form carries a second set of flags, colour and rectangle. The reader must
        // take the flags (1, relative) and the colour (200) from the second set but keep the 3 x 2
        // rectangle of the first.
        m.I32(0).I32(0).I32(2).I32(3).U8(10).U8(0).U8(1).U8(200).I32(5).I32(5).I32(6).I32(6);
        mask36.mask = m.mBytes;
        mask36.channels.push_back({-2, Bytes(6, 0x55)});
        // Channel -3 belongs to the second rectangle, which is 1 x 1 and so needs one byte. Its
        // 0x66 must not end up in maskImage, which is expected to hold the 0x55 of channel -2.
        mask36.channels.push_back({-3, Bytes(1, 0x66)});
    }
    // A five-byte name takes seven bytes after its length byte; the block after it is found.
    LayerPlan fiveBytes = Pixels("abcde", 0, 0, 1, 1);
    fiveBytes.extra = ExtraBlock("lyid", BigEndian({42}));
    // Names end at their length, whatever the padding holds.
    LayerPlan padded = Pixels("x", 0, 0, 1, 1);
    // With a pad of 1 the builder adds no padding of its own. The length byte and "x" take two
    // bytes, so the 'y' and 'z' put at the front of the extra data fill the name up to four.
    padded.namePad = 1;
    padded.extra = {'y', 'z'};
    // The block is spelled out byte by byte after the hand-made padding: signature, key, length 4
    // and value 7. A reader that misjudged the padding would miss the signature.
    padded.extra.insert(padded.extra.end(), {'8', 'B', 'I', 'M', 'l', 'y', 'i', 'd', 0, 0, 0, 4, 0, 0, 0, 7});
    const Loaded loaded = LoadLayers({hidden, irrelevant, bit4Alone, mask20, mask36, fiveBytes, padded});
    ASSERT_EQ(loaded.status, kPsdOk);
    // The checks below index the records directly, so a wrong count has to stop the test here.
    ASSERT_EQ(loaded.ctx->layerCount, 7);
    const PsdLayerRecord* r = loaded.ctx->layers;
    EXPECT_STREQ(r[0].name, "hidden");
    EXPECT_FALSE(r[0].visible);
    EXPECT_TRUE(r[0].transparencyProtected);
    EXPECT_EQ(r[0].opacity, 128);
    EXPECT_EQ(r[0].blendMode, 3u);
    EXPECT_EQ(r[0].width, 3);
    EXPECT_EQ(r[0].height, 2);
    EXPECT_EQ(r[0].pixels[0], 0xFF102030u);
    EXPECT_TRUE(r[1].visible);
    EXPECT_TRUE(r[1].pixelDataIrrelevant);
    EXPECT_FALSE(r[2].pixelDataIrrelevant);
    EXPECT_EQ(r[3].maskWidth, 3);
    EXPECT_EQ(r[3].maskHeight, 2);
    EXPECT_EQ(r[3].maskDefaultColor, 77);
    EXPECT_TRUE(r[3].maskDisabled);
    EXPECT_TRUE(r[3].maskInvert);
    ASSERT_NE(r[3].maskImage, nullptr);
    // Index 5 is the last byte of the 3 x 2 mask, so the whole plane must have been read.
    EXPECT_EQ(r[3].maskImage[5], 0x44);
    EXPECT_EQ(r[4].maskWidth, 3);  // the first rectangle stays
    EXPECT_EQ(r[4].maskDefaultColor, 200);
    EXPECT_TRUE(r[4].maskRelative);
    EXPECT_EQ(r[4].maskImage[5], 0x55);
    EXPECT_STREQ(r[5].name, "abcde");
    EXPECT_EQ(r[5].layerId, 42u);
    EXPECT_STREQ(r[6].name, "x");
    EXPECT_EQ(r[6].layerId, 7u);
}

TEST(PsdLayers, LayerCounts) {
    // A negative count still describes records: its absolute value, 3, is how many follow.
    const Loaded three = LoadLayers({Pixels("a", 0, 0, 1, 1), Pixels("b", 0, 0, 1, 1), Pixels("c", 0, 0, 1, 1)}, -3);
    ASSERT_EQ(three.status, kPsdOk);
    EXPECT_EQ(three.ctx->layerCount, 3);
    EXPECT_STREQ(three.ctx->layers[2].name, "c");
    // An empty layer info: no records, and the merged image stands in as the only layer.
    PsdBuilder b;
    // A 1 x 1 document whose colour data and resources are empty. The layer and mask section is 8
    // bytes long and holds two zero lengths, for the layer info and the global mask; then come
    // compression 0 and one sample for each of three channels.
    b.Header(3, 1, 1, 8, kPsdModeRgb).U32(0).U32(0).U32(8).U32(0).U32(0).U16(0).U8(1).U8(2).U8(3);
    const Loaded none = Load(b.mBytes);
    ASSERT_EQ(none.status, kPsdOk);
    EXPECT_EQ(none.ctx->layerCount, 1);
    EXPECT_EQ(none.ctx->layers[0].pixels[0], 0xFF010203u);
    // More records than the layer info can hold.
    EXPECT_EQ(LoadLayers({Pixels("a", 0, 0, 1, 1)}, 400).status, kPsdShortData);
    // The magnitude of -32768 does not fit a signed 16-bit number, so negating it at that width
    // would give a negative count again. It has to be refused like the 400 above.
    EXPECT_EQ(LoadLayers({Pixels("a", 0, 0, 1, 1)}, -32768).status, kPsdShortData);
}

// The ranges start with 8 bytes for the composite, and each channel adds 8 more: 40 bytes are 8 +
// 4 x 8, hence four channels. Twelve bytes leave 4 after the composite, too few for a channel, and
// get a status of their own.
TEST(PsdLayers, BlendingRanges) {
    struct Row {
        const char* name;
        Bytes ranges;
        PsdStatus status;
        std::int32_t count;
        std::int64_t length = -1;  // the length written, when not the ranges' own size
    };
    const Row rows[] = {
        {"length 0", {}, kPsdOk, 0},
        {"composite only", Bytes(8, 0xFF), kPsdOk, 0},
        {"four channels", Bytes(40, 0x11), kPsdOk, 4},
        {"shorter than a channel", Bytes(12, 0), kPsdNoBlendingRanges, 0},
        // Clamped, it would read the name and the blocks after it as ranges.
        {"length past the layer's extra data", Bytes(40, 0x11), kPsdShortData, 0, 40 + 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerPlan layer = Pixels("l", 0, 0, 1, 1);
        layer.blendingRanges = row.ranges;
        layer.blendingRangesLength = row.length;
        layer.extra = ExtraBlock("lyid", BigEndian({9}));
        // The same layer is stored twice and the checks look at the second one, so they also show
        // that the first record ended where it should.
        const Loaded loaded = LoadLayers({layer, layer});
        ASSERT_EQ(loaded.status, row.status);
        // A refused load has no context to look into, so the remaining checks are for accepted
        // rows.
        if (row.status != kPsdOk) continue;
        EXPECT_EQ(loaded.ctx->layers[1].blendingRangeCount, row.count);
        EXPECT_EQ(loaded.ctx->layers[1].layerId, 9u);  // the block was left by its length
        EXPECT_STREQ(loaded.ctx->layers[1].name, "l");
        if (row.count > 0) {
            // A range value joins two bytes, so ranges filled with 0x11 read as 0x1111. Index 3 is
            // the last of the four channels.
            EXPECT_EQ(loaded.ctx->layers[1].destinationWhite[3], 0x1111);
        }
    }
}

TEST(PsdLayers, AdditionalInformation) {
    LayerPlan layer = Pixels("keys", 0, 0, 1, 2);
    PsdBuilder e;
    e.Append(ExtraBlock("lnsr", BigEndian({0x6C617972})));
    e.Append(ExtraBlock("lyvr", BigEndian({3})));
    // 5 is bits 1 and 4, transparency and position; bit 2, the composite, stays clear and is
    // checked as false.
    e.Append(ExtraBlock("lspf", BigEndian({5})));
    {
        PsdBuilder d;
        // The coordinates are stored as doubles and kept as integers: 12.9 loses its fraction and
        // becomes 12, and -1e300 must be clamped to INT32_MIN because converting a double outside
        // the integer's range is undefined in C++.
        d.Double(12.9).Double(-1e300);
        e.Append(ExtraBlock("fxrp", d.mBytes));
    }
    // In this block and the similar ones after it the value is the first byte, and three zero
    // bytes fill the block up to four. The zeros and ones are mixed so that a field left at its
    // default or swapped with a neighbour is more likely to show.
    e.Append(ExtraBlock("clbl", {0, 0, 0, 0}));
    e.Append(ExtraBlock("infx", {1, 0, 0, 0}));
    e.Append(ExtraBlock("knko", {1, 0, 0, 0}));
    e.Append(ExtraBlock("tsly", {0, 0, 0, 0}));
    e.Append(ExtraBlock("lmgm", {1, 0, 0, 0}));
    e.Append(ExtraBlock("vmgm", {1, 0, 0, 0}));
    e.Append(ExtraBlock("iOpa", {99, 0, 0, 0}));
    // The first three bytes are the red, green and blue of the result 0xFF010203. The 4 after them
    // must have no effect.
    e.Append(ExtraBlock("lclr", {1, 2, 3, 4, 0, 0, 0, 0}));
    // The block lists channel ids, not positions: 1 and 0xFFFFFFFF, which is -1. They match the
    // layer's channels at positions 2 and 0, and position 1 must stay included.
    e.Append(ExtraBlock("brst", BigEndian({1, 0xFFFFFFFF})));
    // A count of 2 is followed by two 16-bit units. The name keeps the byte order of the file, so
    // 'y' is found at byte 3.
    e.Append(ExtraBlock("luni", {0, 0, 0, 2, 0, 'k', 0, 'y'}));
    e.Append(ExtraBlock("vmsk", Bytes(30, 0xEE)));  // unknown: passed over
    // This block comes last on purpose: its id is found only if every block before it was left at
    // its proper end.
    e.Append(ExtraBlock("lyid", BigEndian({77})));
    layer.extra = e.mBytes;
    const Loaded loaded = LoadLayers({layer});
    ASSERT_EQ(loaded.status, kPsdOk);
    const PsdLayerRecord& r = loaded.ctx->layers[0];
    EXPECT_EQ(r.nameSource, 0x6C617972u);
    EXPECT_EQ(r.layerVersion, 3u);
    EXPECT_TRUE(r.protectTransparency);
    EXPECT_FALSE(r.protectComposite);
    EXPECT_TRUE(r.protectPosition);
    EXPECT_EQ(r.referencePointX, 12);
    EXPECT_EQ(r.referencePointY, INT32_MIN);
    EXPECT_FALSE(r.blendClippedElements);
    EXPECT_TRUE(r.blendInteriorElements);
    EXPECT_EQ(r.knockout, 1);
    EXPECT_FALSE(r.transparencyShapesLayer);
    EXPECT_TRUE(r.layerMaskAsGlobalMask);
    EXPECT_TRUE(r.vectorMaskAsGlobalMask);
    EXPECT_EQ(r.fillOpacity, 99);
    EXPECT_EQ(r.sheetColor, 0xFF010203u);
    EXPECT_EQ(r.channels[0].excluded, 1);  // id -1
    EXPECT_EQ(r.channels[2].excluded, 1);  // id 1
    EXPECT_EQ(r.channels[1].excluded, 0);
    EXPECT_EQ(r.unicodeNameLength, 2);
    EXPECT_EQ(r.unicodeName[3], 'y');
    EXPECT_EQ(r.layerId, 77u);
}

// The first part checks how the length of the section block decides what is read from it, the
// second how records are linked to their folders.
TEST(PsdLayers, SectionDividersAndGroups) {
    struct Row {
        const char* name;
        Bytes block;
        PsdStatus status;
        std::uint32_t blendMode;
    };
    PsdBuilder withSignature, withoutSignature, sixteen;
    withSignature.U32(1).Text("8BIM").Text("scrn");
    withoutSignature.U32(1).Text("xBIM").Text("scrn");
    // The same 12 bytes plus one more word. At 16 bytes the reader ignores the blend key, so the
    // mode is 23, the number that "pass" has in the blend key test, instead of the 7 of "scrn".
    sixteen.U32(1).Text("8BIM").Text("scrn").U32(0);
    const Row rows[] = {
        {"12 bytes", withSignature.mBytes, kPsdOk, 7},
        {"12 bytes without 8BIM", withoutSignature.mBytes, kPsdBadSectionDivider, 0},
        {"16 bytes reads the type alone", sixteen.mBytes, kPsdOk, 23},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerPlan folder;
        folder.name = "folder";
        folder.extra = ExtraBlock("lsct", row.block);
        // Records are stored from the bottom up, so the divider that closes the group comes before
        // its folder.
        const Loaded loaded = LoadLayers({Divider("</Layer group>", 3), folder});
        ASSERT_EQ(loaded.status, row.status);
        if (row.status != kPsdOk) continue;
        EXPECT_EQ(loaded.ctx->layers[1].kind, kPsdLayerGroupStart);
        EXPECT_EQ(loaded.ctx->layers[1].sectionDividerBlendMode, row.blendMode);
        EXPECT_EQ(loaded.ctx->layers[0].kind, kPsdLayerGroupEnd);
    }
    // From the top: a folder, three layers and the divider; then a layer outside.
    const Loaded loaded = LoadLayers({Pixels("outside", 0, 0, 1, 1), Divider("</Layer group>", 3),
                                      Pixels("c", 0, 0, 1, 1), Pixels("b", 0, 0, 1, 1), Pixels("a", 0, 0, 1, 1),
                                      Divider("folder", 2)});
    ASSERT_EQ(loaded.status, kPsdOk);
    const PsdLayerRecord* r = loaded.ctx->layers;
    // The link is a pointer into the layers array itself, so the records must not move once groups
    // are linked. Records 2 to 4 lie between the divider at 1 and the folder at 5; the folder and
    // the divider themselves belong to no group.
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(r[i].group, &r[5]) << i;
    EXPECT_EQ(r[5].group, nullptr);
    EXPECT_EQ(r[1].group, nullptr);
    EXPECT_EQ(r[0].group, nullptr);
}

// The document holds one layer in the ordinary layer info and another in an Lr16 block. Exactly
// one layer may remain, and its name tells which of the two was kept.
TEST(PsdLayers, SixteenBitLayersReplaceTheFirstLayerInfo) {
    PsdBuilder lr16;
    // No length is written here because the layer info appended next begins with its own.
    lr16.Text("8BIM").Text("Lr16");
    LayerPlan wide = Pixels("wide", 0, 0, 1, 1);
    // Each sample becomes two bytes with 0x99 as the low one. Red is then 0x1099 and must come out
    // as 0x10, so the low byte is dropped.
    for (auto& channel : wide.channels) channel.data = {channel.data[0], 0x99};
    lr16.Append(LayerInfo({wide}, 1));
    LayerPlan first = Pixels("first", 0, 0, 1, 1);
    for (auto& channel : first.channels) channel.data = {1, 1};
    PsdBuilder b;
    b.Header(3, 1, 1, 16, kPsdModeRgb).U32(0).U32(0);
    b.Begin();
    // The zero word is an empty global mask; the additional blocks of the section start right
    // after it.
    b.Append(LayerInfo({first}, 1)).U32(0).Append(lr16.mBytes);
    b.End();
    // Compression 0 and the merged image: one pixel of three channels at two bytes each.
    b.U16(0).Zeros(6);
    const Loaded loaded = Load(b.mBytes);
    ASSERT_EQ(loaded.status, kPsdOk);
    ASSERT_EQ(loaded.ctx->layerCount, 1);
    EXPECT_STREQ(loaded.ctx->layers[0].name, "wide");
    EXPECT_EQ(loaded.ctx->layers[0].pixels[0], 0xFF102030u);
}

// Each row damages one thing. Most must be refused with the given status, but damage confined to a
// mask size or to an additional block is expected to load.
TEST(PsdLayers, DamagedRecords) {
    struct Row {
        const char* name;
        Bytes bytes;
        PsdStatus status;
    };
    const auto document = [](LayerPlan layer) { return LayeredDocument(kPsdModeRgb, 8, 8, 3, {layer}); };
    LayerPlan badBlend = Pixels("l", 0, 0, 1, 1);
    Bytes badBlendBytes = document(badBlend);
    // The search starts after the 26-byte header, and the - 1 leaves out the literal's closing
    // zero, which the file does not contain.
    const auto blendAt = static_cast<std::ptrdiff_t>(std::search(badBlendBytes.begin() + 26, badBlendBytes.end(),
                                                                 std::begin("8BIMnorm"), std::end("8BIMnorm") - 1) -
                                                     badBlendBytes.begin());
    badBlendBytes[static_cast<std::size_t>(blendAt)] = 'x';
    LayerPlan badExtra = Pixels("l", 0, 0, 1, 1);
    badExtra.extra = ExtraBlock("lyid", BigEndian({1}), "8BXM");
    LayerPlan inverted = Pixels("l", 0, 0, 1, 1);
    // The rectangle is changed after the channels are filled, so their data is still present and
    // only the height of 1 - 5 = -4 is wrong.
    inverted.top = 5, inverted.bottom = 1;
    LayerPlan overflowing = Pixels("l", 0, 0, 1, 1);
    // The width is 2^32 - 1, which a 32-bit subtraction cannot hold.
    overflowing.left = INT32_MIN, overflowing.right = INT32_MAX;
    LayerPlan tooWide = Pixels("l", 0, 0, 1, 1);
    tooWide.right = 30001;
    LayerPlan manyChannels = Pixels("l", 0, 0, 1, 1);
    // Every channel has its single byte, so the number of channels is the only thing wrong with
    // the record.
    manyChannels.channels.assign(57, Filled(0, 1, 0));
    LayerPlan negativeChannels = Pixels("l", 0, 0, 1, 1);
    Bytes negativeChannelBytes = document(negativeChannels);
    negativeChannelBytes[26 + 12 + 4 + 4 + 2 + 16] = 0xFF;  // the channel count's high byte
    LayerPlan hugeRanges = Pixels("l", 0, 0, 1, 1);
    hugeRanges.blendingRanges = Bytes(16, 0);
    Bytes hugeRangeBytes = document(hugeRanges);
    // Finds the 16 that precedes the ranges; the next statement overwrites all four bytes of it,
    // giving a length of 0xFFFFFFFF.
    const auto rangeAt = std::search(hugeRangeBytes.begin() + 60, hugeRangeBytes.end(), std::begin("\0\0\0\x10"),
                                     std::end("\0\0\0\x10") - 1);
    std::fill_n(rangeAt, 4, 0xFF);
    LayerPlan badMask = Pixels("l", 0, 0, 1, 1);
    {
        PsdBuilder m;
        // Left is 9 and right is 2, so the width would be -7. The block has the usual 20 bytes,
        // which leaves the rectangle as the only fault.
        m.I32(0).I32(9).I32(4).I32(2).U8(0).U8(0).U16(0);
        badMask.mask = m.mBytes;
    }
    LayerPlan maskOf28 = Pixels("l", 0, 0, 1, 1);
    // 28 is neither of the two mask sizes used in RecordFields, 20 and 36. The load must still
    // succeed with another block following the mask.
    maskOf28.mask = Bytes(28, 0);
    maskOf28.extra = ExtraBlock("lyid", BigEndian({1}));
    LayerPlan hugeUnicode = Pixels("l", 0, 0, 1, 1);
    // The name claims 0xFFFFFFFF units but holds one. Doubling that count to get bytes wraps in 32
    // bits, so it has to be compared with the block in a wider type.
    hugeUnicode.extra = ExtraBlock("luni", {0xFF, 0xFF, 0xFF, 0xFF, 0, 'a'});
    LayerPlan hugeBlock = Pixels("l", 0, 0, 1, 1);
    hugeBlock.extra = {'8', 'B', 'I', 'M', 'l', 'y', 'i', 'd', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1};
    LayerPlan shortChannel = Pixels("l", 0, 0, 2, 2);
    // Three bytes remain for a 2 x 2 channel that needs four.
    shortChannel.channels[1].data.pop_back();
    const Row rows[] = {
        {"blend signature", badBlendBytes, kPsdBadBlendSignature},
        {"additional information signature", document(badExtra), kPsdBadExtraSignature},
        {"inverted rectangle", document(inverted), kPsdShortData},
        {"rectangle overflowing 32 bits", document(overflowing), kPsdShortData},
        {"side past 30000", document(tooWide), kPsdShortData},
        {"57 channels", document(manyChannels), kPsdShortData},
        {"negative channel count", negativeChannelBytes, kPsdShortData},
        {"blending ranges of 4 GiB", hugeRangeBytes, kPsdShortData},
        {"inverted mask", document(badMask), kPsdShortData},
        {"mask of 28 bytes", document(maskOf28), kPsdOk},
        {"Unicode name of 4 G units", document(hugeUnicode), kPsdOk},
        {"additional block of 4 GiB", document(hugeBlock), kPsdOk},
        {"short raw channel", document(shortChannel), kPsdShortData},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(row.bytes).status, row.status);
    }
}

TEST(PsdLayers, FixturesMatchTheirSidecars) {
    for (const char* name : {"rgb_layers", "rgb_layers_zip", "rgb16_layers", "grey_layers", "cmyk_layers"}) {
        SCOPED_TRACE(name);
        const Fixture fixture = ReadFixture(name);
        const Loaded loaded = Load(fixture.bytes);
        ASSERT_EQ(loaded.status, kPsdOk);
        // Records bottom first; the sidecar lists the writer's tree from the bottom, a group
        // before its children, and the reader sees the group's divider below them.
        std::vector<const PsdLayerRecord*> records;
        for (std::int32_t i = 0; i < loaded.ctx->layerCount; ++i)
            if (loaded.ctx->layers[i].kind != kPsdLayerGroupEnd) records.push_back(&loaded.ctx->layers[i]);
        // The two lists are compared by position below, so their sizes must agree first.
        ASSERT_EQ(records.size(), fixture.layers.size());
        std::vector<const FixtureLayer*> expected;
        for (const FixtureLayer& layer : fixture.layers) expected.push_back(&layer);
        // The writer lists a group before its children; in the file the folder record sits above them.
        std::vector<const FixtureLayer*> fileOrder;
        std::vector<const FixtureLayer*> pendingGroups;
        for (const FixtureLayer* layer : expected) {
            if (layer->group) {
                pendingGroups.push_back(layer);
                continue;
            }
            // Groups wait on a stack until a layer turns up that is not inside the topmost one.
            // Given "g", "g/a", "g/b" and "top", both children are emitted first, then "top" lacks
            // the prefix "g/", so "g" is emitted before it. The slash keeps a layer called "g2"
            // from passing as a child of "g".
            while (!pendingGroups.empty() && layer->name.rfind(pendingGroups.back()->name + "/", 0) != 0) {
                fileOrder.push_back(pendingGroups.back());
                pendingGroups.pop_back();
            }
            fileOrder.push_back(layer);
        }
        while (!pendingGroups.empty()) fileOrder.push_back(pendingGroups.back()), pendingGroups.pop_back();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PsdLayerRecord& record = *records[i];
            const FixtureLayer& layer = *fileOrder[i];
            SCOPED_TRACE(layer.name);
            // The sidecar gives a path and the record only its last part. Without a slash rfind
            // returns npos, and npos + 1 wraps to 0, which keeps the whole name.
            const std::string leaf = layer.name.substr(layer.name.rfind('/') + 1);
            EXPECT_EQ(record.name, leaf);
            EXPECT_EQ(record.kind, layer.group ? kPsdLayerGroupStart : kPsdLayerPixels);
            EXPECT_EQ(record.visible, !layer.hidden);
            // Rectangle, opacity and samples are compared for pixel layers only.
            if (layer.group) continue;
            EXPECT_EQ(record.left, layer.left);
            EXPECT_EQ(record.top, layer.top);
            EXPECT_EQ(record.right, layer.right);
            EXPECT_EQ(record.bottom, layer.bottom);
            EXPECT_EQ(record.opacity, layer.opacity);
            for (const FixtureSample& sample : layer.samples) {
                // Samples are addressed from the layer's own top left corner, row by row, and not
                // from the document's.
                const std::uint32_t argb = record.pixels[sample.y * record.width + sample.x];
                EXPECT_TRUE(SameArgb(argb, sample.argb))
                    << "at " << sample.x << ", " << sample.y << ": " << std::hex << argb << " not " << sample.argb;
            }
        }
    }
}
