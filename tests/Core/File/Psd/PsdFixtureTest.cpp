// Documents written by an independent writer load as their sidecars say, from disk and from
// memory alike, and the builder's documents of the same pixels decode to the same images.
#include "tests/Core/File/Psd/PsdFixture.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

using namespace psdtest;

// The copy loaded from memory is checked against the sidecar, and the one loaded from disk against
// the copy from memory.
TEST(PsdFixtures, MergedImagesMatchTheirSidecars) {
    for (const char* name : kFixtureNames) {
        SCOPED_TRACE(name);
        const Fixture fixture = ReadFixture(name);
        // ReadFixture reports a missing document only through empty bytes.
        ASSERT_FALSE(fixture.bytes.empty());
        const Loaded memory = Load(fixture.bytes);
        PsdReaderContext* disk = nullptr;
        const PsdStatus diskStatus = PsdReaderLoad(&disk, FixturePath(std::string(name) + ".psd").c_str());
        // Takes hold of the raw pointer before the assertions below, which leave the test at once
        // when they fail.
        Context diskHolder(disk);
        ASSERT_EQ(memory.status, fixture.status);
        ASSERT_EQ(diskStatus, fixture.status);
        // A fixture may be expected to fail; its status is then all there is to compare.
        if (fixture.status != kPsdOk) continue;
        const PsdReaderContext& ctx = *memory.ctx;
        EXPECT_EQ(ctx.colorMode, fixture.mode);
        EXPECT_EQ(ctx.depth, fixture.depth);
        EXPECT_EQ(ctx.width, fixture.width);
        EXPECT_EQ(ctx.height, fixture.height);
        ASSERT_NE(ctx.mergedImage, nullptr);
        for (const FixtureSample& sample : fixture.merged) {
            const std::uint32_t argb = ctx.mergedImage[sample.y * ctx.width + sample.x];
            EXPECT_TRUE(SameArgb(argb, sample.argb))
                << "at " << sample.x << ", " << sample.y << ": " << std::hex << argb << " not " << sample.argb;
        }
        // Widened before multiplying, so the product is not limited to 32 bits; a pixel takes 4
        // bytes.
        const std::size_t pixels = static_cast<std::size_t>(ctx.width) * ctx.height;
        EXPECT_EQ(0, std::memcmp(ctx.mergedImage, disk->mergedImage, pixels * 4));
        EXPECT_EQ(ctx.paletteCount, disk->paletteCount);
        EXPECT_EQ(ctx.layerCount, disk->layerCount);
    }
}

namespace {

// The fixture writer's pixel pattern as planes.
Bytes PatternPlanes(std::uint32_t width, std::uint32_t height, std::uint32_t depth, bool grey) {
    // One byte per sample at depth 8, two at depth 16. The planes lie one after another, not
    // interleaved.
    const std::size_t step = depth / 8;
    const std::size_t plane = width * height * step;
    Bytes planes(plane * (grey ? 1 : 3));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // For x 3 and y 2 this gives 134, 129 and 96.
            const std::uint32_t values[3] = {(x * 40 + y * 7) & 255, (y * 60 + x * 3) & 255, (x * y * 11 + 30) & 255};
            for (std::size_t c = 0; c < (grey ? 1u : 3u); ++c) {
                std::uint8_t* p = planes.data() + c * plane + (y * width + x) * step;
                if (depth == 16) {
                    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535.
                    // Adding x in the first plane makes the halves differ: x 1, y 0 gives 40 * 257
                    // + 1, or 0x2829, which would expose swapped or dropped low bytes.
                    const std::uint32_t v = values[c] * 257 + (c == 0 ? x : 0);
                    // High byte first, as the format stores its samples.
                    p[0] = static_cast<std::uint8_t>(v >> 8);
                    p[1] = static_cast<std::uint8_t>(v);
                } else {
                    p[0] = static_cast<std::uint8_t>(values[c]);
                }
            }
        }
    return planes;
}

}  // namespace

TEST(PsdFixtures, BuilderDocumentsDecodeLikeTheWritersOwn) {
    struct Row {
        const char* fixture;
        std::uint32_t mode;
        std::uint32_t depth;
        bool grey;
    };
    for (const Row row : {Row{"rgb", kPsdModeRgb, 8, false}, Row{"rgb16", kPsdModeRgb, 16, false},
                          Row{"grey16", kPsdModeGrayscale, 16, true}}) {
        const Fixture fixture = ReadFixture(row.fixture);
        const Loaded theirs = Load(fixture.bytes);
        ASSERT_EQ(theirs.status, kPsdOk);
        const auto width = static_cast<std::uint32_t>(fixture.width), height = static_cast<std::uint32_t>(fixture.height);
        const Bytes planes = PatternPlanes(width, height, row.depth, row.grey);
        // The four compression methods: raw, PackBits, ZIP and ZIP with prediction. The same
        // planes must give the same image through each.
        for (std::uint32_t method = 0; method < 4; ++method) {
            SCOPED_TRACE(testing::Message() << row.fixture << " method " << method);
            const Loaded ours =
                Load(FlatDocument(row.mode, row.depth, width, height, row.grey ? 1 : 3, planes, method));
            ASSERT_EQ(ours.status, kPsdOk);
            // The decoded image has 4 bytes per pixel even for the one-plane grey document, so the
            // size does not depend on the row.
            EXPECT_EQ(0, std::memcmp(ours.ctx->mergedImage, theirs.ctx->mergedImage, width * height * 4));
        }
    }
}
