/*
 * Keeps the context's renderer and the address of its state block at hand, so drawing classes
 * write straight into the block the context owns. Friends of one context therefore share one
 * state, and a buffer or shader set through one is seen by the others until replaced.
 */
#include "Core/Render/GraphicsFriend.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"

namespace render {

GraphicsFriend::GraphicsFriend(Graphics* graphics) { SetGraphics(graphics); }

// The three pointers change together. After null, the setters, ApplyState and the vertex passes
// must not be called, as they use the pointers unchecked.
void GraphicsFriend::SetGraphics(Graphics* graphics) {
    mGraphics = graphics;
    mRender = graphics != nullptr ? graphics->GetRender() : nullptr;
    mState = graphics != nullptr ? &graphics->GetState() : nullptr;
}

void GraphicsFriend::SetShader(ShaderImpl* shader) {
    mState->mShader = shader;
    mGraphics->SetStateChanged(true);
}

void GraphicsFriend::SetVertexBuffer(VertexBufferImpl* buffer) {
    mState->mVertexBuffer = buffer;
    mGraphics->SetStateChanged(true);
}

void GraphicsFriend::SetIndexBuffer(IndexBufferImpl* buffer) {
    mState->mIndexBuffer = buffer;
    mGraphics->SetStateChanged(true);
}

BRResultEnum GraphicsFriend::ApplyState() {
    const BRResultEnum result = mRender->SetState(mState, mGraphics->IsStateChanged());
    // After a failure the mark stays, so a block that was changed is forced again next time.
    if (result == BR_OK) mGraphics->SetStateChanged(false);
    return result;
}

BRResultEnum GraphicsFriend::SetProjection(Shader* shader) {
    if (shader == nullptr) return BR_FAIL;
    return shader->SetProjection(mGraphics->GetProjection());
}

BRResultEnum GraphicsFriend::TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count) {
    return mGraphics->TransformVertices(vertices, format, count);
}

BRResultEnum GraphicsFriend::OffsetHalfPixel(void* vertices, const VertexFormat* format, std::uint32_t count) {
    return mGraphics->OffsetHalfPixel(vertices, format, count);
}

}  // namespace render
