// Merged-image decoding of a 2048 x 2048 RGB document (raw, PackBits, ZIP; 8 and 16 bits),
// through the reader from memory and from disk; opening a 1024 x 768 layout of 60 layers
// (PackBits, ZIP) through file::PsdFile; and the same files through ImageMagick.
#include "Core/File/Psd/PsdReader.h"
#include "Core/File/PsdFile.h"
#include "tests/Core/File/Psd/PsdBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSide = 2048;

// A picture with gradients and flat areas, as a layout's art has.
psdtest::Bytes Document(std::uint32_t method, std::uint32_t depth) {
    // Bytes per sample: 1 at 8 bits, 2 at 16. A plane is therefore 4 MiB or 8 MiB, and the three
    // colour planes lie one after another, not interleaved.
    const std::size_t step = depth / 8;
    const std::size_t plane = static_cast<std::size_t>(kSide) * kSide * step;
    psdtest::Bytes planes(plane * 3);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
            for (std::size_t c = 0; c < 3; ++c) {
                // Squares of 64 pixels whose column and row numbers add up to a multiple of three
                // are flat 200; the others hold a gradient that wraps at 256 and is steeper in the
                // later channels. At x = 100, y = 10 the sum is 1, so channel 1 gets 100 x 2 + 10
                // = 210 and channel 2 gets 310 & 0xFF = 54.
                const std::uint32_t value = ((x / 64 + y / 64) % 3 == 0) ? 200 : (x * (c + 1) + y) & 0xFF;
                std::uint8_t* p = planes.data() + c * plane + (static_cast<std::size_t>(y) * kSide + x) * step;
                p[0] = static_cast<std::uint8_t>(value);
                // Both bytes of a 16-bit sample are equal, so byte order does not matter: 200
                // becomes 0xC8C8.
                if (step == 2) p[1] = static_cast<std::uint8_t>(value);
            }
    return psdtest::FlatDocument(kPsdModeRgb, depth, kSide, kSide, 3, planes, method);
}

// Indexed by the PSD compression number, so the order must match the methods 0 to 3 that Cases
// passes.
const char* const kMethodNames[] = {"raw", "packbits", "zip", "zip_predict"};

std::string FilePath(std::uint32_t method, std::uint32_t depth) {
    return (std::filesystem::temp_directory_path() /
            ("gv_bench_psd_" + std::string(kMethodNames[method]) + "_" + std::to_string(depth) + ".psd"))
        .string();
}

