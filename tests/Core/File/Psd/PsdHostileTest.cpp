// Damaged and hostile documents: each gives a clean status (or a sound fallback), never a
// crash, an endless loop or an allocation the file cannot back. Runs under ASan and UBSan.
#include "Core/File/Psd/PsdDescriptor.h"
#include "tests/Core/File/Psd/PsdBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace psdtest;

namespace {

// Header, colour mode data, resources and an empty layer section, then raw RGB pixels.
Bytes Document(const Bytes& colorModeData, const Bytes& resources, std::uint32_t channels = 3,
               std::uint32_t mode = kPsdModeRgb, std::uint32_t layerLength = 0) {
    PsdBuilder b;
    b.Header(channels, 2, 2, 8, mode).Append(colorModeData).Append(resources).U32(layerLength);
    if (layerLength != 0 && layerLength < 64) b.Zeros(layerLength);
    b.U16(0).Zeros(4 * channels);
    return b.mBytes;
}

Bytes Length(std::uint32_t value) { return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}; }

Bytes Section(const PsdBuilder& blocks) {
    Bytes out = Length(static_cast<std::uint32_t>(blocks.Size()));
    out.insert(out.end(), blocks.mBytes.begin(), blocks.mBytes.end());
    return out;
}

constexpr std::uint32_t kSentinel = 0xCAFEF00D;

Context Reader(const Bytes& bytes) { return OpenContext(bytes, kPsdModeRgb, 8); }

// Skips the descriptor that fills the input: -5 when it ran out, else 0 with the sentinel next.
// Either way the block is left at its end.
PsdStatus SkipDescriptor(const Bytes& bytes) {
    Context ctx = Reader(bytes);
    EXPECT_TRUE(PsdBeginBlock(ctx.get(), static_cast<std::int64_t>(bytes.size())));
    PsdSkipDescriptor(ctx.get());
    const bool exhausted = ctx->exhausted;
    if (!exhausted) {
        EXPECT_EQ(PsdReadU32(ctx.get()), kSentinel);
    }
    PsdEndBlock(ctx.get());
    EXPECT_EQ(ctx->consumed, static_cast<std::int64_t>(bytes.size()));
    return exhausted ? kPsdShortData : kPsdOk;
}

// One item of the given key and value, then the sentinel.
Bytes OneItem(const std::string& key, const std::function<void(PsdBuilder&)>& value) {
    PsdBuilder b;
    Class(b).U32(1);
    Id(b, key);
    value(b);
    b.U32(kSentinel);
    return b.mBytes;
}

Bytes Nested(int depth) {
    PsdBuilder b;
    for (int i = 0; i < depth; ++i) Id(Class(b).U32(1), "deep").Text("Objc");
    Class(b).U32(0);
    b.U32(kSentinel);
    return b.mBytes;
}

// A gradient whose colour-stop list claims far more stops than the block holds.
Bytes GradientOfTwoStops() {
    PsdBuilder b;
    Class(b, "Grdn").U32(4);
    Unicode(Id(b, "Nm  ").Text("TEXT"), u"Fade");
    Id(Id(Id(b, "GrdF").Text("enum"), "GrdF"), "CstS");
    Id(b, "Intr").Text("doub").Double(4096.7);
    Id(b, "Clrs").Text("VlLs").U32(0x7FFFFFFF);
    for (int i = 0; i < 2; ++i) {
        Class(b.Text("Objc"), "Clrt").U32(4);
        Class(Id(b, "Clr ").Text("Objc"), "RGBC").U32(3);
        Id(b, "Rd  ").Text("doub").Double(10.0 * (i + 1));
        Id(b, "Grn ").Text("doub").Double(20);
        Id(b, "Bl  ").Text("doub").Double(30);
        Id(Id(Id(b, "Type").Text("enum"), "Clry"), i == 0 ? "FrgC" : "UsrS");
        Id(b, "Lctn").Text("long").U32(static_cast<std::uint32_t>(i * 4096));
        Id(b, "Mdpn").Text("long").U32(50);
    }
    return b.mBytes;
}

// A curve for channels 0 and 2 (bitmap 5), the second of 25 points.
Bytes CurveOf25Points() {
    PsdBuilder b;
    b.U8(0).U16(1).U32(5);
    b.U16(2).U16(0).U16(0).U16(255).U16(255);
    b.U16(25);
    for (int i = 0; i < 25; ++i) b.U16(i * 10).U16(i * 10 + 1);
    return b.mBytes;
}

