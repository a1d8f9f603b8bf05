/*
 * Turns one keyed block of a PSD layer record into a typed item on that record, and frees such
 * items again. The entry function maps the key to an item kind and a layer kind, attaches the
 * item, then fills it from the context. The context's read position is shared by the helpers, so
 * the order of the reads is the file layout and cannot be rearranged. The larger readers answer
 * with an outcome: a read item stays, a passed-over one is taken back out, and a failed one stays
 * half-filled on the record with the reason in the status. The release function must therefore
 * cope with half-filled items and know every nested array allocated here.
 */
#include "Core/File/Psd/PsdAdjustments.h"

#include "Core/File/Psd/PsdColor.h"
#include "Core/File/Psd/PsdEffects.h"

#include <cstring>
#include <initializer_list>

namespace {

// What a handler found: a read item, a block passed over, or a failure of the load.
enum class Outcome { kRead, kPassOver, kFail };

// Allocates an item and makes the record its owner before any of its data is read. The caller must
// have checked that the table has room, as the entry function does once for all kinds. On null the
// record is unchanged and the status says out of memory.
template <typename Item>
Item* Append(PsdReaderContext* ctx, PsdLayerRecord* record, PsdLayerItemKind kind, PsdStatus* status) {
    auto* item = static_cast<Item*>(PsdAllocArray(ctx, 1, sizeof(Item)));
    if (item == nullptr) {
        *status = kPsdNoMemory;
        return nullptr;
    }
    // Attaching comes before reading so that a reader may return in the middle: what it allocated
    // by then is reachable through the record. Release looks at the nested pointers of such an
    // item, so it depends on the ones not yet set being null.
    record->items[record->itemCount++] = {kind, item};
    return item;
}

// Takes the last item back out: its block is passed over.
void DropLast(PsdLayerRecord* record) {
    // The count goes down first and then indexes the item just given up, so this undoes the latest
    // append and no other.
    PsdReleaseLayerItem(&record->items[--record->itemCount]);
}

// Keeps the 16 bits and reads them as signed: 0xFF9C becomes -100.
std::int16_t I16(PsdReaderContext* ctx) { return static_cast<std::int16_t>(PsdReadU16(ctx)); }

void ReadLevelRecord(PsdReaderContext* ctx, PsdLevelRecord& r) {
    r.inputFloor = PsdReadU16(ctx);
    r.inputCeiling = PsdReadU16(ctx);
    r.outputFloor = PsdReadU16(ctx);
    r.outputCeiling = PsdReadU16(ctx);
    // Gamma is stored in hundredths: 100 gives 1.0 and 135 gives 1.35.
    r.gamma = static_cast<float>(PsdReadU16(ctx) / 100.0);
}

// Reads the fixed set of records, then an optional tail with further ones. The start and length
// are needed to tell a tail from padding. A wrong version or tail key passes the whole block over,
// including records that were already read.
Outcome ReadLevels(PsdReaderContext* ctx, PsdLevels* levels, std::int64_t start, std::int64_t length, PsdStatus* status) {
    if (PsdReadU16(ctx) != 2) return Outcome::kPassOver;
    for (PsdLevelRecord& r : levels->records) ReadLevelRecord(ctx, r);
    // Writers pad the block: fewer than four bytes after the records are padding.
    if (ctx->consumed - start >= length - 4) return Outcome::kRead;
    // The key is tested first and the version is read after it only when the key matched. Both end
    // in the same pass over.
    if (PsdReadU32(ctx) != PsdKey("Lvls") || PsdReadU16(ctx) != 3) return Outcome::kPassOver;
    const std::uint16_t count = PsdReadU16(ctx);
    // The tail's count includes the fixed records, so a smaller number contradicts what was just
    // read and fails the load. A count two above kPsdLevelRecords means two extra records.
    if (count < kPsdLevelRecords) {
        *status = kPsdBadLevelsLength;
        return Outcome::kFail;
    }
    std::int64_t extra = count - kPsdLevelRecords;
    // A record takes five 16-bit values, 10 bytes. With 57 bytes left at most 5 extra records are
    // allocated, whatever the count claims.
    if (extra > PsdBytesLeft(ctx) / 10) extra = PsdBytesLeft(ctx) / 10;
    levels->extra = static_cast<PsdLevelRecord*>(PsdAllocArray(ctx, extra, sizeof(PsdLevelRecord)));
    if (levels->extra == nullptr) {
        *status = kPsdNoMemory;
        return Outcome::kFail;
    }
    // The cast loses nothing, since the number was cut down from a 16-bit count. It is set after
    // the allocation succeeded, so a nonzero count goes with an array.
    levels->extraCount = static_cast<std::uint16_t>(extra);
    for (std::int64_t i = 0; i < extra; ++i) ReadLevelRecord(ctx, levels->extra[i]);
    return Outcome::kRead;
}

// Reads every point the count announces but stores no more than kPsdMaxCurvePoints, so the reads
// after the curve start at the right place. The point count keeps the file's number and can exceed
// what is stored: code that walks the arrays must apply the limit too. The exhausted test ends the
// loop early when the input runs out.
void ReadCurvePoints(PsdReaderContext* ctx, PsdCurve& curve) {
    curve.pointCount = PsdReadU16(ctx);
    for (std::uint32_t p = 0; p < curve.pointCount && !ctx->exhausted; ++p) {
        // Output precedes input in the file. The two reads are separate declarators, so their
        // order is guaranteed.
        const std::uint16_t output = PsdReadU16(ctx), input = PsdReadU16(ctx);
        if (p < kPsdMaxCurvePoints) curve.output[p] = output, curve.input[p] = input;
    }
}

// Reads the curves, then compares them with a second listing when the block has one. The complete
// flag is separate from the outcome: a mismatch still returns a read item, but the caller then
// leaves the layer's adjustment flag unset.
Outcome ReadCurves(PsdReaderContext* ctx, PsdCurves* curves, std::int64_t start, std::int64_t length,
                   PsdStatus* status, bool* complete) {
    PsdSkipBytes(ctx, 1);
    const std::uint16_t version = PsdReadU16(ctx);
    if (version != 1 && version != 4) return Outcome::kPassOver;
    const std::uint32_t bitmap = PsdReadU32(ctx);
    std::uint16_t count = 0;
    // Clearing the lowest set bit each round counts the set bits: 10101 in binary goes to 10100,
    // 10000 and 0, giving 3. The array is sized from this before any curve is read.
    for (std::uint32_t bits = bitmap; bits != 0; bits &= bits - 1) ++count;
    curves->curves = static_cast<PsdCurve*>(PsdAllocArray(ctx, count, sizeof(PsdCurve)));
    if (curves->curves == nullptr) {
        *status = kPsdNoMemory;
        return Outcome::kFail;
    }
    curves->count = count;
    std::uint16_t index = 0;
    // Curves are stored without gaps in ascending bit order, and the bit number becomes the
    // channel. A bitmap of 101 in binary gives curves[0] channel 0 and curves[1] channel 2. The
    // index stays within the array because its size was counted from the same bitmap.
    for (std::int16_t bit = 0; bit < 32; ++bit) {
        if (!(bitmap >> bit & 1)) continue;
        curves->curves[index].channel = bit;
        ReadCurvePoints(ctx, curves->curves[index++]);
    }
    *complete = true;
    // The same padding rule as for levels: with fewer than four bytes to spare there is no second
    // listing, and the first counts as complete.
    if (ctx->consumed - start >= length - 4) return Outcome::kRead;
    // Unlike a mismatch further down, a wrong key or version here drops the item together with the
    // curves of the first listing.
    if (PsdReadU32(ctx) != PsdKey("Crv ") || PsdReadU16(ctx) != 4) return Outcome::kPassOver;
    // The second listing must repeat the first; otherwise the first stands, unconfirmed.
    if (PsdReadU32(ctx) != count) {
        *complete = false;
        return Outcome::kRead;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        PsdCurve& curve = curves->curves[i];
        const std::uint16_t channel = PsdReadU16(ctx);
        // The count is compared before any point is read, because the loop below takes its length
        // from the first listing.
        if (PsdReadU16(ctx) != curve.pointCount) {
            *complete = false;
            return Outcome::kRead;
        }
        for (std::uint32_t p = 0; p < curve.pointCount && !ctx->exhausted; ++p) {
            const std::uint16_t output = PsdReadU16(ctx), input = PsdReadU16(ctx);
            // Points beyond the stored limit are read to keep the position right, but there is
            // nothing to compare them with.
            if (p < kPsdMaxCurvePoints && (output != curve.output[p] || input != curve.input[p])) {
                *complete = false;
                return Outcome::kRead;
            }
        }
        // The channel of the second listing replaces the bit number once that curve's points have
        // matched. If curve 2 differs, curves 0 and 1 have their new channels while curve 2 and
        // later ones keep their bit numbers.
        curve.channel = static_cast<std::int16_t>(channel);
    }
    return Outcome::kRead;
}

// Packs a four-character id into one number, first character highest, so that "Objc" becomes
// 0x4F626A63. An id of another length gives 0. The casts to unsigned char keep a character above
// 0x7F from spreading its sign over the higher bytes.
std::uint32_t ClassId(PsdReaderContext* ctx) {
    char text[256];
    PsdReadDescriptorId(ctx, text);
    return std::strlen(text) == 4 ? static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
                                        static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
                                        static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
                                        static_cast<unsigned char>(text[3])
                                  : 0;
}

// Class name passed over, class id kept; the item count.
std::uint32_t BeginFill(PsdReaderContext* ctx, std::uint32_t* classId) {
    // The name's length is in two-byte units. It is widened before doubling, as 0x80000000 units
    // would otherwise wrap to 0 bytes.
    PsdSkipBytes(ctx, 2 * static_cast<std::int64_t>(PsdReadU32(ctx)));
    *classId = ClassId(ctx);
    return PsdReadU32(ctx);
}

// An exact comparison, in which the trailing space of a name such as "Scl " counts.
bool Is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

// Four u16 components, their high bytes converted in the given colour model.
std::uint32_t ModelColor(PsdReaderContext* ctx, std::uint16_t model) {
    std::uint8_t components[4];
    // Dropping the low byte turns 0xFFFF into 0xFF and 0x80FF into 0x80. Four components are read
    // whatever the model, so the position afterwards does not depend on it.
    for (std::uint8_t& component : components) component = static_cast<std::uint8_t>(PsdReadU16(ctx) >> 8);
    std::uint32_t argb = 0;
    PsdColorToArgb(&argb, model, components);
    return argb;
}

// A length byte and that many bytes, kept NUL-terminated.
void ReadPascal(PsdReaderContext* ctx, char (&text)[256]) {
    // A byte length is at most 255, so both the text and the terminator at text[length] fit the
    // 256 characters.
    const std::uint8_t length = PsdReadU8(ctx);
    PsdReadBytes(ctx, text, length);
    text[length] = '\0';
}

// An array of count elements, each at least minimum bytes in the block: the count is cut to what
// the block can hold.
template <typename T>
T* AllocCounted(PsdReaderContext* ctx, std::int64_t* count, std::int64_t minimum, PsdStatus* status) {
    // The count is changed in place, and callers must loop over and store the reduced value. With
    // 100 bytes left and a minimum of 26, a claimed 5000 becomes 3. Null is taken for out of
    // memory even at a count of zero, so the allocator has to return a pointer for an empty array.
    if (*count > PsdBytesLeft(ctx) / minimum) *count = PsdBytesLeft(ctx) / minimum;
    T* array = static_cast<T*>(PsdAllocArray(ctx, *count, sizeof(T)));
    if (array == nullptr) *status = kPsdNoMemory;
    return array;
}

// Reads three counted arrays, faces, styles and lines, with single fields between them. There is
// no version test, so the result is either a read item or a failure for lack of memory.
Outcome ReadTypeTool(PsdReaderContext* ctx, PsdTypeTool* type, PsdStatus* status) {
    for (double& value : type->transform) value = PsdReadDouble(ctx);
    std::int64_t faces = PsdReadU16(ctx);
    // The smallest face is 15 bytes: mark 2, font type 4, three empty names of 1 byte each, script
    // 2 and axis count 4.
    type->faces = AllocCounted<PsdTypeFace>(ctx, &faces, 15, status);
    if (type->faces == nullptr) return Outcome::kFail;
    // The face count is stored before the faces are filled. If an axis array cannot be allocated
    // halfway, release still visits the earlier faces and frees their axes.
    type->faceCount = static_cast<std::uint16_t>(faces);
    for (std::int64_t i = 0; i < faces; ++i) {
        PsdTypeFace& face = type->faces[i];
        face.mark = PsdReadU16(ctx);
        face.fontType = PsdReadU32(ctx);
        ReadPascal(ctx, face.fontName);
        ReadPascal(ctx, face.familyName);
        ReadPascal(ctx, face.styleName);
        face.script = PsdReadU16(ctx);
        std::int64_t axes = PsdReadU32(ctx);
        face.axes = AllocCounted<std::uint32_t>(ctx, &axes, 4, status);
        if (face.axes == nullptr) return Outcome::kFail;
        face.axisCount = static_cast<std::uint32_t>(axes);
        for (std::int64_t a = 0; a < axes; ++a) face.axes[a] = PsdReadU32(ctx);
    }
    std::int64_t styles = PsdReadU16(ctx);
    // A style is 26 bytes: two 16-bit marks, five 32-bit values and two one-byte flags.
    type->styles = AllocCounted<PsdTypeStyle>(ctx, &styles, 26, status);
    if (type->styles == nullptr) return Outcome::kFail;
    type->styleCount = static_cast<std::uint16_t>(styles);
    for (std::int64_t i = 0; i < styles; ++i) {
        PsdTypeStyle& style = type->styles[i];
        style.mark = PsdReadU16(ctx);
        style.faceMark = PsdReadU16(ctx);
        // The list of pointers is in file order; sorting it otherwise would put values into the
        // wrong fields without any error.
        for (std::uint32_t* value : {&style.size, &style.tracking, &style.kerning, &style.leading, &style.baseShift})
            *value = PsdReadU32(ctx);
        style.autoKern = PsdReadBool(ctx);
        style.rotate = PsdReadBool(ctx);
    }
    type->textType = PsdReadU16(ctx);
    for (std::uint32_t* value : {&type->scaling, &type->characterCount, &type->horizontalPlacement,
                                 &type->verticalPlacement, &type->selectionStart, &type->selectionEnd})
        *value = PsdReadU32(ctx);
    std::int64_t lines = PsdReadU16(ctx);
    // A line is 12 bytes: one 32-bit count and four 16-bit values.
    type->lines = AllocCounted<PsdTypeLine>(ctx, &lines, 12, status);
    if (type->lines == nullptr) return Outcome::kFail;
    type->lineCount = static_cast<std::uint16_t>(lines);
    for (std::int64_t i = 0; i < lines; ++i) {
        PsdTypeLine& line = type->lines[i];
        line.characterCount = PsdReadU32(ctx);
        line.orientation = PsdReadU16(ctx);
        line.alignment = PsdReadU16(ctx);
        line.actualCharacter = PsdReadU16(ctx);
        line.style = PsdReadU16(ctx);
    }
    PsdReadColor(ctx, &type->color);
    type->antiAliased = PsdReadBool(ctx);
    return Outcome::kRead;
}

// Fills the map from a version 1 block. Each of its three arrays is attached to the map as soon as
// it is allocated, so a failure at a later one leaves the earlier ones for release to free.
Outcome ReadGradientMap(PsdReaderContext* ctx, PsdGradientMap* map, PsdStatus* status) {
    if (PsdReadU16(ctx) != 1) return Outcome::kPassOver;
    map->reverse = PsdReadBool(ctx);
    map->dither = PsdReadBool(ctx);
    std::int64_t units = PsdReadU32(ctx);
    // The name is counted in two-byte units: with 9 bytes left at most 4 units, 8 bytes, are
    // taken. The stored length is in units too, and no terminator is added, so users of the name
    // must go by that length.
    if (units > PsdBytesLeft(ctx) / 2) units = PsdBytesLeft(ctx) / 2;
    map->name = static_cast<std::uint8_t*>(PsdAllocArray(ctx, units * 2, 1));
    if (map->name == nullptr) {
        *status = kPsdNoMemory;
        return Outcome::kFail;
    }
    PsdReadBytes(ctx, map->name, units * 2);
    map->nameLength = static_cast<std::int32_t>(units);
    // Counts past what the block can hold (20 bytes a colour stop, 10 a transparency stop) are cut.
    std::int64_t colors = PsdReadU16(ctx);
    if (colors > PsdBytesLeft(ctx) / 20) colors = PsdBytesLeft(ctx) / 20;
    map->colorStops = static_cast<PsdColorStop*>(PsdAllocArray(ctx, colors, sizeof(PsdColorStop)));
    if (map->colorStops == nullptr) {
        *status = kPsdNoMemory;
        return Outcome::kFail;
    }
    map->colorStopCount = static_cast<std::uint16_t>(colors);
    for (std::int64_t i = 0; i < colors; ++i) {
        PsdColorStop& stop = map->colorStops[i];
        stop.location = PsdReadU32(ctx);
        stop.midpoint = PsdReadU32(ctx);
        PsdReadColor(ctx, &stop.color);
        PsdSkipBytes(ctx, 2);
        stop.kind = 2;
    }
    std::int64_t opacities = PsdReadU16(ctx);
    if (opacities > PsdBytesLeft(ctx) / 10) opacities = PsdBytesLeft(ctx) / 10;
    map->transparencyStops =
        static_cast<PsdTransparencyStop*>(PsdAllocArray(ctx, opacities, sizeof(PsdTransparencyStop)));
    if (map->transparencyStops == nullptr) {
        *status = kPsdNoMemory;
        return Outcome::kFail;
    }
    map->transparencyStopCount = static_cast<std::uint16_t>(opacities);
    for (std::int64_t i = 0; i < opacities; ++i) {
        PsdTransparencyStop& stop = map->transparencyStops[i];
        stop.location = PsdReadU32(ctx);
        stop.midpoint = PsdReadU32(ctx);
        stop.opacity = PsdReadU16(ctx);
    }
    map->expansionCount = PsdReadU16(ctx);
    if (map->expansionCount > 0) {
        map->interpolation = PsdReadU16(ctx);
        map->length = PsdReadU16(ctx);
        // The fields inside take exactly 32 bytes: 16 up to and including the colour model, then
        // two colours of four 16-bit components. A shorter length means they are not there, and
        // reading them would run into what follows.
        if (map->length >= 32) {
            map->mode = PsdReadU16(ctx);
            map->randomSeed = PsdReadU32(ctx);
            map->showTransparency = PsdReadU16(ctx);
            map->useVectorColor = PsdReadU16(ctx);
            map->roughness = PsdReadU32(ctx);
            map->colorModel = PsdReadU16(ctx);
            // Both colours are converted with the model just read, so that field has to come
            // first.
            map->minimumColor = ModelColor(ctx, map->colorModel);
            map->maximumColor = ModelColor(ctx, map->colorModel);
        }
    }
    PsdSkipBytes(ctx, 2);
    return Outcome::kRead;
}

}  // namespace

