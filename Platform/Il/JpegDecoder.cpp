// JPEG through libjpeg-turbo, from memory: baseline and progressive Huffman-coded files, grey,
// RGB, CMYK and YCCK (Adobe's inverted form included) to RGBA. libjpeg reports errors by
// longjmp; the jump lands in a function that holds no C++ object, over libjpeg's own frames and
// the plain callbacks below.
#include "Platform/Il/Bitmap.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

namespace il {

namespace {

// A progressive file redoes the whole image per scan: past this many scans it is refused, so
// that a small file cannot keep the decoder busy for long.
constexpr int kMostScans = 256;
constexpr long kMostMemory = 512L << 20;

// What the jump back to ReadJpeg carries.
constexpr int kDamaged = 1;
constexpr int kCutOff = 2;

struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr common) {
    auto* errors = reinterpret_cast<ErrorManager*>(common->err);
    std::longjmp(errors->jump, kDamaged);
}

// libjpeg warns and makes up the rest when the data ends early or a marker cuts a scan short.
// Such a file is cut off: it fails at once, since a progressive file could otherwise cut each of
// many scans short and have the whole image redone for every one.
void OnMessage(j_common_ptr common, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(common->err);
    const int code = errors->manager.msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) std::longjmp(errors->jump, kCutOff);
}

void OnProgress(j_common_ptr common) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
    if (decompress->input_scan_number > kMostScans) OnError(common);
}

std::uint8_t Scale(std::uint32_t a, std::uint32_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// Holds no C++ object across a libjpeg call: everything it fills lives in the caller.
ILenum ReadJpeg(jpeg_decompress_struct* info, ErrorManager* errors, const std::uint8_t* bytes, std::size_t size,
                jpeg_progress_mgr* progress, Bitmap* bitmap, std::vector<std::uint8_t>* line) {
    switch (setjmp(errors->jump)) {
        case 0: break;
        case kCutOff: return IL_FILE_READ_ERROR;
        default: return IL_LIB_JPEG_ERROR;
    }
    jpeg_create_decompress(info);
    info->progress = progress;
    info->mem->max_memory_to_use = kMostMemory;
    jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return IL_LIB_JPEG_ERROR;
    if (!IsSizeAllowed(info->image_width, info->image_height)) return IL_BAD_DIMENSIONS;
    // Arithmetic-coded data that runs out is made up as zeros without a word, so that a few
    // bytes stand for a whole image: such files are refused.
    if (info->arith_code) return IL_FORMAT_NOT_SUPPORTED;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_width != info->image_width || info->output_height != info->image_height ||
        info->output_components != 4) {
        return IL_INTERNAL_ERROR;
    }
    if (AllocateBitmap(*bitmap, info->output_width, info->output_height) != IL_NO_ERROR) return IL_OUT_OF_MEMORY;
    if (cmyk) line->resize(static_cast<std::size_t>(info->output_width) * 4);
    // Adobe's files store ink inverted: 255 is no ink.
    const bool inverted = info->saw_Adobe_marker;
    while (info->output_scanline < info->output_height) {
        std::uint8_t* row = bitmap->Row(info->output_scanline);
        JSAMPROW target = cmyk ? line->data() : row;
        if (jpeg_read_scanlines(info, &target, 1) != 1) return IL_LIB_JPEG_ERROR;
        if (!cmyk) continue;
        for (std::uint32_t x = 0; x < bitmap->width; ++x) {
            const std::uint8_t* ink = line->data() + x * 4;
            const std::uint32_t k = inverted ? ink[3] : 255u - ink[3];
            for (int channel = 0; channel < 3; ++channel) {
                row[x * 4 + channel] = Scale(inverted ? ink[channel] : 255u - ink[channel], k);
            }
            row[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(info);
    return IL_NO_ERROR;
}

}  // namespace

ILenum DecodeJpeg(const std::uint8_t* bytes, std::size_t size, Bitmap& bitmap) {
    if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return IL_INVALID_FILE_HEADER;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.emit_message = OnMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    std::vector<std::uint8_t> line;
    const ILenum error = ReadJpeg(&info, &errors, bytes, size, &progress, &bitmap, &line);
    jpeg_destroy_decompress(&info);
    return error;
}

}  // namespace il
