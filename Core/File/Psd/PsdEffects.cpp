/*
 * Reads layer effects from two block layouts into one PsdLayerEffects, which is appended to the
 * layer record before parsing starts. PsdReadEffectsLayer handles the fixed layout, where fields
 * follow one another in a set order; PsdReadObjectEffects handles the descriptor layout, where
 * items are matched by key. In both, an effect begins from its defaults and the file's values
 * replace them, so an absent item keeps its default. In the fixed layout the next effect starts
 * where the last reader stopped, so field order and widths must be exact. PsdReleaseEffects frees
 * the names and gradient stops collected on the way.
 */
#include "Core/File/Psd/PsdEffects.h"

#include <cstring>
#include <initializer_list>

namespace {

// Signature expected before each effect and each blend mode of the fixed layout.
constexpr std::uint32_t k8BIM = PsdKey("8BIM");
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// A contour that changes nothing: each level maps to itself.
void Identity(std::uint8_t (&table)[256]) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
}

// Starting values for both shadows. Zeroing first clears the fields not named below, such as
// enabled, choke and noise. Blend mode 3 is "Mltp" in the descriptor reader's table, and opacity
// 191 is what 75 percent becomes there.
void ShadowDefaults(PsdShadow& s) {
    s = PsdShadow{};
    s.blendMode = 3;
    s.color = s.nativeColor = kBlack;
    s.opacity = 191;
    s.angle = 120;
    s.useGlobalAngle = 1;
    s.distance = 5;
    s.size = 5;
    Identity(s.contour);
}

// Both glows share these values except for the source. Blend mode 7 is "Scrn" in the descriptor
// reader's table.
void GlowDefaults(PsdGlow& g, bool inner) {
    g = PsdGlow{};
    g.blendMode = 7;
    g.opacity = 191;
    g.color = g.nativeColor = 0xFFFFFFBEu;
    g.size = 5;
    g.range = 50;
    // The numbering follows the "glwS" choice in ReadGlow: 0 is "SrcC" and 1 is "SrcE".
    g.source = inner ? 1 : 0;
    Identity(g.contour);
}

// Style and technique are indexes into the lists in ReadBevel: style 1 is "InrB" and technique 2
// is "Slmt". There are two contours, one for gloss and one for the shape, and both begin as the
// identity.
void BevelDefaults(PsdBevel& b) {
    b = PsdBevel{};
    b.style = 1;
    b.technique = 2;
    b.depth = 100;
    b.size = 5;
    b.angle = 120;
    b.useGlobalAngle = 1;
    b.altitude = 30;
    Identity(b.glossContour);
    b.highlightBlendMode = 7;
    b.highlightColor = b.highlightNativeColor = kWhite;
    b.highlightOpacity = 191;
    b.shadowBlendMode = 7;
    b.shadowColor = b.shadowNativeColor = kBlack;
    b.shadowOpacity = 191;
    Identity(b.contour);
    b.range = 50;
    b.textureScale = 100;
    b.textureDepth = 100;
    b.linkTexture = 1;
}

void SatinDefaults(PsdSatin& s) {
    s = PsdSatin{};
    s.blendMode = 3;
    s.color = kBlack;
    s.opacity = 128;
    s.angle = 19;
    s.distance = 11;
    s.size = 14;
    Identity(s.contour);
    s.invert = 1;
}

// An effect's presence and validity flags are set together; they stay 0 for effects the block does
// not contain.
void Mark(PsdLayerEffects* effects, PsdEffectKind kind) { effects->present[kind] = effects->valid[kind] = 1; }

