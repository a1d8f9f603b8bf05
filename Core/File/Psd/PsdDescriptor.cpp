/*
 * Reads and skips the keyed, typed values of PSD descriptors straight from the reader context,
 * building no tree in memory. Skipping is a mutual recursion: SkipValue picks a size by the type
 * code and hands nested objects and lists back to the descriptor and list loops. The typed readers
 * sit on PsdWalkDescriptor, whose callback either consumes a value and returns true, or leaves it
 * untouched and returns false so that it gets skipped. Items carry no common length field, so a
 * reader that consumes too much or too little shifts everything after it. Contours are also turned
 * into 256-entry lookup tables here.
 */
#include "Core/File/Psd/PsdDescriptor.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Declared ahead because the routines call one another: an "Objc" value leads from SkipValue back
// to SkipDescriptorAt, which calls SkipValue for its items.
void SkipDescriptorAt(PsdReaderContext* ctx, std::int32_t depth);

void SkipValue(std::uint32_t type, PsdReaderContext* ctx, std::int32_t depth);

// The count is in UTF-16 units. It is widened to 64 bits before doubling, so 0x80000000 units give
// 0x100000000 bytes instead of wrapping to 0.
void SkipUnicode(PsdReaderContext* ctx) { PsdSkipBytes(ctx, 2 * static_cast<std::int64_t>(PsdReadU32(ctx))); }

void SkipId(PsdReaderContext* ctx) {
    const std::int64_t length = PsdReadU32(ctx);
    // A length of 0 stands for a four-character code, so four bytes still follow it.
    // PsdReadDescriptorId applies the same rule, and the two must agree.
    PsdSkipBytes(ctx, length == 0 ? 4 : length);
}

// List elements have a type but no key, unlike descriptor items, so there is no SkipId before the
// value. The depth arrives already raised by SkipValue.
void SkipListAt(PsdReaderContext* ctx, std::int32_t depth) {
    const std::uint32_t count = PsdReadU32(ctx);
    for (std::uint32_t i = 0; i < count && !ctx->exhausted; ++i) SkipValue(PsdReadU32(ctx), ctx, depth);
}

// Consumes one value whose type code has already been read. The fixed sizes cover the value alone,
// without key or type. The depth is that of the enclosing descriptor or list, and goes up by one
// for a nested one.
void SkipValue(std::uint32_t type, PsdReaderContext* ctx, std::int32_t depth) {
    switch (type) {
        case PsdKey("long"):
            PsdSkipBytes(ctx, 4);
            return;
        case PsdKey("bool"):
            PsdSkipBytes(ctx, 1);
            return;
        case PsdKey("doub"):
            PsdSkipBytes(ctx, 8);
            return;
        // Four bytes of unit code and then an eight-byte double.
        case PsdKey("UntF"):
            PsdSkipBytes(ctx, 12);
            return;
        case PsdKey("TEXT"):
            SkipUnicode(ctx);
            return;
        case PsdKey("enum"):
            PsdSkipEnum(ctx);
            return;
        case PsdKey("type"):
        case PsdKey("GlbC"):
            PsdSkipClass(ctx);
            return;
        case PsdKey("Objc"):
        case PsdKey("GlbO"):
            SkipDescriptorAt(ctx, depth + 1);
            return;
        case PsdKey("VlLs"):
            SkipListAt(ctx, depth + 1);
            return;
        case PsdKey("obj "):
            PsdSkipReference(ctx);
            return;
        case PsdKey("alis"):
            // Raw data behind its own u32 byte count.
            PsdSkipBytes(ctx, PsdReadU32(ctx));
            return;
        default:
            return;  // an unknown type has no known size: nothing is consumed
    }
}

