#pragma once
// One playable copy of a loaded emitter: stopped, playing or interrupted (no new particles
// while the live ones finish), its position, loop and random modes, time-based update and
// drawing as textured quads. The drawing context reaches it through the pending particle draw
// (DrawParticlesParam).

#include "Core/Base/Result.h"
#include "Core/Render/DrawParticlesParam.h"
#include "Core/Render/GraphicsFriend.h"

#include "Platform/Particles/Magic.h"

#include <cstdint>

namespace render {

class DrawParam;

enum ParticleStateEnum : std::uint32_t {
    PARTICLE_STATE_STOPPED = 0,
    PARTICLE_STATE_PLAYING = 1,
    PARTICLE_STATE_INTERRUPTED = 2,
};

class ParticleEmitter : public GraphicsFriend {
public:
    // Takes over a library emitter handle.
    explicit ParticleEmitter(magic::HM_EMITTER handle);
    // A new, independent library emitter from the other's; starts stopped.
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter();

    void SetState(std::uint32_t state);
    void Restart();
    void SetPosition(float x, float y, std::int32_t positionMode);
    void GetPosition(float& x, float& y) const;
    // 1 and 2 pass through; anything else is 0.
    void SetLoopMode(std::uint32_t mode);
    void SetRandomMode(std::int32_t mode);
    // dt in seconds. Only a playing or interrupted emitter moves.
    void Update(double dt);
    // Draws the live particles through the context, one indexed draw per rendered list, with
    // the atlas of the list's texture id; pending is the pending draw whose vertex transform
    // applies. A list without a loaded atlas is left out (and not counted as drawn).
    BRResultEnum Draw(Graphics* graphics, DrawParam* pending, ParticleDrawOptions& options);

    std::uint32_t GetState() const { return mState; }
    magic::HM_EMITTER GetHandle() const { return mHandle; }

    // The library's emitter.
    magic::HM_EMITTER mHandle = 0;
    // The next update restarts the emitter first.
    bool mRestartPending = false;
    // A ParticleStateEnum, or any other value a caller stored.
    std::uint32_t mState = PARTICLE_STATE_STOPPED;
    // Where the atlases of the emitter's particle file start in the particle system's list:
    // the library's texture ids count within one file.
    std::uint32_t mAtlasBase = 0;

private:
    // Playing starts at interval 1 from stopped or from outside the interval.
    void EnterInterval();
    // drawn grows by the particles drawn.
    BRResultEnum DrawList(const magic::MAGIC_RENDERING& list, DrawParam* pending, ParticleDrawOptions& options,
                          std::uint32_t& drawn);
};

}  // namespace render
