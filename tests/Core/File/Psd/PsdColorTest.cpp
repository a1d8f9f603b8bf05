// Colour conversion: colour records, the converters' formulas and the per-mode pixel rules.
#include "Core/File/Psd/PsdColor.h"
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace psdtest;

TEST(PsdColor, ColorRecords) {
    struct Row {
        const char* name;
        std::uint32_t space;
        std::uint8_t components[4];
        std::uint32_t argb;
        PsdStatus status;
    };
    // Results are truncated, not rounded: half cyan leaves 127.5 of red, stored as 0x7F. In the
    // hue 30 row the third component is the midpoint of the channels and not their maximum: 0.875,
    // 0.75 and 0.625 of 255 become 223, 191 and 159.
    const Row rows[] = {
        {"RGB", 0, {0x12, 0x34, 0x56, 0}, 0xFF123456u, kPsdOk},
        {"CMYK no ink", 2, {0, 0, 0, 0}, 0xFFFFFFFFu, kPsdOk},
        {"CMYK full black", 2, {0, 0, 0, 100}, 0xFF000000u, kPsdOk},
        {"CMYK half cyan", 2, {50, 0, 0, 0}, 0xFF7FFFFFu, kPsdOk},
        {"CMYK past 100 clamps", 2, {200, 0, 0, 0}, 0xFF00FFFFu, kPsdOk},
        {"HSB grey", 1, {0, 0, 50, 0}, 0xFF7F7F7Fu, kPsdOk},
        // Blue takes hue 270 (t1), not -90, which would give 63.
        {"HSB hue 30", 1, {30, 50, 75, 0}, 0xFFDFBF9Fu, kPsdOk},
        {"HSB past the range clamps", 1, {0, 200, 200, 0}, 0xFF00FFFFu, kPsdOk},
        {"Lab black", 7, {0, 0, 0, 0}, 0xFF000000u, kPsdOk},
        {"Lab mid grey", 7, {50, 0, 0, 0}, 0xFF777777u, kPsdOk},
        {"space 3", 3, {1, 2, 3, 4}, 0x00FFFFFFu, kPsdBadColorSpace},
        {"space 8", 8, {1, 2, 3, 4}, 0x00FFFFFFu, kPsdBadColorSpace},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at 0 so that the 0x00FFFFFF expected for an unknown space shows that the failing
        // call still writes its output.
        std::uint32_t argb = 0;
        EXPECT_EQ(PsdColorToArgb(&argb, row.space, row.components), row.status);
        EXPECT_EQ(argb, row.argb) << std::hex << argb;
    }
}