// Returns true when the key is one of those handled here, even if reading failed; the caller must
// look at the status for that. False means the key belongs elsewhere and nothing was read. On
// failure the layer's kind and adjustment flag stay as they were, and the partly read item remains
// the record's to release.
bool PsdReadAdjustmentBlock(PsdReaderContext* ctx, PsdLayerRecord* record, std::uint32_t key, std::int64_t length,
                            PsdStatus* status) {
    *status = kPsdOk;
    PsdLayerItemKind itemKind;
    PsdLayerKind layerKind;
    // Both kinds are chosen here, but the layer's is applied only after the block has been read. A
    // key added here also needs a case in the second switch.
    switch (key) {
        case PsdKey("levl"): itemKind = kPsdItemLevels, layerKind = kPsdLayerLevels; break;
        case PsdKey("curv"): itemKind = kPsdItemCurves, layerKind = kPsdLayerCurves; break;
        case PsdKey("brit"): itemKind = kPsdItemBrightnessContrast, layerKind = kPsdLayerBrightnessContrast; break;
        case PsdKey("blnc"): itemKind = kPsdItemColorBalance, layerKind = kPsdLayerColorBalance; break;
        case PsdKey("hue2"): itemKind = kPsdItemHueSaturation, layerKind = kPsdLayerHueSaturation; break;
        case PsdKey("selc"): itemKind = kPsdItemSelectiveColor, layerKind = kPsdLayerSelectiveColor; break;
        case PsdKey("thrs"): itemKind = kPsdItemThreshold, layerKind = kPsdLayerThreshold; break;
        case PsdKey("nvrt"): itemKind = kPsdItemInvert, layerKind = kPsdLayerInvert; break;
        case PsdKey("post"): itemKind = kPsdItemPosterize, layerKind = kPsdLayerPosterize; break;
        case PsdKey("mixr"): itemKind = kPsdItemChannelMixer, layerKind = kPsdLayerChannelMixer; break;
        case PsdKey("grdm"): itemKind = kPsdItemGradientMap, layerKind = kPsdLayerGradientMap; break;
        case PsdKey("phfl"): itemKind = kPsdItemPhotoFilter, layerKind = kPsdLayerPhotoFilter; break;
        // A type layer stays what its record made it.
        case PsdKey("tySh"): itemKind = kPsdItemTypeTool, layerKind = record->kind; break;
        case PsdKey("SoCo"): itemKind = kPsdItemSolidColor, layerKind = kPsdLayerSolidColor; break;
        case PsdKey("GdFl"): itemKind = kPsdItemGradientFill, layerKind = kPsdLayerGradientFill; break;
        case PsdKey("PtFl"): itemKind = kPsdItemPatternFill, layerKind = kPsdLayerPatternFill; break;
        default: return false;
    }
    // The record's table is full: the block is passed over.
    if (record->itemCount >= kPsdMaxLayerItems) return true;
    // Taken before the first read, so that the readers can work out how much of the block they
    // have used.
    const std::int64_t start = ctx->consumed;
    Outcome outcome = Outcome::kRead;
    // Starts true for the plain adjustments. The type and fill cases clear it, and the curves
    // reader clears it when its two listings disagree.
    bool adjustment = true;
    switch (itemKind) {
        case kPsdItemLevels: {
            auto* levels = Append<PsdLevels>(ctx, record, itemKind, status);
            if (levels == nullptr) return true;
            outcome = ReadLevels(ctx, levels, start, length, status);
            break;
        }
        case kPsdItemCurves: {
            auto* curves = Append<PsdCurves>(ctx, record, itemKind, status);
            if (curves == nullptr) return true;
            outcome = ReadCurves(ctx, curves, start, length, status, &adjustment);
            break;
        }
        case kPsdItemBrightnessContrast: {
            auto* item = Append<PsdBrightnessContrast>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            item->brightness = PsdReadU16(ctx);
            item->contrast = PsdReadU16(ctx);
            item->mean = PsdReadU16(ctx);
            item->labOnly = PsdReadU8(ctx);
            break;
        }
        case kPsdItemColorBalance: {
            auto* item = Append<PsdColorBalance>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            // The block gives three values for shadows, then three for midtones, then three for
            // highlights, 18 bytes in all.
            for (std::int16_t* range : {item->shadows, item->midtones, item->highlights})
                for (int i = 0; i < 3; ++i) range[i] = I16(ctx);
            item->preserveLuminosity = static_cast<std::uint8_t>(PsdReadU16(ctx));
            break;
        }
        case kPsdItemHueSaturation: {
            auto* item = Append<PsdHueSaturation>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            if (PsdReadU16(ctx) != 2) {
                // The break leaves the switch rather than the function, so the shared code at the
                // end drops the item and still sets the layer's kind.
                outcome = Outcome::kPassOver;
                break;
            }
            item->colorize = PsdReadU8(ctx);
            PsdSkipBytes(ctx, 1);
            for (std::int16_t* value : {&item->hue, &item->saturation, &item->lightness, &item->masterHue,
                                        &item->masterSaturation, &item->masterLightness})
                *value = I16(ctx);
            // Ranges and settings alternate for each of the six groups, so they cannot be read as
            // two separate tables.
            for (int i = 0; i < 6; ++i) {
                for (std::int16_t& value : item->ranges[i]) value = I16(ctx);
                for (std::int16_t& value : item->settings[i]) value = I16(ctx);
            }
            break;
        }
        case kPsdItemSelectiveColor: {
            auto* item = Append<PsdSelectiveColor>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            if (PsdReadU16(ctx) != 1) {
                outcome = Outcome::kPassOver;
                break;
            }
            item->method = PsdReadU16(ctx);
            // The file goes group by group with four inks in each, while the item has one array
            // per ink: the fourth group fills index 3 of all four arrays.
            for (int i = 0; i < 10; ++i) {
                item->cyan[i] = I16(ctx);
                item->magenta[i] = I16(ctx);
                item->yellow[i] = I16(ctx);
                item->black[i] = I16(ctx);
            }
            break;
        }
        case kPsdItemThreshold:
        case kPsdItemPosterize: {
            // Threshold and posterize share one struct with a single value, so the item's kind is
            // what tells them apart.
            auto* item = Append<PsdLevelValue>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            item->value = PsdReadU16(ctx);
            break;
        }
        case kPsdItemInvert:
            // Invert has no parameters, so its item is added directly with null data. Code that
            // walks the items must expect that.
            record->items[record->itemCount++] = {itemKind, nullptr};
            break;
        case kPsdItemChannelMixer: {
            auto* item = Append<PsdChannelMixer>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            if (PsdReadU16(ctx) != 1) {
                outcome = Outcome::kPassOver;
                break;
            }
            item->monochrome = static_cast<std::uint8_t>(PsdReadU16(ctx));
            // The file lists one channel's values after another, and the item keeps a table per
            // value with the channel as index. The second number in the list therefore goes to
            // values[1][0], not values[0][1].
            for (int channel = 0; channel < 4; ++channel)
                for (auto& table : item->values) table[channel] = I16(ctx);
            break;
        }
        case kPsdItemGradientMap: {
            auto* item = Append<PsdGradientMap>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            outcome = ReadGradientMap(ctx, item, status);
            break;
        }
        case kPsdItemPhotoFilter: {
            auto* item = Append<PsdPhotoFilter>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            if (PsdReadU16(ctx) != 3) {
                outcome = Outcome::kPassOver;
                break;
            }
            // The cast precedes the shift so that the sign survives: 0xFFFFFF00 becomes -1 instead
            // of 0x00FFFFFF. The low 8 bits are dropped, so 0x1234 gives 0x12. The density below
            // is kept unshifted.
            item->x = static_cast<std::int32_t>(PsdReadU32(ctx)) >> 8;
            item->y = static_cast<std::int32_t>(PsdReadU32(ctx)) >> 8;
            item->z = static_cast<std::int32_t>(PsdReadU32(ctx)) >> 8;
            item->density = static_cast<std::int32_t>(PsdReadU32(ctx));
            item->preserveLuminosity = PsdReadBool(ctx);
            break;
        }
        case kPsdItemTypeTool: {
            auto* item = Append<PsdTypeTool>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            outcome = ReadTypeTool(ctx, item, status);
            adjustment = false;
            break;
        }
        case kPsdItemSolidColor: {
            auto* item = Append<PsdSolidColor>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            // A wrong version of a fill is a failed load with its own status, where the
            // adjustments above pass an unknown version over. The direct return leaves the layer's
            // kind untouched and the item on the record.
            if (PsdReadU32(ctx) != 16) {
                *status = kPsdBadSolidColorVersion;
                return true;
            }
            PsdSkipBytes(ctx, 2 * static_cast<std::int64_t>(PsdReadU32(ctx)));
            // BeginFill is not used here because the item count is among the 16 bytes skipped
            // next: four fields of 4 bytes. The colour is thus expected as the first item, under a
            // four-character key.
            item->classId = ClassId(ctx);
            PsdSkipBytes(ctx, 16);  // item count, key length, key and type
            item->color = PsdReadColorDescriptor(ctx);
            adjustment = false;
            break;
        }
        case kPsdItemGradientFill: {
            auto* item = Append<PsdGradientFill>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            if (PsdReadU32(ctx) != 16) {
                *status = kPsdBadGradientFillVersion;
                return true;
            }
            // Set before the walk because an item missing from the descriptor leaves its field
            // alone; the values found then replace these.
            item->scale = 100;
            item->align = 1;
            const std::uint32_t items = BeginFill(ctx, &item->classId);
            // The callback returns true when it has read an item's value and false when it has
            // left it unread. Hence the type tests beside some names: a gradient that is not an
            // object, or an angle that is not a unit value, ends in false with nothing consumed.
            // The angle's 4-byte unit is skipped before its number.
            PsdWalkItems(ctx, items, [&](const char* name, std::uint32_t type) {
                if (Is(name, "Grad") && type == PsdKey("Objc")) PsdReadGradient(&item->gradient, ctx);
                else if (Is(name, "Algn")) item->align = PsdReadDescriptorBool(type, ctx);
                else if (Is(name, "Dthr")) item->dither = PsdReadDescriptorBool(type, ctx);
                else if (Is(name, "Rvrs")) item->reverse = PsdReadDescriptorBool(type, ctx);
                else if (Is(name, "Scl ")) item->scale = PsdReadDescriptorNumber(type, ctx);
                else if (Is(name, "Angl") && type == PsdKey("UntF")) PsdSkipBytes(ctx, 4), item->angle = PsdReadDouble(ctx);
                else if (Is(name, "Type") && type == PsdKey("enum")) item->gradientType = PsdReadGradientType(ctx);
                else return false;
                return true;
            });
            adjustment = false;
            break;
        }
        // Pattern fill is the one kind from the first switch without a case of its own. A kind
        // added there and forgotten here would be read as a pattern fill.
        default: {
            auto* item = Append<PsdPatternFill>(ctx, record, itemKind, status);
            if (item == nullptr) return true;
            if (PsdReadU32(ctx) != 16) {
                *status = kPsdBadPatternFillVersion;
                return true;
            }
            const std::uint32_t items = BeginFill(ctx, &item->classId);
            PsdWalkItems(ctx, items, [&](const char* name, std::uint32_t type) {
                if (Is(name, "Ptrn") && type == PsdKey("Objc")) PsdReadPatternReference(&item->pattern, ctx);
                else if (Is(name, "Scl ")) item->scale = PsdReadDescriptorNumber(type, ctx);
                else return false;
                return true;
            });
            adjustment = false;
            break;
        }
    }
    // Leaves before the kind is set; the reader has already put the reason into the status.
    if (outcome == Outcome::kFail) return true;
    // The kind is the block's before any version is checked: a block of a version we do not
    // know is dropped, yet the layer stays an adjustment or fill layer (without the flag).
    record->kind = layerKind;
    if (outcome == Outcome::kPassOver) {
        DropLast(record);
        return true;
    }
    // The flag is set but not cleared here, so an earlier adjustment block of the same layer keeps
    // its effect when a later block does not count as one.
    if (adjustment) record->adjustment = 1;
    return true;
}

