// Descriptors: skipping by type, the typed readers and the contour table.
#include "Core/File/Psd/PsdDescriptor.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

#include <functional>

using namespace psdtest;

namespace {

constexpr std::uint32_t kSentinel = 0xCAFEF00D;

// Ids and keys: four characters after a 0 length, any other text after its length.
PsdBuilder& Id(PsdBuilder& b, const std::string& text) {
    if (text.size() == 4) return b.U32(0).Text(text);
    return b.U32(static_cast<std::uint32_t>(text.size())).Text(text);
}
PsdBuilder& Class(PsdBuilder& b, const std::string& id = "null") { return Id(b.U32(0), id); }
PsdBuilder& Unicode(PsdBuilder& b, const std::u16string& text) {
    b.U32(static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) b.U16(c);
    return b;
}

Context Reader(const Bytes& bytes) { return OpenContext(bytes, kPsdModeRgb, 8); }

}  // namespace

TEST(PsdDescriptors, SkippingByType) {
    struct Row {
        const char* name;
        std::function<void(PsdBuilder&)> value;  // the item's type and value
    };
    const Row rows[] = {
        {"doub", [](PsdBuilder& b) { b.Text("doub").Double(1.5); }},
        {"VlLs of two longs", [](PsdBuilder& b) { b.Text("VlLs").U32(2).Text("long").U32(1).Text("long").U32(2); }},
        {"UntF", [](PsdBuilder& b) { b.Text("UntF").Text("#Prc").Double(50); }},
        {"TEXT", [](PsdBuilder& b) { Unicode(b.Text("TEXT"), u"abc"); }},
        {"enum with a text value", [](PsdBuilder& b) { Id(Id(b.Text("enum"), "BlnM"), "linearDodge"); }},
        {"bool", [](PsdBuilder& b) { b.Text("bool").U8(1); }},
        {"type", [](PsdBuilder& b) { Class(b.Text("type"), "Clr "); }},
        {"nested Objc", [](PsdBuilder& b) {
             Class(b.Text("Objc")).U32(2);
             Id(b, "Rd  ").Text("doub").Double(1);
             Id(b, "Grn ").Text("long").U32(2);
         }},
        {"obj reference", [](PsdBuilder& b) {
             b.Text("obj ").U32(4);
             Id(Class(b.Text("prop")), "Lyr ");
             Id(Id(Class(b.Text("Enmr")), "Ordn"), "Trgt");
             Unicode(b.Text("name"), u"layer");
             b.Text("indx").U32(3);
         }},
        {"alis", [](PsdBuilder& b) { b.Text("alis").U32(5).Zeros(5); }},
        {"a key of 300 characters", [](PsdBuilder& b) { b.Text("long").U32(9); }},
        {"an unknown type consumes nothing", [](PsdBuilder& b) { b.Text("zzzz"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PsdBuilder b;
        Class(b).U32(1);
        Id(b, std::string(row.name) == "a key of 300 characters" ? std::string(300, 'k') : "abcd");
        row.value(b);
        b.U32(kSentinel);
        Context ctx = Reader(b.mBytes);
        PsdSkipDescriptor(ctx.get());
        EXPECT_FALSE(ctx->exhausted);
        EXPECT_EQ(PsdReadU32(ctx.get()), kSentinel);
    }
}

TEST(PsdDescriptors, NestingAndCountsStopAtTheirLimits) {
    const auto nested = [](int depth) {
        PsdBuilder b;
        for (int i = 0; i < depth; ++i) Id(Class(b).U32(1), "deep").Text("Objc");
        Class(b).U32(0);
        b.U32(kSentinel);
        return b.mBytes;
    };
    {
        const Bytes bytes = nested(kPsdMaxDescriptorDepth);
        Context ctx = Reader(bytes);
        PsdSkipDescriptor(ctx.get());
        EXPECT_FALSE(ctx->exhausted);
        EXPECT_EQ(PsdReadU32(ctx.get()), kSentinel);
    }
    {
        const Bytes bytes = nested(kPsdMaxDescriptorDepth + 8);
        Context ctx = Reader(bytes);
        PsdSkipDescriptor(ctx.get());
        EXPECT_TRUE(ctx->exhausted);
    }
    {
        // Four billion items in a block of a few bytes end with the block.
        PsdBuilder b;
        Class(b).U32(0xFFFFFFFF).U32(0).Text("abcd").Text("long").U32(1);
        Context ctx = Reader(b.mBytes);
        ASSERT_TRUE(PsdBeginBlock(ctx.get(), static_cast<std::int64_t>(b.Size())));
        PsdSkipDescriptor(ctx.get());
        EXPECT_TRUE(ctx->exhausted);
        PsdEndBlock(ctx.get());
        EXPECT_EQ(ctx->consumed, static_cast<std::int64_t>(b.Size()));
    }
}

TEST(PsdDescriptors, TypedValues) {
    {
        PsdBuilder b;
        Class(b, "RGBC").U32(3);
        Id(b, "Rd  ").Text("doub").Double(255.9);
        Id(b, "Grn ").Text("doub").Double(12.7);
        Id(b, "Bl  ").Text("doub").Double(-3);
        Context ctx = Reader(b.mBytes);
        EXPECT_EQ(PsdReadColorDescriptor(ctx.get()), 0xFFFF0C00u);
    }
    struct EnumRow {
        const char* value;
        std::uint32_t mode;
    };
    for (const EnumRow row : {EnumRow{"linearDodge", 9}, EnumRow{"Mltp", 3}, EnumRow{"Lmns", 22}, EnumRow{"none", 0}}) {
        SCOPED_TRACE(row.value);
        PsdBuilder b;
        Id(Id(b, "BlnM"), row.value);
        Context ctx = Reader(b.mBytes);
        EXPECT_EQ(PsdReadBlendModeEnum(ctx.get()), row.mode);
    }
    {
        PsdBuilder b;
        Id(Id(b, "bvlT"), "Slmt");
        Id(Id(b, "GrdT"), "Rflc");
        Context ctx = Reader(b.mBytes);
        EXPECT_EQ(PsdReadBevelTechnique(ctx.get()), 2);
        EXPECT_EQ(PsdReadGradientType(ctx.get()), 3);
    }
    {
        PsdBuilder b;
        Class(b).U32(3);
        Id(b, "Hrzn").Text("UntF").Text("#Pxl").Double(-12.8);
        Id(b, "skip").Text("TEXT").U32(1).U16('x');
        Id(b, "Vrtc").Text("doub").Double(1e300);
        Context ctx = Reader(b.mBytes);
        std::int32_t x = 0, y = 0;
        PsdReadPoint(&x, &y, ctx.get());
        EXPECT_EQ(x, -12);
        EXPECT_EQ(y, INT32_MAX);
    }
    {
        PsdBuilder b;
        Class(b).U32(2);
        Unicode(Id(b, "Nm  ").Text("TEXT"), u"Dots");
        Unicode(Id(b, "Idnt").Text("TEXT"), std::u16string(400, u'a'));
        Context ctx = Reader(b.mBytes);
        PsdPatternReference pattern{};
        PsdReadPatternReference(&pattern, ctx.get());
        EXPECT_EQ(pattern.nameLength, 4);
        EXPECT_EQ(std::string(pattern.id), std::string(255, 'a'));
        PsdFreeIfSet(pattern.name);
    }
}

TEST(PsdDescriptors, Gradients) {
    PsdBuilder b;
    Class(b, "Grdn").U32(4);
    Unicode(Id(b, "Nm  ").Text("TEXT"), u"Fade");
    Id(Id(Id(b, "GrdF").Text("enum"), "GrdF"), "CstS");
    Id(b, "Intr").Text("doub").Double(4096.7);
    // Colour stops: the count claims far more than the block holds.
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
    PsdBuilder document;
    Context ctx = Reader(b.mBytes);
    ASSERT_TRUE(PsdBeginBlock(ctx.get(), static_cast<std::int64_t>(b.Size())));
    PsdGradient gradient{};
    PsdReadGradient(&gradient, ctx.get());
    PsdEndBlock(ctx.get());
    EXPECT_EQ(gradient.nameLength, 4);
    EXPECT_EQ(gradient.form, 0x43737453u);  // "CstS"
    EXPECT_EQ(gradient.smoothness, 4096);
    ASSERT_EQ(gradient.colorStopCount, 2);
    EXPECT_EQ(gradient.colorStops[0].color, 0xFF0A141Eu);
    EXPECT_EQ(gradient.colorStops[1].color, 0xFF14141Eu);
    EXPECT_EQ(gradient.colorStops[0].kind, 0);
    EXPECT_EQ(gradient.colorStops[1].kind, 2);
    EXPECT_EQ(gradient.colorStops[1].location, 4096u);
    EXPECT_EQ(gradient.colorStops[1].midpoint, 50u);
    PsdReleaseGradient(&gradient);
}

TEST(PsdDescriptors, ContourTables) {
    std::uint8_t table[256];
    std::uint8_t inputs[300], outputs[300], corners[300] = {};
    {
        SCOPED_TRACE("identity");
        inputs[0] = 0, outputs[0] = 0, inputs[1] = 255, outputs[1] = 255;
        PsdBuildContourTable(2, inputs, outputs, corners, table);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i) << i;
    }
    {
        SCOPED_TRACE("a corner in the middle");
        inputs[0] = 0, outputs[0] = 0, inputs[1] = 128, outputs[1] = 255, inputs[2] = 255, outputs[2] = 0;
        corners[1] = 1;
        PsdBuildContourTable(3, inputs, outputs, corners, table);
        corners[1] = 0;
        EXPECT_EQ(table[128], 255);
        // Straight up to the corner and straight down after it: no overshoot to round it.
        EXPECT_NEAR(table[64], 127, 2);
        EXPECT_NEAR(table[192], 127, 2);
        EXPECT_EQ(table[255], 0);
    }
    {
        SCOPED_TRACE("no point keeps the identity");
        PsdBuildContourTable(0, inputs, outputs, corners, table);
        EXPECT_EQ(table[77], 77);
    }
    {
        SCOPED_TRACE("one point");
        inputs[0] = 100, outputs[0] = 50;
        PsdBuildContourTable(1, inputs, outputs, corners, table);
        EXPECT_EQ(table[0], 50);
        EXPECT_EQ(table[255], 50);
    }
    {
        SCOPED_TRACE("300 points are cut to 256");
        for (int i = 0; i < 300; ++i) inputs[i] = static_cast<std::uint8_t>(i < 256 ? i : 255), outputs[i] = 9;
        PsdBuildContourTable(300, inputs, outputs, corners, table);
        EXPECT_EQ(table[200], 9);
    }
    {
        SCOPED_TRACE("read from a descriptor");
        PsdBuilder b;
        Class(b, "ShpC").U32(2);
        Unicode(Id(b, "Nm  ").Text("TEXT"), u"Linear");
        Id(b, "Crv ").Text("VlLs").U32(2);
        for (double v : {0.0, 255.0}) {
            Class(b.Text("Objc"), "CrPt").U32(3);
            Id(b, "Hrzn").Text("doub").Double(v);
            Id(b, "Vrtc").Text("doub").Double(255 - v);
            Id(b, "Cnty").Text("bool").U8(1);
        }
        Context ctx = Reader(b.mBytes);
        PsdReadContour(table, ctx.get());
        EXPECT_EQ(table[0], 255);
        EXPECT_EQ(table[100], 155);
        EXPECT_EQ(table[255], 0);
    }
}