// Loads the whole document; on success the check looks at what it read.
std::function<PsdStatus(const Bytes&)> Loading(std::function<void(const Loaded&)> check = {}) {
    return [check](const Bytes& bytes) {
        const Loaded loaded = Load(bytes);
        if (loaded.status == kPsdOk && check) check(loaded);
        return loaded.status;
    };
}

PsdBuilder OneResource(std::uint32_t id, const Bytes& data) {
    PsdBuilder b;
    b.Resource(id, data);
    return b;
}

}  // namespace

TEST(PsdHostile, Documents) {
    struct Row {
        const char* name;
        Bytes bytes;
        PsdStatus status;
    };
    // A resource whose size field claims 4 GiB.
    PsdBuilder hugeResource;
    hugeResource.Text("8BIM").U16(1005).U16(0).U32(0xFFFFFFFF).Zeros(8);
    // 1045 with a unit count whose doubled size wraps in 32 bits.
    const PsdBuilder wrappingNames = OneResource(1045, {0x7F, 0xFF, 0xFF, 0xFE, 0, 'a'});
    // 1057 with a writer name of 2^31 units.
    const PsdBuilder hugeWriter = OneResource(1057, {0, 0, 0, 1, 1, 0x80, 0, 0, 0, 0, 0});
    // 1026 and 1006 of odd sizes and names past the block.
    const PsdBuilder oddGroups = OneResource(1026, {0, 1, 0});
    const PsdBuilder longName = OneResource(1006, {200, 'a', 'b'});
    Bytes shortPackBits = Document({0, 0, 0, 0}, {0, 0, 0, 0});
    shortPackBits[shortPackBits.size() - 13] = 1;  // method 1: six row counts, the first claiming
    shortPackBits[shortPackBits.size() - 11] = 5;  // five bytes that are not there
    Bytes hugeMergedRaw;
    {
        PsdBuilder b;
        b.Header(3, 30000, 30000, 8, kPsdModeRgb).U32(0).U32(0).U32(0).U16(0).Zeros(100);
        hugeMergedRaw = b.mBytes;
    }
    Bytes hugeMergedZip = hugeMergedRaw;
    hugeMergedZip[hugeMergedZip.size() - 101] = 2;
    const Row rows[] = {
        {"colour mode data of 4 GiB", Document(Length(0xFFFFFFFF), {0, 0, 0, 0}), kPsdShortData},
        {"resource section past the file", Document({0, 0, 0, 0}, Length(0x7FFFFFFF)), kPsdBadResource},
        {"resource of 4 GiB", Document({0, 0, 0, 0}, Section(hugeResource)), kPsdBadResource},
        {"resource without 8BIM", Document({0, 0, 0, 0}, {0, 0, 0, 12, 'x', 'B', 'I', 'M', 0, 1, 0, 0, 0, 0, 0, 0}),
         kPsdBadResource},
        {"wrapping Unicode alpha names", Document({0, 0, 0, 0}, Section(wrappingNames), 4), kPsdOk},
        {"writer name past its block", Document({0, 0, 0, 0}, Section(hugeWriter)), kPsdShortData},
        {"odd group id block", Document({0, 0, 0, 0}, Section(oddGroups)), kPsdOk},
        {"alpha name past its block", Document({0, 0, 0, 0}, Section(longName), 4), kPsdOk},
        {"layer section past the file", Document({0, 0, 0, 0}, {0, 0, 0, 0}, 3, kPsdModeRgb, 0xFFFFFFF0),
         kPsdShortData},
        {"merged PackBits counts past the data", shortPackBits, kPsdShortData},
        {"30000 x 30000 raw merged image past the budget", hugeMergedRaw, kPsdNoMemory},
        {"30000 x 30000 ZIP merged image past the budget", hugeMergedZip, kPsdNoMemory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(row.bytes).status, row.status);
        EXPECT_EQ(Load(row.bytes, kPsdLoadLayers).status, row.status);
    }
}

