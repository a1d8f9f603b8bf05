/*
 * Records drawing as a stream of commands and replays it later on the device through the Do
 * methods. Callers describe the state they want in mWanted; a draw is held back as mPending so
 * that adjoining draws can merge, and FlushState records the differences between mWanted and
 * mWritten before a new draw starts. A frame runs through BeginScene, draws, EndScene and Present,
 * and ExecuteCommands then replays it. Object addresses in the stream are looked up among the
 * registered live objects, so the Register and Unregister methods must keep pace with object
 * lifetimes.
 */
#include "Core/Render/Render.h"

#include "Core/Base/Log.h"
#include "Core/Render/Buffer.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <type_traits>

namespace render {

namespace {

// Vertices (or indices) per primitive of the list types; 0 for strips and fans, which never merge.
std::uint32_t MergeStep(std::uint32_t type) {
    // Appending one strip or fan to another would add primitives that join the two, so those types
    // get no step.
    switch (type) {
    case PT_POINTLIST: return 1;
    case PT_LINELIST: return 2;
    case PT_TRIANGLELIST: return 3;
    default: return 0;
    }
}

// Toward zero; out-of-range and NaN values saturate instead of being undefined.
std::int32_t TruncToInt(float value) {
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value)) return 0;
    // As a float this constant is 2147483648, the first value that no longer fits; the largest
    // float below it is 2147483520, which does.
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

template <class T>
void Register(std::vector<T*>& registry, std::unordered_map<const void*, T*>& addresses, T* object) {
    // The vector serves walks over all objects, the map lookups by address; both must hold the
    // same set.
    registry.push_back(object);
    addresses[object] = object;
}

template <class T>
void Unregister(std::vector<T*>& registry, std::unordered_map<const void*, T*>& addresses, T* object) {
    // An object that was never registered leaves both containers as they are. Once removed, a
    // recorded command that still names the object fails in ReadLive and ends the replay.
    auto found = std::find(registry.begin(), registry.end(), object);
    if (found != registry.end()) registry.erase(found);
    addresses.erase(object);
}

// Whether a recorded address names a live object of type T among the registered ones.
template <class T, class R>
bool IsLive(const std::unordered_map<const void*, R*>& addresses, const void* address) {
    // The address itself is only compared, never dereferenced, since its object may be gone; the
    // casts work on registered objects. They also reject a live object of another kind, such as an
    // index buffer where a vertex buffer is expected.
    const auto found = addresses.find(address);
    if (found != addresses.end()) {
        const T* typed = dynamic_cast<const T*>(found->second);
        if (typed != nullptr && static_cast<const void*>(typed) == address) return true;
    }
    // A T that is not the first base of its object lives at another address than its
    // registered pointer; such objects are found by walking them all.
    for (const auto& [key, entry] : addresses) {
        const T* typed = dynamic_cast<const T*>(entry);
        if (typed != nullptr && static_cast<const void*>(typed) == address) return true;
    }
    return false;
}

// Reads a pointer operand that must name a live registered object (or be null where allowed);
// an object freed before the replay would otherwise reach the device.
template <class T, class R>
bool ReadLive(base::Stream* in, T*& out, const std::unordered_map<const void*, R*>& registry, bool allowNull) {
    void* address = nullptr;
    if (!ReadPointer(in, address)) return false;
    if (address == nullptr ? !allowNull : !IsLive<T>(registry, address)) return false;
    // IsLive matched the address of the T part itself, so this cast from void needs no adjustment.
    // On failure the output keeps the value it had.
    out = static_cast<T*>(address);
    return true;
}

// Nulls a field that names a departing object; true when it did.
template <class F, class O>
bool Forget(F*& field, const O* object) {
    // The comparison converts both pointers to a common type, so a field of a derived type matches
    // the base pointer handed in.
    if (field == nullptr || field != object) return false;
    field = nullptr;
    return true;
}

const char* OpcodeName(std::uint32_t opcode) {
    // Indexed by opcode for the replay's error message. The assertion checks the number of names
    // but not their order: a new opcode needs its name at the matching position.
    static const char* const kNames[] = {
        "clear", "begin scene", "end scene", "present", "set render target", "set back buffer",
        "set shader", "shader variables", "set vertex format", "set vertex buffer", "set index buffer",
        "set blend mode", "set scissor enable", "set scissor rectangle", "set depth", "reserved",
        "draw", "draw indexed", "end"};
    static_assert(std::size(kNames) == CMD_END + 1);
    return opcode <= CMD_END ? kNames[opcode] : "unknown";
}

}  // namespace

Render::Render() : mProjection() {}

Render::~Render() {
    // The objects are not deleted here and may live longer than the renderer; their back pointers
    // must not go on naming it.
    for (Texture* texture : mTextures) texture->mRender = nullptr;
    for (Buffer* buffer : mBuffers) buffer->mRender = nullptr;
    for (ShaderImpl* shader : mShaderImpls) shader->mRender = nullptr;
    for (RenderTarget* target : mRenderTargets) target->mRender = nullptr;
}

