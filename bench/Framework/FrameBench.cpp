// The CPU time of one whole frame of a test screen through the application (input, game and
// frame-manager update, recording, present, replay) on the Direct3D 9 stand-in, windowed
// 1366 x 768 on SDL's offscreen driver; the counter gives the device draws per frame.
// Run with SDL_VIDEODRIVER=offscreen.

#include "Core/Layer/ImageLayer.h"
#include "bench/CountingRender.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Widget/Frame.h"
#include "Framework/GameApplication.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchutil::CountingRender;

class TileScreen : public widget::BaseBoard {
public:
    ~TileScreen() override { GetLayer()->DeleteChildren(true); }
};

// A screen of a full-view background and 64 tiles of two pictures.
class BenchGame : public framework::GameApplication {
public:
    BRResultEnum InitGame() override {
        auto* screen = new TileScreen;
        for (int i = 0; i < 65; ++i) {
            auto* image = new layer::ImageLayer;
            render::TextureHandle* texture = GetTexture(i == 0 ? L"bg.png" : (i % 2 ? L"a.png" : L"b.png"), nullptr);
            if (texture == nullptr) {
                delete image;
                delete screen;
                return BR_FAIL;
            }
            image->SetImage(texture, true);
            const float x = i == 0 ? mScreenRect[0] : 100.0f + 100.0f * ((i - 1) % 8);
            const float y = i == 0 ? 0.0f : 60.0f + 80.0f * ((i - 1) / 8);
            image->SetPosition(math::Vector3(x, y, 0));
            screen->GetLayer()->AddChild(image);
        }
        return ShowScreen(screen);
    }
    // The application is a singleton, torn down at exit with the others in their order.
    BRResultEnum UpdateGame(float) override { return BR_OK; }
    render::Render* CreateRenderer() override { return mCounting = new CountingRender; }
    CountingRender* mCounting = nullptr;
};

void Picture(const std::filesystem::path& path, int w, int h, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(fill, 0, r, g, b, 1);
    cairo_pattern_add_color_stop_rgba(fill, 1, r * 0.6, g * 0.6, b * 0.6, 0.9);
    cairo_set_source(cr, fill);
    cairo_paint(cr);
    cairo_pattern_destroy(fill);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.string().c_str());
    cairo_surface_destroy(surface);
}

// Started once: the benchmark calls the function again for each round of iterations.
BenchGame* StartGame() {
    static BenchGame* game = nullptr;
    static bool tried = false;
    if (tried) return game;
    tried = true;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gleamvale_bench_frame";
    std::filesystem::create_directories(folder / "user");
    Picture(folder / "bg.png", 1366, 768, 0.3, 0.4, 0.8);
    Picture(folder / "a.png", 64, 64, 0.9, 0.3, 0.3);
    Picture(folder / "b.png", 64, 64, 0.3, 0.9, 0.4);
    auto* started = new BenchGame;
    started->mArguments = {L"--data_path", folder.wstring()};
    started->mAppDataFolder = (folder / "user").wstring() + L"/";
    if (started->Init() != BR_OK) return nullptr;
    // The deferred show of the screen.
    started->Frame(0.016f);
    started->Frame(0.016f);
    game = started;
    return game;
}

void BM_WholeFrame(benchmark::State& state) {
    BenchGame* game = StartGame();
    if (game == nullptr) {
        state.SkipWithError("start-up failed (SDL_VIDEODRIVER=offscreen?)");
        return;
    }
    std::size_t draws = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        game->mCounting->mDraws = 0;
        if (game->Frame(0.016f) != BR_OK) {
            state.SkipWithError("frame failed");
            break;
        }
        draws += game->mCounting->mDraws;
        ++frames;
    }
    state.counters["draws"] = frames != 0 ? static_cast<double>(draws) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
