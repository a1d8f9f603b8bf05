#pragma once
// A parsed ".ptc" document: atlases, a tree of folders, emitter templates. Everything is owned
// here, so nothing points back into the bytes it was read from.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace magic {

// A value over a normalised time (0 to 1): keys ascending in time, linear between them, the
// first and last keys held outside them. Never empty once read.
struct Curve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys;

    float At(float time) const;
};

// Colours over a normalised time, each channel 0 to 1.
struct ColorCurve {
    struct Key {
        float time;
        float red, green, blue, alpha;
    };
    std::vector<Key> keys;

    void At(float time, float& red, float& green, float& blue, float& alpha) const;
};

// A value drawn evenly from [low, high] for each particle.
struct Range {
    float low = 0;
    float high = 0;
};

enum class SpawnArea : std::uint8_t { Point, Rect, Circle, Ring, Line, Count };

struct ParticleType {
    std::string name;
    std::uint32_t atlas = 0;
    float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
    bool intense = false;
    // Particles follow the emitter whatever the position mode.
    bool attached = false;
    // Particles per second over the emitter's timeline.
    Curve rate;
    // Particles emitted at once when the timeline passes burstAt seconds.
    std::uint32_t burst = 0;
    float burstAt = 0;
    std::uint32_t max = 1000;
    Range life{1, 1};
    SpawnArea area = SpawnArea::Point;
    float areaWidth = 0, areaHeight = 0;
    // Units per second, direction in degrees (0 along +x, 90 along +y, which is down), spread
    // the whole width of the cone in degrees.
    Range speed{0, 0};
    float direction = 0;
    float spread = 0;
    float gravityX = 0, gravityY = 0;
    // Fraction of the velocity lost per second.
    float drag = 0;
    // Edge length in units over the particle's life, times a per-particle factor.
    Curve size;
    Range scale{1, 1};
    // Degrees, and degrees per second.
    Range angle{0, 0};
    Range spin{0, 0};
    ColorCurve color;
    Curve alpha;
};

struct EmitterTemplate {
    std::string name;
    // Seconds.
    double duration = 1;
    double interval1 = 0;
    // Milliseconds.
    double step = 1000.0 / 60.0;
    bool interpolation = true;
    std::uint32_t seed = 0;
    std::vector<ParticleType> types;
};

struct FolderItem {
    bool emitter = false;
    // Into ParticleFile::folders or ParticleFile::emitters.
    std::uint32_t index = 0;
};

struct Folder {
    std::string name;
    // -1 for the root, which is folders[0].
    std::int32_t parent = -1;
    std::vector<FolderItem> items;
};

struct ParticleFile {
    std::string name;
    std::vector<std::string> atlases;
    std::vector<Folder> folders;
    std::vector<std::shared_ptr<const EmitterTemplate>> emitters;
    std::int32_t currentFolder = 0;
};

}  // namespace magic
