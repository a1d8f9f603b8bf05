#pragma once
// Writes animation sets (".scn") and mesh libraries (".lib") field by field, little-endian,
// from plain descriptions. Depends on the standard library only: one library (SceneWriter) that
// the content generator, the tests and the benchmarks all link.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace scenewriter {

// A 36-byte key: value, time (seconds), shape, four parameters, two stored words.
struct Key {
    float value = 0.0f;
    float time = 0.0f;
    std::uint32_t shape = 3;  // linear
    float params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t extra[2] = {0, 0};
};

struct Envelope {
    std::uint32_t pre = 1;   // constant
    std::uint32_t post = 1;  // constant
    std::vector<Key> keys;
};

// One key: the channel holds value at every time.
Envelope Constant(float value);
// Linear keys at the given (time, value) pairs, constant before and after.
Envelope Linear(const std::vector<std::pair<float, float>>& points);

// Channel numbers of Object::channels.
enum Channel : std::uint32_t {
    kPositionX = 0,
    kPositionY,
    kPositionZ,
    kHeading,
    kPitch,
    kBank,
    kScaleX,
    kScaleY,
    kScaleZ,
    kDissolve,
    kChannelCount
};

struct Object {
    // Scales start at a constant 1 (a scale channel without keys would be 0); the other
    // channels have no keys (0).
    Object();

    std::string name;
    std::string library = "null";
    std::string mesh = "null";
    // As stored: 0 no parent, k the object k - 1.
    std::uint32_t parent = 0;
    // As stored: only 1 counts as set.
    std::uint32_t additive = 0;
    std::uint32_t notInherit = 0;
    std::uint32_t hasColour = 0;
    // Red, green, blue, tint amount; written only when hasColour is 1.
    Envelope colour[4];
    Envelope channels[kChannelCount];
};

struct Scene {
    std::string header;
    float startTime = 0.0f;
    float endTime = 0.0f;
    std::vector<Object> objects;
};

struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, u = 0.0f, v = 0.0f;
};

struct MeshEntry {
    std::string name;
    std::string texture;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct Library {
    // 1-based vertex numbers over the whole vertex list.
    std::vector<std::uint32_t> indices;
    std::vector<Vertex> vertices;
    std::vector<MeshEntry> entries;
    std::uint32_t version = 2012;
};

// Appends a mesh entry that draws one textured quad centred on (cx, cy) with the given size;
// uv (0, 0) at the bottom left as the file stores it.
void AddQuad(Library& library, const std::string& name, const std::string& texture, float cx, float cy,
             float width, float height);

// Field writers, for building damaged files in tests.
void PutU32(std::string& out, std::uint32_t value);
void PutF32(std::string& out, float value);
void PutString(std::string& out, const std::string& text);
void PutEnvelope(std::string& out, const Envelope& envelope);
void PutObject(std::string& out, const Object& object);

std::string WriteScene(const Scene& scene);
std::string WriteLibrary(const Library& library);

}  // namespace scenewriter
