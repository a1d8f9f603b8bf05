#pragma once
// The device-independent recording renderer. Every operation of a frame is recorded into the
// command buffer, writing only the state that changed and merging adjoining list draws; after
// Present the buffer is replayed through the device operations, which the back end implements.

#include "Core/Base/Matrix4.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/RenderState.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace app {
class Window;
}

namespace base {
class ImageInfo;
}

namespace file {
class ImageContainer;
}

namespace render {

class Buffer;
class BufferDoubleCacheBase;
template <class B>
class BufferDoubleCache;
template <class T>
class IndexBuffer;
template <class T>
class VertexBuffer;
class RenderTarget;
class Shader;
class ShaderTextured;
class TextureHandle;
class VertexFormat;

struct RenderInitParam {
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::uint8_t mWindowed = 0;
    std::uint8_t mUseOrthoProjection = 0;
    math::Matrix4 mProjection;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
};

// Filled by the back end's initialisation; not used by the renderer itself.
struct RenderCaps {
    std::uint32_t mMaxPrimitiveCount = 0;
    std::uint32_t mMaxTextureWidth = 0;
    std::uint32_t mMaxTextureHeight = 0;
    std::uint32_t mMaxVertexIndex = 0;
    std::uint8_t mThreeTextureBlendStages = 0;
    std::uint8_t mVertexShader10 = 0;
    std::uint8_t mVertexShader20 = 0;
    std::uint8_t mPixelShader10 = 0;
    std::uint8_t mPixelShader20 = 0;
    std::uint8_t mDXT[5] = {0, 0, 0, 0, 0};
    std::uint8_t mScissorTest = 0;
    std::uint8_t mAnisotropicMin = 0;
    std::uint8_t mAnisotropicMag = 0;
};

using IndexCache16 = BufferDoubleCache<IndexBuffer<unsigned short>>;
using IndexCache32 = BufferDoubleCache<IndexBuffer<unsigned int>>;

class Render {
public:
    Render();
    // Detaches every object still registered (textures, buffers, shaders, render targets): one
    // that outlives the renderer is destroyed later without calling back into it.
    virtual ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // The back end's initialisation ends by calling this: built-in shaders, caches, projection.
    virtual BRResultEnum InitRender(app::Window* window, const RenderInitParam& params);
    virtual BRResultEnum PrepareSwitchScreenMode() = 0;
    virtual BRResultEnum SwitchScreenMode(const RenderInitParam& params) = 0;
    // Pixel projection: (0, 0) to the top left (-1, 1), (width, height) to (1, -1).
    virtual BRResultEnum MakeOrthoProjection(float width, float height, math::Matrix4& out);
    virtual BRResultEnum CreateTexture(Texture*& out) = 0;
    virtual BRResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText,
                                      ShaderImpl*& out) = 0;
    virtual BRResultEnum CreateShaderGeom(ShaderImpl*& out) = 0;
    virtual BRResultEnum CreateShaderTexturedMult(ShaderImpl*& out) = 0;
    virtual BRResultEnum CreateShaderTexturedTint(ShaderImpl*& out) = 0;
    virtual BRResultEnum CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                            VertexBufferImpl*& out) = 0;
    virtual BRResultEnum CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                           IndexBufferImpl*& out) = 0;
    // True when the device can draw.
    virtual bool CheckDevice() = 0;
    // The refresh rate in Hz of the display the device presents on; 0 when it is not known.
    virtual std::uint32_t GetRefreshRate() { return 0; }

    // Device operations, called by the replay only.
    virtual BRResultEnum DoClear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) = 0;
    virtual BRResultEnum DoBeginScene() = 0;
    virtual BRResultEnum DoEndScene() = 0;
    virtual BRResultEnum DoPresent() = 0;
    // Null: the back buffer.
    virtual BRResultEnum DoSetRenderTarget(Texture* target) = 0;
    virtual BRResultEnum DoSetShader(ShaderImpl* shader) = 0;
    virtual BRResultEnum DoSetVertexFormat(std::uint32_t id) = 0;
    virtual BRResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) = 0;
    virtual BRResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) = 0;
    virtual BRResultEnum DoSetBlendMode(std::uint32_t mode) = 0;
    virtual BRResultEnum DoSetScissorEnable(std::uint8_t enable) = 0;
    virtual BRResultEnum DoSetScissorRect(const std::int32_t* rect) = 0;
    virtual BRResultEnum DoSetDepth(std::uint8_t enable, std::uint8_t write) = 0;
    virtual BRResultEnum DoDrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t count) = 0;
    virtual BRResultEnum DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize, std::uint32_t startIndex,
                                                std::uint32_t count, std::uint32_t lowestVertex,
                                                std::uint32_t vertexCount) = 0;
    // Called after the recorded state was reset at a scene begin.
    virtual void OnStateReset() {}
    // Game-unit rectangle (x, y, width, height) to target pixels by the wanted target's transform.
    virtual BRResultEnum RectToScreen(const float* rect, std::int32_t* out);

    // Frame, in this order: BeginFrame (skip the frame on false), BeginScene, drawing, EndScene,
    // Present, ExecuteCommands. A frame that fails after BeginScene still calls EndScene and
    // then DiscardCommands in place of Present and ExecuteCommands.
    bool BeginFrame();
    BRResultEnum BeginScene();
    BRResultEnum EndScene();
    BRResultEnum Present();
    // Replays the recording; the buffer is at position 0 afterwards, whatever the result. A
    // recording that holds a Present and replays without failure becomes the last presented frame.
    BRResultEnum ExecuteCommands();
    // In place of ExecuteCommands after Present: a recording that repeats the last presented
    // frame (RepeatsPresentedFrame) is dropped, and repeated says so; the device keeps the
    // picture it shows and the state this recording would have left. Any other is replayed.
    BRResultEnum ExecuteFrame(bool& repeated);
    // After Present: whether the recording would draw exactly what the last presented frame
    // showed. It does when its commands are those of that frame, it starts from the same device
    // state (state blocks and shader variables), its vertices and indices are the same bytes, the
    // matrices the shaders read and the back buffer's size are the same, it fully clears every
    // target before it draws on it, and no texture, buffer or shader came, went or was written
    // since that frame was replayed (nor did anything else call ForgetPresentedFrame).
    bool RepeatsPresentedFrame();
    // The next frame is replayed and presented whatever it records: the window lost its picture
    // (an expose, a resize), the device or the screen mode changed, some contents changed, or a
    // screenshot reads the back buffer back after the next frame (after a repeated frame the back
    // buffer need not hold the picture on screen).
    void ForgetPresentedFrame();
    // Frames that recorded a Present, by how they ended.
    struct FrameCounts {
        std::uint64_t mPresented = 0;  // replayed and presented
        std::uint64_t mRepeated = 0;   // dropped by ExecuteFrame: the screen already showed them
    };
    const FrameCounts& GetFrameCounts() const { return mFrameCounts; }
    // A cache's buffer about to be unlocked with `bytes` bytes handed out at data: the frame's
    // vertices and indices, which its draws read.
    void NoteBufferContents(const Buffer* buffer, const void* data, std::uint32_t bytes);
    // Drops everything recorded since the last replay; the recorded state is no longer trusted.
    void DiscardCommands();

    // Recording.
    BRResultEnum Clear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil);
    BRResultEnum SetTarget(const RenderState& block);
    BRResultEnum SetState(const RenderState* block, bool force);
    BRResultEnum DrawPrimitive(std::uint32_t type, std::uint32_t start, std::uint32_t count);
    BRResultEnum DrawIndexedPrimitive(std::uint32_t type, std::uint32_t startIndex, std::uint32_t count,
                                      std::uint32_t lowestVertex, std::uint32_t vertexCount);

    // Both recorded states back to the default block with the screen transform; the last
    // target recorded and the last state block are forgotten (the device starts afresh).
    void ResetState();
    BRResultEnum FlushState();
    BRResultEnum FlushDraw();

    // The texture of an image by name: a file-manager path, or with a container the name of a
    // layout element. *out receives a new handle that the caller owns; info, when given, a
    // copy of the image's description. 1 when the image cannot be found, decoded or created.
    // Defined with the texture resource (ResourceTexture.cpp).
    BRResultEnum GetTexture(const std::wstring& name, file::ImageContainer* container, TextureHandle** out,
                            base::ImageInfo* info);
    // A new off-screen target of that size that the caller owns (its handle owns the texture);
    // with makeProjection its projection is the pixel projection of that size. The texture's
    // creation result when the device refuses it. Defined with the render target
    // (RenderTarget.cpp).
    BRResultEnum CreateRenderTarget(std::int32_t width, std::int32_t height, RenderTarget*& out, bool makeProjection);

    // The built-in shaders; the handle holds them without a count (the renderer owns them).
    BRResultEnum GetShaderGeom(RefCountedPtr<Shader>& out);
    BRResultEnum GetShaderTexturedMult(RefCountedPtr<Shader>& out);
    BRResultEnum GetShaderTexturedTint(RefCountedPtr<Shader>& out);

    // Registries of every live device object. Unregistering also scrubs the object's address
    // from the recorded and wanted state, so that an object later made at the same address is
    // bound afresh.
    void RegisterBuffer(Buffer* buffer);
    void UnregisterBuffer(Buffer* buffer);
    void RegisterTexture(Texture* texture);
    void UnregisterTexture(Texture* texture);
    void RegisterShaderImpl(ShaderImpl* shader);
    void UnregisterShaderImpl(ShaderImpl* shader);

    // Deletes the caches and the built-in shaders (the back end's destructor calls it first).
    void ReleaseResources();

    // The cache of a vertex type (null when the type has none or before InitRender); defined
    // in BufferDoubleCache.h.
    template <class T>
    BufferDoubleCache<VertexBuffer<T>>* GetVertexCache() const;
    IndexCache16* GetIndexCache16() const { return mIndexCache16; }
    IndexCache32* GetIndexCache32() const { return mIndexCache32; }

    CommandBuffer& GetCommandBuffer() { return mCommands; }
    const RenderState& GetWantedState() const { return mWanted; }
    const RenderState& GetWrittenState() const { return mWritten; }
    const math::Matrix4& GetProjection() const { return mProjection; }
    // The back buffer's transform from game units to pixels (pixel = game * scale + offset);
    // every drawing context on the back buffer starts from it.
    float GetScreenScaleX() const { return mScreenScaleX; }
    float GetScreenScaleY() const { return mScreenScaleY; }
    float GetScreenOffsetX() const { return mScreenOffsetX; }
    float GetScreenOffsetY() const { return mScreenOffsetY; }
    bool IsInScene() const { return mInScene != 0; }
    // The back buffer's size in pixels, as the last initialisation or mode switch gave it.
    std::uint32_t GetBackBufferPixelWidth() const { return mBackBufferPixelWidth; }
    std::uint32_t GetBackBufferPixelHeight() const { return mBackBufferPixelHeight; }
    const std::vector<Buffer*>& GetBuffers() const { return mBuffers; }
    const std::vector<Texture*>& GetTextures() const { return mTextures; }
    const std::vector<ShaderImpl*>& GetShaderImpls() const { return mShaderImpls; }
    // Whether a recorded address names a texture that is still registered.
    bool IsLiveTexture(const void* address) const;
    // Projections that recorded shader variables may name besides the renderer's own (a render
    // target's): the replay refuses any other, so a matrix freed before the replay is never read.
    void RegisterProjection(const math::Matrix4* projection);
    void UnregisterProjection(const math::Matrix4* projection);
    bool IsLiveProjection(const void* address) const;
    // A render target registers its projection and itself, so that it never calls back into a
    // renderer destroyed before it.
    void RegisterRenderTarget(RenderTarget* target);
    void UnregisterRenderTarget(RenderTarget* target);

    RenderCaps mCaps;
    // Back-end policies: reset the recorded state at every scene begin; re-send the whole
    // state on a target change; re-send the scissor state on a target change.
    std::uint8_t mResetStateOnBeginScene = 0;
    std::uint8_t mResendAllOnTargetChange = 0;
    std::uint8_t mResendScissorOnTargetChange = 0;