BRResultEnum Render::InitRender(app::Window*, const RenderInitParam& params) {
    // A failed creation may still hand out an implementation; it is wrapped all the same, so
    // that the release at destruction deletes it.
    auto makeShader = [this](BRResultEnum (Render::*create)(ShaderImpl*&), auto*& shader) {
        using Kind = std::remove_reference_t<decltype(*shader)>;
        ShaderImpl* impl = nullptr;
        const BRResultEnum result = (this->*create)(impl);
        if (impl != nullptr) shader = new Kind(impl, this);
        if (result != BR_OK) return result;
        // A creation that reports success without handing out an implementation counts as a
        // failure.
        if (shader == nullptr) return BR_FAIL;
        shader->CreateVariables();
        return BR_OK;
    };
    BRResultEnum result = makeShader(&Render::CreateShaderGeom, mShaderGeom);
    if (result != BR_OK) return result;
    result = makeShader(&Render::CreateShaderTexturedMult, mShaderTexturedMult);
    if (result != BR_OK) return result;
    result = makeShader(&Render::CreateShaderTexturedTint, mShaderTexturedTint);
    if (result != BR_OK) return result;

    const std::vector<VertexFormat>& formats = GetVertexFormats();
    const std::vector<BufferDoubleCacheCreator*>& creators = GetBufferDoubleCacheCreators();
    // Indexed by format id, so formats without a cache leave null entries, which Caches skips.
    mVertexCaches.assign(creators.size(), nullptr);
    for (const VertexFormat& format : formats) {
        // A format with both sizes zero asks for no cache.
        if (format.mCacheSize == 0 && format.mOverflowSize == 0) continue;
        if (format.mId >= creators.size() || creators[format.mId] == nullptr) continue;
        result = creators[format.mId]->Create(this, format.mCacheSize, format.mOverflowSize,
                                             mVertexCaches[format.mId]);
        if (result != BR_OK) return result;
    }

    // Stored in the member before Create runs, so that ReleaseResources finds and deletes the
    // cache even when Create fails.
    mIndexCache16 = new IndexCache16(this);
    result = mIndexCache16->Create(10240, 1024);
    if (result != BR_OK) return result;
    mIndexCache32 = new IndexCache32(this);
    result = mIndexCache32->Create(61440, 10240);
    if (result != BR_OK) return result;

    mBackBufferPixelWidth = params.mWidth;
    mBackBufferPixelHeight = params.mHeight;
    if (params.mUseOrthoProjection) {
        result = MakeOrthoProjection(static_cast<float>(params.mWidth), static_cast<float>(params.mHeight),
                                     mProjection);
        if (result != BR_OK) return result;
    } else {
        mProjection = params.mProjection;
    }
    mScreenScaleX = params.mScaleX;
    mScreenScaleY = params.mScaleY;
    mScreenOffsetX = params.mOffsetX;
    mScreenOffsetY = params.mOffsetY;
    // Runs after the screen scale and offset are set, because it copies them into both state
    // blocks.
    ResetState();
    return BR_OK;
}

BRResultEnum Render::MakeOrthoProjection(float width, float height, math::Matrix4& out) {
    // Maps pixels with y pointing down to clip space. For 800 x 600, x = 400 gives 400 * 2 / 800 -
    // 1 = 0, and y = 600 gives 600 * -2 / 600 + 1 = -1, the bottom edge. Depth passes through
    // unchanged.
    out.SetIdentity();
    out.m[0] = 2.0f / width;
    out.m[5] = -2.0f / height;
    out.m[10] = 1.0f;
    out.m[12] = -1.0f;
    out.m[13] = 1.0f;
    out.m[14] = 0.0f;
    return BR_OK;
}

BRResultEnum Render::RectToScreen(const float* rect, std::int32_t* out) {
    // The position takes scale and offset, the size only the scale, and each is truncated by
    // itself. With scale 2 and offset 1, x = 10.5 becomes 22 and a width of 10.3 becomes 20.
    const float x = rect[0] * mWanted.mScaleX + mWanted.mOffsetX;
    const float y = rect[1] * mWanted.mScaleY + mWanted.mOffsetY;
    const float width = rect[2] * mWanted.mScaleX;
    const float height = rect[3] * mWanted.mScaleY;
    out[0] = TruncToInt(x);
    out[1] = TruncToInt(y);
    out[2] = TruncToInt(width);
    out[3] = TruncToInt(height);
    return BR_OK;
}

bool Render::BeginFrame() {
    // When the check fails, the recording is dropped as well, so that a later replay cannot pick
    // it up.
    if (CheckDevice()) return true;
    DiscardCommands();
    // A device that cannot draw may be lost: what it shows, and holds, is no longer known.
    ForgetPresentedFrame();
    return false;
}

BRResultEnum Render::BeginScene() {
    if (mInScene) {
        // The previous frame left without its end: its caches are still locked and its
        // recording was never replayed.
        BR_LOG_ERROR(L"scene begun while the previous one was still open; its recording is dropped\n");
        EndCaches();
        mInScene = 0;
        DiscardCommands();
    }
    mInScene = 1;
    // Must come before the first command is written: an empty command buffer is what lets
    // StartFrameRecord call the frame repeatable.
    StartFrameRecord();
    if (!mCommands.WriteOpcode(CMD_BEGIN_SCENE)) return BR_FAIL;
    for (BufferDoubleCacheBase* cache : Caches()) {
        const BRResultEnum result = cache->Begin();
        // mInScene stays set here, so a following EndScene or BeginScene still ends the caches
        // that did begin.
        if (result != BR_OK) return result;
    }
    if (mResetStateOnBeginScene) {
        // Flagged before ResetState overwrites mWritten, which is what names this shader.
        if (mWritten.mShader != nullptr) mWritten.mShader->FlagVariables();
        ResetState();
        // After the reset both blocks are equal; the flag sends the next draw through FlushState
        // instead of letting it merge.
        mStateChanged = 1;
        OnStateReset();
    }
    // Noted after the optional reset, so that the inputs describe the state this scene's commands
    // really start from.
    NoteStartState();
    return BR_OK;
}

