#pragma once
// The Photoshop document reader: plain functions over one PsdReaderContext, each returning a
// PsdStatus (0 success, negative failure). Every number in the file is big-endian and read
// through a 4096-byte buffer. Every length and count taken from the file is bounded by the
// innermost block being read and by the file's end before anything is allocated from it.

#include <cstddef>
#include <cstdint>
#include <cstdio>

using PsdStatus = int;

enum : PsdStatus {
    kPsdOk = 0,
    kPsdNullArgument = -1,
    kPsdCannotOpen = -2,
    kPsdNoMemory = -4,
    kPsdShortData = -5,
    kPsdBadColorSpace = -15,
    kPsdBadDepth = -18,
    kPsdBadColorMode = -19,
    kPsdBadCompression = -20,
    kPsdNoBlendingRanges = -56,
    kPsdBadZip = -101,
    kPsdBadSignature = -200,
    kPsdBadVersion = -201,
    kPsdBadResource = -400,
    kPsdBadThumbnail = -401,
    kPsdBadBlendSignature = -500,
    kPsdBadExtraSignature = -528,
    kPsdBadSectionDivider = -529,
    kPsdBadPatternVersion = -531,
};

enum PsdStage : std::int32_t {
    kPsdStageHeader = 0,
    kPsdStageColorModeData = 1,
    kPsdStageImageResources = 2,
    kPsdStageLayerAndMask = 3,
    kPsdStageImageData = 4,
    kPsdStageDone = 5,
};

enum PsdLoadMode : std::int32_t {
    kPsdLoadAll = 0,
    kPsdLoadHeader = 1,
    kPsdLoadLayers = 2,
    kPsdLoadMerged = 3,
    kPsdLoadThumbnail = 4,
    kPsdLoadExif = 5,
};

enum PsdColorMode : std::uint32_t {
    kPsdModeBitmap = 0,
    kPsdModeGrayscale = 1,
    kPsdModeIndexed = 2,
    kPsdModeRgb = 3,
    kPsdModeCmyk = 4,
    kPsdModeMultichannel = 7,
    kPsdModeDuotone = 8,
    kPsdModeLab = 9,
};

// The reader's number for a four-character blend-mode key; unknown keys are 0.
enum PsdBlendMode : std::uint32_t {
    kPsdBlendNormal = 0,
    kPsdBlendPassThrough = 23,
    kPsdBlendModeCount = 24,
};

// What a layer record is: pixels, a group's bounds, or the fill or adjustment layer its
// additional-information block makes it (5 and 18 name none).
enum PsdLayerKind : std::uint32_t {
    kPsdLayerPixels = 0,
    kPsdLayerGroupEnd = 1,
    kPsdLayerGroupStart = 2,
    kPsdLayerSolidColor = 3,
    kPsdLayerGradientFill = 4,
    kPsdLayerLevels = 6,
    kPsdLayerCurves = 7,
    kPsdLayerBrightnessContrast = 8,
    kPsdLayerColorBalance = 9,
    kPsdLayerHueSaturation = 10,
    kPsdLayerSelectiveColor = 11,
    kPsdLayerThreshold = 12,
    kPsdLayerInvert = 13,
    kPsdLayerPosterize = 14,
    kPsdLayerChannelMixer = 15,
    kPsdLayerGradientMap = 16,
    kPsdLayerPhotoFilter = 17,
    kPsdLayerPatternFill = 19,
};

using PsdLayerItemKind = std::uint32_t;

// Allocations of one load together stay below this many bytes (kPsdNoMemory beyond).
// A four-character key as the file stores it: the first character in the high byte.
constexpr std::uint32_t PsdKey(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<unsigned char>(text[3]);
}

inline constexpr std::int64_t kPsdDefaultBudget = 256ll << 20;
inline constexpr std::int32_t kPsdMaxSide = 30000;
inline constexpr std::int32_t kPsdMaxChannels = 56;
inline constexpr std::int32_t kPsdBufferSize = 4096;
inline constexpr std::int32_t kPsdMaxBlockDepth = 64;
inline constexpr std::int32_t kPsdMaxLayerItems = 20;

// Where the bytes come from: a stdio file or a caller's memory block (not copied).
struct PsdFileHandle {
    std::FILE* file = nullptr;
    const std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    std::int64_t position = 0;
};

struct PsdAlphaChannel {
    char name[256];
    std::uint32_t unicodeNameLength;
    std::uint8_t* unicodeName;  // big-endian UTF-16 as read
    std::uint32_t id;
    std::uint8_t* channelData;  // width x height 8-bit samples
};

