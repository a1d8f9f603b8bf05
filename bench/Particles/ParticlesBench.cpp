// 50 looping emitters holding 200 live particles each, updated by one 60 Hz frame and read out
// as rendered lists and vertexes; then the same through the engine's emitters, drawn into the
// recording back end and replayed (the counter shows the device draws left after merging).

#include "tests/Support/RecordingRender.h"

#include "Core/Base/Singletone.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/TextureHandle.h"
#include "Platform/Particles/Magic.h"

#include <memory>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace magic;

// 400 per second living 0.5 s: 200 alive once interval 1 has been run ahead.
constexpr const char* kFile =
    "<Particles version=\"1\"><Atlas file=\"a.png\"/><Atlas file=\"b.png\"/>"
    "<Emitter name=\"busy\" duration=\"2\" interval1=\"1\" step_ms=\"16.6667\">"
    "<Type atlas=\"0\" intense=\"1\" rate=\"300\" life=\"0.5\" area=\"circle 20\" speed=\"40 120\" spread=\"360\""
    " gravity=\"0 200\" drag=\"1\" size=\"0:4 0.3:12 1:2\" spin=\"-90 90\" color=\"0:#FFFFFFFF 1:#FFFF8020\" alpha=\"0:1 1:0\"/>"
    "<Type atlas=\"1\" rate=\"100\" life=\"0.5\" area=\"rect 40 10\" speed=\"10 20\" direction=\"-90\" size=\"24\" alpha=\"0:0 0.5:0.5 1:0\"/>"
    "</Emitter></Particles>";

// Drives the particle library directly. Fifty duplicates of one loaded emitter are set up before
// the timed loop; each iteration then updates every duplicate and walks all of its rendered lists.
// At 200 particles apiece, a frame handles about 10,000.
void BM_UpdateAndRender50Emitters(benchmark::State& state) {
    const HM_FILE file = Magic_OpenFileInMemory(kFile, static_cast<std::uint32_t>(std::strlen(kFile)));
    if (file <= 0) {
        state.SkipWithError(Magic_GetLastError());
        return;
    }
    const HM_EMITTER source = Magic_LoadEmitter(file, "busy");
    std::vector<HM_EMITTER> emitters;
    for (int i = 0; i < 50; ++i) {
        const HM_EMITTER emitter = Magic_DuplicateEmitter(source);
        Magic_SetLoopMode(emitter, MAGIC_LOOP);
        // Ten emitters to a row, 100 apart across and 150 apart down; the integer division i / 10
        // gives the row. For i = 37 that is x = 700, y = 450.
        const MAGIC_POSITION position{static_cast<float>(i % 10) * 100, static_cast<float>(i / 10) * 150};
        Magic_SetEmitterPosition(emitter, &position);
        // Done before timing starts so that the first timed frame already has the full population:
        // 300 x 0.5 + 100 x 0.5 = 200 particles per emitter. A fresh emitter would still be
        // filling up.
        Magic_EmitterToInterval1(emitter, 1.0f, nullptr);
        emitters.push_back(emitter);
    }
    std::uint64_t particles = 0;
    float checksum = 0;
    for (auto _ : state) {
        // Reset for each frame, so after the loop it holds the last frame's count. The items
        // figure multiplies that count by the iterations, which fits as long as the population
        // stays steady.
        particles = 0;
        for (const HM_EMITTER emitter : emitters) {
            // The step is in milliseconds here, about 16.67, while ParticleEmitter::Update in the
            // other benchmark is given seconds.
            Magic_Update(emitter, 1000.0 / 60.0);
            MAGIC_RENDERING rendering;
            Magic_CreateFirstRenderedParticlesList(emitter, &rendering);
            // A list with a count of zero ends the walk. The vertex call names neither emitter nor
            // list and works on the library's current one, so each list is read out in full before
            // the next is requested.
            while (rendering.count != 0) {
                MAGIC_PARTICLE_VERTEXES vertexes;
                for (std::uint32_t n = 0; n < rendering.count; ++n) {
                    Magic_GetNextParticleVertexes(&vertexes);
                    checksum += vertexes.x1;
                }
                particles += rendering.count;
                Magic_CreateNextRenderedParticlesList(&rendering);
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["live_particles"] = static_cast<double>(particles);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * particles));
    for (const HM_EMITTER emitter : emitters) Magic_UnloadEmitter(emitter);
    Magic_UnloadEmitter(source);
    Magic_CloseFile(file);
}

BENCHMARK(BM_UpdateAndRender50Emitters);

// Each iteration records one frame of all the emitters, presents it and replays it. Both counters
// describe the last frame, because particles and mDraws are emptied at the start of every
// iteration.
void BM_UpdateAndDraw50EngineEmitters(benchmark::State& state) {
    const HM_FILE file = Magic_OpenFileInMemory(kFile, static_cast<std::uint32_t>(std::strlen(kFile)));
    render::test::RecordingRender renderer;
    renderer.mLogCalls = false;
    if (file <= 0 || renderer.InitDefault() != BR_OK) {
        state.SkipWithError("set-up failed");
        return;
    }
    base::SingletoneRegistry registry;
    render::ParticleSystem system(registry);
    // One handle for each Atlas entry of kFile, since its two particle types refer to atlases 0
    // and 1.
    for (int i = 0; i < 2; ++i) {
        auto* handle = new render::TextureHandle;
        handle->SetOwnTexture(new render::test::FakeTexture(&renderer));
        system.mAtlases.push_back(handle);
    }
    const render::ParticleEmitter source(Magic_LoadEmitter(file, "busy"));
    std::vector<std::unique_ptr<render::ParticleEmitter>> emitters;
    for (int i = 0; i < 50; ++i) {
        auto emitter = std::make_unique<render::ParticleEmitter>(source);
        emitter->SetLoopMode(1);
        emitter->SetPosition(static_cast<float>(i % 10) * 100, static_cast<float>(i / 10) * 150, 1);
        emitter->SetState(render::PARTICLE_STATE_PLAYING);
        emitters.push_back(std::move(emitter));
    }
    std::uint64_t particles = 0;
    std::size_t draws = 0;
    for (auto _ : state) {
        particles = 0;
        renderer.mDraws.clear();
        renderer.BeginFrame();
        renderer.BeginScene();
        {
            // The inner block ends the life of this object before EndScene is called.
            render::Graphics graphics(&renderer);
            for (const auto& emitter : emitters) {
                emitter->Update(1.0 / 60.0);
                std::uint32_t drawn = 0;
                auto pending = graphics.DrawParticles(emitter.get());
                // The address has to be in place before Draw, and drawn is added to the total
                // right after it, so the explicit Draw call must stay between the two.
                pending->mDrawnCountOut = &drawn;
                pending.Draw();
                particles += drawn;
            }
        }
        renderer.EndScene();
        renderer.Present();
        renderer.ExecuteCommands();
        draws = renderer.mDraws.size();
    }
    state.counters["live_particles"] = static_cast<double>(particles);
    state.counters["device_draws"] = static_cast<double>(draws);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * particles));
    // The emitters go first, while the atlases and the file behind them still exist.
    emitters.clear();
    system.ClearAtlases();
    Magic_CloseFile(file);
}

BENCHMARK(BM_UpdateAndDraw50EngineEmitters);

}  // namespace