TEST(PsdHostile, AlphaChannelCountsStayWithinTheChannels) {
    // Two alpha names in an RGB document of three channels: no alpha channel fits.
    PsdBuilder names;
    names.Resource(1006, {1, 'a', 1, 'b'});
    const Loaded none = Load(Document({0, 0, 0, 0}, Section(names)));
    ASSERT_EQ(none.status, kPsdOk);
    EXPECT_EQ(none.ctx->alphaChannelCount, 0);
    EXPECT_EQ(none.ctx->colorChannelCount, 3);
    // A hundred names in a four-channel document fix one alpha channel; the later ids fill it only.
    PsdBuilder many;
    Bytes hundred;
    for (int i = 0; i < 100; ++i) hundred.insert(hundred.end(), {1, static_cast<std::uint8_t>('0' + i % 10)});
    many.Resource(1006, hundred);
    many.Resource(1053, Bytes(400, 7));
    many.Resource(1045, {0, 0, 0, 1, 0, 'z', 0, 0, 0, 1, 0, 'y'});
    const Loaded one = Load(Document({0, 0, 0, 0}, Section(many), 4));
    ASSERT_EQ(one.status, kPsdOk);
    EXPECT_EQ(one.ctx->alphaChannelCount, 1);
    EXPECT_EQ(one.ctx->colorChannelCount, 3);
    EXPECT_EQ(one.ctx->alphaChannels[0].id, 0x07070707u);
    EXPECT_EQ(one.ctx->alphaChannels[0].unicodeNameLength, 1u);
    EXPECT_EQ(one.ctx->alphaChannels[0].unicodeName[1], 'z');
}

TEST(PsdHostile, Decoders) {
    std::uint8_t out[8];
    const Bytes zip = Zip({1, 2, 3, 4, 5, 6, 7, 8});
    // A row width of 0 would never advance.
    EXPECT_EQ(PsdInflatePredict(zip.data(), static_cast<std::int64_t>(zip.size()), out, 8, 0, 8), kPsdBadZip);
    // An odd 16-bit output: the last byte is no whole sample and stays as inflated.
    EXPECT_EQ(PsdInflatePredict(zip.data(), static_cast<std::int64_t>(zip.size()), out, 7, 2, 16), kPsdOk);
    EXPECT_EQ(out[6], 7);
    // PackBits counts that claim more rows than the input holds.
    const std::uint8_t counts[] = {0, 1};
    EXPECT_EQ(PsdDecodePackBits(counts, 2, 2, out, 8), kPsdShortData);
    EXPECT_EQ(PsdDecodePackBits(counts, 2, -1, out, 8), kPsdShortData);
    // A repeat header with no byte to repeat, and runs past the output.
    const std::uint8_t runs[] = {0x81};
    EXPECT_EQ(PsdUnpackBitsRow(runs, 1, out, 8), 0);
    const std::uint8_t longRun[] = {0x81, 0xAB, 0x81, 0xCD};
    EXPECT_EQ(PsdUnpackBitsRow(longRun, 4, out, 8), 8);
    EXPECT_EQ(out[7], 0xAB);
}

