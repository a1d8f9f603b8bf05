#pragma once
// Animation sets (".scn"), written field by field: little-endian, strings as a u32 byte count
// and the bytes, one envelope per channel.

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct SceneKey {
    float value = 0;
    float time = 0;
    std::uint32_t shape = 3;  // linear
    float p[4] = {0, 0, 0, 0};
};

struct SceneEnvelope {
    std::uint32_t pre = 1;   // constant before the first key
    std::uint32_t post = 1;  // and after the last
    std::vector<SceneKey> keys;
};

// Channel order of an object's envelopes.
enum SceneChannel { kPx, kPy, kPz, kHeading, kPitch, kBank, kSx, kSy, kSz, kDissolve, kChannelCount };

struct SceneObject {
    std::string name;
    std::string library = "null";
    std::string mesh = "null";
    std::uint32_t parent = 0;  // 0 = none, k = object k-1
    bool additive = false;
    bool notInherit = false;
    SceneEnvelope channels[kChannelCount];

    // Scale 1 on every axis: a scale channel without keys would shrink the object to nothing.
    SceneObject();
};

struct Scene {
    std::string header = "Gleamvale scene";
    float start = 0;
    float end = 0;
    std::vector<SceneObject> objects;
};

std::vector<std::uint8_t> EncodeScene(const Scene& scene);
bool WriteScene(const std::string& path, const Scene& scene);

// The dialog show and hide sets: one object fading in (out); position and scale stay put.
Scene DialogShowScene();
Scene DialogHideScene();
// The level start's two phases: each object's x runs from 1 at 0 s to 0 at 1 s.
Scene StartLevelScene();

}  // namespace contentgen