void SkipDescriptorAt(PsdReaderContext* ctx, std::int32_t depth) {
    // Too deep a nesting is treated as the end of the block. Setting the flag also stops the count
    // loops of all the enclosing levels, which test it before each item, so the recursion unwinds
    // without reading on.
    if (depth > kPsdMaxDescriptorDepth) {
        ctx->exhausted = true;
        return;
    }
    PsdSkipClass(ctx);
    const std::uint32_t count = PsdReadU32(ctx);
    for (std::uint32_t i = 0; i < count && !ctx->exhausted; ++i) {
        SkipId(ctx);
        SkipValue(PsdReadU32(ctx), ctx, depth);
    }
}

// The class of a descriptor being read: name and id passed over; the item count.
std::uint32_t BeginDescriptor(PsdReaderContext* ctx) {
    PsdSkipClass(ctx);
    return PsdReadU32(ctx);
}

// A double that stands for an integer, truncated toward zero into i32.
std::int32_t ReadInteger(PsdReaderContext* ctx) {
    // The bounds keep the cast in range: a double such as 1e12 does not fit an i32, and casting it
    // directly would be undefined.
    return static_cast<std::int32_t>(PsdDoubleToInt(PsdReadDouble(ctx), INT32_MIN, INT32_MAX));
}

// A "doub" value, or an "UntF" one after its unit.
std::int32_t ReadNumber(std::uint32_t type, PsdReaderContext* ctx) {
    // The unit code is dropped unread, so percent, pixel and angle values all come back as bare
    // numbers.
    if (type == PsdKey("UntF")) PsdSkipBytes(ctx, 4);
    if (type == PsdKey("doub") || type == PsdKey("UntF")) return ReadInteger(ctx);
    if (type == PsdKey("long")) return static_cast<std::int32_t>(PsdReadU32(ctx));
    // The value still has to be consumed, or the next key would be read from the middle of it.
    SkipValue(type, ctx, 0);
    return 0;
}

// A TEXT value into owned UTF-16 units bounded by the block.
void ReadUnicodeInto(PsdReaderContext* ctx, std::uint8_t** units, std::int32_t* length) {
    std::int64_t count = PsdReadU32(ctx);
    // The declared count comes from the file, so it is cut to the units the block can still hold
    // before it sizes an allocation. With 10 bytes left, a count of 1000 becomes 5.
    if (count > PsdBytesLeft(ctx) / 2) count = PsdBytesLeft(ctx) / 2;
    // A repeated key brings the same field here twice; freeing the earlier buffer keeps it from
    // leaking. The pointer must therefore be null or owned on entry, not uninitialized.
    PsdFreeIfSet(*units);
    *units = static_cast<std::uint8_t*>(PsdAllocArray(ctx, count * 2, 1));
    *length = 0;
    // Without a buffer the text is passed over and the length stays 0, so the items after it can
    // still be read.
    if (*units == nullptr) {
        PsdSkipBytes(ctx, count * 2);
        return;
    }
    PsdReadBytes(ctx, *units, count * 2);
    *length = static_cast<std::int32_t>(count);
}

// The value id of an "enum": its type id passed over.
const char* ReadEnumValue(PsdReaderContext* ctx, char (&text)[256]) {
    SkipId(ctx);
    return PsdReadDescriptorId(ctx, text);
}

// Turns an id into its index in a table, comparing case and trailing spaces exactly. An unknown id
// gives 0, the same as the first entry, so callers cannot tell the two apart: an unknown blend
// mode reads as "Nrml".
template <std::size_t N>
std::int32_t Lookup(const char* value, const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(value, names[i]) == 0) return static_cast<std::int32_t>(i);
    return 0;
}

