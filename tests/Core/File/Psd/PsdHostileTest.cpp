// Damaged and hostile documents: each gives a clean status (or a sound fallback), never a
// crash, an endless loop or an allocation the file cannot back. Runs under ASan and UBSan.
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

using namespace psdtest;

namespace {

// Header, colour mode data, resources and an empty layer section, then raw RGB pixels.
Bytes Document(const Bytes& colorModeData, const Bytes& resources, std::uint32_t channels = 3,
               std::uint32_t mode = kPsdModeRgb, std::uint32_t layerLength = 0) {
    PsdBuilder b;
    b.Header(channels, 2, 2, 8, mode).Append(colorModeData).Append(resources).U32(layerLength);
    if (layerLength != 0 && layerLength < 64) b.Zeros(layerLength);
    b.U16(0).Zeros(4 * channels);
    return b.mBytes;
}

Bytes Length(std::uint32_t value) { return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}; }

Bytes Section(const PsdBuilder& blocks) {
    Bytes out = Length(static_cast<std::uint32_t>(blocks.Size()));
    out.insert(out.end(), blocks.mBytes.begin(), blocks.mBytes.end());
    return out;
}

PsdBuilder OneResource(std::uint32_t id, const Bytes& data) {
    PsdBuilder b;
    b.Resource(id, data);
    return b;
}

}  // namespace

TEST(PsdHostile, Documents) {
    struct Row {
        const char* name;
        Bytes bytes;
        PsdStatus status;
    };
    // A resource whose size field claims 4 GiB.
    PsdBuilder hugeResource;
    hugeResource.Text("8BIM").U16(1005).U16(0).U32(0xFFFFFFFF).Zeros(8);
    // 1045 with a unit count whose doubled size wraps in 32 bits.
    const PsdBuilder wrappingNames = OneResource(1045, {0x7F, 0xFF, 0xFF, 0xFE, 0, 'a'});
    // 1057 with a writer name of 2^31 units.
    const PsdBuilder hugeWriter = OneResource(1057, {0, 0, 0, 1, 1, 0x80, 0, 0, 0, 0, 0});
    // 1026 and 1006 of odd sizes and names past the block.
    const PsdBuilder oddGroups = OneResource(1026, {0, 1, 0});
    const PsdBuilder longName = OneResource(1006, {200, 'a', 'b'});
    Bytes shortPackBits = Document({0, 0, 0, 0}, {0, 0, 0, 0});
    shortPackBits[shortPackBits.size() - 13] = 1;  // method 1: six row counts, the first claiming
    shortPackBits[shortPackBits.size() - 11] = 5;  // five bytes that are not there
    Bytes hugeMergedRaw;
    {
        PsdBuilder b;
        b.Header(3, 30000, 30000, 8, kPsdModeRgb).U32(0).U32(0).U32(0).U16(0).Zeros(100);
        hugeMergedRaw = b.mBytes;
    }
    Bytes hugeMergedZip = hugeMergedRaw;
    hugeMergedZip[hugeMergedZip.size() - 101] = 2;
    const Row rows[] = {
        {"colour mode data of 4 GiB", Document(Length(0xFFFFFFFF), {0, 0, 0, 0}), kPsdShortData},
        {"resource section past the file", Document({0, 0, 0, 0}, Length(0x7FFFFFFF)), kPsdBadResource},
        {"resource of 4 GiB", Document({0, 0, 0, 0}, Section(hugeResource)), kPsdBadResource},
        {"resource without 8BIM", Document({0, 0, 0, 0}, {0, 0, 0, 12, 'x', 'B', 'I', 'M', 0, 1, 0, 0, 0, 0, 0, 0}),
         kPsdBadResource},
        {"wrapping Unicode alpha names", Document({0, 0, 0, 0}, Section(wrappingNames), 4), kPsdOk},
        {"writer name past its block", Document({0, 0, 0, 0}, Section(hugeWriter)), kPsdShortData},
        {"odd group id block", Document({0, 0, 0, 0}, Section(oddGroups)), kPsdOk},
        {"alpha name past its block", Document({0, 0, 0, 0}, Section(longName), 4), kPsdOk},
        {"layer section past the file", Document({0, 0, 0, 0}, {0, 0, 0, 0}, 3, kPsdModeRgb, 0xFFFFFFF0),
         kPsdShortData},
        {"merged PackBits counts past the data", shortPackBits, kPsdShortData},
        {"30000 x 30000 raw merged image past the budget", hugeMergedRaw, kPsdNoMemory},
        {"30000 x 30000 ZIP merged image past the budget", hugeMergedZip, kPsdNoMemory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(row.bytes).status, row.status);
        EXPECT_EQ(Load(row.bytes, kPsdLoadLayers).status, row.status);
    }
}