// Appends a zeroed effects item at its defaults; null (nothing appended) when the record's
// table is full, and the block is then passed over.
PsdLayerEffects* AppendItem(PsdReaderContext* ctx, PsdLayerRecord* record, PsdLayerItemKind kind, PsdStatus* status) {
    *status = kPsdOk;
    // A full table is not an error: the caller gets null with kPsdOk, returns that status, and
    // leaves the block unread.
    if (record->itemCount >= kPsdMaxLayerItems) return nullptr;
    auto* effects = static_cast<PsdLayerEffects*>(PsdAllocArray(ctx, 1, sizeof(PsdLayerEffects)));
    if (effects == nullptr) {
        *status = kPsdNoMemory;
        return nullptr;
    }
    // Defaults go in before the item is listed, so the record does not hold a half-set one.
    PsdSetEffectDefaults(effects);
    // From here the record holds the item. The readers can return an error halfway through without
    // losing the allocation, and the item then stays in the table with whatever was read.
    record->items[record->itemCount++] = {kind, effects};
    return effects;
}

// The mode is written only after the signature matches; on a mismatch it keeps its default and
// just the four signature bytes are consumed.
bool ReadBlendSignature(PsdReaderContext* ctx, std::uint32_t* mode) {
    if (PsdReadU32(ctx) != k8BIM) return false;
    *mode = PsdReadBlendModeKey(ctx);
    return true;
}

// Reads a drop or inner shadow of the fixed layout. The leading size is read but not used to find
// the next effect, so the reads below must cover the whole record.
PsdStatus ReadFixedShadow(PsdReaderContext* ctx, PsdShadow& s) {
    ShadowDefaults(s);
    PsdReadU32(ctx);  // size
    const std::uint32_t version = PsdReadU32(ctx);
    if (version != 0 && version != 2) return kPsdBadShadowVersion;
    // One u16, three u32 and a two-byte skip: 16 bytes in all before the colour. Changing one
    // width shifts the colour and everything after it.
    s.size = PsdReadU16(ctx);
    s.choke = static_cast<std::int32_t>(PsdReadU32(ctx));
    s.angle = static_cast<std::int32_t>(PsdReadU32(ctx));
    s.distance = static_cast<std::int32_t>(PsdReadU32(ctx));
    PsdSkipBytes(ctx, 2);
    PsdReadColor(ctx, &s.color);
    if (!ReadBlendSignature(ctx, &s.blendMode)) return kPsdBadBlendSignature;
    s.enabled = PsdReadBool(ctx);
    s.useGlobalAngle = PsdReadBool(ctx);
    s.opacity = PsdReadU8(ctx);
    // Version 0 ends before this colour, so nativeColor then stays at the default black.
    if (version == 2) PsdReadColor(ctx, &s.nativeColor);
    return kPsdOk;
}

PsdStatus ReadFixedGlow(PsdReaderContext* ctx, PsdGlow& g, bool inner) {
    GlowDefaults(g, inner);
    PsdReadU32(ctx);  // size
    const std::uint32_t version = PsdReadU32(ctx);
    // Both glows share this reader, so the flag also picks which error is reported.
    if (version != 0 && version != 2) return inner ? kPsdBadInnerGlowVersion : kPsdBadOuterGlowVersion;
    g.size = static_cast<std::int32_t>(PsdReadU32(ctx));
    g.spreadOrChoke = static_cast<std::int32_t>(PsdReadU32(ctx));
    PsdReadColor(ctx, &g.color);
    if (!ReadBlendSignature(ctx, &g.blendMode)) return kPsdBadBlendSignature;
    g.enabled = PsdReadBool(ctx);
    g.opacity = PsdReadU8(ctx);
    if (version == 2) {
        // Only the inner glow has this extra byte. The test of inner comes first so that the outer
        // glow does not consume a byte of its colour. A true value selects source 0; false keeps
        // the default 1.
        if (inner && PsdReadBool(ctx)) g.source = 0;
        PsdReadColor(ctx, &g.nativeColor);
    }
    return kPsdOk;
}

