// JPEG thumbnails written by libjpeg in the test: colour spaces, progressive and restart
// streams, damaged streams, and the load modes that read or skip them.
#include "tests/Core/File/Psd/PsdLoad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace psdtest;

namespace {

struct JpegOptions {
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool adobe = true;  // the APP14 marker libjpeg writes for CMYK
    bool progressive = false;
    unsigned restartRows = 0;
};

// A width x height picture: red across, green down, blue 0x40 (inks for CMYK).
Bytes EncodeJpeg(int width, int height, const JpegOptions& options) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = options.components;
    info.in_color_space = options.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (options.space == JCS_CMYK) {
        jpeg_set_colorspace(&info, JCS_CMYK);
        info.write_Adobe_marker = options.adobe ? TRUE : FALSE;
    }
    if (options.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = static_cast<int>(options.restartRows);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width * options.components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = row.data() + x * options.components;
            const auto value = static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1));
            if (options.components == 1) {
                p[0] = value;
            } else {
                p[0] = value;
                p[1] = static_cast<unsigned char>(info.next_scanline * 255 / (height > 1 ? height - 1 : 1));
                p[2] = 0x40;
                if (options.components == 4) p[3] = 0xFF;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes ThumbnailResource(std::uint32_t format, std::uint32_t width, std::uint32_t height, const Bytes& data,
                        std::uint32_t id = 1036, std::int64_t claimedSize = -1) {
    PsdBuilder body;
    body.U32(format).U32(width).U32(height).U32(width * 3).U32(width * height * 3);
    body.U32(claimedSize < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(claimedSize));
    body.U16(24).U16(1).Append(data);
    PsdBuilder resource;
    resource.Resource(id, body.mBytes);
    return resource.mBytes;
}

Bytes Document(const Bytes& resources) {
    return FlatDocument(kPsdModeRgb, 8, 2, 2, 3, Bytes(12, 0x11), 0, {}, resources);
}

std::uint32_t Red(std::uint32_t argb) { return argb >> 16 & 0xFF; }
std::uint32_t Green(std::uint32_t argb) { return argb >> 8 & 0xFF; }
std::uint32_t Blue(std::uint32_t argb) { return argb & 0xFF; }

}  // namespace

TEST(PsdThumbnail, ColourSpacesAndStreamForms) {
    struct Row {
        const char* name;
        JpegOptions options;
        bool grey;
    };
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
        const Loaded loaded = Load(Document(ThumbnailResource(1, 160, 120, jpeg)));
        ASSERT_EQ(loaded.status, kPsdOk);
        ASSERT_NE(loaded.ctx->thumbnail, nullptr);
        EXPECT_EQ(loaded.ctx->thumbnailWidth, 160);
        const std::uint32_t* image = loaded.ctx->thumbnail;
        const std::uint32_t left = image[60 * 160], right = image[60 * 160 + 159], bottom = image[119 * 160];
        for (std::uint32_t argb : {left, right, bottom}) EXPECT_EQ(argb >> 24, 0xFFu);
        if (row.grey) {
            for (std::uint32_t argb : {left, right}) {
                EXPECT_EQ(Red(argb), Green(argb));
                EXPECT_EQ(Green(argb), Blue(argb));
            }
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
            EXPECT_GT(Green(bottom), 240u);
            EXPECT_NEAR(Blue(left), 0x40, 4);
        }
    }
}

TEST(PsdThumbnail, DamagedThumbnailsFailTheLoad) {
    const Bytes jpeg = EncodeJpeg(16, 8, {});
    const Bytes truncated(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    Bytes garbage(64, 0x5A);
    struct Row {
        const char* name;
        Bytes resource;
        PsdStatus status;
    };
    const Row rows[] = {
        {"whole", ThumbnailResource(1, 16, 8, jpeg), kPsdOk},
        {"truncated", ThumbnailResource(1, 16, 8, truncated), kPsdBadThumbnail},
        {"not a JPEG", ThumbnailResource(1, 16, 8, garbage), kPsdBadThumbnail},
        {"header says another size", ThumbnailResource(1, 17, 8, jpeg), kPsdBadThumbnail},
        {"larger than 4096", ThumbnailResource(1, 5000, 8, jpeg), kPsdBadThumbnail},
        {"compressed size past the resource", ThumbnailResource(1, 16, 8, jpeg, 1036, 100000), kPsdBadThumbnail},
        {"raw format", ThumbnailResource(0, 16, 8, Bytes(16 * 8 * 3, 1)), kPsdOk},
        {"older resource 1033", ThumbnailResource(1, 16, 8, jpeg, 1033), kPsdOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(Document(row.resource));
        EXPECT_EQ(loaded.status, row.status);
        if (row.status == kPsdOk) {
            EXPECT_EQ(loaded.ctx->thumbnail != nullptr, std::string(row.name) != "raw format");
        }
    }
}

TEST(PsdThumbnail, LoadModes) {
    PsdBuilder resources;
    resources.Resource(1005, Bytes(16, 1));
    resources.Append(ThumbnailResource(1, 16, 8, EncodeJpeg(16, 8, {}), 1033));
    resources.Append(ThumbnailResource(1, 8, 4, EncodeJpeg(8, 4, {JCS_GRAYSCALE, 1})));
    const Bytes doc = Document(resources.mBytes);
    const Loaded all = Load(doc);
    ASSERT_EQ(all.status, kPsdOk);
    EXPECT_EQ(all.ctx->thumbnailWidth, 8);  // the later resource replaces the earlier one
    ASSERT_NE(all.ctx->thumbnail, nullptr);
    const Loaded layers = Load(doc, kPsdLoadLayers);
    EXPECT_EQ(layers.ctx->thumbnail, nullptr);
    EXPECT_TRUE(layers.ctx->hasResolution);
    const Loaded thumbnail = Load(doc, kPsdLoadThumbnail);
    EXPECT_NE(thumbnail.ctx->thumbnail, nullptr);
    EXPECT_FALSE(thumbnail.ctx->hasResolution);
    EXPECT_EQ(thumbnail.ctx->mergedImage, nullptr);
}
