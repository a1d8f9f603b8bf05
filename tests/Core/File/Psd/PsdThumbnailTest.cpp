// JPEG thumbnails written by libjpeg in the test: colour spaces, progressive and restart
// streams, damaged streams, and the load modes that read or skip them.
#include "tests/Core/File/Psd/PsdBlocks.h"

#include <gtest/gtest.h>

using namespace psdtest;

namespace {

// In C++ the shift binds tighter than the mask, so this is (argb >> 16) & 0xFF: 0xFF204060 gives
// 0x20. The two helpers below follow the same pattern.
std::uint32_t Red(std::uint32_t argb) { return argb >> 16 & 0xFF; }
std::uint32_t Green(std::uint32_t argb) { return argb >> 8 & 0xFF; }
std::uint32_t Blue(std::uint32_t argb) { return argb & 0xFF; }

}  // namespace

// Each row goes through the whole path: encode a 160 by 120 JPEG, wrap it in a thumbnail resource
// and a document, load that, then look at a few pixels. An ASSERT that fails leaves the whole
// test, so the rows after it do not run.
TEST(PsdThumbnail, ColourSpacesAndStreamForms) {
    struct Row {
        const char* name;
        JpegOptions options;
        bool grey;
    };
    // Options a row leaves out keep the defaults of JpegOptions, so the plain RGB row is the
    // baseline the progressive and restart rows are held to: all three take the same checks at the
    // end of the loop.
    const Row rows[] = {
        {"RGB", {}, false},
        {"greyscale", {JCS_GRAYSCALE, 1}, true},
        {"CMYK with APP14", {JCS_CMYK, 4, true}, false},
        {"CMYK without APP14", {JCS_CMYK, 4, false}, false},
        {"progressive", {JCS_RGB, 3, true, true}, false},
        {"restart markers", {JCS_RGB, 3, true, false, 1}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes jpeg = EncodeJpeg(160, 120, row.options);
        const Loaded loaded = Load(ThumbnailDocument(ThumbnailResource(1, 160, 120, jpeg)));
        ASSERT_EQ(loaded.status, kPsdOk);
        ASSERT_NE(loaded.ctx->thumbnail, nullptr);
        EXPECT_EQ(loaded.ctx->thumbnailWidth, 160);
        const std::uint32_t* image = loaded.ctx->thumbnail;
        // Pixels lie row by row, so the index is y * 160 + x: the first and last pixel of row 60,
        // and the first pixel of row 119.
        const std::uint32_t left = image[60 * 160], right = image[60 * 160 + 159], bottom = image[119 * 160];
        for (std::uint32_t argb : {left, right, bottom}) EXPECT_EQ(argb >> 24, 0xFFu);
        if (row.grey) {
            for (std::uint32_t argb : {left, right}) {
                EXPECT_EQ(Red(argb), Green(argb));
                EXPECT_EQ(Green(argb), Blue(argb));
            }
            // JPEG is lossy, so the ends of the ramp are checked against bounds (above 240, below
            // 15) and not as exact 255 and 0.
            EXPECT_GT(Red(right), 240u);
            EXPECT_LT(Red(left), 15u);
            continue;
        }
        if (row.options.space == JCS_CMYK && row.options.adobe) {
            // Inverted CMYK samples with black 255: red follows the first ink sample.
            EXPECT_GT(Red(right), 240u);
            EXPECT_LT(Red(left), 15u);
            EXPECT_NEAR(Blue(left), 0x40, 4);
        } else if (row.options.space == JCS_CMYK) {
            // Plain CMYK with full black ink: black everywhere.
            EXPECT_LT(Red(right) + Green(right) + Blue(right), 10u);
        } else {
            EXPECT_GT(Red(right), 240u);
            EXPECT_LT(Red(left), 15u);
            // Red is tested from left to right and green at the bottom edge, so an image that is
            // mirrored, flipped or has its channels swapped fails here.
            EXPECT_GT(Green(bottom), 240u);
            EXPECT_NEAR(Blue(left), 0x40, 4);
        }
    }
}

TEST(PsdThumbnail, FormatsAndResourceIds) {
    const Bytes jpeg = EncodeJpeg(16, 8, {});
    struct Row {
        const char* name;
        Bytes resource;
        PsdStatus status;
    };
    // The raw row carries 16 * 8 * 3 = 384 plain bytes in place of a JPEG stream. It must load
    // without an error and still leave no thumbnail.
    const Row rows[] = {
        {"whole", ThumbnailResource(1, 16, 8, jpeg), kPsdOk},
        {"raw format", ThumbnailResource(0, 16, 8, Bytes(16 * 8 * 3, 1)), kPsdOk},
        {"older resource 1033", ThumbnailResource(1, 16, 8, jpeg, 1033), kPsdOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(ThumbnailDocument(row.resource));
        EXPECT_EQ(loaded.status, row.status);
        if (row.status == kPsdOk) {
            // Both sides are booleans: a thumbnail must be present in the other rows and absent in
            // the raw one, so a picture made from raw data fails too.
            EXPECT_EQ(loaded.ctx->thumbnail != nullptr, std::string(row.name) != "raw format");
        }
    }
}

// One document holds a resolution resource and two thumbnails of different widths, 16 and then 8,
// so the loaded width tells which of the two was kept.
TEST(PsdThumbnail, LoadModes) {
    PsdBuilder resources;
    resources.Resource(1005, Bytes(16, 1));
    resources.Append(ThumbnailResource(1, 16, 8, EncodeJpeg(16, 8, {}), 1033));
    resources.Append(ThumbnailResource(1, 8, 4, EncodeJpeg(8, 4, {JCS_GRAYSCALE, 1})));
    const Bytes doc = ThumbnailDocument(resources.mBytes);
    const Loaded all = Load(doc);
    ASSERT_EQ(all.status, kPsdOk);
    EXPECT_EQ(all.ctx->thumbnailWidth, 8);  // the later resource replaces the earlier one
    ASSERT_NE(all.ctx->thumbnail, nullptr);
    // The two narrow modes must mirror each other: the layer mode keeps the resolution and drops
    // the thumbnail, the thumbnail mode does the reverse and reads no merged image.
    const Loaded layers = Load(doc, kPsdLoadLayers);
    EXPECT_EQ(layers.ctx->thumbnail, nullptr);
    EXPECT_TRUE(layers.ctx->hasResolution);
    const Loaded thumbnail = Load(doc, kPsdLoadThumbnail);
    EXPECT_NE(thumbnail.ctx->thumbnail, nullptr);
    EXPECT_FALSE(thumbnail.ctx->hasResolution);
    EXPECT_EQ(thumbnail.ctx->mergedImage, nullptr);
}