struct PsdChannelInfo {
    std::int16_t id;  // 0.. colour channels, -1 transparency, -2 user mask, -3 real user mask
    std::uint32_t dataLength;  // including the 2-byte compression method
    std::uint8_t excluded;
};

struct PsdLayerItem {
    PsdLayerItemKind kind;
    void* data;
};

struct PsdLayerRecord {
    PsdLayerKind kind;
    std::int32_t top, left, bottom, right;
    std::int32_t width, height;
    std::int16_t channelCount;
    PsdChannelInfo* channels;
    std::uint32_t blendMode;
    std::uint8_t opacity;
    std::uint8_t clipping;
    std::uint8_t transparencyProtected;
    std::uint8_t visible;
    std::uint8_t obsolete;
    std::uint8_t pixelDataIrrelevant;
    std::int32_t maskTop, maskLeft, maskBottom, maskRight;
    std::int32_t maskWidth, maskHeight;
    std::uint8_t maskDefaultColor;
    std::uint8_t maskRelative;
    std::uint8_t maskDisabled;
    std::uint8_t maskInvert;
    std::uint8_t* maskImage;
    std::uint16_t compositeSourceBlack, compositeSourceWhite;
    std::uint16_t compositeDestinationBlack, compositeDestinationWhite;
    std::int32_t blendingRangeCount;
    std::uint16_t* sourceBlack;
    std::uint16_t* sourceWhite;
    std::uint16_t* destinationBlack;
    std::uint16_t* destinationWhite;
    char name[256];
    std::uint32_t* pixels;  // width x height ARGB
    std::int32_t itemCount;
    PsdLayerItem items[kPsdMaxLayerItems];
    std::uint8_t adjustment;
    std::uint8_t fillOpacity;
    std::int32_t unicodeNameLength;
    std::uint8_t* unicodeName;  // big-endian UTF-16 as read, not terminated
    std::uint32_t nameSource;
    std::uint32_t layerId;
    std::uint32_t layerVersion;
    std::uint8_t blendClippedElements;
    std::uint8_t blendInteriorElements;
    std::uint8_t knockout;
    std::uint8_t protectTransparency;
    std::uint8_t protectComposite;
    std::uint8_t protectPosition;
    std::uint32_t sheetColor;
    std::int32_t referencePointX, referencePointY;
    std::uint8_t transparencyShapesLayer;
    std::uint8_t layerMaskAsGlobalMask;
    std::uint8_t vectorMaskAsGlobalMask;
    std::uint32_t sectionDividerType;
    std::uint32_t sectionDividerBlendMode;
    PsdLayerRecord* group;
};

// A document pattern ("Patt", "Pat2"), converted to ARGB.
struct PsdPattern {
    std::uint32_t mode;
    std::uint16_t height, width;
    std::int32_t nameLength;
    std::uint8_t* name;  // big-endian UTF-16 as read
    char id[256];
    std::uint32_t channelListVersion;
    std::uint16_t top, left, bottom, right;
    std::int32_t channelCount;  // channels decoded
    std::uint32_t* image;       // width x height ARGB
};

struct PsdReaderContext {
    // File state. Positions are 64-bit so that no length from the file can overflow them.
    const char* path;
    PsdFileHandle* file;
    std::uint8_t* buffer;
    std::int32_t bufferFill;
    std::int32_t bufferPosition;
    std::int64_t fileSize;
    std::int64_t consumed;
    // Ends of the blocks being read, innermost last; reads never cross the innermost end.
    std::int64_t blockEnds[kPsdMaxBlockDepth];
    std::int32_t blockDepth;
    // Set by a read that met a block's or the file's end; count loops stop on it.
    bool exhausted;
    std::int64_t budget;
    std::int64_t allocated;

    std::int32_t stage;
    std::int32_t loadMode;

    std::int32_t width;
    std::int32_t height;
    std::uint16_t channelCount;
    std::uint16_t depth;
    std::uint32_t colorMode;

    std::int32_t paletteCount;
    std::uint32_t* palette;