PsdStatus ReadFixedBevel(PsdReaderContext* ctx, PsdBevel& b) {
    BevelDefaults(b);
    PsdReadU32(ctx);  // size
    const std::uint32_t version = PsdReadU32(ctx);
    if (version != 0 && version != 2) return kPsdBadBevelVersion;
    b.angle = static_cast<std::int32_t>(PsdReadU32(ctx));
    b.size = static_cast<std::int32_t>(PsdReadU32(ctx));
    b.soften = static_cast<std::int32_t>(PsdReadU32(ctx));
    // The highlight mode comes first in the file, and the || keeps that order: the shadow mode is
    // read only if the highlight signature matched.
    if (!ReadBlendSignature(ctx, &b.highlightBlendMode) || !ReadBlendSignature(ctx, &b.shadowBlendMode))
        return kPsdBadBlendSignature;
    PsdReadColor(ctx, &b.highlightColor);
    PsdReadColor(ctx, &b.shadowColor);
    b.style = PsdReadU8(ctx);
    b.highlightOpacity = PsdReadU8(ctx);
    b.shadowOpacity = PsdReadU8(ctx);
    b.enabled = PsdReadBool(ctx);
    b.useGlobalAngle = PsdReadBool(ctx);
    b.direction = PsdReadU8(ctx);
    // Version 2 appends both native colours at the end; in version 0 they keep the default white
    // and black.
    if (version == 2) {
        PsdReadColor(ctx, &b.highlightNativeColor);
        PsdReadColor(ctx, &b.shadowNativeColor);
    }
    return kPsdOk;
}

// Accepts version 2 alone, and so reads the native colour without a condition. It sets no defaults
// itself and relies on those AppendItem stored. Opacity comes before the enabled flag here, the
// reverse of the shadow and glow records.
PsdStatus ReadFixedColorOverlay(PsdReaderContext* ctx, PsdColorOverlay& o) {
    PsdReadU32(ctx);  // size
    if (PsdReadU32(ctx) != 2) return kPsdBadColorOverlayVersion;
    if (!ReadBlendSignature(ctx, &o.blendMode)) return kPsdBadBlendSignature;
    PsdReadColor(ctx, &o.color);
    o.opacity = PsdReadU8(ctx);
    o.enabled = PsdReadBool(ctx);
    PsdReadColor(ctx, &o.nativeColor);
    return kPsdOk;
}

bool Is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

// A colour that is not an object is skipped by its type and reads as opaque black.
std::uint32_t Colour(std::uint32_t type, PsdReaderContext* ctx) {
    if (type == PsdKey("Objc")) return PsdReadColorDescriptor(ctx);
    PsdSkipDescriptorItem(type, ctx);
    return kBlack;
}

// Anything but an enum is skipped and gives 0, which is "Nrml". The type is tested here because
// PsdReadBlendModeEnum takes it for granted.
std::uint32_t BlendMode(std::uint32_t type, PsdReaderContext* ctx) {
    if (type == PsdKey("enum")) return PsdReadBlendModeEnum(ctx);
    PsdSkipDescriptorItem(type, ctx);
    return 0;
}

// Runs the reader only when the value is an object, and skips it otherwise. Either way the value
// is consumed, so callers inside a walk may report it as taken. The result tells whether the
// reader ran.
template <typename Reader>
bool Object(std::uint32_t type, PsdReaderContext* ctx, Reader read) {
    if (type != PsdKey("Objc")) {
        PsdSkipDescriptorItem(type, ctx);
        return false;
    }
    read();
    return true;
}

// A value of the wrong type leaves the table as it was. An object replaces all 256 entries, since
// PsdReadContour rebuilds the whole table.
void Contour(std::uint32_t type, PsdReaderContext* ctx, std::uint8_t (&table)[256]) {
    Object(type, ctx, [&] { PsdReadContour(table, ctx); });
}

void Gradient(std::uint32_t type, PsdReaderContext* ctx, PsdGradient& gradient) {
    Object(type, ctx, [&] { PsdReadGradient(&gradient, ctx); });
}

void Pattern(std::uint32_t type, PsdReaderContext* ctx, PsdPatternReference& pattern) {
    Object(type, ctx, [&] { PsdReadPatternReference(&pattern, ctx); });
}

void Point(std::uint32_t type, PsdReaderContext* ctx, std::int32_t* x, std::int32_t* y) {
    Object(type, ctx, [&] { PsdReadPoint(x, y, ctx); });
}