// Indexed by PsdBlendMode.
constexpr const char* kBlendModeValues[] = {
    "Nrml", "Dslv", "Drkn", "Mltp", "CBrn", "linearBurn", "Lghn", "Scrn", "CDdg", "linearDodge", "Ovrl", "SftL",
    "HrdL", "vividLight", "linearLight", "pinLight", "hardMix", "Dfrn", "Xclu", "H   ", "Strt", "Clr ", "Lmns",
};
static_assert(std::size(kBlendModeValues) == kPsdBlendModeCount - 1);  // pass-through has no enum value
// The index is the stored value, so the order is part of the data. The glow and bevel readers in
// PsdEffects.cpp list the same three ids in the same order.
constexpr const char* kBevelTechniques[] = {"SfBL", "PrBL", "Slmt"};
constexpr const char* kGradientTypes[] = {"Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd"};
// The order must match the numbering documented for PsdColorStop::kind.
constexpr const char* kStopKinds[] = {"FrgC", "BckC", "UsrS"};

}  // namespace

// The returned pointer is the caller's own buffer, so it lasts as long as that buffer and changes
// with the next read into it.
const char* PsdReadDescriptorId(PsdReaderContext* ctx, char (&text)[256]) {
    std::int64_t length = PsdReadU32(ctx);
    if (length == 0) length = 4;
    // 255 characters plus the terminator fill the buffer. A longer id is consumed in full and
    // reads as empty, which matches no key, so its item is then skipped by type.
    if (length > 255) {
        PsdSkipBytes(ctx, length);
        text[0] = '\0';
        return text;
    }
    PsdReadBytes(ctx, text, length);
    text[length] = '\0';
    return text;
}

std::uint32_t PsdReadKey4(PsdReaderContext* ctx) { return PsdReadU32(ctx); }

std::int32_t PsdReadDescriptorNumber(std::uint32_t type, PsdReaderContext* ctx) { return ReadNumber(type, ctx); }

// Scales 0 to 100 percent to a byte: 75 gives 191.25 + 0.5 = 191.75, stored as 191, and 100 gives
// 255. Results outside 0 to 255 are bounded before the narrowing cast. A "long" is not accepted
// here, unlike in ReadNumber.
std::uint8_t PsdReadDescriptorPercent(std::uint32_t type, PsdReaderContext* ctx) {
    if (type == PsdKey("UntF")) PsdSkipBytes(ctx, 4);
    if (type != PsdKey("UntF") && type != PsdKey("doub")) {
        SkipValue(type, ctx, 0);
        return 0;
    }
    return static_cast<std::uint8_t>(PsdDoubleToInt(PsdReadDouble(ctx) * 2.55 + 0.5, 0, 255));
}

bool PsdReadDescriptorBool(std::uint32_t type, PsdReaderContext* ctx) {
    if (type == PsdKey("bool")) return PsdReadBool(ctx);
    SkipValue(type, ctx, 0);
    return false;
}

const char* PsdReadDescriptorEnum(std::uint32_t type, PsdReaderContext* ctx, char (&text)[256]) {
    if (type == PsdKey("enum")) return ReadEnumValue(ctx, text);
    SkipValue(type, ctx, 0);
    text[0] = '\0';
    return text;
}

std::uint32_t PsdBeginDescriptor(PsdReaderContext* ctx) { return BeginDescriptor(ctx); }

void PsdSkipDescriptor(PsdReaderContext* ctx) { SkipDescriptorAt(ctx, 0); }
void PsdSkipDescriptorItem(std::uint32_t type, PsdReaderContext* ctx) { SkipValue(type, ctx, 0); }
void PsdSkipDescriptorItemAt(std::uint32_t type, PsdReaderContext* ctx, std::int32_t depth) {
    SkipValue(type, ctx, depth);
}
void PsdSkipList(PsdReaderContext* ctx) { SkipListAt(ctx, 0); }
// An enum is two ids in a row: its type, then its value.
void PsdSkipEnum(PsdReaderContext* ctx) {
    SkipId(ctx);
    SkipId(ctx);
}
void PsdSkipClass(PsdReaderContext* ctx) {
    SkipUnicode(ctx);
    SkipId(ctx);
}

