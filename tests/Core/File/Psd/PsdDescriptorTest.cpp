// Descriptors: skipping by type, the typed readers and the contour table.
#include "Core/File/Psd/PsdDescriptor.h"
#include "tests/Core/File/Psd/PsdBlocks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace psdtest;

namespace {

// Written straight after the value under test. A skip that ends even one byte early or late reads
// a different number here.
constexpr std::uint32_t kSentinel = 0xCAFEF00D;

// The tests declare the builder before the context, so the bytes passed in are destroyed after the
// context.
Context Reader(const Bytes& bytes) { return OpenContext(bytes, kPsdModeRgb, 8); }

}  // namespace

TEST(PsdDescriptors, SkippingByType) {
    struct Row {
        const char* name;
        // Nested helper calls write from the inside out, since an argument is evaluated before the
        // call that takes it: Id(Id(b.Text("enum"), "BlnM"), "linearDodge") writes the type, then
        // BlnM, then linearDodge.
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PsdBuilder b;
        // The value is wrapped in a descriptor with one item, key abcd, so each row runs through
        // the whole skip and not just the part for its type. The alis row has an odd length of 5
        // with the marker directly after it, so rounding up to 6 would swallow the marker's first
        // byte.
        Class(b).U32(1);
        Id(b, "abcd");
        row.value(b);
        b.U32(kSentinel);
        Context ctx = Reader(b.mBytes);
        PsdSkipDescriptor(ctx.get());
        EXPECT_FALSE(ctx->exhausted);
        EXPECT_EQ(PsdReadU32(ctx.get()), kSentinel);
    }
}

TEST(PsdDescriptors, TypedValues) {
    struct EnumRow {
        const char* value;
        std::uint32_t mode;
    };
    // Values are matched as four-character codes and as longer text alike, and "none" gives 0.
    for (const EnumRow row : {EnumRow{"linearDodge", 9}, EnumRow{"Mltp", 3}, EnumRow{"Lmns", 22}, EnumRow{"none", 0}}) {
        SCOPED_TRACE(row.value);
        PsdBuilder b;
        Id(Id(b, "BlnM"), row.value);
        Context ctx = Reader(b.mBytes);
        EXPECT_EQ(PsdReadBlendModeEnum(ctx.get()), row.mode);
    }
    {
        PsdBuilder b;
        // Both enumerations share one buffer, so the second reader gets its value only if the
        // first consumed its type and value whole. The reads must keep the order of the writes.
        Id(Id(b, "bvlT"), "Slmt");
        Id(Id(b, "GrdT"), "Rflc");
        Context ctx = Reader(b.mBytes);
        EXPECT_EQ(PsdReadBevelTechnique(ctx.get()), 2);
        EXPECT_EQ(PsdReadGradientType(ctx.get()), 3);
    }
}

TEST(PsdDescriptors, ContourTables) {
    std::uint8_t table[256];
    std::uint8_t inputs[3], outputs[3], corners[3] = {};
    {
        SCOPED_TRACE("identity");
        inputs[0] = 0, outputs[0] = 0, inputs[1] = 255, outputs[1] = 255;
        PsdBuildContourTable(2, inputs, outputs, corners, table);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i) << i;
    }
    {
        SCOPED_TRACE("a corner in the middle");
        inputs[0] = 0, outputs[0] = 0, inputs[1] = 128, outputs[1] = 255, inputs[2] = 255, outputs[2] = 0;
        // Marks only the middle point as a corner. The flag is cleared after the call because the
        // blocks share these arrays.
        corners[1] = 1;
        PsdBuildContourTable(3, inputs, outputs, corners, table);
        corners[1] = 0;
        EXPECT_EQ(table[128], 255);
        // Straight up to the corner and straight down after it: no overshoot to round it.
        EXPECT_NEAR(table[64], 127, 2);
        // The exact values are 255 * 64 / 128 = 127.5 on the way up and 255 * 63 / 127, about
        // 126.5, on the way down, which the tolerance of 2 covers.
        EXPECT_NEAR(table[192], 127, 2);
        EXPECT_EQ(table[255], 0);
    }
    {
        SCOPED_TRACE("one point");
        // With a single point there is no slope to follow, so its output fills the table on both
        // sides of input 100.
        inputs[0] = 100, outputs[0] = 50;
        PsdBuildContourTable(1, inputs, outputs, corners, table);
        EXPECT_EQ(table[0], 50);
        EXPECT_EQ(table[255], 50);
    }
    {
        SCOPED_TRACE("read from a descriptor");
        PsdBuilder b;
        Class(b, "ShpC").U32(2);
        Unicode(Id(b, "Nm  ").Text("TEXT"), u"Linear");
        Id(b, "Crv ").Text("VlLs").U32(2);
        // The points are (0, 255) and (255, 0), so the table is 255 - i and entry 100 is 155. A
        // falling line cannot be mistaken for the identity.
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
