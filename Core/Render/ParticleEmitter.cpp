/*
 * Plays one particle library emitter and draws its particles as textured quads. SetState, Restart
 * and Update keep mState in line with the library's own playing and interrupt state, and a pending
 * restart is carried out by the next Update that moves the emitter. Draw walks the library's
 * rendered lists and passes each to DrawList, which fills the shared vertex and index caches,
 * transforms the vertexes and issues indexed draws. The library hands out particles one after
 * another, so each list has to be read to its end before the next is requested.
 */
#include "Core/Render/ParticleEmitter.h"

#include "Core/Base/AABB.h"
#include "Core/Base/Transform2D.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Color.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"

#include <cstdint>
#include "Core/Render/TextureHandle.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// Particles per indexed draw: their vertexes and indices fit the caches' overflow buffers, so
// a list of any length can be drawn.
constexpr std::uint32_t kParticlesPerDraw = 1024;

// An opaque white specular: the tint shader's full tint.
constexpr std::uint32_t kSpecularWhite = 0xFFFFFFFFu;

// A null box means the caller did not ask for these bounds.
void Extend(math::AABB* bounds, const SVertex2D* vertices, std::uint32_t count) {
    if (bounds == nullptr) return;
    for (std::uint32_t i = 0; i < count; ++i) bounds->AddPoint(math::Vector3(vertices[i].x, vertices[i].y, 0.0f));
}

}  // namespace

ParticleEmitter::ParticleEmitter(magic::HM_EMITTER handle) : mHandle(handle) {}

// The duplicate's texture ids still count within the same particle file, so the atlas base is
// carried over with the pending restart. The state is not copied.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : GraphicsFriend(), mHandle(magic::Magic_DuplicateEmitter(other.mHandle)), mRestartPending(other.mRestartPending),
      mAtlasBase(other.mAtlasBase) {}

// Each object unloads its own handle, which is why copying duplicates the emitter instead of
// sharing it.
ParticleEmitter::~ParticleEmitter() { magic::Magic_UnloadEmitter(mHandle); }

// An emitter already inside its interval keeps its place when it goes between playing and
// interrupted. This reads the old mState, so callers must call it before they store the new state.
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
            // With a restart pending, the starting point is left to the Restart in the next
            // Update.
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
            // Any other value is just stored: Update then ignores the emitter, while Draw treats
            // it as not stopped.
            break;
    }
    mState = state;
}

// Rewinds the emitter and leaves it playing, whatever its state was. One that was already playing
// needs only the rewind; otherwise the interrupt is lifted and the interval entered first, while
// mState still holds the old state.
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
    // Set first, so that the mode is already in force when the position arrives.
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
    // Comes after the state check, so a stopped emitter keeps its restart pending until it is set
    // playing or interrupted.
    if (mRestartPending) Restart();
    // An interpolating emitter moves by the time passed, so a dt of 0.016 is a step of 16 ms. Any
    // other moves by the library's own update time at each call, whatever dt is.
    const double step = magic::Magic_IsInterpolationMode(mHandle) ? milliseconds : magic::Magic_GetUpdateTime(mHandle);
    // A false result means the emitter has finished. It then becomes stopped, and Magic_Stop is
    // called only if it was playing.
    if (magic::Magic_Update(mHandle, step)) return;
    if (mState == PARTICLE_STATE_PLAYING) magic::Magic_Stop(mHandle);
    mState = PARTICLE_STATE_STOPPED;
}

BRResultEnum ParticleEmitter::Draw(Graphics* graphics, DrawParam* pending, ParticleDrawOptions& options) {
    SetGraphics(graphics);
    // Zeroed up front, so that a draw that fails reports no particles.
    if (options.mDrawnCount != nullptr) *options.mDrawnCount = 0;
    if (mGraphics == nullptr || mRender == nullptr) return BR_FAIL;
    // Remembered because DrawList switches the mode to suit each list; it is put back after the
    // last one.
    const std::uint32_t blendMode = mGraphics->GetBlendMode();
    std::uint32_t drawn = 0;
    if (mState != PARTICLE_STATE_STOPPED && magic::Magic_InInterval(mHandle)) {
        magic::MAGIC_RENDERING list;
        magic::Magic_CreateFirstRenderedParticlesList(mHandle, &list);
        // A list with a count of 0 marks the end.
        while (list.count != 0) {
            const BRResultEnum result = DrawList(list, pending, options, drawn);
            if (result != BR_OK) return result;
            magic::Magic_CreateNextRenderedParticlesList(&list);
        }
    }
    if (mGraphics->GetBlendMode() != blendMode) mGraphics->SetBlendMode(blendMode);
    if (options.mDrawnCount != nullptr) *options.mDrawnCount = drawn;
    return BR_OK;
}

