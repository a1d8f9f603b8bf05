// Animation cost per frame: every object of a scene evaluated and written into its layer, and
// one envelope evaluated in each key shape. Evaluation allocates nothing and walks the keys
// from the first, so the cost grows with the key count.
#include "Core/Animation/AnimData.h"
#include "Core/Animation/SceneLWLayer.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Resource/ResourceManager.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace sw = scenewriter;

sw::Envelope Keys(std::uint32_t shape, int count) {
    sw::Envelope envelope;
    envelope.post = 3;  // oscillate, so that a running clock stays inside the keys
    for (int i = 0; i < count; ++i) {
        sw::Key key;
        key.time = 0.25f * static_cast<float>(i);
        key.value = static_cast<float>((i * 7) % 5);
        key.shape = shape;
        key.params[0] = shape == 5 ? -0.08f : 0.2f;
        key.params[1] = 0.5f;
        key.params[2] = 0.08f;
        key.params[3] = 0.25f;
        envelope.keys.push_back(key);
    }
    return envelope;
}

RefCountedPtr<animation::AnimData> MakeSet(int objects) {
    sw::Scene scene;
    scene.endTime = 2.0f;
    for (int i = 0; i < objects; ++i) {
        sw::Object object;
        object.name = "object" + std::to_string(i);
        object.parent = i > 0 && i % 4 != 0 ? static_cast<std::uint32_t>(i) : 0;
        object.channels[sw::kPositionX] = Keys(0, 8);
        object.channels[sw::kPositionY] = Keys(2, 8);
        object.channels[sw::kBank] = Keys(3, 8);
        object.channels[sw::kDissolve] = Keys(5, 8);
        scene.objects.push_back(object);
    }
    const std::string bytes = sw::WriteScene(scene);
    RefCountedPtr<animation::AnimData> set =
        resource::ResourceManager::GetResource<animation::AnimData>(L"bench/scene.scn");
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    set->Read(stream);
    return set;
}

void BM_SceneUpdate(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    RefCountedPtr<animation::AnimData> set = MakeSet(objects);
    {
        layer::SceneLWLayer scene;
        scene.SetAnimData(set);
        scene.mPlaying = true;
        for (auto _ : state) benchmark::DoNotOptimize(scene.Update(1.0f / 60.0f));
        state.SetItemsProcessed(state.iterations() * objects);
    }
}
BENCHMARK(BM_SceneUpdate)->Arg(16)->Arg(64);

void BM_EnvelopeEvaluate(benchmark::State& state) {
    const auto shape = static_cast<std::uint32_t>(state.range(0));
    const sw::Envelope source = Keys(shape, 8);
    std::string bytes;
    sw::PutEnvelope(bytes, source);
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    animation::Envelope envelope;
    envelope.Read(stream);
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(envelope.Evaluate(time));
        time += 0.013f;
        if (time > 4.0f) time = 0.0f;
    }
}
// TCB, Bezier, linear, 2D Bezier.
BENCHMARK(BM_EnvelopeEvaluate)->Arg(0)->Arg(2)->Arg(3)->Arg(5);

}  // namespace