// A reference is a counted list of forms, each opened by a code that decides what follows. Most
// forms begin with a class and then add ids or a four-byte number.
void PsdSkipReference(PsdReaderContext* ctx) {
    const std::uint32_t count = PsdReadU32(ctx);
    for (std::uint32_t i = 0; i < count && !ctx->exhausted; ++i) {
        switch (PsdReadU32(ctx)) {
            case PsdKey("prop"):
                PsdSkipClass(ctx);
                SkipId(ctx);
                break;
            case PsdKey("Clss"):
                PsdSkipClass(ctx);
                break;
            case PsdKey("Enmr"):
                PsdSkipClass(ctx);
                SkipId(ctx);
                SkipId(ctx);
                break;
            case PsdKey("rele"):
                PsdSkipClass(ctx);
                PsdSkipBytes(ctx, 4);
                break;
            case PsdKey("Idnt"):
            case PsdKey("indx"):
                PsdSkipBytes(ctx, 4);
                break;
            case PsdKey("name"):
                SkipUnicode(ctx);
                break;
            default:
                break;
        }
    }
}

// Takes the components by position as red, green and blue; their keys and types are passed over
// without a check, and each value is read as a double. The result is opaque: 255, 128, 0 gives
// 0xFFFF8000.
std::uint32_t PsdReadColorDescriptor(PsdReaderContext* ctx) {
    SkipUnicode(ctx);
    SkipId(ctx);
    PsdReadU32(ctx);  // item count: three are read whatever it says
    std::uint32_t rgb[3] = {};
    for (std::uint32_t& component : rgb) {
        SkipId(ctx);
        PsdReadU32(ctx);  // type
        component = static_cast<std::uint32_t>(PsdDoubleToInt(PsdReadDouble(ctx), 0, 255));
    }
    return 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

// Expects the type code to be consumed and known to be "enum", as do the two readers below; none
// of them can check it.
std::uint32_t PsdReadBlendModeEnum(PsdReaderContext* ctx) {
    char text[256];
    return static_cast<std::uint32_t>(Lookup(ReadEnumValue(ctx, text), kBlendModeValues));
}

std::int32_t PsdReadBevelTechnique(PsdReaderContext* ctx) {
    char text[256];
    return Lookup(ReadEnumValue(ctx, text), kBevelTechniques);
}

std::int32_t PsdReadGradientType(PsdReaderContext* ctx) {
    char text[256];
    return Lookup(ReadEnumValue(ctx, text), kGradientTypes);
}

namespace {

// A stop's location and midpoint, which colour and transparency stops both carry.
template <typename Stop>
bool ReadStopPlace(const char* name, std::uint32_t type, PsdReaderContext* ctx, Stop* stop) {
    // Follows the walker's contract: true means the value was consumed, false means nothing was
    // read and the caller may try other names or let it be skipped.
    if (std::strcmp(name, "Lctn") == 0) {
        stop->location = static_cast<std::uint32_t>(ReadNumber(type, ctx));
    } else if (std::strcmp(name, "Mdpn") == 0) {
        stop->midpoint = static_cast<std::uint32_t>(ReadNumber(type, ctx));
    } else {
        return false;
    }
    return true;
}

// A list of stop objects: its count bounded by the block and cut at the stop limit.
template <typename Stop, typename ReadStop>
void ReadStops(PsdReaderContext* ctx, Stop** stops, std::int16_t* count, ReadStop readStop) {
    const std::uint32_t declared = PsdReadU32(ctx);
    // Every stop is an object of at least a type, a class and a count: 16 bytes.
    std::int64_t kept = declared;
    // Bounding the count before the allocation keeps a tiny block that declares millions of stops
    // from asking for that much memory.
    if (kept > PsdBytesLeft(ctx) / 16) kept = PsdBytesLeft(ctx) / 16;
    if (kept > kPsdMaxGradientStops) kept = kPsdMaxGradientStops;
    PsdFreeIfSet(*stops);
    *count = 0;
    *stops = static_cast<Stop*>(PsdAllocArray(ctx, kept, sizeof(Stop)));
    // With nothing kept, the loop below skips each stop and the count stays 0.
    if (*stops == nullptr) kept = 0;
    // Runs over the declared count, not the kept one, so that surplus stops are consumed too. With
    // 300 stops declared in a block large enough, 256 are stored and 44 skipped, and reading
    // resumes right after the list.
    for (std::uint32_t i = 0; i < declared && !ctx->exhausted; ++i) {
        const std::uint32_t type = PsdReadU32(ctx);
        if (type != PsdKey("Objc") || i >= kept) {
            SkipValue(type, ctx, 1);
            continue;
        }
        readStop(&(*stops)[i]);
        *count = static_cast<std::int16_t>(i + 1);
    }
}

}  // namespace

// Fills the gradient from its descriptor; fields without a matching item keep what they held. The
// three pointers must be null or owned on entry, since the readers free them before storing new
// buffers. A known key with an unexpected type falls through to the final else and is skipped.
void PsdReadGradient(PsdGradient* gradient, PsdReaderContext* ctx) {
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        if (std::strcmp(key, "Nm  ") == 0 && type == PsdKey("TEXT")) {
            ReadUnicodeInto(ctx, &gradient->name, &gradient->nameLength);
        } else if (std::strcmp(key, "GrdF") == 0 && type == PsdKey("enum")) {
            char value[256];
            ReadEnumValue(ctx, value);
            // Packs a four-character id with its first character in the top byte, so "ABCD" gives
            // 0x41424344. An id of another length gives 0.
            gradient->form = std::strlen(value) == 4 ? static_cast<std::uint32_t>(value[0]) << 24 |
                                                           static_cast<std::uint32_t>(value[1]) << 16 |
                                                           static_cast<std::uint32_t>(value[2]) << 8 |
                                                           static_cast<unsigned char>(value[3])
                                                     : 0;
        } else if (std::strcmp(key, "Intr") == 0) {
            gradient->smoothness = ReadNumber(type, ctx);
        } else if (std::strcmp(key, "Clrs") == 0 && type == PsdKey("VlLs")) {
            ReadStops(ctx, &gradient->colorStops, &gradient->colorStopCount, [ctx](PsdColorStop* stop) {
                // The walk starts at nesting depth 2, because a stop lies inside a list that lies
                // inside the gradient's own descriptor.
                PsdWalkDescriptor(ctx, [&](const char* name, std::uint32_t fieldType) {
                    if (std::strcmp(name, "Clr ") == 0 && fieldType == PsdKey("Objc")) {
                        stop->color = PsdReadColorDescriptor(ctx);
                    } else if (std::strcmp(name, "Type") == 0 && fieldType == PsdKey("enum")) {
                        char value[256];
                        stop->kind = Lookup(ReadEnumValue(ctx, value), kStopKinds);
                    } else if (!ReadStopPlace(name, fieldType, ctx, stop)) {
                        return false;
                    }
                    return true;
                }, 2);
            });
        } else if (std::strcmp(key, "Trns") == 0 && type == PsdKey("VlLs")) {
            ReadStops(ctx, &gradient->transparencyStops, &gradient->transparencyStopCount,
                      [ctx](PsdTransparencyStop* stop) {
                          PsdWalkDescriptor(ctx, [&](const char* name, std::uint32_t fieldType) {
                              if (std::strcmp(name, "Opct") == 0) {
                                  const std::int32_t percent = ReadNumber(fieldType, ctx);
                                  // Stays a percentage, unlike the opacity bytes of the effects.
                                  // Clamping before the cast keeps 65536 from wrapping to 0 and -1
                                  // from becoming 65535.
                                  stop->opacity = static_cast<std::uint16_t>(percent < 0 ? 0 : (percent > 65535 ? 65535 : percent));
                                  return true;
                              }
                              return ReadStopPlace(name, fieldType, ctx, stop);
                          }, 2);
                      });
        } else {
            return false;
        }
        return true;
    });
}

