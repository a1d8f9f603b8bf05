#include "tools/contentgen/Scene.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace contentgen {

namespace {

class Writer {
public:
    void U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) mBytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void F32(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void String(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        mBytes.insert(mBytes.end(), text.begin(), text.end());
    }
    void Envelope(const SceneEnvelope& envelope) {
        U32(static_cast<std::uint32_t>(envelope.keys.size()));
        U32(envelope.pre);
        U32(envelope.post);
        for (const SceneKey& key : envelope.keys) {
            F32(key.value);
            F32(key.time);
            U32(key.shape);
            for (float p : key.p) F32(p);
            U32(0);
            U32(0);
        }
    }
    std::vector<std::uint8_t> mBytes;
};

SceneEnvelope Ramp(float from, float to, float seconds) {
    SceneEnvelope envelope;
    envelope.keys.push_back({from, 0});
    envelope.keys.push_back({to, seconds});
    return envelope;
}

}  // namespace

SceneObject::SceneObject() {
    for (SceneChannel axis : {kSx, kSy, kSz}) channels[axis].keys.push_back({1.0f, 0.0f});
}

std::vector<std::uint8_t> EncodeScene(const Scene& scene) {
    Writer out;
    out.String(scene.header);
    out.F32(scene.start);
    out.F32(scene.end);
    out.U32(static_cast<std::uint32_t>(scene.objects.size()));
    for (const SceneObject& object : scene.objects) {
        out.String(object.name);
        out.String(object.library);
        out.String(object.mesh);
        out.U32(object.parent);
        out.U32(object.additive ? 1 : 0);
        out.U32(object.notInherit ? 1 : 0);
        out.U32(0);  // no colour envelopes
        for (const SceneEnvelope& envelope : object.channels) out.Envelope(envelope);
    }
    return out.mBytes;
}

bool WriteScene(const std::string& path, const Scene& scene) {
    const std::vector<std::uint8_t> bytes = EncodeScene(scene);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

Scene DialogShowScene() {
    Scene scene;
    scene.end = 0.3f;
    SceneObject object;
    object.name = "dialog";
    object.channels[kDissolve] = Ramp(1.0f, 0.0f, 0.3f);
    scene.objects.push_back(object);
    return scene;
}

Scene DialogHideScene() {
    Scene scene;
    scene.end = 0.2f;
    SceneObject object;
    object.name = "dialog";
    object.channels[kDissolve] = Ramp(0.0f, 1.0f, 0.2f);
    scene.objects.push_back(object);
    return scene;
}

Scene StartLevelScene() {
    Scene scene;
    scene.end = 1.0f;
    for (const char* name : {"phase_1", "phase_2"}) {
        SceneObject object;
        object.name = name;
        object.channels[kPx] = Ramp(1.0f, 0.0f, 1.0f);
        scene.objects.push_back(object);
    }
    return scene;
}

}  // namespace contentgen