// Maps an enum id to its place in the list: "InsF" in {"OutF", "InsF", "CtrF"} gives 1. The order
// of the names therefore defines the stored number. An unknown id gives the fallback, and so does
// a value that is not an enum, because its text reads as empty.
std::int32_t Choice(std::uint32_t type, PsdReaderContext* ctx, std::initializer_list<const char*> names,
                    std::int32_t fallback) {
    char text[256];
    PsdReadDescriptorEnum(type, ctx, text);
    std::int32_t index = 0;
    for (const char* name : names) {
        if (Is(text, name)) return index;
        ++index;
    }
    return fallback;
}

// Reads either shadow from its descriptor. Each branch consumes its value and leads to the final
// true; an unmatched key returns false, and the walker skips the value by its type. A branch that
// returned true without reading would make the next key start inside this value.
void ReadShadow(PsdReaderContext* ctx, PsdShadow& s, bool drop) {
    ShadowDefaults(s);
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        // The "layerConceals" key further down counts for a drop shadow only; in an inner shadow
        // it falls through and is skipped.
        if (Is(key, "enab")) s.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Md  ")) s.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Clr ")) s.color = s.nativeColor = Colour(type, ctx);
        else if (Is(key, "Opct")) s.opacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "uglg")) s.useGlobalAngle = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "lagl")) s.angle = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Dstn")) s.distance = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Ckmt")) s.choke = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "blur")) s.size = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Nose")) s.noise = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "AntA")) s.antiAliased = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "TrnS")) Contour(type, ctx, s.contour);
        else if (drop && Is(key, "layerConceals")) s.knocksOut = PsdReadDescriptorBool(type, ctx);
        else return false;
        return true;
    });
}

// Same scheme as ReadShadow, with a fill that can be a colour or a gradient. Each of the two keys
// sets fillKind as it is met, so when both are present the later one in the file decides: 0 for
// the colour, 1 for the gradient.
void ReadGlow(PsdReaderContext* ctx, PsdGlow& g, bool inner) {
    GlowDefaults(g, inner);
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        // In the chain below, an unknown "GlwT" gives technique 0, while an unknown "glwS" keeps
        // the source already set. That second key is taken for the inner glow only.
        if (Is(key, "enab")) g.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Md  ")) g.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Clr ")) g.color = g.nativeColor = Colour(type, ctx), g.fillKind = 0;
        else if (Is(key, "Grad")) Gradient(type, ctx, g.gradient), g.fillKind = 1;
        else if (Is(key, "Opct")) g.opacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "GlwT")) g.technique = Choice(type, ctx, {"SfBL", "PrBL", "Slmt"}, 0);
        else if (Is(key, "Ckmt")) g.spreadOrChoke = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "blur")) g.size = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Nose")) g.noise = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "ShdN")) g.jitter = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "AntA")) g.antiAliased = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "TrnS")) Contour(type, ctx, g.contour);
        else if (Is(key, "Inpr")) g.range = PsdReadDescriptorNumber(type, ctx);
        else if (inner && Is(key, "glwS")) g.source = Choice(type, ctx, {"SrcC", "SrcE"}, g.source);
        else return false;
        return true;
    });
}

