#pragma once
// Descriptors: classes of keyed, typed items. One routine skips any item by its type; typed
// readers take the values that several blocks share. Nesting stops at kPsdMaxDescriptorDepth
// (deeper counts as the block's end); every count loop stops at the block's end.

#include "Core/File/Psd/PsdReader.h"

inline constexpr std::int32_t kPsdMaxDescriptorDepth = 32;
inline constexpr std::int32_t kPsdMaxGradientStops = 256;
inline constexpr std::int32_t kPsdMaxContourPoints = 256;

struct PsdColorStop {
    std::uint32_t location;
    std::uint32_t midpoint;
    std::uint32_t color;
    std::int32_t kind;  // 0 foreground, 1 background, 2 user colour
};

struct PsdTransparencyStop {
    std::uint32_t location;
    std::uint32_t midpoint;
    std::uint16_t opacity;
};

struct PsdGradient {
    std::int32_t nameLength;
    std::uint8_t* name;  // big-endian UTF-16 as read
    std::uint32_t form;
    std::int32_t smoothness;
    std::int16_t colorStopCount;
    PsdColorStop* colorStops;
    std::int16_t transparencyStopCount;
    PsdTransparencyStop* transparencyStops;
};

struct PsdPatternReference {
    std::int32_t nameLength;
    std::uint8_t* name;  // big-endian UTF-16 as read
    char id[256];
};

// A key or id: a u32 length, then four characters when it is 0 or that many bytes. Text of
// more than 255 bytes is skipped and reads as empty. Returns the text, NUL-terminated.
const char* PsdReadDescriptorId(PsdReaderContext* ctx, char (&text)[256]);
std::uint32_t PsdReadKey4(PsdReaderContext* ctx);

// A value that stands for an integer ("doub", "UntF" after its unit, "long"), truncated; any
// other type is skipped and gives 0.
std::int32_t PsdReadDescriptorNumber(std::uint32_t type, PsdReaderContext* ctx);
// An opacity percentage as a byte: percent x 2.55 + 0.5, truncated.
std::uint8_t PsdReadDescriptorPercent(std::uint32_t type, PsdReaderContext* ctx);
// A "bool" value; any other type is skipped and gives false.
bool PsdReadDescriptorBool(std::uint32_t type, PsdReaderContext* ctx);
// The value id of an "enum" (its type id passed over); any other type is skipped and gives "".
const char* PsdReadDescriptorEnum(std::uint32_t type, PsdReaderContext* ctx, char (&text)[256]);
// Class name and id passed over; the item count.
std::uint32_t PsdBeginDescriptor(PsdReaderContext* ctx);

void PsdSkipDescriptor(PsdReaderContext* ctx);
void PsdSkipDescriptorItem(std::uint32_t type, PsdReaderContext* ctx);
// The same for an item nested that deep in descriptors and lists.
void PsdSkipDescriptorItemAt(std::uint32_t type, PsdReaderContext* ctx, std::int32_t depth);

// Walks that many items of a descriptor whose class is read, handing each key and type to
// read(key, type); an item it does not take (it returns false) is skipped by its type at that
// nesting depth.
template <typename Read>
void PsdWalkItems(PsdReaderContext* ctx, std::uint32_t items, Read read, std::int32_t depth = 0) {
    char key[256];
    for (std::uint32_t i = 0; i < items && !ctx->exhausted; ++i) {
        PsdReadDescriptorId(ctx, key);
        const std::uint32_t type = PsdReadU32(ctx);
        if (!read(static_cast<const char*>(key), type)) PsdSkipDescriptorItemAt(type, ctx, depth);
    }
}

// The same for a whole descriptor, its class passed over first.
template <typename Read>
void PsdWalkDescriptor(PsdReaderContext* ctx, Read read, std::int32_t depth = 0) {
    PsdWalkItems(ctx, PsdBeginDescriptor(ctx), read, depth);
}
void PsdSkipList(PsdReaderContext* ctx);
void PsdSkipReference(PsdReaderContext* ctx);
void PsdSkipEnum(PsdReaderContext* ctx);
void PsdSkipClass(PsdReaderContext* ctx);

std::uint32_t PsdReadColorDescriptor(PsdReaderContext* ctx);
std::uint32_t PsdReadBlendModeEnum(PsdReaderContext* ctx);
std::int32_t PsdReadBevelTechnique(PsdReaderContext* ctx);
std::int32_t PsdReadGradientType(PsdReaderContext* ctx);
void PsdReadGradient(PsdGradient* gradient, PsdReaderContext* ctx);
void PsdReleaseGradient(PsdGradient* gradient);
void PsdReadPatternReference(PsdPatternReference* pattern, PsdReaderContext* ctx);
void PsdReadPoint(std::int32_t* x, std::int32_t* y, PsdReaderContext* ctx);
void PsdReadContour(std::uint8_t (&table)[256], PsdReaderContext* ctx);
// n points (inputs, outputs, corner flags) to a 256-entry table; 0 points leave the identity,
// more than 256 are cut.
void PsdBuildContourTable(std::int32_t count, const std::uint8_t* inputs, const std::uint8_t* outputs,
                          const std::uint8_t* corners, std::uint8_t (&table)[256]);