BRResultEnum ParticleEmitter::DrawList(const magic::MAGIC_RENDERING& list, DrawParam* pending,
                                       ParticleDrawOptions& options, std::uint32_t& drawn) {
    // Texture ids count the atlases of the emitter's own file.
    const std::uint64_t id = static_cast<std::uint64_t>(mAtlasBase) + list.texture_id;
    // With an atlas base of 3, texture id 2 means atlas 5. The sum is made in 64 bits so that a
    // large id is turned away here instead of wrapping round to another atlas.
    TextureHandle* atlas = id <= UINT32_MAX ? ParticleSystem::Instance().GetAtlas(static_cast<std::uint32_t>(id)) : nullptr;
    if (atlas == nullptr) {
        // Nothing to draw it with; its particles are still read, so the next list starts
        // where it should.
        magic::MAGIC_PARTICLE_VERTEXES skipped;
        for (std::uint32_t i = 0; i < list.count; ++i) magic::Magic_GetNextParticleVertexes(&skipped);
        return BR_OK;
    }
    const std::uint32_t blendMode = list.intense != 0 ? BLEND_ADD : BLEND_ALPHA;
    if (mGraphics->GetBlendMode() != blendMode) mGraphics->SetBlendMode(blendMode);
    Shader* shader = mGraphics->GetCurrentShader();
    auto* vertexCache = mRender->GetVertexCache<SVertex2D>();
    IndexCache32* indexCache = mRender->GetIndexCache32();
    if (shader == nullptr || vertexCache == nullptr || indexCache == nullptr) return BR_FAIL;
    // A shader that is not a ShaderTextured is used as it is, without the atlas.
    if (auto* textured = dynamic_cast<ShaderTextured*>(shader)) textured->SetTexture(*atlas);
    const math::Vector4& colour = mGraphics->GetColor();
    const VertexFormat* format = &SVertex2D::Format();

    // 2500 particles go out as draws of 1024, 1024 and 452.
    for (std::uint32_t done = 0; done < list.count;) {
        const std::uint32_t count = std::min(list.count - done, kParticlesPerDraw);
        SVertex2D* vertices = nullptr;
        BufferRange<VertexBuffer<SVertex2D>> vertexRange;
        unsigned int* indices = nullptr;
        BufferRange<IndexBuffer<unsigned int>> indexRange;
        BRResultEnum result = vertexCache->LockRange(count * 4, vertices, vertexRange);
        if (result != BR_OK) return result;
        result = indexCache->LockRange(count * 6, indices, indexRange);
        if (result != BR_OK) return result;
        for (std::uint32_t n = 0; n < count; ++n) {
            magic::MAGIC_PARTICLE_VERTEXES particle;
            magic::Magic_GetNextParticleVertexes(&particle);
            const math::Vector4 own = ColorFromARGB(particle.color);
            // The context's colour tints each particle's own colour, so one setting affects the
            // whole emitter.
            const std::uint32_t diffuse = ColorToARGB(ColorMultiply(own, colour));
            const float corners[4][4] = {{particle.x1, particle.y1, particle.u1, particle.v1},
                                         {particle.x2, particle.y2, particle.u2, particle.v2},
                                         {particle.x3, particle.y3, particle.u3, particle.v3},
                                         {particle.x4, particle.y4, particle.u4, particle.v4}};
            SVertex2D* quad = vertices + n * 4;
            for (int c = 0; c < 4; ++c) {
                quad[c] = SVertex2D{corners[c][0], corners[c][1], 0.0f, 1.0f, diffuse, kSpecularWhite, corners[c][2], corners[c][3]};
            }
            // Indices count from the start of the shared vertex buffer, not from this range. With
            // the range starting at 100, particle 2 has base 108 and indices 108, 109, 110, 108,
            // 110, 111.
            const unsigned int base = vertexRange.mStart + n * 4;
            const unsigned int order[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i) indices[n * 6 + i] = base + order[i];
        }
        done += count;

        const std::uint32_t vertexCount = count * 4;
        result = atlas->AdjustTexCoords(vertices, vertexCount, 0, format);
        if (result != BR_OK) return result;
        // The order decides what the two boxes mean. The first is taken after mTransformBefore but
        // before the pending transform; the second follows the pending transform but leaves out
        // mTransformAfter, the context's own transform and the half-pixel offset.
        if (options.mTransformBefore != nullptr) TransformPositions2D(*options.mTransformBefore, vertices, format, vertexCount);
        Extend(options.mBoundsBefore, vertices, vertexCount);
        if (pending != nullptr) {
            result = pending->TransformVertices(vertices, format, vertexCount);
            if (result != BR_OK) return result;
        }
        Extend(options.mBoundsAfter, vertices, vertexCount);
        if (options.mTransformAfter != nullptr) TransformPositions2D(*options.mTransformAfter, vertices, format, vertexCount);
        result = TransformVertices(vertices, format, vertexCount);
        if (result != BR_OK) return result;
        result = OffsetHalfPixel(vertices, format, vertexCount);
        if (result != BR_OK) return result;

        // Each range names the buffer its lock was given, so the buffers are bound anew for every
        // batch.
        SetVertexBuffer(vertexRange.mBuffer->GetImpl());
        SetIndexBuffer(indexRange.mBuffer->GetImpl());
        SetShader(shader->GetImpl());
        result = ApplyState();
        if (result != BR_OK) return result;
        result = SetProjection(shader);
        if (result != BR_OK) return result;
        // Two triangles per particle, starting at the locked index range.
        result = mRender->DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, count * 2, vertexRange.mStart, vertexCount);
        if (result != BR_OK) return result;
        // Added only once the batch has been drawn, so particles of a failed batch are not
        // counted.
        drawn += count;
    }
    return BR_OK;
}

}  // namespace render
