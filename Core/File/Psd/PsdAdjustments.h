#pragma once
// Adjustment and fill layers: their additional-information blocks become extra items of the
// layer record and set its kind. An adjustment block of an unknown version, or one that cannot
// be read as its layout says, is passed over (no item, kind unchanged); fill blocks of a wrong
// version fail the load.

#include "Core/File/Psd/PsdDescriptor.h"

enum : PsdLayerItemKind {
    kPsdItemLevels = 1,
    kPsdItemCurves = 2,
    kPsdItemBrightnessContrast = 3,
    kPsdItemColorBalance = 4,
    kPsdItemHueSaturation = 5,
    kPsdItemSelectiveColor = 6,
    kPsdItemThreshold = 7,
    kPsdItemInvert = 8,
    kPsdItemPosterize = 9,
    kPsdItemChannelMixer = 10,
    kPsdItemGradientMap = 11,
    kPsdItemPhotoFilter = 12,
    kPsdItemTypeTool = 13,
    kPsdItemSolidColor = 17,
    kPsdItemGradientFill = 18,
    kPsdItemPatternFill = 19,
};

enum : PsdStatus {
    kPsdBadLevelsLength = -506,
    kPsdBadSolidColorVersion = -525,
    kPsdBadGradientFillVersion = -526,
    kPsdBadPatternFillVersion = -530,
};

inline constexpr std::int32_t kPsdLevelRecords = 29;
inline constexpr std::int32_t kPsdMaxCurvePoints = 19;

struct PsdLevelRecord {
    std::uint16_t inputFloor, inputCeiling, outputFloor, outputCeiling;
    float gamma;
};
struct PsdLevels {
    PsdLevelRecord records[kPsdLevelRecords];
    std::uint16_t extraCount;
    PsdLevelRecord* extra;
};
struct PsdCurve {
    std::int16_t channel;
    std::uint16_t pointCount;  // as stored; at most 19 are kept
    std::uint16_t output[kPsdMaxCurvePoints];
    std::uint16_t input[kPsdMaxCurvePoints];
};
struct PsdCurves {
    std::uint16_t count;
    PsdCurve* curves;
};
struct PsdBrightnessContrast {
    std::uint16_t brightness, contrast, mean;
    std::uint8_t labOnly;
};
struct PsdColorBalance {
    std::int16_t shadows[3], midtones[3], highlights[3];
    std::uint8_t preserveLuminosity;
};
struct PsdHueSaturation {
    std::uint8_t colorize;
    std::int16_t hue, saturation, lightness;
    std::int16_t masterHue, masterSaturation, masterLightness;
    std::int16_t ranges[6][4];
    std::int16_t settings[6][3];
};
struct PsdSelectiveColor {
    std::uint16_t method;
    std::int16_t cyan[10], magenta[10], yellow[10], black[10];
};
struct PsdLevelValue {
    std::uint16_t value;
};
struct PsdChannelMixer {
    std::uint8_t monochrome;
    std::int16_t values[5][4];  // red, green, blue, constant, fifth; per output channel
};
struct PsdGradientMap {
    std::uint8_t reverse, dither;
    std::int32_t nameLength;
    std::uint8_t* name;  // big-endian UTF-16 as read
    std::uint16_t colorStopCount;
    PsdColorStop* colorStops;
    std::uint16_t transparencyStopCount;
    PsdTransparencyStop* transparencyStops;
    std::uint16_t expansionCount, interpolation, length, mode;
    std::uint32_t randomSeed;
    std::uint16_t showTransparency, useVectorColor;
    std::uint32_t roughness;
    std::uint16_t colorModel;
    std::uint32_t minimumColor, maximumColor;
};
struct PsdPhotoFilter {
    std::int32_t x, y, z, density;
    std::uint8_t preserveLuminosity;
};
struct PsdTypeFace {
    std::uint16_t mark;
    std::uint32_t fontType;
    char fontName[256], familyName[256], styleName[256];
    std::uint16_t script;
    std::uint32_t axisCount;
    std::uint32_t* axes;
};
struct PsdTypeStyle {
    std::uint16_t mark, faceMark;
    std::uint32_t size, tracking, kerning, leading, baseShift;
    std::uint8_t autoKern, rotate;
};
struct PsdTypeLine {
    std::uint32_t characterCount;
    std::uint16_t orientation, alignment, actualCharacter, style;
};
struct PsdTypeTool {
    double transform[6];
    std::uint16_t faceCount;
    PsdTypeFace* faces;
    std::uint16_t styleCount;
    PsdTypeStyle* styles;
    std::uint16_t textType;
    std::uint32_t scaling, characterCount, horizontalPlacement, verticalPlacement, selectionStart, selectionEnd;
    std::uint16_t lineCount;
    PsdTypeLine* lines;
    std::uint32_t color;
    std::uint8_t antiAliased;
};
struct PsdSolidColor {
    std::uint32_t classId;
    std::uint32_t color;
};
struct PsdGradientFill {
    std::uint32_t classId;
    double angle;
    std::int32_t gradientType;
    std::int32_t scale;
    std::uint8_t reverse, dither, align;
    PsdGradient gradient;
};
struct PsdPatternFill {
    std::uint32_t classId;
    PsdPatternReference pattern;
    std::int32_t scale;
};

// Reads the block of an adjustment or fill key into a new item; false when the key is none of
// them. The block is bounded by the caller.
bool PsdReadAdjustmentBlock(PsdReaderContext* ctx, PsdLayerRecord* record, std::uint32_t key, std::int64_t length,
                            PsdStatus* status);
// Frees what an item owns (by its kind) and the item's data.
void PsdReleaseLayerItem(PsdLayerItem* item);