// The bevel has more keys than the other effects, and some differ in meaning: "TrnS" fills the
// gloss contour here, while the shape contour comes from "MpgS".
void ReadBevel(PsdReaderContext* ctx, PsdBevel& b) {
    BevelDefaults(b);
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        // Takes both coordinates of "phase", which has to be consumed but is not stored.
        std::int32_t ignored = 0;
        // An unknown style or direction keeps the current value. An unknown technique becomes 0,
        // whereas a missing "bvlT" item leaves the default 2.
        if (Is(key, "enab")) b.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "bvlS")) b.style = Choice(type, ctx, {"OtrB", "InrB", "Embs", "PlEb", "strokeEmboss"}, b.style);
        else if (Is(key, "bvlT")) b.technique = Choice(type, ctx, {"SfBL", "PrBL", "Slmt"}, 0);
        else if (Is(key, "srgR")) b.depth = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "bvlD")) b.direction = Choice(type, ctx, {"In  ", "Out "}, b.direction);
        else if (Is(key, "blur")) b.size = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Sftn")) b.soften = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "lagl")) b.angle = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "uglg")) b.useGlobalAngle = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Lald")) b.altitude = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "TrnS")) Contour(type, ctx, b.glossContour);
        else if (Is(key, "antialiasGloss")) b.antiAliasGloss = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "hglM")) b.highlightBlendMode = BlendMode(type, ctx);
        else if (Is(key, "hglC")) b.highlightColor = b.highlightNativeColor = Colour(type, ctx);
        else if (Is(key, "hglO")) b.highlightOpacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "sdwM")) b.shadowBlendMode = BlendMode(type, ctx);
        else if (Is(key, "sdwC")) b.shadowColor = b.shadowNativeColor = Colour(type, ctx);
        else if (Is(key, "sdwO")) b.shadowOpacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "useShape")) b.useContour = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "MpgS")) Contour(type, ctx, b.contour);
        else if (Is(key, "AntA")) b.antiAliased = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Inpr")) b.range = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "useTexture")) b.useTexture = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Ptrn")) Pattern(type, ctx, b.pattern);
        else if (Is(key, "Scl ")) b.textureScale = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "textureDepth")) b.textureDepth = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "InvT")) b.invertTexture = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Algn")) b.linkTexture = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "phase")) Point(type, ctx, &ignored, &ignored);
        else return false;
        return true;
    });
}

// The satin contour is read from "MpgS", not from "TrnS" as in the shadows and glows, and its
// colour is stored once, without a native copy.
void ReadSatin(PsdReaderContext* ctx, PsdSatin& s) {
    SatinDefaults(s);
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        if (Is(key, "enab")) s.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Md  ")) s.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Clr ")) s.color = Colour(type, ctx);
        else if (Is(key, "AntA")) s.antiAliased = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Invr")) s.invert = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Opct")) s.opacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "lagl")) s.angle = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Dstn")) s.distance = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "blur")) s.size = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "MpgS")) Contour(type, ctx, s.contour);
        else return false;
        return true;
    });
}

void ReadColorOverlay(PsdReaderContext* ctx, PsdColorOverlay& o) {
    // The braces fill the members in the order they are declared, so reordering PsdColorOverlay
    // would change which default goes where. PsdSetEffectDefaults holds the same list.
    o = PsdColorOverlay{0, 0, kRed, 255, kRed};
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        if (Is(key, "enab")) o.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Md  ")) o.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Clr ")) o.color = o.nativeColor = Colour(type, ctx);
        else if (Is(key, "Opct")) o.opacity = PsdReadDescriptorPercent(type, ctx);
        else return false;
        return true;
    });
}

void ReadGradientOverlay(PsdReaderContext* ctx, PsdGradientOverlay& o) {
    // The assignment below overwrites the gradient's pointers. Releasing first keeps the buffers
    // of an earlier "GrFl" item from leaking when the key is repeated.
    PsdReleaseGradient(&o.gradient);
    o = PsdGradientOverlay{};
    // The same defaults are written out in PsdSetEffectDefaults; a change here belongs there too,
    // or an absent overlay and one with no items would differ.
    o.opacity = 255, o.align = 1, o.angle = 90, o.scale = 100;
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        // For "Type", the comma expression in the chain below skips a value that is not an enum
        // and then yields 0, so both outcomes consume the value.
        if (Is(key, "enab")) o.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Md  ")) o.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Opct")) o.opacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "Grad")) Gradient(type, ctx, o.gradient);
        else if (Is(key, "Angl")) o.angle = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Type")) o.gradientType = type == PsdKey("enum") ? PsdReadGradientType(ctx) : (PsdSkipDescriptorItem(type, ctx), 0);
        else if (Is(key, "Rvrs")) o.reverse = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Algn")) o.align = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Scl ")) o.scale = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Ofst")) Point(type, ctx, &o.offsetX, &o.offsetY);
        else return false;
        return true;
    });
}