// Writes the document on the first request for a method and depth, then returns the stored path.
// The benchmark library may call a benchmark function several times, and the static table saves
// rebuilding the file on each call. The stream is a temporary, closed at the end of its statement,
// so the file is complete before anyone reads it.
const std::string& File(std::uint32_t method, std::uint32_t depth) {
    static std::string paths[4][2];
    std::string& path = paths[method][depth == 16];
    if (path.empty()) {
        path = FilePath(method, depth);
        const psdtest::Bytes bytes = Document(method, depth);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    return path;
}

void BM_MergedFromMemory(benchmark::State& state) {
    const auto method = static_cast<std::uint32_t>(state.range(0));
    const auto depth = static_cast<std::uint32_t>(state.range(1));
    const psdtest::Bytes bytes = Document(method, depth);
    for (auto _ : state) {
        // A new context for every iteration; the time measured covers both the load and the
        // release.
        PsdReaderContext* ctx = nullptr;
        if (PsdReaderLoadFromMemory(&ctx, bytes.data(), bytes.size(), kPsdLoadMerged) != kPsdOk) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(ctx->mergedImage);
        PsdReaderFree(ctx);
    }
    // Throughput counts four bytes per pixel at either depth, 16 MiB per iteration, so the methods
    // and depths can be compared by pixels decoded.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * 4);
}

void BM_MergedFromDisk(benchmark::State& state) {
    // The first call for a case creates the file here, outside the timed loop.
    const std::string& path = File(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    for (auto _ : state) {
        PsdReaderContext* ctx = nullptr;
        if (PsdReaderLoadWithMode(&ctx, path.c_str(), kPsdLoadMerged) != kPsdOk) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(ctx->mergedImage);
        PsdReaderFree(ctx);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * 4);
}

// ImageMagick decoding the merged image of the same file to raw RGBA (process start included).
void BM_MergedThroughConvert(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/bin/convert")) {
        state.SkipWithError("ImageMagick is not installed (/usr/bin/convert)");
        return;
    }
    const std::string& path = File(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    // The [0] selects the first image of the file, which for a PSD is the merged one. The quotes
    // keep the shell from treating the brackets as a pattern.
    const std::string command = "/usr/bin/convert '" + path + "[0]' rgba:/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
}

// Registers all eight pairs of method and depth. The order within Args is what the benchmarks read
// back as range(0) and range(1), and ArgNames must follow it too.
void Cases(benchmark::internal::Benchmark* bench) {
    for (std::int64_t depth : {8, 16})
        for (std::int64_t method : {0, 1, 2, 3}) bench->Args({method, depth});
    bench->ArgNames({"method", "depth"})->Unit(benchmark::kMillisecond);
}

// A 1024 x 768 layout of 60 layers of 128 x 96 with transparency, PackBits or ZIP channels.
const std::string& LayoutFile(std::uint16_t method) {
    static std::string paths[3];
    std::string& path = paths[method];
    if (!path.empty()) return path;
    std::vector<psdtest::LayerPlan> layers;
    for (int i = 0; i < 60; ++i) {
        psdtest::LayerPlan layer;
        layer.name = "layer" + std::to_string(i);
        // Eight layers to a row, in steps of 112 x 84, smaller than the 128 x 96 layers, so
        // neighbours overlap by 16 and 12 pixels. The last one, i = 59, has left 336 and top 588
        // and ends at 464 x 684, inside the canvas.
        layer.left = (i % 8) * 112, layer.top = (i / 8) * 84;
        layer.right = layer.left + 128, layer.bottom = layer.top + 96;
        for (std::int16_t id : {-1, 0, 1, 2}) {
            psdtest::Bytes plane(128 * 96);
            for (std::size_t p = 0; p < plane.size(); ++p)
                plane[p] = id == -1 ? ((p % 128 < 100) ? 255 : 0) : static_cast<std::uint8_t>((p / 128 + i * 9 + id * 40) & 0xFF);
            psdtest::Bytes data = method == 1 ? psdtest::PackBits(plane, 96, 128) : psdtest::Zip(plane);
            layer.channels.push_back({id, data, method});
        }
        layers.push_back(layer);
    }
    const psdtest::Bytes bytes = psdtest::LayeredDocument(kPsdModeRgb, 1024, 768, 3, layers);
    path = (std::filesystem::temp_directory_path() / ("gv_bench_psd_layout_" + std::to_string(method) + ".psd")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_LayoutThroughPsdFile(benchmark::State& state) {
    const std::string& path = LayoutFile(static_cast<std::uint16_t>(state.range(0)));
    const std::wstring wide(path.begin(), path.end());
    for (auto _ : state) {
        file::PsdFile layout(wide, nullptr);
        // The expected count is tied to the 60 layers that LayoutFile writes; changing that number
        // means changing this check as well.
        if (layout.GetImageCount() != 59) {
            state.SkipWithError("layout did not load");
            break;
        }
        benchmark::DoNotOptimize(layout.mLayerList.data());
    }
}

void BM_LayoutThroughConvert(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/bin/convert")) {
        state.SkipWithError("ImageMagick is not installed (/usr/bin/convert)");
        return;
    }
    // With no [0] here, convert reads the layers as well as the merged image.
    const std::string command = "/usr/bin/convert '" + LayoutFile(static_cast<std::uint16_t>(state.range(0))) + "' rgba:/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
}

}  // namespace

// LayoutFile handles 1 (PackBits) and 2 (ZIP); any other method would label ZIP data with the
// wrong number.
BENCHMARK(BM_LayoutThroughPsdFile)->Arg(1)->Arg(2)->ArgName("method")->Unit(benchmark::kMillisecond);
// The work happens in a child process, whose CPU time is not counted for this one, hence
// wall-clock time. The fixed three iterations keep the slow process runs few.
BENCHMARK(BM_LayoutThroughConvert)->Arg(1)->Arg(2)->ArgName("method")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MergedFromMemory)->Apply(Cases);
BENCHMARK(BM_MergedFromDisk)->Apply(Cases);
BENCHMARK(BM_MergedThroughConvert)->Apply(Cases)->Iterations(3)->UseRealTime();
