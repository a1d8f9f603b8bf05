/*
 * Turns plain descriptions of an image into complete file bytes, and turns file bytes back into
 * upright RGBA pixels by way of the image library. The PNG, JPEG and GIF writers drive an encoder
 * library and gather its output in memory, while the BMP and TGA writers lay out the fields by
 * hand with PutU16 and PutU32. Decode goes the other way: it starts the library, loads and
 * converts one image, copies the pixels out and shuts the library down again. A PNG, JPEG or GIF
 * spec must bring as many samples as its dimensions call for, since those writers index by width
 * and height.
 */
#include "IlFixtures.h"

#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <sstream>

namespace il::test {

// Low byte first, as BMP and TGA store their fields: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void PutU16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes the low half and then the high half, so 0x00112233 becomes 33 22 11 00.
void PutU32(Bytes& bytes, std::uint32_t value) {
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

std::string Describe(const Picture& picture) {
    std::ostringstream out;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            out << '(' << int{p.r} << ',' << int{p.g} << ',' << int{p.b} << ',' << int{p.a} << ')';
        }
        out << '\n';
    }
    return out.str();
}

Decoded Decode(const Bytes& file, ILenum type) {
    Decoded decoded;
    // Errors left by earlier calls are drained first, so that the one read after the load belongs
    // to this file.
    while (ilGetError() != IL_NO_ERROR) {
    }
    ilInit();
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    if (ilLoadL(type, file.data(), static_cast<ILuint>(file.size())) == IL_TRUE) {
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    }
    // Read once for both the load and the conversion: if either fails, the picture stays 0 x 0 and
    // only the error is returned.
    decoded.error = ilGetError();
    while (ilGetError() != IL_NO_ERROR) {
    }
    if (decoded.error == IL_NO_ERROR) {
        Picture& picture = decoded.picture;
        picture.width = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_WIDTH));
        picture.height = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_HEIGHT));
        // Asked after the conversion, so it describes the converted image and not the depth stored
        // in the file.
        decoded.bytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
        decoded.origin = ilGetInteger(IL_IMAGE_ORIGIN);
        const ILubyte* data = ilGetData();
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (std::uint32_t y = 0; y < picture.height; ++y) {
            // A lower-left image keeps its bottom row first. With height 3, upright row 0 is read
            // from stored row 2.
            const std::uint32_t stored =
                decoded.origin == static_cast<ILint>(IL_ORIGIN_LOWER_LEFT) ? picture.height - 1 - y : y;
            for (std::uint32_t x = 0; x < picture.width; ++x) {
                // Relies on the conversion to RGBA bytes: four bytes a pixel and rows without
                // padding.
                const ILubyte* p = data + (static_cast<std::size_t>(stored) * picture.width + x) * 4;
                picture.pixels[y * picture.width + x] = {p[0], p[1], p[2], p[3]};
            }
        }
    }
    // The pixels have been copied into the picture by now; the library's data must not be read
    // past this point.
    ilDeleteImages(1, &name);
    ilShutDown();
    return decoded;
}

// Each index must be below the palette's size, and there must be width * height of them for
// Picture::At to work on the result.
Picture FromIndices(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& palette,
                    const std::vector<std::uint8_t>& indices) {
    Picture picture{width, height, {}};
    for (const std::uint8_t index : indices) picture.pixels.push_back(palette[index]);
    return picture;
}