void ReadPatternOverlay(PsdReaderContext* ctx, PsdPatternOverlay& o) {
    // The name is the one buffer a pattern reference owns; the id is an array inside it and is
    // cleared by the assignment below.
    PsdFreeIfSet(o.pattern.name);
    o = PsdPatternOverlay{};
    o.opacity = 255, o.scale = 100, o.link = 1;
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        // As in the bevel, the "phase" point is consumed and dropped.
        std::int32_t ignored = 0;
        if (Is(key, "enab")) o.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Md  ")) o.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Opct")) o.opacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "Ptrn")) Pattern(type, ctx, o.pattern);
        else if (Is(key, "Scl ")) o.scale = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Algn")) o.link = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "phase")) Point(type, ctx, &ignored, &ignored);
        else return false;
        return true;
    });
}

// A stroke can be filled with a colour, a gradient or a pattern, and keeps the settings of all
// three side by side. The fillType value says which applies: 0 for "SClr", 1 for "GrFl", 2 for
// "Ptrn". Items for the other fills are still read and stored.
void ReadStroke(PsdReaderContext* ctx, PsdStroke& s) {
    // Both owners of heap buffers are released before the reset below clears their pointers.
    PsdReleaseGradient(&s.gradient);
    PsdFreeIfSet(s.pattern.name);
    s = PsdStroke{};
    // Scale is held twice, for gradient and pattern, but the descriptor has a single "Scl " key,
    // so the chain below stores its value in both.
    s.size = 3, s.opacity = 255, s.color = kRed, s.align = 1, s.angle = 90, s.scale = 100, s.patternScale = 100;
    s.link = 1;
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        std::int32_t ignored = 0;
        if (Is(key, "enab")) s.enabled = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Styl")) s.position = Choice(type, ctx, {"OutF", "InsF", "CtrF"}, 0);
        else if (Is(key, "PntT")) s.fillType = Choice(type, ctx, {"SClr", "GrFl", "Ptrn"}, 0);
        else if (Is(key, "Md  ")) s.blendMode = BlendMode(type, ctx);
        else if (Is(key, "Opct")) s.opacity = PsdReadDescriptorPercent(type, ctx);
        else if (Is(key, "Sz  ")) s.size = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Clr ")) s.color = Colour(type, ctx);
        else if (Is(key, "Grad")) Gradient(type, ctx, s.gradient);
        else if (Is(key, "Angl")) s.angle = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Type")) s.gradientType = type == PsdKey("enum") ? PsdReadGradientType(ctx) : (PsdSkipDescriptorItem(type, ctx), 0);
        else if (Is(key, "Rvrs")) s.reverse = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Algn")) s.align = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Scl ")) s.scale = s.patternScale = PsdReadDescriptorNumber(type, ctx);
        else if (Is(key, "Ofst")) Point(type, ctx, &s.offsetX, &s.offsetY);
        else if (Is(key, "Lnkd")) s.link = PsdReadDescriptorBool(type, ctx);
        else if (Is(key, "Ptrn")) Pattern(type, ctx, s.pattern);
        else if (Is(key, "phase")) Point(type, ctx, &ignored, &ignored);
        else return false;
        return true;
    });
}

}  // namespace

