// Documents of 60 layers whose every layer carries effects and a levels block, beside the same
// layers without them; JPEG thumbnail decoding beside ImageMagick's convert on the same JPEG.
#include "Core/File/Psd/PsdReader.h"
#include "tests/Core/File/Psd/PsdBuilder.h"

#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Times loading a layered PSD from memory and decoding a thumbnail JPEG, on inputs built in code
// so that no sample files are needed. The effect and levels bytes are attached to the layers of a
// generated document, which the load benchmark reads; one generated JPEG serves both thumbnail
// benchmarks. Inputs are prepared ahead of the timed loops, while freeing each in-process result
// is part of the measured time.
psdtest::PsdBuilder& Id(psdtest::PsdBuilder& b, const std::string& text) {
    // A four-character key is written with length 0, any other with its real length: "Scl " gives
    // 0 and its four characters, "masterFXSwitch" gives 14 and its text.
    if (text.size() == 4) return b.U32(0).Text(text);
    return b.U32(static_cast<std::uint32_t>(text.size())).Text(text);
}

psdtest::Bytes EffectBlocks() {
    psdtest::PsdBuilder fx;
    fx.U32(0).U32(16);
    Id(fx.U32(0), "null").U32(2);
    Id(fx, "Scl ").Text("UntF").Text("#Prc").Double(100);
    Id(fx, "masterFXSwitch").Text("bool").U8(1);
    // The 6 covers the entries from enab to Dstn; the three colour components are nested in Clr
    // and counted by its own 3.
    Id(Id(fx, "DrSh").Text("Objc").U32(0), "DrSh").U32(6);
    Id(fx, "enab").Text("bool").U8(1);
    // The innermost call runs first, so the bytes come out as key, "enum", enumeration type, then
    // value.
    Id(Id(Id(fx, "Md  ").Text("enum"), "BlnM"), "Mltp");
    Id(Id(fx, "Clr ").Text("Objc").U32(0), "RGBC").U32(3);
    Id(fx, "Rd  ").Text("doub").Double(10);
    Id(fx, "Grn ").Text("doub").Double(20);
    Id(fx, "Bl  ").Text("doub").Double(30);
    Id(fx, "Opct").Text("UntF").Text("#Prc").Double(75);
    Id(fx, "blur").Text("UntF").Text("#Pxl").Double(5);
    Id(fx, "Dstn").Text("UntF").Text("#Pxl").Double(3);
    psdtest::PsdBuilder levels;
    levels.U16(2);
    // Five 16-bit values make 10 bytes a record, so the body is 2 + 29 * 10 = 292 bytes.
    for (int i = 0; i < 29; ++i) levels.U16(0).U16(255).U16(0).U16(255).U16(100);
    psdtest::Bytes blocks = psdtest::ExtraBlock("lfx2", fx.mBytes);
    const psdtest::Bytes levelBlock = psdtest::ExtraBlock("levl", levels.mBytes);
    blocks.insert(blocks.end(), levelBlock.begin(), levelBlock.end());
    return blocks;
}

psdtest::Bytes Document(bool withBlocks) {
    std::vector<psdtest::LayerPlan> layers;
    const psdtest::Bytes blocks = EffectBlocks();
    for (int i = 0; i < 60; ++i) {
        psdtest::LayerPlan layer;
        layer.name = "layer" + std::to_string(i);
        layer.right = layer.bottom = 16;
        // The 256 samples per channel must match the 16 x 16 layer rectangle; id -1 is the
        // transparency channel, which comes on top of the document's three colour channels.
        for (std::int16_t id : {-1, 0, 1, 2}) layer.channels.push_back(psdtest::Filled(id, 256, static_cast<std::uint8_t>(i)));
        if (withBlocks) layer.extra = blocks;
        layers.push_back(layer);
    }
    return psdtest::LayeredDocument(kPsdModeRgb, 64, 64, 3, layers);
}

void BM_LayersWithEffectsAndLevels(benchmark::State& state) {
    const psdtest::Bytes bytes = Document(state.range(0) != 0);
    for (auto _ : state) {
        PsdReaderContext* ctx = nullptr;
        if (PsdReaderLoadFromMemory(&ctx, bytes.data(), bytes.size(), kPsdLoadLayers) != kPsdOk) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(ctx->layers);
        PsdReaderFree(ctx);
    }
}

psdtest::Bytes Jpeg() {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors; the standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and may replace it as it grows; pointer
    // and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 160;
    info.image_height = 120;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(160 * 3);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and sets the green
    // value, at most 119 * 2 = 238.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 160; ++x) {
            row[x * 3] = static_cast<unsigned char>(x);
            row[x * 3 + 1] = static_cast<unsigned char>(info.next_scanline * 2);
            row[x * 3 + 2] = 0x40;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    psdtest::Bytes out(buffer, buffer + size);
    // Destroying the compressor leaves the output buffer to the caller, so it is freed here once
    // copied.
    std::free(buffer);
    return out;
}

void BM_ThumbnailJpeg(benchmark::State& state) {
    const psdtest::Bytes jpeg = Jpeg();
    for (auto _ : state) {
        // A fresh decoder each round keeps earlier input out of the next decode, and its creation
        // and destruction are timed too.
        PsdJpegDecoder* decoder = PsdJpegDecoderCreate();
        std::uint32_t* image = nullptr;
        PsdJpegDecoderFeed(decoder, jpeg.data(), static_cast<std::int64_t>(jpeg.size()));
        if (PsdJpegDecoderDecode(decoder, 160, 120, &image) != kPsdOk) {
            state.SkipWithError("decode failed");
            PsdJpegDecoderDestroy(decoder);
            break;
        }
        benchmark::DoNotOptimize(image);
        PsdFree(image);
        PsdJpegDecoderDestroy(decoder);
    }
}

void BM_ThumbnailJpegThroughConvert(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/bin/convert")) {
        state.SkipWithError("ImageMagick is not installed (/usr/bin/convert)");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() / "gv_bench_psd_thumbnail.jpg").string();
    const psdtest::Bytes jpeg = Jpeg();
    // The temporary stream closes at the end of this statement, so the file is flushed before
    // convert opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                static_cast<std::streamsize>(jpeg.size()));
    const std::string command = "/usr/bin/convert '" + path + "' rgba:/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_LayersWithEffectsAndLevels)->Arg(0)->Arg(1)->ArgName("blocks")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbnailJpeg)->Unit(benchmark::kMicrosecond);
// The work happens in a child process, which this process's CPU time would miss, hence wall time;
// it includes starting the shell and convert.
BENCHMARK(BM_ThumbnailJpegThroughConvert)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
