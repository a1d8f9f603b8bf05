#pragma once
// Picture sheets: the elements of a layout marked atlas="<sheet>" share one image, so that the
// renderer draws any run of them as one batch. The generator packs their pictures into
// "<layout folder>/<sheet>.png" and gives each element its rectangle there (tu1, tv1, tu2, tv2:
// u from the left, v from the bottom), which the layer folder reads as the element's place in
// its atlas. Each picture is ringed by a copy of its own edge pixels, so that filtered drawing
// samples exactly what the picture alone would give with its edges clamped.

#include "tools/contentgen/Png.h"

#include <string>
#include <vector>

namespace contentgen {

// One picture of a sheet and, once packed, its top-left corner in the sheet.
struct SheetPicture {
    RgbaImage image;
    int x = 0, y = 0;
};

// Pixels of edge copied around each picture.
inline constexpr int kSheetGutter = 2;

// Places the pictures in list order, row by row, on the narrowest power-of-two sheet, no taller
// than wide, that holds them, and returns the sheet; an empty image when they would need one
// larger than the largest texture (4096).
RgbaImage PackSheet(std::vector<SheetPicture>& pictures);

}  // namespace contentgen