// Meant for a freshly allocated struct: the assignments overwrite gradient and pattern pointers
// with null and free nothing, so calling it on effects that own buffers would leak them. The null
// pointers matter later, because the overlay and stroke readers free what they find before
// reading. The present and valid flags, the count and the master switch are not touched.
void PsdSetEffectDefaults(PsdLayerEffects* effects) {
    ShadowDefaults(effects->dropShadow);
    ShadowDefaults(effects->innerShadow);
    GlowDefaults(effects->outerGlow, false);
    GlowDefaults(effects->innerGlow, true);
    SatinDefaults(effects->satin);
    effects->colorOverlay = PsdColorOverlay{0, 0, kRed, 255, kRed};
    effects->gradientOverlay = PsdGradientOverlay{};
    effects->gradientOverlay.opacity = 255, effects->gradientOverlay.align = 1;
    effects->gradientOverlay.angle = 90, effects->gradientOverlay.scale = 100;
    effects->patternOverlay = PsdPatternOverlay{};
    effects->patternOverlay.opacity = 255, effects->patternOverlay.scale = 100, effects->patternOverlay.link = 1;
    effects->stroke = PsdStroke{};
    effects->stroke.size = 3, effects->stroke.opacity = 255, effects->stroke.color = kRed, effects->stroke.align = 1;
    effects->stroke.angle = 90, effects->stroke.scale = 100, effects->stroke.patternScale = 100, effects->stroke.link = 1;
    BevelDefaults(effects->bevel);
}

// Frees the buffers inside the effects but not the struct itself, which stays with the caller.
// Four gradients and three pattern names can own memory. Pointers are nulled after the free, so a
// second call finds nothing to release.
void PsdReleaseEffects(PsdLayerEffects* effects) {
    if (effects == nullptr) return;
    PsdReleaseGradient(&effects->outerGlow.gradient);
    PsdReleaseGradient(&effects->innerGlow.gradient);
    PsdReleaseGradient(&effects->gradientOverlay.gradient);
    PsdReleaseGradient(&effects->stroke.gradient);
    for (PsdPatternReference* pattern : {&effects->bevel.pattern, &effects->patternOverlay.pattern, &effects->stroke.pattern}) {
        PsdFreeIfSet(pattern->name);
        pattern->name = nullptr;
    }
}

// Reads the fixed layout: a u16 version and a u16 count, then for each effect a signature, a key
// and its record. The stored count is the declared one and includes the common-state entry. A
// block that runs out ends the loop without an error of its own.
PsdStatus PsdReadEffectsLayer(PsdReaderContext* ctx, PsdLayerRecord* record) {
    PsdStatus status;
    PsdLayerEffects* effects = AppendItem(ctx, record, kPsdItemLayerEffects, &status);
    // Null comes with either kPsdOk for a full table or kPsdNoMemory, and the caller gets that
    // status unchanged.
    if (effects == nullptr) return status;
    if (PsdReadU16(ctx) != 0) return kPsdBadEffectsVersion;
    const std::uint16_t count = PsdReadU16(ctx);
    effects->count = static_cast<std::int16_t>(count);
    for (std::uint16_t i = 0; i < count && !ctx->exhausted; ++i) {
        if (PsdReadU32(ctx) != k8BIM) return kPsdBadEffectSignature;
        switch (PsdReadU32(ctx)) {
            case PsdKey("cmnS"):
                // The size is passed over; the version after it must be 0. Two bytes follow the
                // switch and are skipped to reach the next signature.
                PsdReadU32(ctx);
                if (PsdReadU32(ctx) != 0) return kPsdBadCommonStateVersion;
                effects->masterSwitch = PsdReadBool(ctx);
                PsdSkipBytes(ctx, 2);
                break;
            case PsdKey("dsdw"):
                status = ReadFixedShadow(ctx, effects->dropShadow);
                Mark(effects, kPsdDropShadow);
                break;
            case PsdKey("isdw"):
                status = ReadFixedShadow(ctx, effects->innerShadow);
                Mark(effects, kPsdInnerShadow);
                break;
            case PsdKey("oglw"):
                status = ReadFixedGlow(ctx, effects->outerGlow, false);
                Mark(effects, kPsdOuterGlow);
                break;
            case PsdKey("iglw"):
                status = ReadFixedGlow(ctx, effects->innerGlow, true);
                Mark(effects, kPsdInnerGlow);
                break;
            case PsdKey("bevl"):
                status = ReadFixedBevel(ctx, effects->bevel);
                Mark(effects, kPsdBevel);
                break;
            case PsdKey("sofi"):
                status = ReadFixedColorOverlay(ctx, effects->colorOverlay);
                Mark(effects, kPsdColorOverlay);
                break;
            default:
                // An unknown key ends the block with an error, unlike in the descriptor layout,
                // where unknown items are skipped and reading goes on.
                return kPsdUnknownEffect;
        }
        // The common-state case does not assign status, which is then still kPsdOk: AppendItem set
        // it so, and any failing effect has already returned.
        if (status != kPsdOk) return status;
    }
    return kPsdOk;
}

