#pragma once
// PNG files of 8-bit RGBA pixels, and the premultiplied Cairo surfaces the generator draws into.

#include <cstdint>
#include <string>
#include <vector>

// Cairo's own declaration, so that users of the PNG writer need not see Cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace contentgen {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // straight (not premultiplied) RGBA, row by row
};

// The surface's pixels, unpremultiplied. Fully transparent pixels take the colour of the
// nearest visible neighbour, so filtered edges never darken towards black.
RgbaImage FromSurface(cairo_surface_t* surface);
// False (with a message on stderr) when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image);
bool WriteSurfacePng(const std::string& path, cairo_surface_t* surface);

}  // namespace contentgen