// Clearing pointers and counts after the frees makes a second call harmless and leaves the
// gradient ready to be read into again.
void PsdReleaseGradient(PsdGradient* gradient) {
    PsdFreeIfSet(gradient->name);
    PsdFreeIfSet(gradient->colorStops);
    PsdFreeIfSet(gradient->transparencyStops);
    gradient->name = nullptr;
    gradient->colorStops = nullptr;
    gradient->transparencyStops = nullptr;
    gradient->nameLength = gradient->colorStopCount = gradient->transparencyStopCount = 0;
}

void PsdReadPatternReference(PsdPatternReference* pattern, PsdReaderContext* ctx) {
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        if (std::strcmp(key, "Nm  ") == 0 && type == PsdKey("TEXT")) {
            ReadUnicodeInto(ctx, &pattern->name, &pattern->nameLength);
        } else if (std::strcmp(key, "Idnt") == 0 && type == PsdKey("TEXT")) {
            const std::int64_t units = PsdReadU32(ctx);
            std::int64_t kept = 0;
            for (std::int64_t u = 0; u < units && !ctx->exhausted; ++u) {
                const std::uint16_t unit = PsdReadU16(ctx);
                // The id is kept as the low byte of each unit, at most 255 of them plus the
                // terminator. Units past that are still read, so the next item starts in the right
                // place.
                if (kept < 255) pattern->id[kept++] = static_cast<char>(unit & 0xFF);
            }
            pattern->id[kept] = '\0';
        } else {
            return false;
        }
        return true;
    });
}