    char caption[256];
    std::uint8_t hasResolution;
    float horizontalResolution;
    std::uint16_t horizontalResolutionUnit;
    std::uint16_t widthUnit;
    float verticalResolution;
    std::uint16_t verticalResolutionUnit;
    std::uint16_t heightUnit;
    std::uint8_t hasDisplayInfo;
    std::uint32_t displayColor;
    std::uint16_t displayOpacity;
    std::uint8_t displayKind;
    std::uint8_t hasAlphaChannels;
    std::int16_t alphaChannelCount;
    std::int16_t colorChannelCount;
    PsdAlphaChannel* alphaChannels;
    std::uint16_t targetLayerIndex;
    std::uint8_t hasLayerGroups;
    std::int32_t layerGroupCount;
    std::uint16_t* layerGroups;
    std::uint8_t hasThumbnail;
    std::uint32_t thumbnailFormat;
    std::int32_t thumbnailWidth;
    std::int32_t thumbnailHeight;
    std::uint32_t* thumbnail;  // ARGB, thumbnailWidth x thumbnailHeight
    std::uint8_t hasVersionInfo;
    std::uint32_t version;
    std::uint8_t hasRealMergedData;
    std::int32_t writerNameLength;
    std::uint8_t* writerName;
    std::int32_t readerNameLength;
    std::uint8_t* readerName;
    std::uint32_t fileVersion;
    std::uint8_t rightsProtected;
    std::int32_t globalLightAngle;
    std::int32_t globalAltitude;
    std::uint8_t effectsVisible;
    std::int16_t indexedColorCount;
    std::int16_t transparentIndex;

    std::int32_t layerCount;  // never negative
    PsdLayerRecord* layers;
    std::uint32_t globalMaskColor;
    std::uint16_t globalMaskOpacity;
    std::uint8_t globalMaskKind;

    std::int32_t patternCount;
    std::int32_t patternCapacity;
    PsdPattern* patterns;

    std::uint32_t* mergedImage;
    std::uint8_t* channelData;
    std::int64_t channelDataCapacity;
    std::uint8_t* compressedData;
    std::int64_t compressedDataCapacity;
    std::int64_t channelSize;
    std::int64_t slotSize;
};

// Loading and freeing. On failure the out pointer receives null.
PsdStatus PsdReaderLoad(PsdReaderContext** out, const char* path);
PsdStatus PsdReaderLoadWithMode(PsdReaderContext** out, const char* path, std::int32_t mode);
// The same over a memory block, which must outlive the call only.
PsdStatus PsdReaderLoadFromMemory(PsdReaderContext** out, const std::uint8_t* data, std::size_t size,
                                  std::int32_t mode);
PsdStatus PsdReaderRunStages(PsdReaderContext* ctx);
// The allocation budget of loads started from now on (kPsdDefaultBudget until set).
void PsdSetLoadBudget(std::int64_t bytes);
PsdStatus PsdReaderFree(PsdReaderContext* ctx);

// Allocation wrappers: every block of the reader goes through them.
void* PsdMalloc(std::size_t size);
void* PsdRealloc(void* pointer, std::size_t size);
void PsdFree(void* pointer);
void PsdFreeIfSet(void* pointer);
// count x size bytes, zero-filled, within the context's budget; null for a negative count, an
// overflowing product or an exhausted budget.
void* PsdAllocArray(PsdReaderContext* ctx, std::int64_t count, std::int64_t size);
// Makes buffer hold need bytes: grows to max(twice the capacity, need, floor) and never shrinks.
PsdStatus PsdGrowBuffer(PsdReaderContext* ctx, std::uint8_t** buffer, std::int64_t* capacity, std::int64_t need,
                        std::int64_t floor);

// File functions over stdio or memory.
PsdFileHandle* PsdFileOpen(const char* path);
PsdFileHandle* PsdFileOpenMemory(const std::uint8_t* data, std::size_t size);
std::int64_t PsdFileSize(PsdFileHandle* file);
std::int64_t PsdFileRead(void* buffer, std::int64_t count, PsdFileHandle* file);
bool PsdFileSeek(PsdFileHandle* file, std::int64_t offset);
void PsdFileClose(PsdFileHandle* file);

// Buffered input. A read that would cross the innermost block's end or the file's end
// delivers what is there, zero-fills the rest and sets ctx->exhausted.
std::int64_t PsdReadBytes(PsdReaderContext* ctx, void* destination, std::int64_t count);
std::int64_t PsdSkipBytes(PsdReaderContext* ctx, std::int64_t count);
std::uint8_t PsdReadU8(PsdReaderContext* ctx);
bool PsdReadBool(PsdReaderContext* ctx);
std::uint16_t PsdReadU16(PsdReaderContext* ctx);
std::uint32_t PsdReadU32(PsdReaderContext* ctx);
double PsdReadDouble(PsdReaderContext* ctx);
std::uint32_t PsdReadBlendModeKey(PsdReaderContext* ctx);
// Colour record: u16 space and four u16 components, of which the high bytes are kept.
PsdStatus PsdReadColor(PsdReaderContext* ctx, std::uint32_t* argb);
// The blend-mode number of a key, 0 for unknown keys.
std::uint32_t PsdBlendModeFromKey(std::uint32_t key);

