// PNG through libpng: every colour type and bit depth, tRNS as alpha, 16-bit samples rounded
// to 8 bits. libpng reports errors by longjmp; the frames it jumps over are its own and the
// plain callbacks below, so that no C++ object is ever skipped.
#include "Platform/Il/Bitmap.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace il {

namespace {

// Ancillary chunks (text, profiles) above this size are refused rather than buffered.
constexpr png_alloc_size_t kMostChunkBytes = 8u << 20;

struct Source {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "truncated");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

// Holds no C++ object across a libpng call: everything it fills lives in the caller. Palette
// images are read as one index per byte and looked up here, so that an index beyond the
// palette fails the file instead of turning into a colour.
ILenum ReadPng(png_structp png, png_infop info, Source* source, Bitmap* bitmap, std::vector<png_bytep>* rows,
               std::vector<std::uint8_t>* indices) {
    if (setjmp(png_jmpbuf(png))) return IL_LIB_PNG_ERROR;
    png_set_read_fn(png, source, ReadFromMemory);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMostChunkBytes);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!IsSizeAllowed(width, height)) return IL_BAD_DIMENSIONS;
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool paletted = colourType == PNG_COLOR_TYPE_PALETTE;
    if (paletted) {
        png_set_packing(png);
    } else {
        if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (bitDepth == 16) png_set_scale_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * (paletted ? 1 : 4)) return IL_INTERNAL_ERROR;

    png_colorp palette = nullptr;
    int paletteSize = 0;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (paletted) {
        if (png_get_PLTE(png, info, &palette, &paletteSize) != PNG_INFO_PLTE || palette == nullptr) {
            return IL_ILLEGAL_FILE_VALUE;
        }
        if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != PNG_INFO_tRNS) alphaCount = 0;
    }

    if (AllocateBitmap(*bitmap, width, height) != IL_NO_ERROR) return IL_OUT_OF_MEMORY;
    rows->resize(height);
    if (paletted) {
        indices->resize(static_cast<std::size_t>(width) * height);
        for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = indices->data() + static_cast<std::size_t>(y) * width;
    } else {
        for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = bitmap->Row(y);
    }
    png_read_image(png, rows->data());
    if (!paletted) return IL_NO_ERROR;

    std::uint8_t* out = bitmap->rgba.data();
    for (const std::uint8_t index : *indices) {
        if (index >= paletteSize) return IL_ILLEGAL_FILE_VALUE;
        out[0] = palette[index].red;
        out[1] = palette[index].green;
        out[2] = palette[index].blue;
        out[3] = index < alphaCount && alphas != nullptr ? alphas[index] : 255;
        out += 4;
    }
    return IL_NO_ERROR;
}

// Every chunk's declared length must fit in the bytes after it: libpng allocates an ancillary
// chunk's length before reading it, and would otherwise ask for up to 2 GiB for a few bytes.
bool ChunksFit(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 8;
    while (size - at >= 8) {
        const std::uint32_t length = std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                                     std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;
        const bool end = std::memcmp(bytes + at + 4, "IEND", 4) == 0;
        at += 12 + static_cast<std::size_t>(length);
        if (end) break;
    }
    return true;
}

}  // namespace

ILenum DecodePng(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return IL_INVALID_FILE_HEADER;
    if (!ChunksFit(bytes, size)) return IL_FILE_READ_ERROR;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return IL_OUT_OF_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return IL_OUT_OF_MEMORY;
    }
    Source source{bytes, size, 0};
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> indices;
    const ILenum error = ReadPng(png, info, &source, &bitmap, &rows, &indices);
    png_destroy_read_struct(&png, &info, nullptr);
    return error;
}

}  // namespace il