protected:
    struct PendingDraw {
        std::uint8_t mIndexed = 0;
        std::uint32_t mType = PT_NONE;
        std::uint32_t mStart = 0;  // first vertex, or first index when indexed
        std::uint32_t mCount = 0;  // primitives
        std::uint32_t mLowestVertex = 0;
        std::uint32_t mVertexCount = 0;
    };

    // After a failed replay or a discarded recording the device's state is unknown: the next
    // flush re-sends everything and every shader writes its variables again.
    void InvalidateState();
    bool MustFlush() const;
    BRResultEnum RecordTarget();
    // Every existing cache: vertex caches in id order, then the 16- and 32-bit index caches.
    std::vector<BufferDoubleCacheBase*> Caches() const;
    BRResultEnum EndCaches();
    BRResultEnum Replay(bool& sceneOpen, std::uint32_t& opcode);

    RenderState mWritten;
    RenderState mWanted;
    std::uint8_t mStateChanged = 1;
    const RenderState* mLastStateBlock = nullptr;
    Texture* mLastTarget = nullptr;
    // False when the device's target is unknown: the next flush or clear records it.
    bool mLastTargetKnown = true;
    // A target command was recorded since the last state flush.
    bool mTargetRecordedSinceFlush = false;
    // True when the next flush must re-send the whole state.
    bool mStateInvalid = false;
    CommandBuffer mCommands;
    std::uint8_t mInScene = 0;
    PendingDraw mPending;
    math::Matrix4 mProjection;
    float mScreenScaleX = 1.0f;
    float mScreenScaleY = 1.0f;
    float mScreenOffsetX = 0.0f;
    float mScreenOffsetY = 0.0f;
    std::uint32_t mBackBufferPixelWidth = 0;
    std::uint32_t mBackBufferPixelHeight = 0;
    Shader* mShaderGeom = nullptr;
    ShaderTextured* mShaderTexturedMult = nullptr;
    ShaderTextured* mShaderTexturedTint = nullptr;
    std::vector<BufferDoubleCacheBase*> mVertexCaches;
    IndexCache16* mIndexCache16 = nullptr;
    IndexCache32* mIndexCache32 = nullptr;
    std::vector<Buffer*> mBuffers;
    std::vector<Texture*> mTextures;
    std::vector<ShaderImpl*> mShaderImpls;
    // The same objects by address, so that the replay's check of every recorded pointer is a
    // look-up rather than a walk over all of them.
    std::unordered_map<const void*, Buffer*> mBufferAddresses;
    std::unordered_map<const void*, Texture*> mTextureAddresses;
    std::unordered_map<const void*, ShaderImpl*> mShaderImplAddresses;
    // Registered projections with their registration counts.
    std::unordered_map<const void*, std::uint32_t> mProjections;
    std::vector<RenderTarget*> mRenderTargets;