TEST(PsdHostile, AlphaChannelCountsStayWithinTheChannels) {
    // Two alpha names in an RGB document of three channels: no alpha channel fits.
    PsdBuilder names;
    names.Resource(1006, {1, 'a', 1, 'b'});
    const Loaded none = Load(Document({0, 0, 0, 0}, Section(names)));
    ASSERT_EQ(none.status, kPsdOk);
    EXPECT_EQ(none.ctx->alphaChannelCount, 0);
    EXPECT_EQ(none.ctx->colorChannelCount, 3);
    // A hundred names in a four-channel document fix one alpha channel; the later ids fill it only.
    PsdBuilder many;
    Bytes hundred;
    for (int i = 0; i < 100; ++i) hundred.insert(hundred.end(), {1, static_cast<std::uint8_t>('0' + i % 10)});
    many.Resource(1006, hundred);
    many.Resource(1053, Bytes(400, 7));
    many.Resource(1045, {0, 0, 0, 1, 0, 'z', 0, 0, 0, 1, 0, 'y'});
    const Loaded one = Load(Document({0, 0, 0, 0}, Section(many), 4));
    ASSERT_EQ(one.status, kPsdOk);
    EXPECT_EQ(one.ctx->alphaChannelCount, 1);
    EXPECT_EQ(one.ctx->colorChannelCount, 3);
    EXPECT_EQ(one.ctx->alphaChannels[0].id, 0x07070707u);
    EXPECT_EQ(one.ctx->alphaChannels[0].unicodeNameLength, 1u);
    EXPECT_EQ(one.ctx->alphaChannels[0].unicodeName[1], 'z');
}

TEST(PsdHostile, Decoders) {
    std::uint8_t out[8];
    const Bytes zip = Zip({1, 2, 3, 4, 5, 6, 7, 8});
    // A row width of 0 would never advance.
    EXPECT_EQ(PsdInflatePredict(zip.data(), static_cast<std::int64_t>(zip.size()), out, 8, 0, 8), kPsdBadZip);
    // An odd 16-bit output: the last byte is no whole sample and stays as inflated.
    EXPECT_EQ(PsdInflatePredict(zip.data(), static_cast<std::int64_t>(zip.size()), out, 7, 2, 16), kPsdOk);
    EXPECT_EQ(out[6], 7);
    // PackBits counts that claim more rows than the input holds.
    const std::uint8_t counts[] = {0, 1};
    EXPECT_EQ(PsdDecodePackBits(counts, 2, 2, out, 8), kPsdShortData);
    EXPECT_EQ(PsdDecodePackBits(counts, 2, -1, out, 8), kPsdShortData);
    // A repeat header with no byte to repeat, and runs past the output.
    const std::uint8_t runs[] = {0x81};
    EXPECT_EQ(PsdUnpackBitsRow(runs, 1, out, 8), 0);
    const std::uint8_t longRun[] = {0x81, 0xAB, 0x81, 0xCD};
    EXPECT_EQ(PsdUnpackBitsRow(longRun, 4, out, 8), 8);
    EXPECT_EQ(out[7], 0xAB);
}
