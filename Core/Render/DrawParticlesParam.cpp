/*
 * Passes a particle emitter's draw on to the emitter together with the pending draw, and reports
 * the number of particles drawn.
 */
#include "Core/Render/DrawParticlesParam.h"

#include "Core/Base/Log.h"
#include "Core/Render/ParticleEmitter.h"

namespace render {

DrawParticlesParam::DrawParticlesParam(Graphics* graphics, ParticleEmitter* emitter)
    : GraphicsFriend(graphics), mEmitter(emitter) {}

BRResultEnum DrawParticlesParam::Draw(DrawParam* pending) {
    if (mEmitter == nullptr) {
        BR_LOG_ERROR(L"particle draw without an emitter\n");
        return BR_FAIL;
    }
    std::uint32_t drawn = 0;
    ParticleDrawOptions options;
    // The count goes to a local first, so a failed draw leaves the caller's count untouched; the
    // bounds pointers go straight to the emitter.
    options.mDrawnCount = &drawn;
    options.mBoundsBefore = mBoundsBeforeOut;
    options.mBoundsAfter = mBoundsAfterOut;
    const BRResultEnum result = mEmitter->Draw(mGraphics, pending, options);
    if (result != BR_OK) return result;
    if (mDrawnCountOut != nullptr) *mDrawnCountOut = drawn;
    return BR_OK;
}

}  // namespace render