std::vector<BufferDoubleCacheBase*> Render::Caches() const {
    std::vector<BufferDoubleCacheBase*> caches;
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        if (cache != nullptr) caches.push_back(cache);
    }
    if (mIndexCache16 != nullptr) caches.push_back(mIndexCache16);
    if (mIndexCache32 != nullptr) caches.push_back(mIndexCache32);
    return caches;
}

BRResultEnum Render::EndCaches() {
    // Every cache is ended even after a failure, so that none stays locked.
    BRResultEnum first = BR_OK;
    for (BufferDoubleCacheBase* cache : Caches()) {
        const BRResultEnum result = cache->End();
        if (first == BR_OK) first = result;
    }
    return first;
}

BRResultEnum Render::EndScene() {
    mInScene = 0;
    // Both steps run before either result is looked at: a failing cache must not keep the pending
    // draw out of the recording. The end command follows, after the last draw. When both fail, the
    // cache's error is the one returned.
    const BRResultEnum caches = EndCaches();
    const BRResultEnum draw = FlushDraw();
    if (caches != BR_OK) return caches;
    if (draw != BR_OK) return draw;
    return mCommands.WriteOpcode(CMD_END_SCENE) ? BR_OK : BR_FAIL;
}

BRResultEnum Render::Present() {
    if (!mCommands.WriteOpcode(CMD_PRESENT)) return BR_FAIL;
    // Nothing is shown yet; the flag tells ExecuteCommands that this recording is a presented
    // frame and not a scene drawn between frames.
    mPresentRecorded = true;
    return BR_OK;
}

void Render::DiscardCommands() {
    // Seeking by zero from the current position returns that position, so non-zero means something
    // was recorded. mWritten then describes commands the device will never receive, and everything
    // has to be sent again.
    if (mCommands.Seek(0, 1) != 0) InvalidateState();
    mCommands.Seek(0, 0);
    // Drops the held draw and keeps only whether it was indexed.
    mPending = PendingDraw{mPending.mIndexed};
    mPresentRecorded = false;
}

void Render::InvalidateState() {
    // Each flag closes one shortcut: mStateInvalid makes the next FlushState send every setting,
    // the unknown target forces a target command, the cleared block pointer makes SetState compare
    // again, and the flagged shaders write their variables again.
    mStateInvalid = true;
    mStateChanged = 1;
    mLastTargetKnown = false;
    mLastStateBlock = nullptr;
    for (ShaderImpl* shader : mShaderImpls) shader->FlagVariables();
}

BRResultEnum Render::ExecuteCommands() {
    bool sceneOpen = false;
    std::uint32_t opcode = CMD_END;
    std::uint32_t position = 0;
    BRResultEnum result = BR_OK;
    // Measured before CMD_END is appended. RepeatsPresentedFrame compares a recording that has no
    // end command yet, so the kept copy must not contain one either.
    const auto recorded = static_cast<std::uint32_t>(mCommands.GetPosition());
    // ForgetPresentedFrame raises this count, so a changed value after the replay shows that
    // something the frame depends on changed while it ran.
    const std::uint64_t forgotten = mForgetCount;
    if (!mCommands.WriteOpcode(CMD_END) || mCommands.Seek(0, 0) != 0) {
        result = BR_FAIL;
    } else {
        result = Replay(sceneOpen, opcode);
        // For the log: where the stream stood when the replay stopped, which is after the operands
        // that were read and not at the opcode.
        position = static_cast<std::uint32_t>(mCommands.Seek(0, 1));
    }
    if (result != BR_OK) {
        BR_LOG_ERROR(L"command replay failed at %s (opcode %u, byte %u) with result %d: a device call "
                     L"failed, an operand was cut short or named an object that no longer lives\n") % OpcodeName(opcode) %
            opcode % position % static_cast<std::int32_t>(result);
        // The device must not be left inside a scene it will begin again next frame.
        if (sceneOpen) DoEndScene();
        // The device stopped somewhere inside the recording, so mWritten, which describes its end,
        // no longer matches.
        InvalidateState();
    }
    if (mPresentRecorded) {
        if (result == BR_OK) ++mFrameCounts.mPresented;
        // A replay that failed, or during which the device or some contents changed, shows
        // something else than its recording says.
        if (result == BR_OK && forgotten == mForgetCount) KeepPresentedFrame(recorded);
        else ForgetPresentedFrame();
    } else if (recorded != 0) {
        // A scene of its own (a render target drawn between frames) changed a texture.
        ForgetPresentedFrame();
    }
    mPresentRecorded = false;
    // The recording is emptied on failure too; its commands are not tried a second time.
    mCommands.Seek(0, 0);
    mPending = PendingDraw{mPending.mIndexed};
    return result;
}

