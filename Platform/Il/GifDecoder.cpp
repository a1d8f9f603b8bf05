// GIF through giflib's record reader: the first image, composited onto the logical screen and
// clipped to it, interlaced or not, the transparent index as alpha 0. Screen pixels the image
// does not cover are transparent.
#include "Platform/Il/Bitmap.h"

#include <gif_lib.h>

#include <cstring>

namespace il {

namespace {

// Read cursor over the caller's buffer. ReadFromMemory keeps at no greater than size, so size - at
// cannot wrap around.
struct Source {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
};

// Hands out at most what is left: with 10 bytes remaining and 255 asked for, it copies 10 and
// returns 10. giflib takes the short count as a failed read, which is how a file that ends early
// turns into an error.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<Source*>(gif->UserData);
    if (count <= 0) return 0;
    std::size_t length = static_cast<std::size_t>(count);
    if (length > source->size - source->at) length = source->size - source->at;
    std::memcpy(out, source->bytes + source->at, length);
    source->at += length;
    return static_cast<int>(length);
}

// The row of the image that line n of an interlaced image holds: every 8th row from 0, every
// 8th from 4, every 4th from 2, then every 2nd from 1.
std::uint32_t InterlacedRow(std::uint32_t line, std::uint32_t height) {
    const std::uint32_t pass1 = (height + 7) / 8;
    const std::uint32_t pass2 = (height + 3) / 8;
    const std::uint32_t pass3 = (height + 1) / 4;
    if (line < pass1) return line * 8;
    line -= pass1;
    if (line < pass2) return 4 + line * 8;
    line -= pass2;
    if (line < pass3) return 2 + line * 4;
    return 1 + (line - pass3) * 2;
}

// Needs a bitmap that ReadGif has already allocated at screen size, with giflib standing at an
// image record. Pixels it skips keep what the allocation left in them.
ILenum ReadImage(GifFileType* gif, int transparent, Bitmap& bitmap) {
    if (DGifGetImageDesc(gif) != GIF_OK) return IL_LIB_GIF_ERROR;
    const GifImageDesc& image = gif->Image;
    // The image's own colour table wins over the screen's; a file with neither cannot be drawn.
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    if (colours == nullptr || colours->Colors == nullptr) return IL_ILLEGAL_FILE_VALUE;
    // Tested while still signed: a negative offset cast to unsigned would become a huge one.
    if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0) return IL_BAD_DIMENSIONS;
    const auto width = static_cast<std::uint32_t>(image.Width);
    const auto height = static_cast<std::uint32_t>(image.Height);
    const auto left = static_cast<std::uint32_t>(image.Left);
    const auto top = static_cast<std::uint32_t>(image.Top);
    // As wide as the image, not the screen, because giflib writes full lines even where the right
    // part is clipped away.
    std::vector<GifPixelType> line(width);
    for (std::uint32_t n = 0; n < height; ++n) {
        const std::uint32_t row = image.Interlace ? InterlacedRow(n, height) : n;
        // Below the screen a plain image has nothing more to show.
        if (!image.Interlace && top + row >= bitmap.height) break;
        if (DGifGetLine(gif, line.data(), image.Width) != GIF_OK) return IL_LIB_GIF_ERROR;
        if (top + row >= bitmap.height) continue;
        std::uint8_t* out = bitmap.Row(top + row);
        for (std::uint32_t x = 0; x < width && left + x < bitmap.width; ++x) {
            const int index = line[x];
            // Comes before the range check, so a transparent index beyond the colour table is
            // accepted.
            if (index == transparent) continue;
            if (index >= colours->ColorCount) return IL_ILLEGAL_FILE_VALUE;
            const GifColorType& colour = colours->Colors[index];
            std::uint8_t* pixel = out + (left + x) * 4;
            pixel[0] = colour.Red;
            pixel[1] = colour.Green;
            pixel[2] = colour.Blue;
            pixel[3] = 255;
        }
    }
    return IL_NO_ERROR;
}

ILenum ReadGif(GifFileType* gif, Bitmap& bitmap) {
    if (!IsSizeAllowed(static_cast<std::uint64_t>(gif->SWidth), static_cast<std::uint64_t>(gif->SHeight))) {
        return IL_BAD_DIMENSIONS;
    }
    if (gif->SWidth <= 0 || gif->SHeight <= 0) return IL_BAD_DIMENSIONS;
    // Matches no pixel, as indices are 0 to 255.
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return IL_LIB_GIF_ERROR;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            // Allocated only once an image record turns up, so a file without one costs no pixel
            // memory.
            if (ILenum error = AllocateBitmap(bitmap, static_cast<std::uint64_t>(gif->SWidth),
                                              static_cast<std::uint64_t>(gif->SHeight));
                error != IL_NO_ERROR) {
                return error;
            }
            return ReadImage(gif, transparent, bitmap);
        }
        if (record != EXTENSION_RECORD_TYPE) return IL_ILLEGAL_FILE_VALUE;  // the end before any image
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return IL_LIB_GIF_ERROR;
        // The graphic control block before the image: flags, delay, transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
            // block[0] is the length, so the data starts at block[1]. A later control block
            // replaces an earlier one, and one with the flag clear resets the index to -1.
            transparent = (block[1] & 1) != 0 ? block[4] : -1;
        }
        // The remaining sub-blocks must be drained, or the next record type would be read from the
        // middle of this extension.
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) return IL_LIB_GIF_ERROR;
        }
    }
}

}  // namespace

ILenum DecodeGif(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap) {
    if (size < 6 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) {
        return IL_INVALID_FILE_HEADER;
    }
    Source source{bytes, size, 0};
    int openError = 0;
    // giflib reads the signature again through the callback, so the cursor starts at 0. It keeps
    // the pointer to source, which therefore has to outlive gif.
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &openError);
    if (gif == nullptr) return IL_LIB_GIF_ERROR;
    const ILenum error = ReadGif(gif, bitmap);
    int closeError = 0;
    // Closed whether or not reading succeeded; the result of ReadGif is what gets reported.
    DGifCloseFile(gif, &closeError);
    return error;
}

}  // namespace il
