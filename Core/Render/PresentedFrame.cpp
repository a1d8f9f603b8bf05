// A frame that draws what the last presented frame showed is not replayed nor presented again.
// The recording is compared byte for byte with that frame's, together with everything else its
// picture depends on: the device state it starts from, the vertices and indices it draws, the
// matrices the shaders read when the commands are replayed and the back buffer's size. Texture
// contents are not compared: any write to a texture, and any object that comes or goes, makes
// the renderer forget the presented frame instead.

#include "Core/Render/Buffer.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace render {

namespace {

template <class T>
void Append(base::MemoryStream& stream, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    stream.Write(&value, sizeof(T));
}

void AppendPointer(base::MemoryStream& stream, const void* pointer) { WritePointer(&stream, pointer); }

bool SameBytes(const std::vector<std::uint8_t>& kept, const std::uint8_t* data, std::uint32_t size) {
    return kept.size() == size && (size == 0 || std::memcmp(kept.data(), data, size) == 0);
}

}  // namespace

void Render::StartFrameRecord() {
    // Whatever was recorded before the scene began ran from a state no one noted.
    mFrameRepeatable = mCommands.GetPosition() == 0;
    mFrameInputs.Seek(0, 0);
    mFrameInputsFinished = false;
    mColourCleared.clear();
    mDepthCleared.clear();
}

void Render::NoteStartState() {
    // The replay draws from the device state the last replay left, which the written block and
    // each shader's variables describe (a shader with changed variables writes them all again).
    base::MemoryStream& out = mFrameInputs;
    const RenderState& state = mWritten;
    AppendPointer(out, state.mTarget);
    for (const float value : {state.mScaleX, state.mScaleY, state.mOffsetX, state.mOffsetY}) Append(out, value);
    AppendPointer(out, state.mShader);
    AppendPointer(out, state.mVertexBuffer);
    AppendPointer(out, state.mIndexBuffer);
    Append(out, state.mBlendMode);
    Append(out, state.mScissorEnable);
    for (const float value : state.mScissorRect) Append(out, value);
    Append(out, state.mDepthEnable);
    Append(out, state.mDepthWrite);
    AppendPointer(out, mLastTarget);
    Append(out, static_cast<std::uint8_t>(mLastTargetKnown));
    Append(out, static_cast<std::uint8_t>(mStateInvalid));
    Append(out, static_cast<std::uint8_t>(mTargetRecordedSinceFlush));
    for (ShaderImpl* shader : mShaderImpls) {
        AppendPointer(out, shader);
        Append(out, static_cast<std::uint8_t>(shader->HasChangedVariables()));
        for (ShaderVariable* variable : shader->GetVariables()) variable->Write(&out);
    }
}

void Render::NoteBufferContents(const Buffer* buffer, const void* data, std::uint32_t bytes) {
    // Contents that arrive after the frame was compared are not part of it.
    if (mFrameInputsFinished) mFrameRepeatable = false;
    AppendPointer(mFrameInputs, buffer);
    Append(mFrameInputs, bytes);
    if (bytes != 0 && data != nullptr) mFrameInputs.Write(data, bytes);
}

void Render::FinishFrameInputs() {
    if (mFrameInputsFinished) return;
    mFrameInputsFinished = true;
    // Shader variables name matrices that the replay reads: their values count, not only their
    // addresses. Every one the replay accepts is among these.
    std::vector<const math::Matrix4*> projections{&mProjection};
    for (const auto& entry : mProjections) projections.push_back(static_cast<const math::Matrix4*>(entry.first));
    std::sort(projections.begin(), projections.end());
    for (const math::Matrix4* projection : projections) {
        AppendPointer(mFrameInputs, projection);
        mFrameInputs.Write(projection->m, sizeof(projection->m));
    }
    Append(mFrameInputs, mBackBufferPixelWidth);
    Append(mFrameInputs, mBackBufferPixelHeight);
}

bool Render::Cleared(const std::vector<const Texture*>& targets, const Texture* target) const {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

void Render::NoteDrawTarget() {
    // A draw on a target the frame did not clear blends over what an earlier frame left there.
    if (!mLastTargetKnown || !Cleared(mColourCleared, mLastTarget) ||
        (mWritten.mDepthEnable && !Cleared(mDepthCleared, mLastTarget)))
        mFrameRepeatable = false;
}

void Render::KeepPresentedFrame(std::uint32_t recorded) {
    if (!mFrameRepeatable) {
        ForgetPresentedFrame();
        return;
    }
    FinishFrameInputs();
    mPresentedCommands.assign(mCommands.GetData(), mCommands.GetData() + recorded);
    const auto inputs = static_cast<std::uint32_t>(mFrameInputs.GetPosition());
    mPresentedInputs.assign(mFrameInputs.GetData(), mFrameInputs.GetData() + inputs);
    mPresentedKnown = true;
}

bool Render::RepeatsPresentedFrame() {
    if (!mPresentedKnown || !mPresentRecorded || !mFrameRepeatable || mInScene) return false;
    FinishFrameInputs();
    return SameBytes(mPresentedCommands, mCommands.GetData(), static_cast<std::uint32_t>(mCommands.GetPosition())) &&
           SameBytes(mPresentedInputs, mFrameInputs.GetData(), static_cast<std::uint32_t>(mFrameInputs.GetPosition()));
}

BRResultEnum Render::ExecuteFrame(bool& repeated) {
    repeated = RepeatsPresentedFrame();
    if (!repeated) return ExecuteCommands();
    // The same commands from the same state: the recorded state is what the device has.
    mCommands.Seek(0, 0);
    mPending = PendingDraw{mPending.mIndexed};
    mPresentRecorded = false;
    ++mFrameCounts.mRepeated;
    return BR_OK;
}

void Render::ForgetPresentedFrame() {
    mPresentedKnown = false;
    ++mForgetCount;
}

}  // namespace render
