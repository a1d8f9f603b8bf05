#pragma once
// One playing copy of an emitter template: its timeline, particles, position and random state.
// Copying an emitter copies all of it, so a copy evolves on its own from there.

#include "Platform/Particles/Magic.h"
#include "Platform/Particles/ParticleFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace magic {

struct RenderedList {
    std::uint32_t count = 0;
    std::uint32_t textureId = 0;
    bool intense = false;
    // Into the vertex vector filled next to the lists.
    std::uint32_t first = 0;
};

class Emitter {
public:
    explicit Emitter(std::shared_ptr<const EmitterTemplate> source);

    const EmitterTemplate& Template() const { return *mTemplate; }

    bool mInterpolation = true;
    int mLoopMode = MAGIC_NOLOOP;
    int mPositionMode = MAGIC_CHANGE_EMITTER_AND_PARTICLES;
    int mRandomMode = 1;
    bool mInterrupt = false;

    void Stop();
    void Restart();
    void ToInterval1(float speed);
    // False once the emitter has ended.
    bool Update(double milliseconds);
    bool InInterval() const { return !mEnded && mTime >= mTemplate->interval1; }
    bool IsInterval1() const { return mTime >= mTemplate->interval1; }
    bool Ended() const { return mEnded; }
    // Seconds on the timeline.
    double Time() const { return mTime; }

    void SetPosition(float x, float y);
    float X() const { return mX; }
    float Y() const { return mY; }

    std::uint32_t ParticleCount() const;
    // Appends the non-empty lists in drawing order (consecutive types of one atlas and blend
    // share a list) and their particles' vertexes.
    void Render(std::vector<RenderedList>& lists, std::vector<MAGIC_PARTICLE_VERTEXES>& vertexes) const;

private:
    struct Particle {
        float x, y;
        float velocityX, velocityY;
        float age, life;
        float angle, spin;
        float scale;
    };
    struct TypeState {
        std::vector<Particle> particles;
        double owed = 0;
    };

    void Reset();
    void Step(double seconds, float fromX, float fromY, float toX, float toY);
    void Emit(std::size_t typeIndex, std::uint32_t count, float fromX, float fromY, float toX, float toY);
    float Random();
    float Between(const Range& range) { return range.low + (range.high - range.low) * Random(); }

    std::shared_ptr<const EmitterTemplate> mTemplate;
    std::vector<TypeState> mTypes;
    double mTime = 0;
    bool mEnded = false;
    float mX = 0, mY = 0;
    // Where the emitter was before moves that left the live particles behind.
    float mMoveFromX = 0, mMoveFromY = 0;
    bool mMovePending = false;
    std::uint64_t mRandom = 0;
};

}  // namespace magic