BRResultEnum Render::Replay(bool& sceneOpen, std::uint32_t& opcode) {
    // Runs command by command until CMD_END or the first failure. Both parameters are outputs that
    // stay meaningful on failure: the caller needs them to close an open scene and to name the
    // command in the log.
    base::Stream* in = &mCommands;
    for (;;) {
        opcode = CMD_END;
        if (!ReadOperand(in, opcode)) return BR_FAIL;
        BRResultEnum result = BR_OK;
        switch (opcode) {
        case CMD_CLEAR: {
            std::uint32_t flags = 0, stencil = 0;
            float colour[4] = {};
            float depth = 0.0f;
            // The stream holds no lengths, so operands must be read in exactly the order and types
            // that Clear wrote them. A mismatch would shift the place where every later opcode is
            // read.
            if (!ReadOperand(in, flags) || !ReadOperand(in, colour) || !ReadOperand(in, depth) ||
                !ReadOperand(in, stencil))
                return BR_FAIL;
            result = DoClear(flags, colour, depth, stencil);
            break;
        }
        case CMD_BEGIN_SCENE:
            result = DoBeginScene();
            sceneOpen = result == BR_OK;
            break;
        case CMD_END_SCENE:
            // Cleared before the call, so that a failing DoEndScene is not followed by a second
            // one from ExecuteCommands.
            sceneOpen = false;
            result = DoEndScene();
            break;
        case CMD_PRESENT: result = DoPresent(); break;
        case CMD_SET_RENDER_TARGET: {
            Texture* target = nullptr;
            // Null is refused here because the back buffer has an opcode of its own.
            if (!ReadLive(in, target, mTextureAddresses, false)) return BR_FAIL;
            result = DoSetRenderTarget(target);
            break;
        }
        case CMD_SET_BACK_BUFFER: result = DoSetRenderTarget(nullptr); break;
        case CMD_SET_SHADER: {
            ShaderImpl* shader = nullptr;
            if (!ReadLive(in, shader, mShaderImplAddresses, true)) return BR_FAIL;
            result = DoSetShader(shader);
            break;
        }
        case CMD_SHADER_VARIABLES: {
            ShaderImpl* shader = nullptr;
            if (!ReadLive(in, shader, mShaderImplAddresses, false)) return BR_FAIL;
            // The shader reads its own variables from the stream, so it must consume exactly what
            // its WriteVariables recorded.
            result = shader->ReadVariables(in);
            break;
        }
        case CMD_SET_VERTEX_FORMAT: {
            std::uint32_t id = 0;
            if (!ReadOperand(in, id)) return BR_FAIL;
            result = DoSetVertexFormat(id);
            break;
        }
        case CMD_SET_VERTEX_BUFFER: {
            VertexBufferImpl* buffer = nullptr;
            if (!ReadLive(in, buffer, mBufferAddresses, true)) return BR_FAIL;
            result = DoSetVertexBuffer(buffer);
            break;
        }
        case CMD_SET_INDEX_BUFFER: {
            IndexBufferImpl* buffer = nullptr;
            if (!ReadLive(in, buffer, mBufferAddresses, true)) return BR_FAIL;
            result = DoSetIndexBuffer(buffer);
            break;
        }
        case CMD_SET_BLEND_MODE: {
            std::uint32_t mode = 0;
            if (!ReadOperand(in, mode)) return BR_FAIL;
            result = DoSetBlendMode(mode);
            break;
        }
        case CMD_SET_SCISSOR_ENABLE: {
            std::uint8_t enable = 0;
            if (!ReadOperand(in, enable)) return BR_FAIL;
            result = DoSetScissorEnable(enable);
            break;
        }
        case CMD_SET_SCISSOR_RECT: {
            std::int32_t rect[4] = {};
            if (!ReadOperand(in, rect)) return BR_FAIL;
            result = DoSetScissorRect(rect);
            break;
        }
        case CMD_SET_DEPTH: {
            std::uint8_t enable = 0, write = 0;
            if (!ReadOperand(in, enable)) return BR_FAIL;
            // The write flag is in the stream only when depth is enabled, just as FlushState
            // records it.
            if (enable != 0 && !ReadOperand(in, write)) return BR_FAIL;
            result = DoSetDepth(enable, write);
            break;
        }
        case CMD_DRAW: {
            std::uint32_t operands[3] = {};
            if (!ReadOperand(in, operands)) return BR_FAIL;
            result = DoDrawPrimitive(operands[0], operands[1], operands[2]);
            break;
        }
        case CMD_DRAW_INDEXED: {
            std::uint32_t operands[6] = {};
            // In the order FlushDraw writes them: type, index size, start, count, lowest vertex,
            // vertex count.
            if (!ReadOperand(in, operands)) return BR_FAIL;
            result = DoDrawIndexedPrimitive(operands[0], operands[1], operands[2], operands[3], operands[4],
                                            operands[5]);
            break;
        }
        case CMD_END: return BR_OK;
        default: break;  // reserved and unknown opcodes carry no operands
        }
        if (result != BR_OK) return result;
    }
}

BRResultEnum Render::RecordTarget() {
    // A null target stands for the back buffer.
    if (mWanted.mTarget != nullptr) {
        if (!mCommands.WriteOpcode(CMD_SET_RENDER_TARGET) || !WritePointer(&mCommands, mWanted.mTarget))
            return BR_FAIL;
    } else if (!mCommands.WriteOpcode(CMD_SET_BACK_BUFFER)) {
        return BR_FAIL;
    }
    // mLastTarget follows the recorded stream, while mWritten.mTarget changes only in FlushState.
    // The two can differ after a clear, so mTargetRecordedSinceFlush carries the news of this
    // command to the next flush.
    mLastTarget = mWanted.mTarget;
    mLastTargetKnown = true;
    mTargetRecordedSinceFlush = true;
    return BR_OK;
}

