// Document patterns: the writer's fixture, modes, compression, allowances and damaged forms.
#include "tests/Core/File/Psd/PsdBlocks.h"
#include "tests/Core/File/Psd/PsdFixture.h"

#include <gtest/gtest.h>

using namespace psdtest;

TEST(PsdPatterns, WriterFixture) {
    const Fixture fixture = ReadFixture("patterns");
    const Loaded loaded = Load(fixture.bytes);
    ASSERT_EQ(loaded.status, kPsdOk);
    // The loop indexes the reader's patterns by the sidecar's count, so a mismatch has to stop the
    // test before it.
    ASSERT_EQ(static_cast<std::size_t>(loaded.ctx->patternCount), fixture.patterns.size());
    for (std::size_t i = 0; i < fixture.patterns.size(); ++i) {
        const FixturePattern& expected = fixture.patterns[i];
        const PsdPattern& pattern = loaded.ctx->patterns[i];
        SCOPED_TRACE(expected.id);
        // The samples are located with the pattern's own width, so wrong sizes must end the test
        // before a pixel is read.
        ASSERT_EQ(pattern.width, expected.width);
        ASSERT_EQ(pattern.height, expected.height);
        EXPECT_EQ(std::string(pattern.id), expected.id);
        for (const FixtureSample& sample : expected.samples) {
            const std::uint32_t argb = pattern.image[sample.y * pattern.width + sample.x];
            EXPECT_TRUE(SameArgb(argb, sample.argb)) << std::hex << argb << " not " << sample.argb;
        }
    }
}

TEST(PsdPatterns, ModesChannelsAndCompression) {
    const Bytes red = {0x10, 0x11}, green = {0x20, 0x21}, blue = {0x30, 0x31}, alpha = {0x80, 0x81};
    Bytes palette(768, 0);
    // A pattern's palette keeps the three colours of an entry together, so entry 5 starts at byte
    // 15. The document palette in the ColorModeData test stores whole planes instead.
    palette[3 * 5] = 0xAA, palette[3 * 5 + 1] = 0xBB, palette[3 * 5 + 2] = 0xCC;
    // In the third pattern each channel is stored in a different way: zip, PackBits, marked as not
    // written, and raw. It must still give the same pixel as the first pattern.
    const Loaded loaded = LoadPatterns({
        Pattern(kPsdModeRgb, 2, 1, {{red}, {green}, {blue}}),
        Pattern(kPsdModeRgb, 2, 1, {{red}, {green}, {blue}, {alpha}}),
        Pattern(kPsdModeRgb, 2, 1, {{Zip(red), 2}, {PackBits(green, 1, 2), 1}, {blue, 0, false}, {blue}}),
        Pattern(kPsdModeIndexed, 2, 1, {{{5, 5}}}, palette),
        Pattern(kPsdModeGrayscale, 2, 1, {{red}, {alpha}, {blue}, {green}}),  // past the allowance of 2
    });
    ASSERT_EQ(loaded.status, kPsdOk);
    ASSERT_EQ(loaded.ctx->patternCount, 5);
    const PsdPattern* p = loaded.ctx->patterns;
    EXPECT_EQ(p[0].image[1], 0xFF112131u);
    EXPECT_EQ(p[0].nameLength, 2);
    EXPECT_STREQ(p[0].id, "id");
    EXPECT_EQ(p[1].image[0], 0x80102030u);
    EXPECT_EQ(p[2].channelCount, 3);
    EXPECT_EQ(p[2].image[1], 0xFF112131u);  // the unwritten channel takes no slot
    // Both samples are index 5, the one palette entry that is not black.
    EXPECT_EQ(p[3].image[0], 0xFFAABBCCu);
    EXPECT_EQ(p[4].channelCount, 2);
    // The second channel serves as the opacity of a grey pattern: grey 0x11 with alpha 0x81. The
    // blue and green planes after it are dropped.
    EXPECT_EQ(p[4].image[1], 0x81111111u);
}

// Each row expects a different status, so a pattern refused for some other reason than the one
// named also fails.
TEST(PsdPatterns, DamagedPatterns) {
    const Bytes red = {1, 2};
    struct Row {
        const char* name;
        Bytes pattern;
        PsdStatus status;
    };
    const Row rows[] = {
        {"version 2", Pattern(kPsdModeRgb, 2, 1, {{red}}, {}, 2), kPsdBadPatternVersion},
        {"mode 5", Pattern(5, 2, 1, {{red}}), kPsdBadColorMode},
        {"method 7", Pattern(kPsdModeRgb, 2, 1, {{red, 7}}), kPsdBadCompression},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadPatterns({row.pattern}).status, row.status);
    }
}
