/*
 * Builds scene objects, animation envelopes and quad meshes in memory and turns them into byte
 * strings. Constant, Linear and AddQuad fill the structures; WriteScene and WriteLibrary then walk
 * them in a fixed field order through the Put functions, which append to one growing string. Lists
 * are preceded by their element count and strings by their length, so the order of the Put calls
 * is the format itself. Nothing is checked on the way out, and neither writer changes its input.
 */
#include "tools/SceneWriter/SceneWriter.h"

#include <cstring>

namespace scenewriter {

Envelope Constant(float value) {
    Envelope envelope;
    Key key;
    key.value = value;
    envelope.keys.push_back(key);
    return envelope;
}

// Keys keep the order of the points, which are (time, value) pairs and are not sorted here; no
// points give an envelope without keys.
Envelope Linear(const std::vector<std::pair<float, float>>& points) {
    Envelope envelope;
    for (const auto& [time, value] : points) {
        Key key;
        key.time = time;
        key.value = value;
        envelope.keys.push_back(key);
    }
    return envelope;
}

Object::Object() {
    channels[kScaleX] = Constant(1.0f);
    channels[kScaleY] = Constant(1.0f);
    channels[kScaleZ] = Constant(1.0f);
}

void AddQuad(Library& library, const std::string& name, const std::string& texture, float cx, float cy,
             float width, float height) {
    MeshEntry entry;
    entry.name = name;
    entry.texture = texture;
    // Both offsets are taken before anything is appended, so they are where this quad's own data
    // begins.
    entry.firstVertex = static_cast<std::uint32_t>(library.vertices.size());
    entry.vertexCount = 4;
    entry.firstIndex = static_cast<std::uint32_t>(library.indices.size());
    entry.indexCount = 6;
    const float left = cx - width * 0.5f;
    const float right = cx + width * 0.5f;
    const float top = cy - height * 0.5f;
    const float bottom = cy + height * 0.5f;
    // The smaller y gets v = 1 and the larger y gets v = 0, so v runs against y.
    library.vertices.push_back({left, top, 0.0f, 0.0f, 1.0f});
    library.vertices.push_back({right, top, 0.0f, 1.0f, 1.0f});
    library.vertices.push_back({right, bottom, 0.0f, 1.0f, 0.0f});
    library.vertices.push_back({left, bottom, 0.0f, 0.0f, 0.0f});
    // Indices count from 1 across the whole library, while firstVertex counts from 0. A second
    // quad has firstVertex 4 and base 5, giving triangles 5, 6, 7 and 5, 7, 8.
    const std::uint32_t base = entry.firstVertex + 1;
    for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) library.indices.push_back(base + corner);
    library.entries.push_back(entry);
}

void PutU32(std::string& out, std::uint32_t value) {
    // Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void PutF32(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// The length is in bytes and no terminator follows; an empty string is just a zero count.
void PutString(std::string& out, const std::string& text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

void PutEnvelope(std::string& out, const Envelope& envelope) {
    PutU32(out, static_cast<std::uint32_t>(envelope.keys.size()));
    PutU32(out, envelope.pre);
    PutU32(out, envelope.post);
    for (const Key& key : envelope.keys) {
        // Value goes before time, the reverse of the pairs Linear takes.
        PutF32(out, key.value);
        PutF32(out, key.time);
        PutU32(out, key.shape);
        for (float param : key.params) PutF32(out, param);
        for (std::uint32_t word : key.extra) PutU32(out, word);
    }
}

void PutObject(std::string& out, const Object& object) {
    PutString(out, object.name);
    PutString(out, object.library);
    PutString(out, object.mesh);
    PutU32(out, object.parent);
    PutU32(out, object.additive);
    PutU32(out, object.notInherit);
    PutU32(out, object.hasColour);
    // The flag is written as it stands, but colour envelopes follow only when it is exactly 1.
    if (object.hasColour == 1) {
        for (const Envelope& envelope : object.colour) PutEnvelope(out, envelope);
    }
    for (const Envelope& envelope : object.channels) PutEnvelope(out, envelope);
}

std::string WriteScene(const Scene& scene) {
    std::string out;
    PutString(out, scene.header);
    PutF32(out, scene.startTime);
    PutF32(out, scene.endTime);
    PutU32(out, static_cast<std::uint32_t>(scene.objects.size()));
    for (const Object& object : scene.objects) PutObject(out, object);
    return out;
}

std::string WriteLibrary(const Library& library) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(library.indices.size()));
    for (std::uint32_t index : library.indices) PutU32(out, index);
    PutU32(out, static_cast<std::uint32_t>(library.vertices.size()));
    for (const Vertex& vertex : library.vertices) {
        PutF32(out, vertex.x);
        PutF32(out, vertex.y);
        PutF32(out, vertex.z);
        PutF32(out, vertex.u);
        PutF32(out, vertex.v);
    }
    PutU32(out, static_cast<std::uint32_t>(library.entries.size()));
    for (const MeshEntry& entry : library.entries) {
        PutString(out, entry.name);
        PutString(out, entry.texture);
        PutU32(out, entry.firstVertex);
        PutU32(out, entry.vertexCount);
        PutU32(out, entry.firstIndex);
        PutU32(out, entry.indexCount);
    }
    PutU32(out, library.version);
    return out;
}

}  // namespace scenewriter
