#include "Core/Render/ParticleEmitter.h"

namespace render {

ParticleEmitter::ParticleEmitter(magic::HM_EMITTER handle) : mHandle(handle) {}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : mHandle(magic::Magic_DuplicateEmitter(other.mHandle)), mRestartPending(other.mRestartPending) {}

ParticleEmitter::~ParticleEmitter() { magic::Magic_UnloadEmitter(mHandle); }

void ParticleEmitter::EnterInterval() {
    if (mState == PARTICLE_STATE_STOPPED || !magic::Magic_InInterval(mHandle)) {
        magic::Magic_EmitterToInterval1(mHandle, 1.0f, nullptr);
    }
}

void ParticleEmitter::SetState(std::uint32_t state) {
    if (state == mState) return;
    switch (state) {
        case PARTICLE_STATE_PLAYING:
            if (magic::Magic_IsInterrupt(mHandle)) magic::Magic_SetInterrupt(mHandle, false);
            if (!mRestartPending) EnterInterval();
            break;
        case PARTICLE_STATE_STOPPED:
            if (mState != PARTICLE_STATE_INTERRUPTED) magic::Magic_Stop(mHandle);
            break;
        case PARTICLE_STATE_INTERRUPTED:
            if (!mRestartPending) EnterInterval();
            magic::Magic_SetInterrupt(mHandle, true);
            break;
        default:
            break;
    }
    mState = state;
}

void ParticleEmitter::Restart() {
    if (magic::Magic_IsInterval1(mHandle)) {
        magic::Magic_EmitterToInterval1(mHandle, 1.0f, nullptr);
    } else {
        magic::Magic_Restart(mHandle);
    }
    mRestartPending = false;
    if (mState == PARTICLE_STATE_PLAYING) return;
    if (magic::Magic_IsInterrupt(mHandle)) magic::Magic_SetInterrupt(mHandle, false);
    EnterInterval();
    mState = PARTICLE_STATE_PLAYING;
}

void ParticleEmitter::SetPosition(float x, float y, std::int32_t positionMode) {
    magic::Magic_SetEmitterPositionMode(mHandle, positionMode);
    const magic::MAGIC_POSITION position{x, y};
    magic::Magic_SetEmitterPosition(mHandle, &position);
}

void ParticleEmitter::GetPosition(float& x, float& y) const {
    magic::MAGIC_POSITION position;
    magic::Magic_GetEmitterPosition(mHandle, &position);
    x = position.x;
    y = position.y;
}

void ParticleEmitter::SetLoopMode(std::uint32_t mode) {
    magic::Magic_SetLoopMode(mHandle, mode == 1 ? 1 : mode == 2 ? 2 : 0);
}

void ParticleEmitter::SetRandomMode(std::int32_t mode) { magic::Magic_SetRandomMode(mHandle, mode); }

void ParticleEmitter::Update(double dt) {
    const double milliseconds = dt * 1000.0;
    if (mState != PARTICLE_STATE_PLAYING && mState != PARTICLE_STATE_INTERRUPTED) return;
    if (mRestartPending) Restart();
    const double step = magic::Magic_IsInterpolationMode(mHandle) ? milliseconds : magic::Magic_GetUpdateTime(mHandle);
    if (magic::Magic_Update(mHandle, step)) return;
    if (mState == PARTICLE_STATE_PLAYING) magic::Magic_Stop(mHandle);
    mState = PARTICLE_STATE_STOPPED;
}

}  // namespace render