BRResultEnum Render::Clear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) {
    // The held draw was issued before the clear and has to be recorded before it, or the clear
    // would wipe out less than the caller expects.
    const BRResultEnum draw = FlushDraw();
    if (draw != BR_OK) return draw;
    // A clear does not pass through FlushState, so it selects its target itself. Setting
    // mStateChanged makes the next draw flush and settle the rest of the state for the new target.
    if (!mLastTargetKnown || mLastTarget != mWanted.mTarget) {
        if (RecordTarget() != BR_OK) return BR_FAIL;
        mStateChanged = 1;
    }
    // The device clips a clear by its scissor: one left on by the last draw (or unknown after
    // a failed replay) would make the clear depend on whatever was drawn before it.
    if (mWritten.mScissorEnable || mStateInvalid) {
        if (!mCommands.WriteOpcode(CMD_SET_SCISSOR_ENABLE) || !WriteOperand(&mCommands, std::uint8_t{0}))
            return BR_FAIL;
        // Only mWritten changes. If mWanted still asks for the scissor, the next flush sees the
        // difference and turns it on again.
        mWritten.mScissorEnable = 0;
        mStateChanged = 1;
    }
    // Copied into an array so that the four floats are recorded and not the pointer to them.
    float values[4] = {colour[0], colour[1], colour[2], colour[3]};
    const bool written = mCommands.WriteOpcode(CMD_CLEAR) && WriteOperand(&mCommands, flags) &&
                         WriteOperand(&mCommands, values) && WriteOperand(&mCommands, depth) &&
                         WriteOperand(&mCommands, stencil);
    if (!written) return BR_FAIL;
    // With the scissor off a clear covers the whole target.
    if ((flags & 1) != 0 && !Cleared(mColourCleared, mLastTarget)) mColourCleared.push_back(mLastTarget);
    // Colour and depth are noted apart because NoteDrawTarget asks for a cleared depth only when
    // the draw uses depth. The lookup keeps each target in a list once.
    if ((flags & 2) != 0 && !Cleared(mDepthCleared, mLastTarget)) mDepthCleared.push_back(mLastTarget);
    return BR_OK;
}

BRResultEnum Render::SetTarget(const RenderState& block) {
    // Scale and offset belong to the target and are taken together with it; a block that names the
    // same target leaves them as they are.
    if (mWanted.mTarget == block.mTarget) return BR_OK;
    mWanted.mTarget = block.mTarget;
    mWanted.mScaleX = block.mScaleX;
    mWanted.mScaleY = block.mScaleY;
    mWanted.mOffsetX = block.mOffsetX;
    mWanted.mOffsetY = block.mOffsetY;
    mStateChanged = 1;
    // The last block handed may want another target: it must be compared again.
    mLastStateBlock = nullptr;
    return BR_OK;
}

BRResultEnum Render::SetState(const RenderState* block, bool force) {
    // Only the pointer is compared. A block that was edited in place since the last call needs
    // force to be read again.
    if (block == mLastStateBlock && !force) return BR_OK;
    mLastStateBlock = block;
    // SetTarget clears mLastStateBlock, so after a target change the same block is compared once
    // more on the next call.
    if (block->mTarget != mWanted.mTarget) SetTarget(*block);
    auto take = [this](auto& wanted, const auto& value) {
        // An equal value must not set mStateChanged, since that alone would stop the next draw
        // from merging.
        if (wanted == value) return;
        wanted = value;
        mStateChanged = 1;
    };
    take(mWanted.mShader, block->mShader);
    take(mWanted.mVertexBuffer, block->mVertexBuffer);
    take(mWanted.mIndexBuffer, block->mIndexBuffer);
    take(mWanted.mBlendMode, block->mBlendMode);
    take(mWanted.mScissorEnable, block->mScissorEnable);
    // While the scissor is off its rectangle has no effect, so a different one is ignored and
    // causes no flush. The depth write flag below is treated the same way.
    if (mWanted.mScissorEnable) {
        for (int i = 0; i < 4; ++i) take(mWanted.mScissorRect[i], block->mScissorRect[i]);
    }
    take(mWanted.mDepthEnable, block->mDepthEnable);
    if (mWanted.mDepthEnable) take(mWanted.mDepthWrite, block->mDepthWrite);
    return BR_OK;
}

void Render::ResetState() {
    RenderState initial;
    initial.mScaleX = mScreenScaleX;
    initial.mScaleY = mScreenScaleY;
    initial.mOffsetX = mScreenOffsetX;
    initial.mOffsetY = mScreenOffsetY;
    // Both blocks start out equal, so the next flush records only what callers change from here
    // on, unless mStateInvalid is set. That flag is left alone here.
    mWritten = initial;
    mWanted = initial;
    // The device starts from the back buffer again; a target remembered from before would
    // suppress the next target command.
    mLastTarget = nullptr;
    mLastTargetKnown = true;
    mLastStateBlock = nullptr;
}