// Frees the arrays an item owns, then the item itself. The kind decides what the untyped data is
// cast to, so it must match what was appended. It serves both dropped items and those left
// half-filled by a failure, which is why the nested pointers are tested one by one. The table's
// count is the caller's to adjust.
void PsdReleaseLayerItem(PsdLayerItem* item) {
    switch (item->kind) {
        case kPsdItemLayerEffects:
        case kPsdItemObjectEffects:
            PsdReleaseEffects(static_cast<PsdLayerEffects*>(item->data));
            break;
        case kPsdItemLevels:
            if (item->data != nullptr) PsdFreeIfSet(static_cast<PsdLevels*>(item->data)->extra);
            break;
        case kPsdItemCurves:
            // The points lie inside the curve structs, so freeing the one array is enough.
            if (item->data != nullptr) PsdFreeIfSet(static_cast<PsdCurves*>(item->data)->curves);
            break;
        case kPsdItemGradientMap:
            if (item->data != nullptr) {
                auto* map = static_cast<PsdGradientMap*>(item->data);
                PsdFreeIfSet(map->name);
                PsdFreeIfSet(map->colorStops);
                PsdFreeIfSet(map->transparencyStops);
            }
            break;
        case kPsdItemTypeTool:
            if (item->data != nullptr) {
                auto* type = static_cast<PsdTypeTool*>(item->data);
                // The axes go before the array of faces that holds their pointers. The null test
                // covers an item whose face array could not be allocated.
                for (std::uint16_t i = 0; type->faces != nullptr && i < type->faceCount; ++i)
                    PsdFreeIfSet(type->faces[i].axes);
                PsdFreeIfSet(type->faces);
                PsdFreeIfSet(type->styles);
                PsdFreeIfSet(type->lines);
            }
            break;
        case kPsdItemGradientFill:
            if (item->data != nullptr) PsdReleaseGradient(&static_cast<PsdGradientFill*>(item->data)->gradient);
            break;
        case kPsdItemPatternFill:
            if (item->data != nullptr) PsdFreeIfSet(static_cast<PsdPatternFill*>(item->data)->pattern.name);
            break;
        default:
            break;
    }
    // Last, because the nested pointers above are read from this memory. Clearing the pointer
    // afterwards keeps the table entry from referring to freed data.
    PsdFreeIfSet(item->data);
    item->data = nullptr;
}
