// Adjustment and fill layers: the writer's fixture, the levels and curves layouts, versions
// that pass a block over and versions that fail the load.
#include "Core/File/Psd/PsdAdjustments.h"
#include "tests/Core/File/Psd/PsdBlocks.h"
#include "tests/Core/File/Psd/PsdFixture.h"

#include <gtest/gtest.h>

using namespace psdtest;

// Loads Photoshop documents, one from a stored fixture and the rest built in memory, and checks
// what the loader records for adjustment, fill and type-tool blocks. The in-memory tests put their
// blocks on the upper of two layers and so look at layers[1]. An item's data pointer is cast to
// the struct that belongs to the kind passed to Item, so kind and struct must be changed together.
// Built documents end the block list with a layer id of 5, and reading it back shows that parsing
// got past the blocks under test.
TEST(PsdAdjustments, WriterFixture) {
    const Fixture fixture = ReadFixture("adjustments");
    const Loaded loaded = Load(fixture.bytes);
    ASSERT_EQ(loaded.status, kPsdOk);
    // Asserted rather than expected, because the loop indexes the loaded layers by fixture
    // position and a shorter list would be read out of range.
    ASSERT_EQ(static_cast<std::size_t>(loaded.ctx->layerCount), fixture.layers.size());
    for (std::size_t i = 0; i < fixture.layers.size(); ++i) {
        const FixtureLayer& layer = fixture.layers[i];
        // A negative kind in the fixture means that no kind is compared for that layer.
        if (layer.kind < 0) continue;
        SCOPED_TRACE(layer.name);
        EXPECT_EQ(static_cast<int>(loaded.ctx->layers[i].kind), layer.kind);
    }
    // Indices 1, 11 and 13 are positions in the stored fixture, so reordering its layers means
    // changing them here.
    const PsdLayerRecord& levels = loaded.ctx->layers[1];
    const PsdLayerItem* item = Item(levels, kPsdItemLevels);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<const PsdLevels*>(item->data)->records[0].inputFloor, 10);
    EXPECT_TRUE(levels.adjustment);
    const PsdLayerItem* map = Item(loaded.ctx->layers[11], kPsdItemGradientMap);
    ASSERT_NE(map, nullptr);
    const auto* gradientMap = static_cast<const PsdGradientMap*>(map->data);
    ASSERT_EQ(gradientMap->colorStopCount, 2);
    // Colours are packed with alpha in the top byte, so the two stops are opaque black and opaque
    // white.
    EXPECT_EQ(gradientMap->colorStops[0].color, 0xFF000000u);
    EXPECT_EQ(gradientMap->colorStops[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(gradientMap->transparencyStopCount, 2);
    EXPECT_EQ(gradientMap->nameLength > 0, true);
    const PsdLayerItem* solid = Item(loaded.ctx->layers[13], kPsdItemSolidColor);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(static_cast<const PsdSolidColor*>(solid->data)->color, 0xFF0080FFu);
}

// Varies what follows the fixed records, which take 2 + 29 * 10 = 292 bytes. Two zero bytes more
// pass as padding, but eight zero bytes where an Lvls tag could stand make the loader drop the
// item while the load still succeeds.
TEST(PsdAdjustments, Levels) {
    struct Row {
        const char* name;
        Bytes block;
        PsdStatus status;
        bool read;
    };
    const Row rows[] = {
        {"292 bytes", Levels(0, false), kPsdOk, true},
        {"294 bytes, padded", Levels(2, false), kPsdOk, true},
        {"300 bytes without Lvls", Levels(8, false), kPsdOk, false},
        {"with 2 extra records", Levels(0, true), kPsdOk, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = LoadWithBlocks({{"levl", row.block}});
        ASSERT_EQ(loaded.status, row.status);
        if (row.status != kPsdOk) continue;
        const PsdLayerRecord& record = loaded.ctx->layers[1];
        EXPECT_EQ(record.layerId, 5u);
        EXPECT_EQ(record.kind, 6u);  // a levels layer, also when its block is dropped
        EXPECT_EQ(Item(record, kPsdItemLevels) != nullptr, row.read);
        // The stored count of 31 includes the 29 fixed records, which leaves 2 extra ones, and
        // their stored gamma of 150 reads as 1.5. Record 28 is the last fixed one and carries its
        // own index as its floor.
        if (std::string(row.name) == "with 2 extra records") {
            const auto* levels = static_cast<const PsdLevels*>(Item(record, kPsdItemLevels)->data);
            ASSERT_EQ(levels->extraCount, 2);
            EXPECT_FLOAT_EQ(levels->extra[1].gamma, 1.5f);
            EXPECT_EQ(levels->records[28].inputFloor, 28);
        }
    }
}

TEST(PsdAdjustments, Curves) {
    PsdBuilder b;
    // The mask 5 is binary 101, so curves follow for channels 0 and 2, the first with 2 points and
    // the second with 25.
    b.U8(0).U16(1).U32(5);
    b.U16(2).U16(0).U16(0).U16(255).U16(255);
    b.U16(25);
    for (int i = 0; i < 25; ++i) b.U16(i * 10).U16(i * 10 + 1);
    const Loaded loaded = LoadWithBlocks({{"curv", b.mBytes}});
    ASSERT_EQ(loaded.status, kPsdOk);
    const PsdLayerRecord& record = loaded.ctx->layers[1];
    EXPECT_EQ(record.kind, 7u);
    const auto* curves = static_cast<const PsdCurves*>(Item(record, kPsdItemCurves)->data);
    ASSERT_EQ(curves->count, 2);
    EXPECT_EQ(curves->curves[0].channel, 0);
    EXPECT_EQ(curves->curves[1].channel, 2);
    EXPECT_EQ(record.layerId, 5u);
}

TEST(PsdAdjustments, VersionsAndSimpleBlocks) {
    {
        // An invert block has no payload, so its item is present with null data. Finding an item
        // is therefore no proof that its data can be dereferenced.
        const Loaded loaded = LoadWithBlocks({{"nvrt", {}}});
        ASSERT_EQ(loaded.status, kPsdOk);
        EXPECT_EQ(loaded.ctx->layers[1].kind, 13u);
        const PsdLayerItem* item = Item(loaded.ctx->layers[1], kPsdItemInvert);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data, nullptr);
    }
    {
        // Both payloads start with a big-endian 16-bit value, here 99 and 4. The threshold item
        // can still be found although the later block has replaced the layer's kind.
        const Loaded loaded = LoadWithBlocks({{"thrs", {0, 99, 0, 0}}, {"post", {0, 4, 0, 0}}});
        ASSERT_EQ(loaded.status, kPsdOk);
        EXPECT_EQ(static_cast<const PsdLevelValue*>(Item(loaded.ctx->layers[1], kPsdItemThreshold)->data)->value, 99);
        EXPECT_EQ(loaded.ctx->layers[1].kind, 14u);  // the last block decides
    }
    struct Row {
        const char* key;
        Bytes block;
        PsdStatus status;
        // Stays 0 in the rows that fail the load, where the loop moves on before comparing it.
        std::uint32_t kind = 0;
    };
    // A version we do not know drops the block, but the layer keeps the block's kind.
    const Row rows[] = {
        {"hue2", {0, 1}, kPsdOk, 10},
        {"selc", {0, 2}, kPsdOk, 11},
        {"mixr", {0, 2}, kPsdOk, 15},
        {"phfl", {0, 2}, kPsdOk, 17},
        {"grdm", {0, 2}, kPsdOk, 16},
        {"curv", {0, 0, 3}, kPsdOk, 7},
        {"SoCo", {0, 0, 0, 15}, kPsdBadSolidColorVersion},
        {"GdFl", {0, 0, 0, 15}, kPsdBadGradientFillVersion},
        {"PtFl", {0, 0, 0, 15}, kPsdBadPatternFillVersion},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const Loaded loaded = LoadWithBlocks({{row.key, row.block}});
        ASSERT_EQ(loaded.status, row.status);
        if (row.status != kPsdOk) continue;
        EXPECT_EQ(loaded.ctx->layers[1].kind, row.kind);
        EXPECT_EQ(loaded.ctx->layers[1].adjustment, 0);
        // With no item stored and adjustment at 0, the kind is the only one of these fields that
        // still shows the block was there.
        EXPECT_EQ(loaded.ctx->layers[1].itemCount, 0);
        EXPECT_EQ(loaded.ctx->layers[1].layerId, 5u);
    }
}

TEST(PsdAdjustments, GradientFillPassesOverUnknownItems) {
    PsdBuilder b;
    // Version 16 and an empty class name, followed by the class id and a count of 3 items.
    b.U32(16).U32(0);
    Id(b, "null").U32(3);
    // The loader has to decode the value type even for a key it does not know, because only the
    // type tells how many bytes to step over. Otherwise the angle and reverse items behind it
    // would be misread.
    Id(b, "zzzz").Text("long").U32(77);
    Id(b, "Angl").Text("UntF").Text("#Ang").Double(30);
    Id(b, "Rvrs").Text("bool").U8(1);
    const Loaded loaded = LoadWithBlocks({{"GdFl", b.mBytes}});
    ASSERT_EQ(loaded.status, kPsdOk);
    const auto* fill = static_cast<const PsdGradientFill*>(Item(loaded.ctx->layers[1], kPsdItemGradientFill)->data);
    EXPECT_EQ(fill->angle, 30.0);
    EXPECT_TRUE(fill->reverse);
    // The block holds no scale, so 100 is the loader's default.
    EXPECT_EQ(fill->scale, 100);
    EXPECT_EQ(loaded.ctx->layers[1].kind, 4u);
}

// Gives one layer 25 threshold blocks, more than its item table takes. The surplus neither fails
// the load nor ends the walk, since the layer id behind the blocks is still read.
TEST(PsdAdjustments, ItemsPastTwentyArePassedOver) {
    std::vector<std::pair<std::string, Bytes>> blocks(25, {"thrs", {0, 1, 0, 0}});
    const Loaded loaded = LoadWithBlocks(blocks);
    ASSERT_EQ(loaded.status, kPsdOk);
    EXPECT_EQ(loaded.ctx->layers[1].itemCount, kPsdMaxLayerItems);
    EXPECT_EQ(loaded.ctx->layers[1].layerId, 5u);
}

TEST(PsdAdjustments, TypeTool) {
    {
        const Loaded loaded = LoadWithBlocks({{"tySh", TypeToolBlock(2)}});
        ASSERT_EQ(loaded.status, kPsdOk);
        const auto* type = static_cast<const PsdTypeTool*>(Item(loaded.ctx->layers[1], kPsdItemTypeTool)->data);
        EXPECT_EQ(type->transform[5], 5.5);
        ASSERT_EQ(type->faceCount, 1);
        EXPECT_STREQ(type->faces[0].familyName, "Sans Family");
        // 255 is the longest text a one-byte length can describe, so this shows that the name is
        // not cut short.
        EXPECT_EQ(std::string(type->faces[0].styleName), std::string(255, 's'));
        ASSERT_EQ(type->faces[0].axisCount, 2u);
        EXPECT_EQ(type->faces[0].axes[1], 12u);
        ASSERT_EQ(type->styleCount, 1);
        EXPECT_EQ(type->styles[0].size, 24u);
        EXPECT_EQ(type->characterCount, 5u);
        ASSERT_EQ(type->lineCount, 1);
        EXPECT_EQ(type->lines[0].style, 3);
        // Stored as 16-bit components 0x1100, 0x2200 and 0x3300. The high byte of each is kept and
        // alpha is opaque.
        EXPECT_EQ(type->color, 0xFF112233u);
        EXPECT_TRUE(type->antiAliased);
        EXPECT_EQ(loaded.ctx->layers[1].kind, 0u);  // a type layer stays a pixel layer
        EXPECT_EQ(loaded.ctx->layers[1].layerId, 5u);
    }
}
