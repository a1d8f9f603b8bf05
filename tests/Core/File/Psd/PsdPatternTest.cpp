// Document patterns: the writer's fixture, modes, compression, allowances and damaged forms.
#include "tests/Core/File/Psd/PsdFixture.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

using namespace psdtest;

namespace {

struct PatternChannel {
    Bytes data;  // encoded
    std::uint8_t method = 0;
    bool written = true;
};

// One pattern block entry.
Bytes Pattern(std::uint32_t mode, std::uint16_t width, std::uint16_t height, const std::vector<PatternChannel>& channels,
              const Bytes& palette = {}, std::uint32_t version = 1) {
    PsdBuilder body;
    body.U32(version).U32(mode).U16(height).U16(width).U32(2).U16('p').U16('t').U8(2).Text("id");
    body.Append(palette);
    body.U32(3).U32(0).U32(0).U32(0).U32(height).U32(width).U32(static_cast<std::uint32_t>(channels.size()));
    for (const PatternChannel& channel : channels) {
        body.U32(channel.written ? 1 : 0).U32(static_cast<std::uint32_t>(channel.data.size() + 23));
        body.U32(8).U32(0).U32(0).U32(height).U32(width).U16(8).U8(channel.method).Append(channel.data);
    }
    PsdBuilder b;
    b.U32(static_cast<std::uint32_t>(body.Size())).Append(body.mBytes);
    while (b.Size() % 4 != 0) b.U8(0);
    return b.mBytes;
}

Loaded LoadPatterns(const std::vector<Bytes>& patterns, const std::string& key = "Patt") {
    PsdBuilder block;
    block.Text("8BIM").Text(key);
    block.Begin();
    for (const Bytes& p : patterns) block.Append(p);
    block.End();
    LayerPlan layer;
    layer.name = "bottom";
    return Load(LayeredDocument(kPsdModeRgb, 2, 2, 3, {layer}, INT32_MIN, block.mBytes));
}

}  // namespace

TEST(PsdPatterns, WriterFixture) {
    const Fixture fixture = ReadFixture("patterns");
    const Loaded loaded = Load(fixture.bytes);
    ASSERT_EQ(loaded.status, kPsdOk);
    ASSERT_EQ(static_cast<std::size_t>(loaded.ctx->patternCount), fixture.patterns.size());
    for (std::size_t i = 0; i < fixture.patterns.size(); ++i) {
        const FixturePattern& expected = fixture.patterns[i];
        const PsdPattern& pattern = loaded.ctx->patterns[i];
        SCOPED_TRACE(expected.id);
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
    palette[3 * 5] = 0xAA, palette[3 * 5 + 1] = 0xBB, palette[3 * 5 + 2] = 0xCC;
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
    EXPECT_EQ(p[3].image[0], 0xFFAABBCCu);
    EXPECT_EQ(p[4].channelCount, 2);
    EXPECT_EQ(p[4].image[1], 0x81111111u);
}

TEST(PsdPatterns, DamagedPatterns) {
    const Bytes red = {1, 2};
    Bytes shortData = Pattern(kPsdModeRgb, 2, 1, {{red}});
    struct Row {
        const char* name;
        Bytes pattern;
        PsdStatus status;
    };
    const Row rows[] = {
        {"version 2", Pattern(kPsdModeRgb, 2, 1, {{red}}, {}, 2), kPsdBadPatternVersion},
        {"mode 5", Pattern(5, 2, 1, {{red}}), kPsdBadColorMode},
        {"method 7", Pattern(kPsdModeRgb, 2, 1, {{red, 7}}), kPsdBadCompression},
        {"short raw channel", Pattern(kPsdModeRgb, 3, 1, {{red}}), kPsdShortData},
        {"65535 x 65535 past the budget", Pattern(kPsdModeRgb, 65535, 65535, {{red}}), kPsdNoMemory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadPatterns({row.pattern}).status, row.status);
    }
    // A pattern length that wraps when rounded to four: bounded by the block, no hang.
    Bytes wrapping = Pattern(kPsdModeRgb, 2, 1, {{red}});
    wrapping[0] = wrapping[1] = wrapping[2] = wrapping[3] = 0xFF;
    EXPECT_EQ(LoadPatterns({wrapping}, "Pat2").status, kPsdOk);
}