// The descriptor, effect, adjustment, pattern and thumbnail readers against files whose counts,
// lengths, texts and numbers are out of every range: each row gives its status, leaves the
// reader where it belongs and stays clean under ASan and UBSan.
TEST(PsdHostile, DescriptorsAdjustmentsPatternsAndThumbnails) {
    struct Row {
        const char* name;
        Bytes input;
        PsdStatus status;
        // Reads the input and checks what the reader left behind.
        std::function<PsdStatus(const Bytes&)> read;
    };
    PsdBuilder billions;
    Class(billions).U32(0xFFFFFFFF).U32(0).Text("abcd").Text("long").U32(1);
    PsdBuilder color;
    Class(color, "RGBC").U32(3);
    Id(color, "Rd  ").Text("doub").Double(255.9);
    Id(color, "Grn ").Text("doub").Double(12.7);
    Id(color, "Bl  ").Text("doub").Double(-3);
    PsdBuilder point;
    Class(point).U32(3);
    Id(point, "Hrzn").Text("UntF").Text("#Pxl").Double(-12.8);
    Id(point, "skip").Text("TEXT").U32(1).U16('x');
    Id(point, "Vrtc").Text("doub").Double(1e300);
    PsdBuilder patternId;
    Class(patternId).U32(2);
    Unicode(Id(patternId, "Nm  ").Text("TEXT"), u"Dots");
    Unicode(Id(patternId, "Idnt").Text("TEXT"), std::u16string(400, u'a'));
    Bytes contour300(300);
    for (int i = 0; i < 300; ++i) contour300[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);
    const Bytes red = {1, 2};
    Bytes wrappingPattern = Pattern(kPsdModeRgb, 2, 1, {{red}});
    wrappingPattern[0] = wrappingPattern[1] = wrappingPattern[2] = wrappingPattern[3] = 0xFF;
    const Bytes jpeg = EncodeJpeg(16, 8, {});
    const Bytes truncatedJpeg(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    // A comment segment of the largest length right after the start marker: more than a 32 KB
    // input window holds at once.
    Bytes longSegmentJpeg(jpeg.begin(), jpeg.begin() + 2);
    longSegmentJpeg.insert(longSegmentJpeg.end(), {0xFF, 0xFE, 0xFF, 0xFF});
    longSegmentJpeg.insert(longSegmentJpeg.end(), 0xFFFF - 2, 'c');
    longSegmentJpeg.insert(longSegmentJpeg.end(), jpeg.begin() + 2, jpeg.end());
    // Contour points as inputs; every output is 9. A table of 0xEE shows what was written.
    const auto contour = [](std::function<void(const std::uint8_t*)> check) {
        return [check](const Bytes& inputs) {
            const Bytes outputs(inputs.size(), 9), corners(inputs.size(), 0);
            std::uint8_t table[256];
            std::memset(table, 0xEE, sizeof table);
            const auto count = static_cast<std::int32_t>(inputs.size());
            PsdBuildContourTable(count, inputs.data(), outputs.data(), corners.data(), table);
            check(table);
            return kPsdOk;
        };
    };
    const Row rows[] = {
        // Counts in the billions and types that consume nothing end with the block.
        {"four billion descriptor items in a few bytes", billions.mBytes, kPsdShortData, SkipDescriptor},
        {"an unknown item type consumes nothing", OneItem("abcd", [](PsdBuilder& b) { b.Text("zzzz"); }), kPsdOk,
         SkipDescriptor},
        // Nesting stops at its depth.
        {"Objc nested to the depth limit", Nested(kPsdMaxDescriptorDepth), kPsdOk, SkipDescriptor},
        {"Objc nested past the depth limit", Nested(kPsdMaxDescriptorDepth + 8), kPsdShortData, SkipDescriptor},
        // A u32 stop count over the stops the block holds.
        {"gradient colour stops counted in the billions", GradientOfTwoStops(), kPsdOk,
         [](const Bytes& bytes) {
             Context ctx = Reader(bytes);
             EXPECT_TRUE(PsdBeginBlock(ctx.get(), static_cast<std::int64_t>(bytes.size())));
             PsdGradient gradient{};
             PsdReadGradient(&gradient, ctx.get());
             PsdEndBlock(ctx.get());
             EXPECT_EQ(gradient.nameLength, 4);
             EXPECT_EQ(gradient.form, 0x43737453u);  // "CstS"
             EXPECT_EQ(gradient.smoothness, 4096);
             EXPECT_EQ(gradient.colorStopCount, 2);
             if (gradient.colorStopCount == 2) {
                 EXPECT_EQ(gradient.colorStops[0].color, 0xFF0A141Eu);
                 EXPECT_EQ(gradient.colorStops[1].color, 0xFF14141Eu);
                 EXPECT_EQ(gradient.colorStops[0].kind, 0);
                 EXPECT_EQ(gradient.colorStops[1].kind, 2);
                 EXPECT_EQ(gradient.colorStops[1].location, 4096u);
                 EXPECT_EQ(gradient.colorStops[1].midpoint, 50u);
             }
             PsdReleaseGradient(&gradient);
             return kPsdOk;
         }},
        // Texts past 255 characters.
        {"a key of 300 characters", OneItem(std::string(300, 'k'), [](PsdBuilder& b) { b.Text("long").U32(9); }),
         kPsdOk, SkipDescriptor},
        {"a pattern id of 400 characters", patternId.mBytes, kPsdOk,
         [](const Bytes& bytes) {
             Context ctx = Reader(bytes);
             PsdPatternReference pattern{};
             PsdReadPatternReference(&pattern, ctx.get());
             EXPECT_EQ(pattern.nameLength, 4);
             EXPECT_EQ(std::string(pattern.id), std::string(255, 'a'));
             PsdFreeIfSet(pattern.name);
             return kPsdOk;
         }},
        // Doubles out of the integer's range are clamped before they are truncated.
        {"colour doubles past a byte", color.mBytes, kPsdOk,
         [](const Bytes& bytes) {
             Context ctx = Reader(bytes);
             EXPECT_EQ(PsdReadColorDescriptor(ctx.get()), 0xFFFF0C00u);
             return kPsdOk;
         }},
        {"point doubles past an int", point.mBytes, kPsdOk,
         [](const Bytes& bytes) {
             Context ctx = Reader(bytes);
             std::int32_t x = 0, y = 0;
             PsdReadPoint(&x, &y, ctx.get());
             EXPECT_EQ(x, -12);
             EXPECT_EQ(y, INT32_MAX);
             return kPsdOk;
         }},
        // Contours of no point and of too many.
        {"a contour of no point keeps the identity", {}, kPsdOk,
         contour([](const std::uint8_t* table) {
             EXPECT_EQ(table[0], 0);
             EXPECT_EQ(table[77], 77);
             EXPECT_EQ(table[255], 255);
         })},
        {"a contour of 300 points is cut to 256", contour300, kPsdOk,
         contour([](const std::uint8_t* table) { EXPECT_EQ(table[200], 9); })},
        // Adjustment layouts whose counts would go negative or grow without bound.
        {"levels with an extra count below 29", WithBlocks({{"levl", Levels(0, true, 20)}}), kPsdBadLevelsLength,
         Loading()},
        {"four billion type design axes", WithBlocks({{"tySh", TypeToolBlock(0xFFFFFFFF)}}), kPsdOk,
         Loading([](const Loaded& loaded) {
             const auto* type = static_cast<const PsdTypeTool*>(Item(loaded.ctx->layers[1], kPsdItemTypeTool)->data);
             EXPECT_LT(type->faces[0].axisCount, 100u);
             EXPECT_EQ(loaded.ctx->layers[1].layerId, 5u);
         })},
        {"a pattern of 65535 x 65535 past the budget", PatternDocument({Pattern(kPsdModeRgb, 65535, 65535, {{red}})}),
         kPsdNoMemory, Loading()},
        {"a raw pattern channel shorter than its rows", PatternDocument({Pattern(kPsdModeRgb, 3, 1, {{red}})}),
         kPsdShortData, Loading()},
        {"a pattern length that wraps when rounded to four", PatternDocument({wrappingPattern}, "Pat2"), kPsdOk,
         Loading()},
        {"curve points past 19 are passed over", WithBlocks({{"curv", CurveOf25Points()}}), kPsdOk,
         Loading([](const Loaded& loaded) {
             const PsdLayerRecord& record = loaded.ctx->layers[1];
             const auto* curves = static_cast<const PsdCurves*>(Item(record, kPsdItemCurves)->data);
             EXPECT_EQ(curves->curves[1].pointCount, 25);
             EXPECT_EQ(curves->curves[1].input[18], 181);
             EXPECT_EQ(record.layerId, 5u);
         })},
        // Thumbnails decoded whole from memory, bounded by their resource and header.
        {"a thumbnail with a marker segment of 65533 bytes",
         ThumbnailDocument(ThumbnailResource(1, 16, 8, longSegmentJpeg)), kPsdOk, Loading([](const Loaded& loaded) {
             EXPECT_NE(loaded.ctx->thumbnail, nullptr);
             EXPECT_EQ(loaded.ctx->thumbnailWidth, 16);
         })},
        {"a thumbnail that ends early", ThumbnailDocument(ThumbnailResource(1, 16, 8, truncatedJpeg)),
         kPsdBadThumbnail, Loading()},
        {"a thumbnail that is no JPEG", ThumbnailDocument(ThumbnailResource(1, 16, 8, Bytes(64, 0x5A))),
         kPsdBadThumbnail, Loading()},
        {"a thumbnail header of another size", ThumbnailDocument(ThumbnailResource(1, 17, 8, jpeg)),
         kPsdBadThumbnail, Loading()},
        {"a thumbnail header past 4096", ThumbnailDocument(ThumbnailResource(1, 5000, 8, jpeg)), kPsdBadThumbnail,
         Loading()},
        {"a compressed size past the resource", ThumbnailDocument(ThumbnailResource(1, 16, 8, jpeg, 1036, 100000)),
         kPsdBadThumbnail, Loading()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(row.input), row.status);
    }
}