private:
    // What a frame's picture depends on besides its commands, in bytes: the device state it
    // starts from, the buffer contents its draws read, the matrices its shaders read at replay
    // and the back buffer's size.
    void NoteStartState();
    void FinishFrameInputs();
    void KeepPresentedFrame(std::uint32_t recorded);
    // Whether the recording so far fully cleared that target (null: the back buffer).
    bool Cleared(const std::vector<const Texture*>& targets, const Texture* target) const;
    void NoteDrawTarget();
    void StartFrameRecord();

    base::MemoryStream mFrameInputs;
    bool mFrameInputsFinished = false;
    // False once the recording drew on a target without clearing it first (the picture then
    // depends on what the target held), or recorded before its scene began.
    bool mFrameRepeatable = true;
    bool mPresentRecorded = false;
    std::vector<const Texture*> mColourCleared;
    std::vector<const Texture*> mDepthCleared;
    std::vector<std::uint8_t> mPresentedCommands;
    std::vector<std::uint8_t> mPresentedInputs;
    bool mPresentedKnown = false;
    // Counts the calls of ForgetPresentedFrame, so that one made during a replay is not undone
    // by that replay's end.
    std::uint64_t mForgetCount = 0;
    FrameCounts mFrameCounts;
};

}  // namespace render

// The application's renderer, published by the game at start-up before any animation set is
// loaded; null until then. Defined in the engine so that the engine never depends on the game.
extern render::Render* gRender;