TEST(PsdColor, Formulas) {
    // Alpha comes first, and here 0 means no ink and 255 full ink, the reverse of the CMYK samples
    // stored in a document.
    EXPECT_EQ(PsdCmykToArgb(255, 0, 0, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PsdCmykToArgb(255, 0, 0, 0, 255), 0xFF000000u);
    // Full cyan leaves red at 1, not 0, whereas full black above brings the channels to 0.
    EXPECT_EQ(PsdCmykToArgb(0x80, 255, 0, 0, 0), 0x8001FFFFu);
    EXPECT_EQ(PsdLabToArgb(255, 0, 0, 0), 0xFF000000u);
    EXPECT_EQ(PsdLabToArgb(255, 100, 0, 0), 0xFFFFFFFFu);
    // Out of gamut: red and blue clamp at 255 instead of spilling into their neighbours.
    EXPECT_EQ(PsdLabToArgb(255, 100, 127, -128), 0xFFFF8BFFu);
    // The mask drops alpha so that only the clamped colour is compared; the next line forces alpha
    // to 0xFF for the same purpose.
    EXPECT_EQ(PsdXyzToArgb(255, -50.0, -50.0, -50.0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(PsdXyzToArgb(255, 1e300, 1e300, 1e300) | 0xFF000000u, 0xFFFFFFFFu);
    // Only alpha is checked for a NaN input; the colour it gives is left open.
    EXPECT_EQ(PsdXyzToArgb(7, std::numeric_limits<double>::quiet_NaN(), 0, 0) >> 24, 7u);
    // Converting a NaN or an out-of-range double straight to int is undefined in C++, so the
    // helper has to settle these cases first: NaN gives 0 and 1e300 the upper limit. Values in
    // range drop their fraction toward zero, so -2.9 becomes -2.
    EXPECT_EQ(PsdDoubleToInt(std::nan(""), -5, 5), 0);
    EXPECT_EQ(PsdDoubleToInt(1e300, -5, 5), 5);
    EXPECT_EQ(PsdDoubleToInt(-2.9, -5, 5), -2);
}

TEST(PsdColor, MergedPixelsByMode) {
    struct Row {
        const char* name;
        std::uint32_t mode;
        std::uint32_t depth;
        std::uint32_t channels;
        Bytes planes;  // one pixel
        std::uint32_t argb;
    };
    // With one raw pixel the planes are simply one sample per channel in order. The sample 0x80FF
    // gives 0x80 because the high byte is taken; rounding would give 0x81. CMYK samples are
    // inverted, 255 being no ink, and multichannel planes follow the same rule, so a first sample
    // of 0 is full cyan. For Lab, 128 is the neutral value of the second and third channels, and a
    // lightness of 255 gives 0xFD, just short of white.
    const Row rows[] = {
        {"greyscale", kPsdModeGrayscale, 8, 1, {0x42}, 0xFF424242u},
        {"greyscale with transparency", kPsdModeGrayscale, 8, 2, {0x42, 0x10}, 0x10424242u},
        {"duotone", kPsdModeDuotone, 8, 1, {0x42}, 0xFF424242u},
        {"16-bit sample 0x80FF", kPsdModeGrayscale, 16, 1, {0x80, 0xFF}, 0xFF808080u},
        {"RGB 16", kPsdModeRgb, 16, 3, {0x12, 0xFF, 0x34, 0x00, 0x56, 0x80}, 0xFF123456u},
        {"CMYK no ink", kPsdModeCmyk, 8, 4, {255, 255, 255, 255}, 0xFFFFFFFFu},
        {"CMYK full black", kPsdModeCmyk, 8, 4, {255, 255, 255, 0}, 0xFF000000u},
        {"CMYK with transparency", kPsdModeCmyk, 8, 5, {255, 255, 255, 255, 0x33}, 0x33FFFFFFu},
        {"multichannel of 3", kPsdModeMultichannel, 8, 3, {0, 255, 255}, 0xFF01FFFFu},
        {"multichannel black from the fourth", kPsdModeMultichannel, 8, 4, {255, 255, 255, 0}, 0xFF000000u},
        {"Lab black", kPsdModeLab, 8, 3, {0, 128, 128}, 0xFF000000u},
        {"Lab with transparency", kPsdModeLab, 8, 4, {255, 128, 128, 0x44}, 0x44FDFDFDu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(FlatDocument(row.mode, row.depth, 1, 1, row.channels, row.planes, 0));
        ASSERT_EQ(loaded.status, kPsdOk);
        EXPECT_EQ(loaded.ctx->mergedImage[0], row.argb) << std::hex << loaded.ctx->mergedImage[0];
    }
}

TEST(PsdColor, IndexedPixels) {
    // The palette is planar: 256 reds, 256 greens, then 256 blues. Red equals the index and blue
    // is 0x0F throughout, so index 5 gives 0xFF05000F and the pixel shows which entry was used.
    Bytes palette(768, 0);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint8_t>(i), palette[512 + i] = 0x0F;
    const Bytes indices = {0, 1, 5, 9};
    struct Row {
        const char* name;
        Bytes resources;
        std::uint32_t argb[4];
    };
    PsdBuilder transparent;
    // The data is a big-endian 16-bit index, here 1. That entry turns into transparent white, not
    // its palette colour with alpha 0.
    transparent.Resource(1047, {0, 1});
    PsdBuilder counted;
    // A count of 6 makes 5 the last valid index, so 5 keeps its colour and 9 becomes transparent
    // white.
    counted.Resource(1046, {0, 6});
    const Row rows[] = {
        {"every index a colour", {}, {0xFF00000Fu, 0xFF01000Fu, 0xFF05000Fu, 0xFF09000Fu}},
        {"index 1 transparent", transparent.mBytes, {0xFF00000Fu, 0x00FFFFFFu, 0xFF05000Fu, 0xFF09000Fu}},
        {"six colours", counted.mBytes, {0xFF00000Fu, 0xFF01000Fu, 0xFF05000Fu, 0x00FFFFFFu}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(FlatDocument(kPsdModeIndexed, 8, 4, 1, 1, indices, 1, palette, row.resources));
        ASSERT_EQ(loaded.status, kPsdOk);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded.ctx->mergedImage[i], row.argb[i]) << i;
    }
}
