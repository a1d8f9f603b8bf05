#pragma once
// A renderer whose device operations log what they receive and track the state a device would
// hold, so that recordings and replays can be checked without a GPU. Its device objects are
// plain memory.

#include "Core/Render/AlphaMask.h"
#include "Core/Render/Buffer.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/Texture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render::test {

class RecordingRender;

class FakeTexture : public Texture {
public:
    explicit FakeTexture(Render* render, std::int32_t width = 64, std::int32_t height = 64);
    ~FakeTexture() override;
    // Nothing, unless the renderer decodes images: then the image's size and its level-0 pixels
    // into memory with the alpha mask and visible cells, as the device texture takes them.
    BRResultEnum CreateFromImage(const ImageData& image) override;
    const VisibleCells* GetVisibleCells() const override {
        return mMask.Cells().IsCompleteFor(mWidth, mHeight) ? &mMask.Cells() : nullptr;
    }
    BRResultEnum CreateRenderTarget(std::int32_t width, std::int32_t height) override;
    BRResultEnum CreateDynamic(std::int32_t width, std::int32_t height) override;
    // As the device answers: the decoded alpha mask's bit; false without one.
    bool HitTest(std::int32_t x, std::int32_t y) override {
        return x >= 0 && y >= 0 && x < mWidth && y < mHeight && mMask.GetBitCount() != 0 && mMask.Get(x, y);
    }
    BRResultEnum OnResetDevice() override { return BR_OK; }
    BRResultEnum OnLostDevice() override { return BR_OK; }
    BRResultEnum Lock(std::uint32_t&, std::int32_t&, void*&) override { return BR_FAIL; }
    BRResultEnum Unlock() override { return BR_FAIL; }

private:
    AlphaMask mMask;
};

// Lock, unlock and creation as the device buffers do them, over a block of memory.
template <class Base>
class FakeBuffer : public Base {
public:
    using Base::Base;
    ~FakeBuffer() override;
    BRResultEnum Lock() override;
    BRResultEnum Unlock() override;
    BRResultEnum OnResetDevice() override { return BR_OK; }
    BRResultEnum OnLostDevice() override { return BR_OK; }
    BRResultEnum CheckLocked() override { return mCreated && this->mLocked ? BR_OK : BR_FAIL; }
    // What was written into the buffer, kept after the unlock (the replay reads it).
    const std::vector<unsigned char>& Memory() const { return mMemory; }

    // Test hooks: the next creation or lock fails.
    bool mFailCreate = false;
    bool mFailLock = false;

protected:
    BRResultEnum MakeMemory(std::uint32_t elementSize, std::uint32_t count);

    bool mCreated = false;
    std::vector<unsigned char> mMemory;
};

class FakeVertexBuffer : public FakeBuffer<VertexBufferImpl> {
public:
    using FakeBuffer::FakeBuffer;
    BRResultEnum Create(const VertexFormat& format, std::uint32_t count, bool dynamic) override;
};

class FakeIndexBuffer : public FakeBuffer<IndexBufferImpl> {
public:
    using FakeBuffer::FakeBuffer;
    BRResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) override;
};

// A shader pair knowing the constant names it was given; its setters reach the device.
class FakeShaderImpl : public ShaderImpl {
public:
    FakeShaderImpl(RecordingRender* render, std::vector<std::string> constants);
    ~FakeShaderImpl() override;
    BRResultEnum OnResetDevice() override;
    BRResultEnum OnLostDevice() override { return BR_OK; }
    BRResultEnum OnBind() override { return BR_OK; }
    BRResultEnum OnUnbind() override;
    ShaderScalarVariableImpl* CreateScalarVariable(const std::string& name, std::uint32_t table) override;
    ShaderTextureVariableImpl* CreateTextureVariable(const std::string& name) override;

private:
    RecordingRender* mDevice;
    std::vector<std::string> mConstants;
};

// What the device holds after the replayed calls; values a device resets are kUnknownRect.
struct DeviceState {
    bool mInScene = false;
    Texture* mTarget = nullptr;
    ShaderImpl* mShader = nullptr;
    std::uint32_t mVertexFormat = 0xFFFFFFFFu;
    VertexBufferImpl* mVertexBuffer = nullptr;
    IndexBufferImpl* mIndexBuffer = nullptr;
    std::uint32_t mBlendMode = 0;
    std::uint8_t mScissorEnable = 0;
    std::int32_t mScissorRect[4] = {0, 0, 0, 0};
    std::uint8_t mDepthEnable = 0;
    std::uint8_t mDepthWrite = 1;
    // Device-global shader inputs: sampler stage 0 and the projection constant.
    Texture* mTexture = nullptr;
    const math::Matrix4* mProjection = nullptr;
};

