// The JPEG thumbnail of image resources 1033 and 1036, decoded from memory in one pass.
#include "Core/File/Psd/PsdReader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr std::int64_t kMaxThumbnailSide = 4096;
// Six 32-bit fields and two 16-bit ones: 6 * 4 + 2 * 2 = 28.
constexpr std::int64_t kThumbnailHeaderBytes = 28;

// The manager must stay the first member: libjpeg hands back only a pointer to it, which ErrorExit
// casts to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's error_exit must not return, and its default ends the process. The jump goes back to
// the setjmp in DecodeJpeg instead.
[[noreturn]] void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// libjpeg makes up an end of image for data that stops early and only warns; that is a failure here.
void EmitMessage(j_common_ptr info, int level) {
    // Warnings have a negative level. Other warnings and trace messages are dropped, so slightly
    // damaged data still decodes.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) ErrorExit(info);
}

// Keeps libjpeg from printing to stderr.
void OutputMessage(j_common_ptr) {}

// Decodes into a new ARGB image of exactly width x height. Plain data only lives across the
// jump: no object here has a destructor.
PsdStatus DecodeJpeg(const std::uint8_t* data, std::int64_t size, std::int32_t width, std::int32_t height,
                     std::uint32_t** image) {
    jpeg_decompress_struct info;
    JpegError error;
    // Both pointers change after setjmp and are read after the jump. Without volatile on the
    // pointers themselves, their values there would be indeterminate and the cleanup could free
    // the wrong address.
    std::uint8_t* volatile row = nullptr;
    std::uint32_t* volatile pixels = nullptr;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ErrorExit;
    error.manager.emit_message = EmitMessage;
    error.manager.output_message = OutputMessage;
    // Errors raised by the libjpeg calls below land here, whatever point the decode had reached; a
    // buffer not yet allocated is still null.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        PsdFreeIfSet(row);
        PsdFreeIfSet(pixels);
        return kPsdBadThumbnail;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the defaults and would overwrite earlier choices.
    // Chroma is then repeated rather than interpolated.
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    // libjpeg does not turn CMYK into RGB, so four-ink images come out as CMYK and are converted
    // in the pixel loop. Gray stays at one component per pixel.
    if (info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_GRAYSCALE;
    else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = JCS_RGB;
    // Gives the output size before decompression starts, so a mismatch with the requested size is
    // found before the pixel buffers are allocated.
    jpeg_calc_output_dimensions(&info);
    if (static_cast<std::int64_t>(info.output_width) != width || static_cast<std::int64_t>(info.output_height) != height) {
        jpeg_destroy_decompress(&info);
        return kPsdBadThumbnail;
    }
    jpeg_start_decompress(&info);
    const std::int64_t components = info.output_components;
    row = static_cast<std::uint8_t*>(PsdMalloc(static_cast<std::size_t>(width * components)));
    pixels = static_cast<std::uint32_t*>(PsdMalloc(static_cast<std::size_t>(width) * height * 4));
    if (row == nullptr || pixels == nullptr) {
        jpeg_destroy_decompress(&info);
        PsdFreeIfSet(row);
        PsdFreeIfSet(pixels);
        return kPsdNoMemory;
    }
    // Adobe software stores CMYK samples inverted, with 255 meaning no ink, and its marker in the
    // stream is the sign of that.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which advances output_scanline.
        const std::int64_t y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint32_t* out = pixels + y * width;
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * components;
            std::uint32_t r, g, b;
            if (info.out_color_space == JCS_GRAYSCALE) {
                r = g = b = p[0];
            } else if (info.out_color_space == JCS_CMYK) {
                // k is the light that black ink lets through, 255 for none of it. Each ink is
                // brought to the same sense and scaled by k: an inverted sample of 200 with k =
                // 128 gives 200 * 128 / 255 = 100.
                const std::uint32_t k = inverted ? p[3] : 255u - p[3];
                const auto ink = [inverted, k](std::uint32_t v) { return (inverted ? v : 255u - v) * k / 255u; };
                r = ink(p[0]), g = ink(p[1]), b = ink(p[2]);
            } else {
                r = p[0], g = p[1], b = p[2];
            }
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    // Can still raise an error, so the row is freed and the image handed over only afterwards;
    // until then the cleanup above owns both.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    PsdFree(row);
    *image = pixels;
    return kPsdOk;
}

}  // namespace

PsdStatus PsdSkipRawThumbnail(std::uint32_t** image, std::int64_t compressedSize, PsdReaderContext* ctx) {
    if (image != nullptr) *image = nullptr;
    PsdSkipBytes(ctx, compressedSize);
    return kPsdOk;
}

// Collects the compressed stream: size bytes are filled out of capacity allocated.
struct PsdJpegDecoder {
    std::uint8_t* data;
    std::int64_t size;
    std::int64_t capacity;
};

PsdJpegDecoder* PsdJpegDecoderCreate() {
    auto* decoder = static_cast<PsdJpegDecoder*>(PsdMalloc(sizeof(PsdJpegDecoder)));
    if (decoder != nullptr) *decoder = PsdJpegDecoder{};
    return decoder;
}

