// Layer effects in both stored forms: the writer's fixture, the fixed layouts with their
// versions, and descriptor walks that pass over what they do not know.
#include "Core/File/Psd/PsdEffects.h"
#include "tests/Core/File/Psd/PsdFixture.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace psdtest;

namespace {

// Writes a descriptor key. A text of four characters goes out as length 0 and then the characters,
// any other as its count and the characters: "enab" becomes 0, enab, while "masterFXSwitch"
// becomes 14, masterFXSwitch. The reader must tell the two apart to stay aligned.
PsdBuilder& Id(PsdBuilder& b, const std::string& text) {
    if (text.size() == 4) return b.U32(0).Text(text);
    return b.U32(static_cast<std::uint32_t>(text.size())).Text(text);
}
// Opens a descriptor: the leading 0 is the length of an empty class name, and the class id
// follows. The caller must write the item count next, then that many items.
PsdBuilder& Class(PsdBuilder& b, const std::string& id = "null") { return Id(b.U32(0), id); }

// A colour record (space 0, RGB high bytes).
PsdBuilder& ColorRecord(PsdBuilder& b, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    // A component is 16 bits wide, so 10 is stored as 0x0A00. The last zero fills the fourth
    // component, which RGB does not use, and brings the record to 10 bytes.
    return b.U16(0).U16(r << 8).U16(g << 8).U16(bl << 8).U16(0);
}

// Returns the first item of the given kind, or null when the layer has none. The cast relies on
// the kind alone, so pass only the two effect kinds: other kinds keep other structs behind data.
const PsdLayerEffects* Effects(const PsdLayerRecord& record, PsdLayerItemKind kind) {
    for (std::int32_t i = 0; i < record.itemCount; ++i)
        if (record.items[i].kind == kind) return static_cast<const PsdLayerEffects*>(record.items[i].data);
    return nullptr;
}

// Puts the block under test into the extra data of layer 1, with a lyid block of value 5 straight
// after it. A reader that left the block at the wrong place would misread lyid, so a layerId of 5
// shows that the walk resumed correctly.
Loaded LoadWithBlock(const std::string& key, const Bytes& data) {
    LayerPlan layer;
    layer.name = "fx";
    layer.bottom = layer.right = 1;
    layer.channels = {Filled(0, 1, 1), Filled(1, 1, 2), Filled(2, 1, 3)};
    layer.extra = ExtraBlock(key, data);
    Bytes after = ExtraBlock("lyid", {0, 0, 0, 5});
    layer.extra.insert(layer.extra.end(), after.begin(), after.end());
    // Layer 0 gets the same pixels but no blocks, which is why the tests look at layers[1].
    LayerPlan bottom = layer;
    bottom.extra.clear();
    return Load(LayeredDocument(kPsdModeRgb, 2, 2, 3, {bottom, layer}));
}

// One drop shadow entry of the fixed form. Its size is 41 bytes, or 51 for version 2, which
// appends a second colour record of 10 bytes.
Bytes ShadowEntry(std::uint32_t version, const std::string& signature = "8BIM") {
    PsdBuilder b;
    // After the version come four 16.16 numbers: 7, 1, 45 and 4. They are written two bytes out of
    // step, so each U32 holds the zero fraction of one number and the whole part of the next, and
    // the closing U16(0) is the last fraction.
    b.Text("8BIM").Text("dsdw").U32(version == 2 ? 51 : 41).U32(version).U16(7).U32(1).U32(45).U32(4).U16(0);
    ColorRecord(b, 10, 20, 30).Text(signature).Text("mul ").U8(1).U8(0).U8(191);
    if (version == 2) ColorRecord(b, 40, 50, 60);
    return b.mBytes;
}

}  // namespace