// A coordinate with no item in the descriptor is left as the caller set it.
void PsdReadPoint(std::int32_t* x, std::int32_t* y, PsdReaderContext* ctx) {
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        if (std::strcmp(key, "Hrzn") == 0)
            *x = ReadNumber(type, ctx);
        else if (std::strcmp(key, "Vrtc") == 0)
            *y = ReadNumber(type, ctx);
        else
            return false;
        return true;
    });
}

// Collects the curve's points first and builds the table once at the end. Without a "Crv " list
// the count stays 0 and the table becomes the identity, whatever it held before.
void PsdReadContour(std::uint8_t (&table)[256], PsdReaderContext* ctx) {
    std::uint8_t inputs[kPsdMaxContourPoints] = {};
    std::uint8_t outputs[kPsdMaxContourPoints] = {};
    std::uint8_t corners[kPsdMaxContourPoints] = {};
    std::int32_t count = 0;
    PsdWalkDescriptor(ctx, [&](const char* key, std::uint32_t type) {
        if (std::strcmp(key, "Crv ") != 0 || type != PsdKey("VlLs")) return false;
        const std::uint32_t points = PsdReadU32(ctx);
        for (std::uint32_t p = 0; p < points && !ctx->exhausted; ++p) {
            const std::uint32_t pointType = PsdReadU32(ctx);
            // Stops at the size of the three arrays; further points are skipped, not stored.
            if (pointType != PsdKey("Objc") || count >= kPsdMaxContourPoints) {
                SkipValue(pointType, ctx, 1);
                continue;
            }
            // A point is a corner unless its "Cnty" item says true.
            std::uint8_t corner = 1;
            PsdWalkDescriptor(ctx, [&](const char* name, std::uint32_t fieldType) {
                if (std::strcmp(name, "Hrzn") == 0) {
                    inputs[count] = static_cast<std::uint8_t>(PsdDoubleToInt(ReadNumber(fieldType, ctx), 0, 255));
                } else if (std::strcmp(name, "Vrtc") == 0) {
                    outputs[count] = static_cast<std::uint8_t>(PsdDoubleToInt(ReadNumber(fieldType, ctx), 0, 255));
                } else if (std::strcmp(name, "Cnty") == 0 && fieldType == PsdKey("bool")) {
                    corner = PsdReadBool(ctx) ? 0 : 1;
                } else {
                    return false;
                }
                return true;
            }, 2);
            // The count moves on only after the point's descriptor is walked, because the callback
            // above writes to the slot it names.
            corners[count++] = corner;
        }
        return true;
    });
    PsdBuildContourTable(count, inputs, outputs, corners, table);
}

