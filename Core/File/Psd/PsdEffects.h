/*
 * Declares the in-memory form of a layer's effects and the entry points that fill and free it.
 * PsdLayerEffects embeds one record per effect, with the shadow and glow types each used twice,
 * for the outer and the inner variant. Two readers take the same context and layer record, one for
 * each stored form, and report through PsdStatus. PsdSetEffectDefaults gives the records a
 * starting state, and PsdReleaseEffects is the matching clean-up. Colours, gradients and pattern
 * references are held as plain data beside the numeric settings.
 */
#pragma once
// Layer effects of both stored forms ("lrFX" fixed layouts, "lfx2" descriptors), read into one
// item per layer. Nothing is rendered.

#include "Core/File/Psd/PsdDescriptor.h"

// The values run from 0 without gaps, and kPsdEffectKindCount sizes the present and valid arrays
// in PsdLayerEffects. A new kind has to go before the count, and the count has to grow with it.
enum PsdEffectKind : std::int32_t {
    kPsdDropShadow = 0,
    kPsdInnerShadow = 1,
    kPsdOuterGlow = 2,
    kPsdInnerGlow = 3,
    kPsdSatin = 4,
    kPsdColorOverlay = 5,
    kPsdGradientOverlay = 6,
    kPsdPatternOverlay = 7,
    kPsdStroke = 8,
    kPsdBevel = 9,
    kPsdEffectKindCount = 10,
};

// These two extend the PsdLayerItemKind values from outside their base definition, so 15 and 16
// must stay distinct from the other item kinds.
inline constexpr PsdLayerItemKind kPsdItemLayerEffects = 15;
inline constexpr PsdLayerItemKind kPsdItemObjectEffects = 16;

struct PsdShadow {
    std::uint8_t enabled;
    std::uint32_t blendMode;
    std::uint32_t color, nativeColor;
    std::uint8_t opacity;
    std::int32_t angle;
    std::uint8_t useGlobalAngle;
    std::int32_t distance, choke, size;
    // A lookup table with one output byte for each 8-bit input. At the identity default, entry i
    // holds i, so 128 maps to 128.
    std::uint8_t contour[256];
    std::uint8_t antiAliased;
    std::int32_t noise;
    std::uint8_t knocksOut;
};

// Serves both outerGlow and innerGlow, which is why one field covers spread and choke and why
// source matters to the inner glow alone.
struct PsdGlow {
    std::uint8_t enabled;
    std::uint32_t blendMode;
    std::uint8_t opacity;
    std::int32_t noise;
    std::int32_t fillKind;  // 0 colour, 1 gradient
    std::uint32_t color, nativeColor;
    PsdGradient gradient;
    std::int32_t technique;
    std::int32_t source;  // inner glow: 0 centre, 1 edge
    std::int32_t spreadOrChoke;
    std::int32_t size;
    std::uint8_t contour[256];
    std::uint8_t antiAliased;
    std::int32_t range, jitter;
};

struct PsdBevel {
    std::uint8_t enabled;
    std::int32_t style, technique, depth, direction, size, soften, angle;
    std::uint8_t useGlobalAngle;
    std::int32_t altitude;
    std::uint8_t glossContour[256];
    std::uint8_t antiAliasGloss;
    std::uint32_t highlightBlendMode, highlightColor, highlightNativeColor;
    std::uint8_t highlightOpacity;
    std::uint32_t shadowBlendMode, shadowColor, shadowNativeColor;
    std::uint8_t shadowOpacity;
    std::uint8_t useContour;
    std::uint8_t contour[256];
    std::uint8_t antiAliased;
    std::int32_t range;
    std::uint8_t useTexture;
    PsdPatternReference pattern;
    std::int32_t textureScale, textureDepth;
    std::uint8_t invertTexture, linkTexture;
};

struct PsdSatin {
    std::uint8_t enabled;
    std::uint32_t blendMode, color;
    std::uint8_t opacity;
    std::int32_t angle, distance, size;
    std::uint8_t contour[256];
    std::uint8_t antiAliased, invert;
};

struct PsdColorOverlay {
    std::uint8_t enabled;
    std::uint32_t blendMode, color;
    std::uint8_t opacity;
    std::uint32_t nativeColor;
};

struct PsdGradientOverlay {
    std::uint8_t enabled;
    std::uint32_t blendMode;
    std::uint8_t opacity;
    PsdGradient gradient;
    std::uint8_t reverse;
    std::int32_t gradientType;
    std::uint8_t align;
    std::int32_t angle, scale, offsetX, offsetY;
};

struct PsdPatternOverlay {
    std::uint8_t enabled;
    std::uint32_t blendMode;
    PsdPatternReference pattern;
    std::uint8_t opacity;
    std::int32_t scale;
    std::uint8_t link;
};

// Colour, gradient and pattern settings sit side by side rather than in a union, so fillType has
// to be consulted before using one of them.
struct PsdStroke {
    std::uint8_t enabled;
    std::int32_t size, position;
    std::uint32_t blendMode;
    std::uint8_t opacity;
    std::int32_t fillType;
    std::uint32_t color;
    PsdGradient gradient;
    std::uint8_t reverse;
    std::int32_t gradientType;
    std::uint8_t align;
    std::int32_t angle, scale, offsetX, offsetY;
    PsdPatternReference pattern;
    std::int32_t patternScale;
    std::uint8_t link;
};

// The records are embedded, not pointed to. Their seven 256-byte contour tables alone take 1792
// bytes, which matters when placing one on the stack.
struct PsdLayerEffects {
    std::int16_t count;
    std::uint8_t masterSwitch;
    PsdShadow dropShadow, innerShadow;
    PsdGlow outerGlow, innerGlow;
    PsdSatin satin;
    PsdColorOverlay colorOverlay;
    PsdGradientOverlay gradientOverlay;
    PsdPatternOverlay patternOverlay;
    PsdStroke stroke;
    PsdBevel bevel;
    // Both arrays have one slot per PsdEffectKind, so present[kPsdStroke] is slot 8.
    std::uint8_t present[kPsdEffectKindCount];
    std::uint8_t valid[kPsdEffectKindCount];
};

enum : PsdStatus {
    kPsdBadEffectsVersion = -516,
    kPsdBadEffectSignature = -517,
    kPsdUnknownEffect = -518,
    kPsdBadCommonStateVersion = -519,
    kPsdBadShadowVersion = -520,
    kPsdBadOuterGlowVersion = -521,
    kPsdBadInnerGlowVersion = -522,
    kPsdBadBevelVersion = -523,
    kPsdBadColorOverlayVersion = -524,
};

PsdStatus PsdReadEffectsLayer(PsdReaderContext* ctx, PsdLayerRecord* record);
PsdStatus PsdReadObjectEffects(PsdReaderContext* ctx, PsdLayerRecord* record);
// Every record at its defaults (contours the identity).
void PsdSetEffectDefaults(PsdLayerEffects* effects);
void PsdReleaseEffects(PsdLayerEffects* effects);