// Reads the descriptor layout. The loop is written out instead of using PsdWalkDescriptor because
// the "Scl " key takes two items at once and has to move the index itself.
PsdStatus PsdReadObjectEffects(PsdReaderContext* ctx, PsdLayerRecord* record) {
    PsdStatus status;
    PsdLayerEffects* effects = AppendItem(ctx, record, kPsdItemObjectEffects, &status);
    if (effects == nullptr) return status;
    // Two u32 values are checked in file order, first 0 and then 16; the second is read only if
    // the first matches.
    if (PsdReadU32(ctx) != 0 || PsdReadU32(ctx) != 16) return kPsdBadEffectsVersion;
    const std::uint32_t items = PsdBeginDescriptor(ctx);
    char key[256];
    for (std::uint32_t i = 0; i < items && !ctx->exhausted; ++i) {
        PsdReadDescriptorId(ctx, key);
        const std::uint32_t type = PsdReadU32(ctx);
        // Shared by all effect keys below. An effect whose value is not an object is skipped and
        // neither marked nor counted, so the count here covers effects actually read, not the
        // items of the descriptor.
        const auto read = [&](PsdEffectKind kind, auto reader) {
            if (!Object(type, ctx, reader)) return;
            Mark(effects, kind);
            ++effects->count;
        };
        if (Is(key, "Scl ")) {
            // The scale is not kept; the item after it is the master switch, a bool.
            PsdSkipDescriptorItem(type, ctx);
            // Reads the second item's key only to get past it; its text is not checked. The bool
            // reader gives false if the type is something else.
            PsdReadDescriptorId(ctx, key);
            effects->masterSwitch = PsdReadDescriptorBool(PsdReadU32(ctx), ctx);
            // Accounts for the second item just consumed. Without it the loop would run one item
            // past the end of the descriptor.
            ++i;
        } else if (Is(key, "DrSh")) {
            // The last argument turns on the "layerConceals" key, which the inner shadow below
            // does not take.
            read(kPsdDropShadow, [&] { ReadShadow(ctx, effects->dropShadow, true); });
        } else if (Is(key, "IrSh")) {
            read(kPsdInnerShadow, [&] { ReadShadow(ctx, effects->innerShadow, false); });
        } else if (Is(key, "OrGl")) {
            read(kPsdOuterGlow, [&] { ReadGlow(ctx, effects->outerGlow, false); });
        } else if (Is(key, "IrGl")) {
            read(kPsdInnerGlow, [&] { ReadGlow(ctx, effects->innerGlow, true); });
        } else if (Is(key, "ebbl")) {
            read(kPsdBevel, [&] { ReadBevel(ctx, effects->bevel); });
        } else if (Is(key, "SoFi")) {
            read(kPsdColorOverlay, [&] { ReadColorOverlay(ctx, effects->colorOverlay); });
        } else if (Is(key, "ChFX")) {
            read(kPsdSatin, [&] { ReadSatin(ctx, effects->satin); });
        } else if (Is(key, "GrFl")) {
            read(kPsdGradientOverlay, [&] { ReadGradientOverlay(ctx, effects->gradientOverlay); });
        } else if (Is(key, "patternFill")) {
            read(kPsdPatternOverlay, [&] { ReadPatternOverlay(ctx, effects->patternOverlay); });
        } else if (Is(key, "FrFX")) {
            read(kPsdStroke, [&] { ReadStroke(ctx, effects->stroke); });
        } else {
            // Skipping by type keeps the loop in step, so unknown keys do not disturb the effects
            // after them.
            PsdSkipDescriptorItem(type, ctx);
        }
    }
    return kPsdOk;
}