void PsdBuildContourTable(std::int32_t count, const std::uint8_t* inputs, const std::uint8_t* outputs,
                          const std::uint8_t* corners, std::uint8_t (&table)[256]) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
    if (count <= 0) return;
    if (count > kPsdMaxContourPoints) count = kPsdMaxContourPoints;
    // Inputs before the first point and from the last one on are held flat at those points'
    // outputs. A single point (100, 50) therefore sets all 256 entries to 50, and the segment loop
    // does not run.
    for (int i = 0; i < inputs[0]; ++i) table[i] = outputs[0];
    for (int i = inputs[count - 1]; i < 256; ++i) table[i] = outputs[count - 1];
    const auto clampIndex = [count](std::int32_t i) { return i < 0 ? 0 : (i >= count ? count - 1 : i); };
    // Catmull-Rom basis: the rows give the coefficients of t cubed, t squared, t and 1 from four
    // neighbouring points. The curve passes through the middle two.
    constexpr double kBasis[4][4] = {{-0.5, 1.5, -1.5, 0.5}, {1, -2.5, 2, -0.5}, {-0.5, 0, 0.5, 0}, {0, 1, 0, 0}};
    constexpr double kStep = 1.0 / 512.0;
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        // A segment bends toward the points beyond its ends. At a corner the end point itself is
        // repeated instead, so the neighbour has no pull. Between two corners both axes follow the
        // same cubic and the segment is straight: from (0, 0) to (200, 100), halfway gives (100,
        // 50).
        const std::int32_t p0 = corners[i] ? i : clampIndex(i - 1);
        const std::int32_t p3 = corners[i + 1] ? i + 1 : clampIndex(i + 2);
        const std::int32_t points[4] = {p0, i, i + 1, p3};
        double state[2][4];  // value and three differences, for input and output
        for (int axis = 0; axis < 2; ++axis) {
            const std::uint8_t* v = axis == 0 ? inputs : outputs;
            double c[4];
            for (int row = 0; row < 4; ++row) {
                c[row] = 0;
                for (int k = 0; k < 4; ++k) c[row] += kBasis[row][k] * v[points[k]];
            }
            const double h = kStep, h2 = h * h, h3 = h2 * h;
            state[axis][0] = c[3];
            // Forward differences: with the value and its first three differences at t = 0, each
            // step along the cubic costs three additions per axis.
            state[axis][1] = c[0] * h3 + c[1] * h2 + c[2] * h;
            state[axis][2] = 6 * c[0] * h3 + 2 * c[1] * h2;
            state[axis][3] = 6 * c[0] * h3;
        }
        long lastIn = -1, lastOut = -1;
        // Includes step 512, where t reaches 1. Between two corners the input moves by at most 255
        // x 1.25 / 512, about 0.62 per step, so no table entry in between is missed.
        for (int step = 0; step <= 512; ++step) {
            // The cubic can overshoot its end points, and the rounded input is used as an index,
            // so both values are clamped to 0 to 255 first.
            const long in = std::lround(state[0][0] < 0 ? 0 : (state[0][0] > 255 ? 255 : state[0][0]));
            const long out = std::lround(state[1][0] < 0 ? 0 : (state[1][0] > 255 ? 255 : state[1][0]));
            if (in != lastIn || out != lastOut) table[in] = static_cast<std::uint8_t>(out);
            lastIn = in, lastOut = out;
            for (auto& axis : state) {
                axis[0] += axis[1];
                axis[1] += axis[2];
                axis[2] += axis[3];
            }
        }
    }
    // Written last so that the given points hold exactly, whatever rounding or a neighbouring
    // segment left there. Of two points with the same input, the later one wins.
    for (std::int32_t i = 0; i < count; ++i) table[inputs[i]] = outputs[i];
}
