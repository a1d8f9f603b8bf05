/*
 * Turns a Cairo image surface into straight-alpha RGBA and writes it as an 8-bit PNG through
 * libpng. FromSurface divides the alpha back out of the colours, then lets BleedEdges fill in
 * colour around the visible shapes before the image is returned. WritePng takes such an image from
 * any source, and WriteSurfacePng chains the two steps. Failures come back as false with a message
 * on stderr.
 */
#include "tools/contentgen/Png.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace contentgen {

namespace {

// Spreads the colour of visible pixels into transparent ones a few pixels deep.
void BleedEdges(RgbaImage& image) {
    const int w = image.width;
    const int h = image.height;
    // One flag per pixel, set where the pixel already has a usable colour. At the start that means
    // any alpha above zero.
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < known.size(); ++i) known[i] = image.pixels[i * 4 + 3] != 0;
    for (int pass = 0; pass < 4; ++pass) {
        // New flags go into a copy, so a pixel filled in this pass does not feed its neighbours
        // until the next one. The colour thus moves out by one pixel per pass in all directions,
        // four in total, whatever the scan order.
        std::vector<std::uint8_t> next = known;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * w + x;
                if (known[at]) continue;
                int sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t n = static_cast<std::size_t>(ny) * w + nx;
                        if (!known[n]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += image.pixels[n * 4 + c];
                        ++count;
                    }
                }
                if (count == 0) continue;
                // The average of the known neighbours goes into the colour bytes while alpha stays
                // 0, so the picture's visible shape does not change.
                for (int c = 0; c < 3; ++c) image.pixels[at * 4 + c] = static_cast<std::uint8_t>(sum[c] / count);
                next[at] = 1;
            }
        }
        known.swap(next);
    }
}

}  // namespace

RgbaImage FromSurface(cairo_surface_t* surface) {
    // Cairo may still hold pending drawing; its pixels must be flushed before the memory is read
    // directly.
    cairo_surface_flush(surface);
    RgbaImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Rows are stepped by the stride, since Cairo may pad them beyond width * 4 bytes.
            const std::uint8_t* p = data + static_cast<std::size_t>(y) * stride + x * 4;
            // Native-endian ARGB32 words: B, G, R, A in memory on little-endian machines.
            const std::uint32_t word = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            const unsigned a = word >> 24;
            std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const unsigned channels[3] = {(word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF};
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. Alpha 0 must be caught before the division.
            for (int c = 0; c < 3; ++c)
                out[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (channels[c] * 255 + a / 2) / a));
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    BleedEdges(image);
    return image;
}

bool WritePng(const std::string& path, const RgbaImage& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "contentgen: cannot create %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // libpng reports errors by jumping back to this setjmp with a non-zero value. The body is then
    // skipped, ok is still false, and the cleanup below runs as usual.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 6);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, &image.pixels[static_cast<std::size_t>(y) * image.width * 4]);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a failed close also counts as a failed
    // write.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
    return ok;
}

bool WriteSurfacePng(const std::string& path, cairo_surface_t* surface) {
    return WritePng(path, FromSurface(surface));
}

}  // namespace contentgen