TEST(PsdEffects, WriterFixtureInBothForms) {
    const Fixture fixture = ReadFixture("effects");
    const Loaded loaded = Load(fixture.bytes);
    ASSERT_EQ(loaded.status, kPsdOk);
    ASSERT_EQ(loaded.ctx->layerCount, 2);
    const PsdLayerRecord& record = loaded.ctx->layers[1];
    const PsdLayerEffects* fixed = Effects(record, kPsdItemLayerEffects);
    const PsdLayerEffects* object = Effects(record, kPsdItemObjectEffects);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(object, nullptr);
    // Keys are the sidecar's effect and field joined by a space. The shared int64 result lets
    // flags, signed numbers and 32-bit colours go through one comparison.
    const std::map<std::string, std::function<std::int64_t(const PsdLayerEffects&)>> fields = {
        {"dropShadow enabled", [](const PsdLayerEffects& e) { return e.dropShadow.enabled; }},
        {"dropShadow opacity", [](const PsdLayerEffects& e) { return e.dropShadow.opacity; }},
        {"dropShadow size", [](const PsdLayerEffects& e) { return e.dropShadow.size; }},
        {"dropShadow angle", [](const PsdLayerEffects& e) { return e.dropShadow.angle; }},
        {"dropShadow distance", [](const PsdLayerEffects& e) { return e.dropShadow.distance; }},
        {"dropShadow color", [](const PsdLayerEffects& e) { return e.dropShadow.color; }},
        {"dropShadow blendMode", [](const PsdLayerEffects& e) { return e.dropShadow.blendMode; }},
        {"innerGlow source", [](const PsdLayerEffects& e) { return e.innerGlow.source; }},
        {"innerGlow color", [](const PsdLayerEffects& e) { return e.innerGlow.color; }},
        {"outerGlow opacity", [](const PsdLayerEffects& e) { return e.outerGlow.opacity; }},
        {"bevel style", [](const PsdLayerEffects& e) { return e.bevel.style; }},
        {"bevel size", [](const PsdLayerEffects& e) { return e.bevel.size; }},
        {"colorOverlay color", [](const PsdLayerEffects& e) { return e.colorOverlay.color; }},
        {"satin size", [](const PsdLayerEffects& e) { return e.satin.size; }},
        {"stroke size", [](const PsdLayerEffects& e) { return e.stroke.size; }},
        {"stroke position", [](const PsdLayerEffects& e) { return e.stroke.position; }},
        {"stroke color", [](const PsdLayerEffects& e) { return e.stroke.color; }},
    };
    const FixtureLayer& layer = fixture.layers[1];
    // Without this, a sidecar that lists no effects would let the loop below pass without
    // comparing anything.
    ASSERT_FALSE(layer.effects.empty());
    for (const auto& effect : layer.effects) {
        const std::string name = effect.effect + " " + effect.field;
        SCOPED_TRACE(name);
        // A sidecar field without a getter fails here by name, before at() could throw.
        ASSERT_TRUE(fields.count(name));
        // Base 0 takes both decimal and 0x-prefixed values, and 64 bits hold a colour such as
        // 0xFF0A141E as a positive number.
        const std::int64_t expected = std::stoll(effect.value, nullptr, 0);
        EXPECT_EQ(fields.at(name)(*object), expected);
    }
    EXPECT_TRUE(object->present[kPsdDropShadow] && object->valid[kPsdStroke] && object->valid[kPsdSatin]);
    // The fixed form has no satin or stroke; what it has agrees.
    EXPECT_TRUE(fixed->present[kPsdDropShadow]);
    EXPECT_FALSE(fixed->present[kPsdStroke]);
    EXPECT_EQ(fixed->dropShadow.opacity, 191);
    EXPECT_EQ(fixed->dropShadow.color, 0xFF0A141Eu);
}

// Checks values the fixed form stores, then a version 2 inner glow, then one refused entry per
// row.
TEST(PsdEffects, FixedLayouts) {
    PsdBuilder b;
    b.U16(0).U16(2);
    // The common state's size of 7 covers the version (4), the visible flag (1) and two spare
    // bytes. The flag becomes masterSwitch.
    b.Text("8BIM").Text("cmnS").U32(7).U32(0).U8(1).U16(0);
    b.Append(ShadowEntry(2));
    const Loaded loaded = LoadWithBlock("lrFX", b.mBytes);
    ASSERT_EQ(loaded.status, kPsdOk);
    const PsdLayerEffects* effects = Effects(loaded.ctx->layers[1], kPsdItemLayerEffects);
    ASSERT_NE(effects, nullptr);
    // The common state counts as an entry too, hence 2 with a single shadow.
    EXPECT_EQ(effects->count, 2);
    EXPECT_EQ(effects->masterSwitch, 1);
    EXPECT_TRUE(effects->present[kPsdDropShadow] && effects->valid[kPsdDropShadow]);
    EXPECT_EQ(effects->dropShadow.size, 7);
    EXPECT_EQ(effects->dropShadow.blendMode, 3u);
    EXPECT_EQ(effects->dropShadow.color, 0xFF0A141Eu);
    // The second colour record, 40, 50, 60, ends up here with full alpha; the first one stays in
    // color.
    EXPECT_EQ(effects->dropShadow.nativeColor, 0xFF28323Cu);
    EXPECT_EQ(effects->innerShadow.opacity, 191);  // untouched defaults
    EXPECT_EQ(loaded.ctx->layers[1].layerId, 5u);

    PsdBuilder glow;
    glow.U16(0).U16(1).Text("8BIM").Text("iglw").U32(33).U32(2).U32(3).U32(0);
    // The three bytes after the blend key are enabled 1, opacity 255 and the invert flag 1. This
    // form has no source field of its own: the flag set gives source 0.
    ColorRecord(glow, 1, 2, 3).Text("8BIM").Text("scrn").U8(1).U8(255).U8(1);
    ColorRecord(glow, 4, 5, 6);
    const Loaded inverted = LoadWithBlock("lrFX", glow.mBytes);
    ASSERT_EQ(inverted.status, kPsdOk);
    EXPECT_EQ(Effects(inverted.ctx->layers[1], kPsdItemLayerEffects)->innerGlow.source, 0);

    struct Row {
        const char* name;
        Bytes block;
        PsdStatus status;
    };
    // Wraps one entry in a block header with a count of 1; only the first row changes the block
    // version from 0.
    const auto entries = [](const Bytes& entry, std::uint16_t version = 0) {
        PsdBuilder e;
        e.U16(version).U16(1).Append(entry);
        return e.mBytes;
    };
    // Each of these ends right after the field that must be refused, so the status has to come
    // from that field and not from anything behind it.
    PsdBuilder unknown, badSignature, common, sofi, bevel;
    unknown.Text("8BIM").Text("zzzz");
    badSignature.Text("8BIX").Text("dsdw");
    common.Text("8BIM").Text("cmnS").U32(7).U32(1);
    sofi.Text("8BIM").Text("sofi").U32(0).U32(1);
    bevel.Text("8BIM").Text("bevl").U32(0).U32(3);
    const Row rows[] = {
        {"version 1", entries(ShadowEntry(0), 1), kPsdBadEffectsVersion},
        {"entry without 8BIM", entries(badSignature.mBytes), kPsdBadEffectSignature},
        {"unknown key", entries(unknown.mBytes), kPsdUnknownEffect},
        {"common state version 1", entries(common.mBytes), kPsdBadCommonStateVersion},
        {"shadow version 1", entries(ShadowEntry(1)), kPsdBadShadowVersion},
        {"shadow blend without 8BIM", entries(ShadowEntry(0, "xBIM")), kPsdBadBlendSignature},
        {"bevel version 3", entries(bevel.mBytes), kPsdBadBevelVersion},
        {"colour overlay version 1", entries(sofi.mBytes), kPsdBadColorOverlayVersion},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadWithBlock("lrFX", row.block).status, row.status);
    }
}

