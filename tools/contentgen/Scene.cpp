#include "tools/contentgen/Scene.h"

#include <cstdio>
#include <fstream>

namespace contentgen {

namespace {

scenewriter::Scene OneObject(const char* name, float seconds) {
    scenewriter::Scene scene;
    scene.header = "Gleamvale scene";
    scene.endTime = seconds;
    scenewriter::Object object;
    object.name = name;
    scene.objects.push_back(object);
    return scene;
}

}  // namespace

scenewriter::Scene DialogShowScene() {
    scenewriter::Scene scene = OneObject("dialog", 0.3f);
    scene.objects[0].channels[scenewriter::kDissolve] = scenewriter::Linear({{0.0f, 1.0f}, {0.3f, 0.0f}});
    return scene;
}

scenewriter::Scene DialogHideScene() {
    scenewriter::Scene scene = OneObject("dialog", 0.2f);
    scene.objects[0].channels[scenewriter::kDissolve] = scenewriter::Linear({{0.0f, 0.0f}, {0.2f, 1.0f}});
    return scene;
}

namespace {

// x from 1 at 0 s to 0 at 1 s on one Hermite segment with the given end slopes (per second).
scenewriter::Envelope UnitEase(float startSlope, float endSlope) {
    scenewriter::Key start;
    start.value = 1.0f;
    start.shape = 1;
    start.params[1] = startSlope;
    scenewriter::Key end;
    end.time = 1.0f;
    end.shape = 1;
    end.params[0] = endSlope;
    scenewriter::Envelope envelope;
    envelope.keys = {start, end};
    return envelope;
}

}  // namespace

scenewriter::Scene StartLevelScene() {
    scenewriter::Scene scene = OneObject("phase_1", 1.0f);
    scene.objects.push_back(scene.objects[0]);
    scene.objects[1].name = "phase_2";
    // A cell's first slide shoots in and settles softly: (1 - t)^3.
    scene.objects[0].channels[scenewriter::kPositionX] = UnitEase(-3.0f, 0.0f);
    // Later slides, fades and counts start and end gently: 1 - (3t^2 - 2t^3).
    scene.objects[1].channels[scenewriter::kPositionX] = UnitEase(0.0f, 0.0f);
    return scene;
}

bool WriteSceneFile(const std::string& path, const scenewriter::Scene& scene) {
    const std::string bytes = scenewriter::WriteScene(scene);
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace contentgen