namespace {

// libpng hands over the file piece by piece; the io pointer is the Bytes given to
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered on the way to the vector, so a flush has no work to do.
void FlushPng(png_structp) {}

// No C++ object lives in this frame across a libpng call.
bool RunPngWriter(png_structp png, png_infop info, const PngSpec* spec, Bytes* out, std::vector<png_bytep>* rows,
                  std::vector<png_color>* palette, std::vector<png_byte>* alphas) {
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The
    // vectors belong to WritePng, so the jump skips none of their destructors.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendPng, FlushPng);
    png_set_IHDR(png, info, spec->width, spec->height, spec->bitDepth, spec->colourType,
                 spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette->empty()) png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
    if (!spec->transparency.empty()) {
        png_color_16 key{};
        if (spec->colourType == PNG_COLOR_TYPE_PALETTE) {
            // There may be fewer alphas than palette entries; PNG takes the entries without one as
            // opaque.
            png_set_tRNS(png, info, alphas->data(), static_cast<int>(alphas->size()), nullptr);
        } else {
            // A single value is a grey key and three are an RGB key. The first value fills both
            // gray and red, and libpng reads the fields that suit the colour type.
            key.gray = static_cast<png_uint_16>(spec->transparency[0]);
            key.red = key.gray;
            if (spec->transparency.size() == 3) {
                key.green = static_cast<png_uint_16>(spec->transparency[1]);
                key.blue = static_cast<png_uint_16>(spec->transparency[2]);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // Writes the chunks that come before the pixels, so the palette and transparency must have
    // been set by now.
    png_write_info(png, info);
    // Runs all the Adam7 passes itself when the image is interlaced, which is why full rows are
    // enough here.
    png_write_image(png, rows->data());
    png_write_end(png, info);
    return true;
}

}  // namespace

Bytes WritePng(const PngSpec& spec) {
    int channels = 1;
    if (spec.colourType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (spec.colourType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
    if (spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    // Rounds up to whole bytes: 5 pixels of one 2-bit channel are 10 bits, (10 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(spec.width) * channels * spec.bitDepth + 7) / 8;
    std::vector<Bytes> packed(spec.height, Bytes(rowBytes, 0));
    for (std::uint32_t y = 0; y < spec.height; ++y) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(spec.width) * channels; ++i) {
            const std::uint32_t value = spec.samples[y * spec.width * channels + i];
            if (spec.bitDepth == 16) {
                // PNG stores 16-bit samples high byte first.
                packed[y][i * 2] = static_cast<std::uint8_t>(value >> 8);
                packed[y][i * 2 + 1] = static_cast<std::uint8_t>(value);
            } else if (spec.bitDepth == 8) {
                packed[y][i] = static_cast<std::uint8_t>(value);
            } else {
                const std::size_t bit = i * spec.bitDepth;
                // Samples fill a byte from its high bits. At depth 2, sample 1 starts at bit 2 and
                // is shifted by 8 - 2 - 2 = 4. The row must start zeroed, and a value must fit in
                // bitDepth bits or it would spill into its neighbour.
                packed[y][bit / 8] |= static_cast<std::uint8_t>(value << (8 - spec.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> rows;
    // These point into packed, which must not change size until the file is written.
    for (Bytes& row : packed) rows.push_back(row.data());
    std::vector<png_color> palette;
    for (const Rgba& colour : spec.palette) palette.push_back({colour.r, colour.g, colour.b});
    std::vector<png_byte> alphas;
    for (const std::uint32_t alpha : spec.transparency) alphas.push_back(static_cast<png_byte>(alpha));

    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A failed write gives an empty vector and not a truncated file.
    if (!RunPngWriter(png, info, &spec, &out, &rows, &palette, &alphas)) out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes WriteJpeg(const JpegSpec& spec) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Set before the compressor is created, because creating it can already report an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer with malloc and leaves it to the caller, hence the std::free at
    // the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = spec.width;
    info.image_height = spec.height;
    info.input_components = spec.components;
    info.in_color_space = static_cast<J_COLOR_SPACE>(spec.inputSpace);
    // The defaults follow from in_color_space, so that comes first; the settings below override
    // them and must stay after this call.
    jpeg_set_defaults(&info);
    if (spec.fileSpace != 0) jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(spec.fileSpace));
    jpeg_set_quality(&info, 100, TRUE);
    // Every component is kept at full resolution, where the default would halve the chroma.
    // Choosing a colour space resets these factors, so the loop comes after it.
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    if (spec.progressive) jpeg_simple_progression(&info);
    info.arith_code = spec.arithmetic ? TRUE : FALSE;
    // Choosing a colour space also sets this flag, so it is overridden last. Only four-component
    // files can carry the marker.
    info.write_Adobe_marker = spec.adobeMarker && spec.components == 4 ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * spec.components;
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer but only reads from it.
        auto* row = const_cast<JSAMPLE*>(spec.samples.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

namespace {

// giflib takes any count other than length as a failed write.
int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// An empty palette gives null, which tells giflib to write no colour map. giflib accepts only a
// power of two as the number of colours.
ColorMapObject* MakeMap(const std::vector<Rgba>& palette) {
    if (palette.empty()) return nullptr;
    std::vector<GifColorType> colours;
    for (const Rgba& colour : palette) colours.push_back({colour.r, colour.g, colour.b});
    return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

std::uint32_t GifInterlacedRow(std::uint32_t line, std::uint32_t height) {
    std::uint32_t n = 0;
    for (const auto& [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}}) {
        for (std::uint32_t row = start; row < height; row += step, ++n) {
            if (n == line) return row;
        }
    }
    return 0;
}

}  // namespace

Bytes WriteGif(const GifSpec& spec) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    // The version goes out with the screen descriptor, so it must be chosen before that.
    EGifSetGifVersion(gif, spec.version89);
    ColorMapObject* global = MakeMap(spec.globalPalette);
    EGifPutScreenDesc(gif, static_cast<int>(spec.screenWidth), static_cast<int>(spec.screenHeight), 8, 0, global);
    // The graphics control extension applies to the image after it, so it is written before the
    // image descriptor.
    if (spec.transparent >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = spec.transparent;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    }
    ColorMapObject* local = MakeMap(spec.localPalette);
    EGifPutImageDesc(gif, static_cast<int>(spec.left), static_cast<int>(spec.top), static_cast<int>(spec.width),
                     static_cast<int>(spec.height), spec.interlaced, local);
    std::vector<GifPixelType> line(spec.width);
    for (std::uint32_t n = 0; n < spec.height; ++n) {
        // EGifPutLine stores lines in the order it gets them, so the rows of an interlaced frame
        // are reordered here.
        const std::uint32_t row = spec.interlaced ? GifInterlacedRow(n, spec.height) : n;
        std::memcpy(line.data(), spec.indices.data() + row * spec.width, spec.width);
        EGifPutLine(gif, line.data(), static_cast<int>(spec.width));
    }
    // Closing writes the trailer, so out is a complete file only after this call.
    EGifCloseFile(gif, &error);
    // giflib works with its own copies of the maps, so these are still ours to free; null is
    // accepted.
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

Bytes WriteBmp(const BmpSpec& spec) {
    Bytes header;
    PutU32(header, spec.headerSize);
    // The 12-byte core header has 16-bit dimensions and ends after the bit depth, so compression,
    // colorsUsed and masks have no place in it.
    if (spec.headerSize == 12) {
        PutU16(header, static_cast<std::uint32_t>(spec.width));
        PutU16(header, static_cast<std::uint32_t>(spec.height));
        PutU16(header, 1);
        PutU16(header, spec.bitsPerPixel);
    } else {
        PutU32(header, static_cast<std::uint32_t>(spec.width));
        // A negative height marks a top-down image and is stored in two's complement: -3 becomes
        // 0xFFFFFFFD.
        PutU32(header, static_cast<std::uint32_t>(spec.height));
        PutU16(header, 1);
        PutU16(header, spec.bitsPerPixel);
        PutU32(header, spec.compression);
        PutU32(header, static_cast<std::uint32_t>(spec.pixels.size()));
        PutU32(header, 2835);
        PutU32(header, 2835);
        PutU32(header, spec.colorsUsed);
        PutU32(header, 0);
        if (spec.headerSize >= 108) {
            for (const std::uint32_t mask : spec.masks) PutU32(header, mask);
            PutU32(header, 0x73524742);  // "sRGB"
        }
        // Fills up to the declared size with zeros. A 108-byte header has 60 bytes written by now;
        // a 40-byte one is already complete.
        header.resize(spec.headerSize, 0);
    }
    header.insert(header.end(), spec.afterHeader.begin(), spec.afterHeader.end());
    for (const Rgba& colour : spec.palette) {
        header.push_back(colour.b);
        header.push_back(colour.g);
        header.push_back(colour.r);
        if (spec.headerSize != 12) header.push_back(0);
    }
    Bytes file = {'B', 'M'};
    PutU32(file, static_cast<std::uint32_t>(14 + header.size() + spec.pixels.size()));
    PutU32(file, 0);
    // Offset of the pixels from the start of the file. By now header also holds the extra bytes
    // and the palette: a 40-byte header with four colours gives 14 + 40 + 16 = 70.
    PutU32(file, static_cast<std::uint32_t>(14 + header.size()));
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), spec.pixels.begin(), spec.pixels.end());
    return file;
}

// Each finished row leaves the total a multiple of 4, so padding by the total size also pads the
// row: 5 pixels are 15 bytes and get one zero.
Bytes Bmp24Rows(const Picture& picture, bool topDown) {
    Bytes rows;
    for (std::uint32_t i = 0; i < picture.height; ++i) {
        const std::uint32_t y = topDown ? i : picture.height - 1 - i;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            rows.insert(rows.end(), {p.b, p.g, p.r});
        }
        while (rows.size() % 4 != 0) rows.push_back(0);
    }
    return rows;
}

// The fields before the id make up the fixed 18-byte header; the id, the colour map and the pixels
// follow in that order. The map and pixels are copied as given, so the spec must already hold them
// in stored form.
Bytes WriteTga(const TgaSpec& spec) {
    Bytes file;
    // The length field is a single byte, so an id can have at most 255 bytes.
    file.push_back(static_cast<std::uint8_t>(spec.id.size()));
    file.push_back(spec.mapDepth != 0 ? 1 : 0);
    file.push_back(spec.type);
    PutU16(file, spec.mapFirst);
    PutU16(file, spec.mapLength);
    file.push_back(spec.mapDepth);
    PutU16(file, 0);
    PutU16(file, 0);
    PutU16(file, spec.width);
    PutU16(file, spec.height);
    file.push_back(spec.depth);
    file.push_back(spec.descriptor);
    file.insert(file.end(), spec.id.begin(), spec.id.end());
    file.insert(file.end(), spec.map.begin(), spec.map.end());
    file.insert(file.end(), spec.pixels.begin(), spec.pixels.end());
    return file;
}

}  // namespace il::test
