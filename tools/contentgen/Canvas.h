#pragma once
// A Cairo image surface with its context, and the deterministic scatter the decoration uses.

#include "tools/contentgen/Png.h"

#include <cairo.h>

#include <cstdint>
#include <string>

namespace contentgen {

// A Cairo image surface and context, freed at the end of the scope.
class Canvas {
public:
    Canvas(int width, int height)
        : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), mCr(cairo_create(mSurface)) {
        cairo_set_antialias(mCr, CAIRO_ANTIALIAS_BEST);
    }
    ~Canvas() {
        cairo_destroy(mCr);
        cairo_surface_destroy(mSurface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return mCr; }
    cairo_surface_t* surface() const { return mSurface; }
    bool Save(const std::string& path) const { return WriteSurfacePng(path, mSurface); }

private:
    cairo_surface_t* mSurface;
    cairo_t* mCr;
};

// A small deterministic generator for scattered decoration.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : mState(seed) {}
    double Next() {
        mState = mState * 1664525u + 1013904223u;
        return (mState >> 8) / 16777216.0;
    }

private:
    std::uint32_t mState;
};

}  // namespace contentgen