// Unlike the fixed form, where an unknown key fails the load, an unknown descriptor item is passed
// over and the items after it still count.
TEST(PsdEffects, DescriptorForm) {
    const auto shadowWith = [](double opacity) {
        PsdBuilder b;
        // The effects version 0, then the descriptor version 16.
        b.U32(0).U32(16);
        Class(b).U32(3);
        Id(b, "Scl ").Text("UntF").Text("#Prc").Double(100);
        Id(b, "masterFXSwitch").Text("bool").U8(1);
        // The inner call runs first, so the key and its type come before the nested class and its
        // four items.
        Class(Id(b, "DrSh").Text("Objc")).U32(4);
        Id(b, "enab").Text("bool").U8(1);
        // To pass this the reader must walk the list, one long of 4 bytes; a wrong step would lose
        // Opct and blur behind it.
        Id(b, "newKeyOfALaterVersion").Text("VlLs").U32(1).Text("long").U32(9);
        Id(b, "Opct").Text("UntF").Text("#Prc").Double(opacity);
        Id(b, "blur").Text("UntF").Text("#Pxl").Double(12.9);
        return b.mBytes;
    };
    struct Row {
        double percent;
        std::uint8_t opacity;
    };
    // 75 percent of 255 is 191.25 and is cut to 191, and 1e9 percent is clamped to 255 instead of
    // wrapping.
    for (const Row row : {Row{75, 191}, Row{100, 255}, Row{0, 0}, Row{1e9, 255}}) {
        SCOPED_TRACE(row.percent);
        const Loaded loaded = LoadWithBlock("lfx2", shadowWith(row.percent));
        ASSERT_EQ(loaded.status, kPsdOk);
        const PsdLayerEffects* effects = Effects(loaded.ctx->layers[1], kPsdItemObjectEffects);
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->masterSwitch, 1);
        // Only DrSh is counted, not the scale or the master switch.
        EXPECT_EQ(effects->count, 1);
        EXPECT_TRUE(effects->dropShadow.enabled);
        EXPECT_EQ(effects->dropShadow.opacity, row.opacity);
        EXPECT_EQ(effects->dropShadow.size, 12);  // read after the unknown item
        EXPECT_EQ(loaded.ctx->layers[1].layerId, 5u);
    }
    // The same at the top level: the double under zzzz must be skipped by its type for SoFi to be
    // found.
    PsdBuilder unknownItem;
    unknownItem.U32(0).U32(16);
    Class(unknownItem).U32(2);
    Id(unknownItem, "zzzz").Text("doub").Double(1);
    Class(Id(unknownItem, "SoFi").Text("Objc")).U32(1);
    Id(unknownItem, "enab").Text("bool").U8(1);
    const Loaded skipped = LoadWithBlock("lfx2", unknownItem.mBytes);
    ASSERT_EQ(skipped.status, kPsdOk);
    EXPECT_TRUE(Effects(skipped.ctx->layers[1], kPsdItemObjectEffects)->colorOverlay.enabled);
    // Any descriptor version but 16 would do here; the block ends right after it, so nothing else
    // can be at fault.
    PsdBuilder badVersion;
    badVersion.U32(0).U32(15);
    EXPECT_EQ(LoadWithBlock("lfx2", badVersion.mBytes).status, kPsdBadEffectsVersion);
}