// One device draw and the state it drew with.
struct DeviceDraw {
    DeviceState mState;
    bool mIndexed = false;
    std::uint32_t mType = 0;
    std::uint32_t mStart = 0;  // vertex, or index when indexed
    std::uint32_t mCount = 0;  // primitives
};

class RecordingRender : public Render {
public:
    RecordingRender();
    ~RecordingRender() override;

    // InitRender with a 1024 x 768 pixel projection and a unit screen transform.
    BRResultEnum InitDefault();
    // Keeps the back buffer's size for the fill figure.
    BRResultEnum InitRender(app::Window* window, const RenderInitParam& params) override;

    BRResultEnum PrepareSwitchScreenMode() override { return BR_OK; }
    BRResultEnum SwitchScreenMode(const RenderInitParam&) override { return BR_OK; }
    BRResultEnum CreateTexture(Texture*& out) override;
    BRResultEnum CreateShader(const std::string&, const std::string&, ShaderImpl*& out) override;
    BRResultEnum CreateShaderGeom(ShaderImpl*& out) override;
    BRResultEnum CreateShaderTexturedMult(ShaderImpl*& out) override;
    BRResultEnum CreateShaderTexturedTint(ShaderImpl*& out) override;
    BRResultEnum CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                    VertexBufferImpl*& out) override;
    BRResultEnum CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                   IndexBufferImpl*& out) override;
    bool CheckDevice() override { return mDeviceReady; }

    BRResultEnum DoClear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) override;
    BRResultEnum DoBeginScene() override;
    BRResultEnum DoEndScene() override;
    BRResultEnum DoPresent() override;
    BRResultEnum DoSetRenderTarget(Texture* target) override;
    BRResultEnum DoSetShader(ShaderImpl* shader) override;
    BRResultEnum DoSetVertexFormat(std::uint32_t id) override;
    BRResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
    BRResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
    BRResultEnum DoSetBlendMode(std::uint32_t mode) override;
    BRResultEnum DoSetScissorEnable(std::uint8_t enable) override;
    BRResultEnum DoSetScissorRect(const std::int32_t* rect) override;
    BRResultEnum DoSetDepth(std::uint8_t enable, std::uint8_t write) override;
    BRResultEnum DoDrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t count) override;
    BRResultEnum DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize, std::uint32_t startIndex,
                                        std::uint32_t count, std::uint32_t lowestVertex,
                                        std::uint32_t vertexCount) override;

    // Called by the fake shader setters.
    BRResultEnum DeviceSetTexture(Texture* texture);
    BRResultEnum DeviceSetMatrix(const math::Matrix4* matrix);

    // A device object is going away: what the device still has bound becomes kStale, as a
    // real device keeps the old object, never one made later at the same address.
    void ForgetDeviceObject(const void* object);
    static void* const kStale;

    // Names used in the call log; unnamed pointers print as "?".
    void Name(const void* object, const std::string& name) { mNames[object] = name; }
    std::string NameOf(const void* object) const;

    // The recorded bytes from 0 to the write position.
    std::vector<std::uint8_t> Recorded();

    // Every device call as text, e.g. "DrawIndexed(3, 2, 0, 4, 0, 8)", while mLogCalls is set.
    std::vector<std::string> mCalls;
    bool mLogCalls = true;
    DeviceState mDevice;
    std::vector<DeviceDraw> mDraws;
    // What the draws shaded: every drawn primitive's area in pixels of its target, clipped to
    // the target (overlaps count each time); points and lines count nothing. Summed over the
    // render's life: tests and benchmarks reset it. Worked out only while mMeasuresFill is set,
    // as it reads every drawn vertex back (most of a replay's time otherwise).
    double mFilledPixels = 0.0;
    bool mMeasuresFill = false;
    std::uint32_t mBackBufferWidth = 0;
    std::uint32_t mBackBufferHeight = 0;
    // mFilledPixels in back buffers (screens).
    double FillScreens() const;
    bool mDeviceReady = true;
    // Textures made from images decode them (size, alpha mask, visible cells) as the device's
    // do; off: they keep their 64 x 64 and no pixels.
    bool mDecodesImages = false;
    // The device call with this index (0-based, counted over the render's life) fails once.
    std::int64_t mFailAtCall = -1;
    std::int64_t mCallCount = 0;
    // The next device buffer creation fails.
    bool mFailNextBufferCreate = false;
    // A device that resets the scissor rectangle on a target change, as Direct3D 9 does.
    bool mResetsScissorOnTarget = true;

private:
    BRResultEnum Call(const std::string& text);
    // The pixels a replayed draw covers, from the bound buffers' memory and projection.
    double DrawnArea(bool indexed, std::uint32_t type, std::uint32_t start, std::uint32_t count) const;

    std::map<const void*, std::string> mNames;
};

}  // namespace render::test