// Bytes left before the innermost block's end (or the file's end).
std::int64_t PsdBytesLeft(const PsdReaderContext* ctx);
// Opens a block of length bytes from here, cut at the enclosing block's end; false when the
// stack is full (the context is then exhausted).
bool PsdBeginBlock(PsdReaderContext* ctx, std::int64_t length);
// Leaves the innermost block at its end and clears the exhausted flag.
void PsdEndBlock(PsdReaderContext* ctx);

// Clamps a double into [low, high] before truncating toward zero; NaN gives 0.
std::int64_t PsdDoubleToInt(double value, std::int64_t low, std::int64_t high);

// One of the colour modes the reader converts.
bool PsdKnownColorMode(std::uint32_t mode);

// Stages.
PsdStatus PsdReadHeader(PsdReaderContext* ctx);
PsdStatus PsdReadColorModeData(PsdReaderContext* ctx);
PsdStatus PsdReadImageResources(PsdReaderContext* ctx);
PsdStatus PsdReadLayerAndMaskInfo(PsdReaderContext* ctx);
PsdStatus PsdReadImageData(PsdReaderContext* ctx);
void PsdReleaseColorModeData(PsdReaderContext* ctx);
void PsdReleaseImageResources(PsdReaderContext* ctx);
void PsdReleaseLayers(PsdReaderContext* ctx);
void PsdReleasePatterns(PsdReaderContext* ctx);
void PsdReleaseLayerRecord(PsdLayerRecord* record);

// One pattern of a "Patt" or "Pat2" block, appended to the context's patterns.
PsdStatus PsdReadPattern(PsdReaderContext* ctx);

// Layer and mask information.
// A layer record's values before its fields are read: normal, opaque, visible, mask disabled.
void PsdSetLayerDefaults(PsdLayerRecord* record);
PsdStatus PsdReadLayerRecords(PsdReaderContext* ctx);
void PsdReadGlobalMask(PsdReaderContext* ctx);
PsdStatus PsdReadSectionDivider(PsdReaderContext* ctx, PsdLayerRecord* record, std::int64_t length);
PsdStatus PsdReadUnicodeName(PsdReaderContext* ctx, PsdLayerRecord* record);
PsdStatus PsdReadSheetColor(PsdReaderContext* ctx, PsdLayerRecord* record);
PsdStatus PsdReadBlendingRestrictions(PsdReaderContext* ctx, PsdLayerRecord* record, std::int64_t length);

// Thumbnail: the resource's header, then JPEG data decoded to exactly the header's size
// (at most 4096 x 4096), or raw data passed over.
PsdStatus PsdReadThumbnailResource(PsdReaderContext* ctx, std::int64_t size);
PsdStatus PsdReadThumbnail(std::uint32_t** image, std::int64_t compressedSize, PsdReaderContext* ctx);
PsdStatus PsdSkipRawThumbnail(std::uint32_t** image, std::int64_t compressedSize, PsdReaderContext* ctx);
// The JPEG decoder gathers the fed chunks and decodes them whole: exactly width x height ARGB,
// kPsdBadThumbnail for damaged or short data.
struct PsdJpegDecoder;
PsdJpegDecoder* PsdJpegDecoderCreate();
bool PsdJpegDecoderFeed(PsdJpegDecoder* decoder, const std::uint8_t* bytes, std::int64_t count);
PsdStatus PsdJpegDecoderDecode(PsdJpegDecoder* decoder, std::int32_t width, std::int32_t height, std::uint32_t** image);
void PsdJpegDecoderDestroy(PsdJpegDecoder* decoder);

// Channel data.
PsdStatus PsdReadLayerChannels(PsdReaderContext* ctx, PsdLayerRecord* record);
PsdStatus PsdInflate(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* output,
                     std::int64_t outputSize);
PsdStatus PsdInflatePredict(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* output,
                            std::int64_t outputSize, std::int32_t rowWidth, std::int32_t depth);
// Decodes rows PackBits rows whose u16 byte counts head input into output. -5 when the counts
// or a row's bytes run past the input; output past the decoded bytes is zeroed.
PsdStatus PsdDecodePackBits(const std::uint8_t* input, std::int64_t inputSize, std::int64_t rows,
                            std::uint8_t* output, std::int64_t outputSize);
// One PackBits row of byte count inputSize into at most outputSize bytes; returns bytes written.
std::int64_t PsdUnpackBitsRow(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* output,
                              std::int64_t outputSize);
// Bytes of one channel of width x height at depth.
std::int64_t PsdChannelBytes(std::int64_t width, std::int64_t height, std::int32_t depth);