BRResultEnum Render::FlushState() {
    CommandBuffer* out = &mCommands;
    // mStateChanged is cleared only at the end of this block, so a write that fails on the way
    // leaves it set and the next flush compares again.
    if (mStateChanged) {
        if (!mLastTargetKnown || mLastTarget != mWanted.mTarget) {
            if (RecordTarget() != BR_OK) return BR_FAIL;
        }
        // A target command recorded by a clear since the last flush changes the device's target
        // too, and the device resets its scissor with it.
        const bool targetChanged = mWritten.mTarget != mWanted.mTarget || mTargetRecordedSinceFlush;
        mTargetRecordedSinceFlush = false;
        // An unknown device state, or a target change with mResendAllOnTargetChange, repeats every
        // setting below whether or not it differs; resendScissor repeats just the two scissor
        // commands.
        const bool resendAll = mStateInvalid || (targetChanged && mResendAllOnTargetChange);
        const bool resendScissor = targetChanged && mResendScissorOnTargetChange;
        mWritten.mTarget = mWanted.mTarget;
        mWritten.mScaleX = mWanted.mScaleX;
        mWritten.mScaleY = mWanted.mScaleY;
        mWritten.mOffsetX = mWanted.mOffsetX;
        mWritten.mOffsetY = mWanted.mOffsetY;

        if (mWritten.mShader != mWanted.mShader || resendAll) {
            if (!out->WriteOpcode(CMD_SET_SHADER) || !WritePointer(out, mWanted.mShader)) return BR_FAIL;
            // With resendAll this runs for an unchanged shader too, which is then unbound and
            // bound again.
            if (mWritten.mShader != nullptr) mWritten.mShader->OnUnbind();
            if (mWanted.mShader != nullptr) mWanted.mShader->OnBind();
            mWritten.mShader = mWanted.mShader;
        }
        if (mWritten.mVertexBuffer != mWanted.mVertexBuffer || resendAll) {
            // The format goes out before the buffer, and only when the format id differs:
            // switching between two buffers of one format records just the buffer. A resend caused
            // by a target change alone does not repeat an equal format, while an invalid state
            // does.
            if (mWanted.mVertexBuffer != nullptr &&
                (mWritten.mVertexBuffer == nullptr || mStateInvalid ||
                 mWritten.mVertexBuffer->GetFormatId() != mWanted.mVertexBuffer->GetFormatId())) {
                if (!out->WriteOpcode(CMD_SET_VERTEX_FORMAT) ||
                    !WriteOperand(out, mWanted.mVertexBuffer->GetFormatId()))
                    return BR_FAIL;
            }
            if (!out->WriteOpcode(CMD_SET_VERTEX_BUFFER) || !WritePointer(out, mWanted.mVertexBuffer))
                return BR_FAIL;
            mWritten.mVertexBuffer = mWanted.mVertexBuffer;
        }
        if (mWritten.mIndexBuffer != mWanted.mIndexBuffer || resendAll) {
            if (!out->WriteOpcode(CMD_SET_INDEX_BUFFER) || !WritePointer(out, mWanted.mIndexBuffer))
                return BR_FAIL;
            mWritten.mIndexBuffer = mWanted.mIndexBuffer;
        }
        if (mWritten.mBlendMode != mWanted.mBlendMode || resendAll) {
            if (!out->WriteOpcode(CMD_SET_BLEND_MODE) || !WriteOperand(out, mWanted.mBlendMode)) return BR_FAIL;
            mWritten.mBlendMode = mWanted.mBlendMode;
        }
        if (mWritten.mScissorEnable != mWanted.mScissorEnable || resendAll || resendScissor) {
            if (!out->WriteOpcode(CMD_SET_SCISSOR_ENABLE) || !WriteOperand(out, mWanted.mScissorEnable))
                return BR_FAIL;
            mWritten.mScissorEnable = mWanted.mScissorEnable;
        }
        const bool rectDiffers = !std::equal(std::begin(mWanted.mScissorRect), std::end(mWanted.mScissorRect),
                                             std::begin(mWritten.mScissorRect));
        if (resendAll || resendScissor || (mWanted.mScissorEnable && rectDiffers)) {
            std::int32_t pixels[4] = {};
            // Converted when sent, with the scale and offset of the wanted target. mWritten keeps
            // the unconverted rectangle, so that the comparison above sets like against like.
            RectToScreen(mWanted.mScissorRect, pixels);
            if (!out->WriteOpcode(CMD_SET_SCISSOR_RECT) || !WriteOperand(out, pixels)) return BR_FAIL;
            std::copy(std::begin(mWanted.mScissorRect), std::end(mWanted.mScissorRect),
                      std::begin(mWritten.mScissorRect));
        }
        // A differing write flag counts only while depth is enabled. The command carries one
        // operand when depth is off and two when it is on, and Replay reads it by the same rule.
        if (mWritten.mDepthEnable != mWanted.mDepthEnable ||
            (mWanted.mDepthEnable && mWritten.mDepthWrite != mWanted.mDepthWrite) || resendAll) {
            if (!out->WriteOpcode(CMD_SET_DEPTH) || !WriteOperand(out, mWanted.mDepthEnable)) return BR_FAIL;
            if (mWanted.mDepthEnable && !WriteOperand(out, mWanted.mDepthWrite)) return BR_FAIL;
            mWritten.mDepthEnable = mWanted.mDepthEnable;
            mWritten.mDepthWrite = mWanted.mDepthWrite;
        }
        mStateChanged = 0;
        mStateInvalid = false;
    }
    // Kept outside the block above because variables can change while the state does not. It
    // follows the shader command, and the recorded address tells the replay which shader reads the
    // values.
    if (mWanted.mShader != nullptr && mWanted.mShader->HasChangedVariables()) {
        if (!out->WriteOpcode(CMD_SHADER_VARIABLES) || !WritePointer(out, mWanted.mShader)) return BR_FAIL;
        const BRResultEnum result = mWanted.mShader->WriteVariables(out);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum Render::FlushDraw() {
    if (mPending.mCount != 0) {
        // Judged by mWritten and mLastTarget, which still describe this draw's state because the
        // held draw is flushed before any new state or target is recorded.
        NoteDrawTarget();
        CommandBuffer* out = &mCommands;
        bool written = false;
        if (mPending.mIndexed) {
            // Taken from mWritten, not mWanted: the held draw uses the buffer already recorded,
            // while mWanted may by now name the next one.
            const std::uint32_t indexSize =
                mWritten.mIndexBuffer != nullptr ? mWritten.mIndexBuffer->GetElementSize() : 0;
            const std::uint32_t operands[6] = {mPending.mType,  indexSize,           mPending.mStart,
                                               mPending.mCount, mPending.mLowestVertex, mPending.mVertexCount};
            written = out->WriteOpcode(CMD_DRAW_INDEXED) && WriteOperand(out, operands);
        } else {
            const std::uint32_t operands[3] = {mPending.mType, mPending.mStart, mPending.mCount};
            written = out->WriteOpcode(CMD_DRAW) && WriteOperand(out, operands);
        }
        if (!written) return BR_FAIL;
    }
    // After a failed write this line is not reached, and the draw stays pending.
    mPending = PendingDraw{mPending.mIndexed};
    return BR_OK;
}

bool Render::MustFlush() const {
    // Shader variables are asked for separately, since changing one does not set mStateChanged
    // here. A true result also ends merging, because the held draw must keep the old values.
    return mStateChanged || (mWanted.mShader != nullptr && mWanted.mShader->HasChangedVariables());
}

BRResultEnum Render::DrawPrimitive(std::uint32_t type, std::uint32_t start, std::uint32_t count) {
    const std::uint32_t step = MergeStep(type);
    // Merges when the new draw begins exactly where the held one ends: 2 triangles from vertex 0
    // end at 0 + 2 * 3 = 6, so a triangle list starting at 6 extends them. The sum is taken in 64
    // bits so that it cannot wrap round to a matching start.
    if (!mPending.mIndexed && mPending.mType == type && mPending.mCount != 0 && step != 0 &&
        static_cast<std::uint64_t>(mPending.mStart) + static_cast<std::uint64_t>(mPending.mCount) * step == start &&
        !MustFlush()) {
        mPending.mCount += count;
        return BR_OK;
    }
    // The held draw goes out first; recording the new state before it would draw it with settings
    // meant for the next one.
    BRResultEnum result = FlushDraw();
    if (result != BR_OK) return result;
    if (MustFlush()) {
        result = FlushState();
        if (result != BR_OK) return result;
    }
    // Only held here. It is recorded by the next draw that cannot merge, by a clear or by
    // EndScene.
    mPending = PendingDraw{0, type, start, count, 0, 0};
    return BR_OK;
}

BRResultEnum Render::DrawIndexedPrimitive(std::uint32_t type, std::uint32_t startIndex, std::uint32_t count,
                                          std::uint32_t lowestVertex, std::uint32_t vertexCount) {
    const std::uint32_t step = MergeStep(type);
    // The same rule as in DrawPrimitive, counted in indices: 2 triangles from index 12 are
    // continued by a draw starting at index 18.
    if (mPending.mIndexed && mPending.mType == type && mPending.mCount != 0 && step != 0 &&
        static_cast<std::uint64_t>(mPending.mStart) + static_cast<std::uint64_t>(mPending.mCount) * step ==
            startIndex &&
        !MustFlush()) {
        mPending.mCount += count;
        // The merged vertex range must cover both draws, including any gap. Vertices 10 to 13 and
        // 20 to 23 give an end of 24, a lowest vertex of 10 and a count of 14. The end is worked
        // out before mLowestVertex changes, because it depends on the old value.
        const std::uint64_t end = std::max<std::uint64_t>(
            static_cast<std::uint64_t>(mPending.mLowestVertex) + mPending.mVertexCount,
            static_cast<std::uint64_t>(lowestVertex) + vertexCount);
        mPending.mLowestVertex = std::min(mPending.mLowestVertex, lowestVertex);
        mPending.mVertexCount = static_cast<std::uint32_t>(end - mPending.mLowestVertex);
        return BR_OK;
    }
    // As in DrawPrimitive, the held draw is recorded before the state that belongs to the new one.
    BRResultEnum result = FlushDraw();
    if (result != BR_OK) return result;
    if (MustFlush()) {
        result = FlushState();
        if (result != BR_OK) return result;
    }
    mPending = PendingDraw{1, type, startIndex, count, lowestVertex, vertexCount};
    return BR_OK;
}

BRResultEnum Render::GetShaderGeom(RefCountedPtr<Shader>& out) {
    out.Release();
    out = RefCountedPtr<Shader>(mShaderGeom, nullptr);
    return BR_OK;
}

BRResultEnum Render::GetShaderTexturedMult(RefCountedPtr<Shader>& out) {
    out.Release();
    out = RefCountedPtr<Shader>(mShaderTexturedMult, nullptr);
    return BR_OK;
}

BRResultEnum Render::GetShaderTexturedTint(RefCountedPtr<Shader>& out) {
    out.Release();
    out = RefCountedPtr<Shader>(mShaderTexturedTint, nullptr);
    return BR_OK;
}

// Compares addresses without touching the object, so it can be asked about one that may already be
// gone.
bool Render::IsLiveTexture(const void* address) const { return IsLive<Texture>(mTextureAddresses, address); }

// Counted, because one matrix may be registered several times; the first use of operator[] starts
// the count at zero.
void Render::RegisterProjection(const math::Matrix4* projection) { ++mProjections[projection]; }

void Render::UnregisterProjection(const math::Matrix4* projection) {
    const auto found = mProjections.find(projection);
    if (found == mProjections.end()) return;
    // Other registrations still keep the matrix alive for the shaders.
    if (--found->second != 0) return;
    mProjections.erase(found);
    // With the last registration gone, a variable must not go on naming a matrix that the replay
    // would read.
    for (ShaderImpl* shader : mShaderImpls) {
        for (ShaderVariable* variable : shader->GetVariables()) variable->ForgetValue(projection);
    }
}

bool Render::IsLiveProjection(const void* address) const {
    // The renderer's own projection counts as live without being registered.
    return address == &mProjection || mProjections.count(address) != 0;
}

void Render::RegisterRenderTarget(RenderTarget* target) {
    // The target's matrix is registered along with it, so that shader variables may name it;
    // UnregisterRenderTarget undoes both.
    RegisterProjection(&target->mProjection);
    mRenderTargets.push_back(target);
}

void Render::UnregisterRenderTarget(RenderTarget* target) {
    const auto found = std::find(mRenderTargets.begin(), mRenderTargets.end(), target);
    if (found != mRenderTargets.end()) mRenderTargets.erase(found);
    UnregisterProjection(&target->mProjection);
}

// A device object that comes or goes may have taken or left an address the last presented frame
// named: that frame is not repeated.
void Render::RegisterBuffer(Buffer* buffer) {
    Register(mBuffers, mBufferAddresses, buffer);
    ForgetPresentedFrame();
}

void Render::UnregisterBuffer(Buffer* buffer) {
    Unregister(mBuffers, mBufferAddresses, buffer);
    ForgetPresentedFrame();
    // Both slots are always forgotten, so neither check may cut the other short.
    const bool wanted = Forget(mWanted.mVertexBuffer, buffer);
    // The wanted slot is null now, so the next draw has to flush instead of merging with one that
    // used the buffer.
    if (Forget(mWanted.mIndexBuffer, buffer) || wanted) mStateChanged = 1;
    // The device may still have the address bound; a buffer made there later must be re-sent.
    const bool written = Forget(mWritten.mVertexBuffer, buffer);
    if (Forget(mWritten.mIndexBuffer, buffer) || written) InvalidateState();
}

void Render::RegisterTexture(Texture* texture) {
    Register(mTextures, mTextureAddresses, texture);
    ForgetPresentedFrame();
}

void Render::UnregisterTexture(Texture* texture) {
    Unregister(mTextures, mTextureAddresses, texture);
    ForgetPresentedFrame();
    // Every shader is asked, not only the bound one, since any of them may hold the texture as a
    // value.
    for (ShaderImpl* shader : mShaderImpls) {
        for (ShaderVariable* variable : shader->GetVariables()) variable->ForgetValue(texture);
    }
    // A null wanted target means the back buffer, so later draws go there until another target is
    // set.
    if (Forget(mWanted.mTarget, texture)) mStateChanged = 1;
    const bool written = Forget(mWritten.mTarget, texture);
    // mLastTarget is tested first so that it is cleared in any case. InvalidateState then marks
    // the last target unknown; without that, the null left here would pass for the back buffer and
    // suppress the command that selects it.
    if (Forget(mLastTarget, texture) || written) InvalidateState();
}

void Render::RegisterShaderImpl(ShaderImpl* shader) {
    Register(mShaderImpls, mShaderImplAddresses, shader);
    ForgetPresentedFrame();
}

void Render::UnregisterShaderImpl(ShaderImpl* shader) {
    // Taken off the list before InvalidateState can run, because that walks mShaderImpls and would
    // otherwise flag the departing shader's variables.
    Unregister(mShaderImpls, mShaderImplAddresses, shader);
    ForgetPresentedFrame();
    if (Forget(mWanted.mShader, shader)) mStateChanged = 1;
    if (Forget(mWritten.mShader, shader)) InvalidateState();
}

void Render::ReleaseResources() {
    // Every pointer deleted here is nulled or its list emptied, so a second call does nothing.
    // Null entries are expected, both for formats without a cache and after an InitRender that
    // stopped early.
    for (BufferDoubleCacheBase* cache : mVertexCaches) delete cache;
    mVertexCaches.clear();
    delete mIndexCache16;
    mIndexCache16 = nullptr;
    delete mIndexCache32;
    mIndexCache32 = nullptr;
    // The casts give the list a single element type, as the three members are of different shader
    // classes.
    for (Shader* shader : {mShaderGeom, static_cast<Shader*>(mShaderTexturedMult),
                           static_cast<Shader*>(mShaderTexturedTint)}) {
        if (shader == nullptr) continue;
        if (shader->IsLoaded()) shader->UnLoad();
        delete shader;
    }
    mShaderGeom = nullptr;
    mShaderTexturedMult = nullptr;
    mShaderTexturedTint = nullptr;
}

}  // namespace render

// Null until a renderer is assigned, so code that can run earlier has to allow for that.
render::Render* gRender = nullptr;