bool PsdJpegDecoderFeed(PsdJpegDecoder* decoder, const std::uint8_t* bytes, std::int64_t count) {
    if (decoder == nullptr || count < 0) return false;
    if (count == 0) return true;
    if (decoder->size + count > decoder->capacity) {
        // Doubles from at least 4096 until the new bytes fit, which keeps repeated copying low: a
        // full 4096-byte buffer fed another 4096 grows to 8192.
        std::int64_t capacity = decoder->capacity < 4096 ? 4096 : decoder->capacity * 2;
        while (capacity < decoder->size + count) capacity *= 2;
        // The result is held apart from decoder->data so that on failure the old block is still
        // known and PsdJpegDecoderDestroy can free it.
        auto* grown = static_cast<std::uint8_t*>(PsdRealloc(decoder->data, static_cast<std::size_t>(capacity)));
        if (grown == nullptr) return false;
        decoder->data = grown;
        decoder->capacity = capacity;
    }
    std::memcpy(decoder->data + decoder->size, bytes, static_cast<std::size_t>(count));
    decoder->size += count;
    return true;
}

PsdStatus PsdJpegDecoderDecode(PsdJpegDecoder* decoder, std::int32_t width, std::int32_t height, std::uint32_t** image) {
    *image = nullptr;
    if (decoder == nullptr || decoder->size < 1) return kPsdBadThumbnail;
    return DecodeJpeg(decoder->data, decoder->size, width, height, image);
}

void PsdJpegDecoderDestroy(PsdJpegDecoder* decoder) {
    if (decoder == nullptr) return;
    PsdFreeIfSet(decoder->data);
    PsdFree(decoder);
}

PsdStatus PsdReadThumbnail(std::uint32_t** image, std::int64_t compressedSize, PsdReaderContext* ctx) {
    *image = nullptr;
    // Checked first so that the loop below does not run into the end of the block, where reads are
    // filled up with zeros.
    if (compressedSize < 1 || compressedSize > PsdBytesLeft(ctx)) return kPsdBadThumbnail;
    if (ctx->thumbnailWidth < 1 || ctx->thumbnailHeight < 1 || ctx->thumbnailWidth > kMaxThumbnailSide ||
        ctx->thumbnailHeight > kMaxThumbnailSide)
        return kPsdBadThumbnail;
    // The stream is gathered in 4096-byte chunks, then decoded whole in one pass.
    std::uint8_t chunk[4096];
    PsdJpegDecoder* decoder = PsdJpegDecoderCreate();
    if (decoder == nullptr) return kPsdNoMemory;
    // A stream of 10000 bytes arrives as 4096, 4096 and 1808.
    for (std::int64_t left = compressedSize; left > 0;) {
        const std::int64_t wanted = left < 4096 ? left : 4096;
        const std::int64_t got = PsdReadBytes(ctx, chunk, wanted);
        // A read that delivers nothing must end the loop, as left would never shrink. A failed
        // feed, including one out of memory, is also reported as a bad thumbnail.
        if (got < 1 || !PsdJpegDecoderFeed(decoder, chunk, got)) {
            PsdJpegDecoderDestroy(decoder);
            return kPsdBadThumbnail;
        }
        left -= got;
    }
    const PsdStatus status = PsdJpegDecoderDecode(decoder, ctx->thumbnailWidth, ctx->thumbnailHeight, image);
    PsdJpegDecoderDestroy(decoder);
    return status;
}

PsdStatus PsdReadThumbnailResource(PsdReaderContext* ctx, std::int64_t size) {
    // Returns before reading anything, so the reader still stands at the start of the resource.
    if (ctx->loadMode == kPsdLoadLayers) return kPsdOk;
    // A document can hold more than one thumbnail resource; a later one replaces the earlier
    // image.
    PsdFreeIfSet(ctx->thumbnail);
    ctx->thumbnail = nullptr;
    ctx->thumbnailFormat = PsdReadU32(ctx);
    // Values of 2^31 and above turn negative in the cast and are refused by the lower bound in
    // PsdReadThumbnail.
    ctx->thumbnailWidth = static_cast<std::int32_t>(PsdReadU32(ctx));
    ctx->thumbnailHeight = static_cast<std::int32_t>(PsdReadU32(ctx));
    PsdReadU32(ctx);  // width in bytes
    PsdReadU32(ctx);  // total size
    const std::int64_t compressedSize = PsdReadU32(ctx);
    PsdReadU16(ctx);  // bits per pixel
    PsdReadU16(ctx);  // surfaces
    // Set before decoding, so it says the resource was present, not that an image exists;
    // ctx->thumbnail is null when the data was raw or failed to decode.
    ctx->hasThumbnail = 1;
    if (ctx->thumbnailFormat == 0) return PsdSkipRawThumbnail(&ctx->thumbnail, compressedSize, ctx);
    // The stream must fit in what the resource holds after its header: a size of 1028 allows at
    // most 1000 bytes.
    if (compressedSize > size - kThumbnailHeaderBytes) return kPsdBadThumbnail;
    const PsdStatus status = PsdReadThumbnail(&ctx->thumbnail, compressedSize, ctx);
    if (status != kPsdOk) ctx->thumbnail = nullptr;
    return status;
}
