// 2,000 characters of wrapped text laid out and drawn every frame through the recording back
// end, and the layout alone; the counters show the device draws and lines a frame takes.

#include "tests/Support/FontFixtures.h"
#include "tests/Support/RecordingRender.h"

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/Win32/Process.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace render;

// Words of 2 to 9 letters, 2,000 characters in all.
std::wstring Paragraph() {
    std::wstring text;
    std::uint32_t seed = 7;
    while (text.size() < 2000) {
        // A fixed seed with a linear congruential step, wrapping modulo 2^32, gives every run the
        // same text, so timings stay comparable. The first step makes 3429651764, whose upper half
        // 52332 % 8 is 4: a first word of 6 letters.
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = 2 + (seed >> 16) % 8;
        for (std::size_t i = 0; i < length && text.size() < 2000; ++i) text += static_cast<wchar_t>('a' + (seed >> (i + 8)) % 26);
        // Roughly one gap in eleven breaks the line by itself, apart from wrapping. The guard
        // stops a separator from pushing the text past 2,000.
        if (text.size() < 2000) text += (seed >> 20) % 11 == 0 ? L'\n' : L' ';
    }
    return text;
}

// The synthetic test font with a 2 x 2 page, written into a private folder.
class BenchFont {
public:
    BenchFont() {
        // The random suffix keeps runs at the same time out of each other's folder.
        mFolder = std::filesystem::temp_directory_path() / ("gv_text_bench_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(mFolder);
        test::TestFontDesc desc = test::SyntheticFont();
        desc.pageFiles = {"p.tga"};
        // The temporary stream closes at the end of this statement, so the description is on disk
        // before Load.
        std::ofstream(mFolder / "f.fnt") << test::WriteFnt(desc);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
        std::ofstream page(mFolder / "p.tga", std::ios::binary);
        page.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int i = 0; i < 4; ++i) page.write("\xFF\xFF\xFF\xFF", 4);
        // Closed by hand because page would otherwise stay open, perhaps unflushed, until after
        // the Load below.
        page.close();
        mRender.mLogCalls = false;
        mRender.InitDefault();
        mFont = resource::ResourceManager::GetResource<BMFont>(win32::Utf8ToWide((mFolder / "f").string()));
        mFont->SetRenderer(&mRender);
        mLoaded = mFont->Load() == BR_OK;
    }
    ~BenchFont() {
        mFont.Release();
        // With an error code, a failed removal is reported here and dropped instead of thrown out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    std::filesystem::path mFolder;
    // Declared before mFont, so it is destroyed after it: the font was given a pointer to this
    // renderer.
    test::RecordingRender mRender;
    RefCountedPtr<BMFont> mFont;
    bool mLoaded = false;
};

void BM_LayOutAndDrawWrappedText(benchmark::State& state) {
    BenchFont bench;
    if (!bench.mLoaded) {
        state.SkipWithError("the font did not load");
        return;
    }
    test::RecordingRender& render = bench.mRender;
    const std::wstring text = Paragraph();
    TextStyle style;
    style.mWrapWidth = 600.0f;
    style.mAlignment = static_cast<std::uint32_t>(state.range(0));
    std::size_t draws = 0;
    for (auto _ : state) {
        // Without this the draws of all iterations would add up, and the counter would no longer
        // be for one frame.
        render.mDraws.clear();
        render.BeginFrame();
        render.BeginScene();
        {
            // The block ends the life of g while the scene is still open.
            Graphics g(&render);
            g.SetFont(bench.mFont.Get());
            g.DrawText(text).Translate(10.0f, 10.0f)->SetStyle(style);
        }
        render.EndScene();
        render.Present();
        if (render.ExecuteCommands() != BR_OK) {
            state.SkipWithError("replay failed");
            return;
        }
        // Read after the replay, and overwritten each time, so the counter reports the last frame.
        draws = render.mDraws.size();
    }
    state.counters["draws"] = static_cast<double>(draws);
    // An item is one character: 1,000 iterations count as 2,000,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LayOutAndDrawWrappedText)->Arg(TEXT_ALIGN_LEFT)->Arg(TEXT_ALIGN_JUSTIFY);

void BM_LayOutWrappedText(benchmark::State& state) {
    BenchFont bench;
    if (!bench.mLoaded) {
        state.SkipWithError("the font did not load");
        return;
    }
    const std::wstring text = Paragraph();
    TextStyle style;
    style.mWrapWidth = 600.0f;
    std::size_t lines = 0;
    for (auto _ : state) {
        // A new list each time, so building and freeing it is part of the measured time.
        TextLineList list;
        bench.mFont->LayoutText(text, style, nullptr, list);
        lines = list.Size();
        // Keeps the optimizer from discarding a layout whose result is otherwise barely used.
        benchmark::DoNotOptimize(list);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LayOutWrappedText);

}  // namespace
