/*
 * Carries out the renderer's commands on a Direct3D 9 device and brings that device back after a
 * loss. InitRender creates it, records its limits in mCaps and sets the default states; the Do
 * methods then pass single commands on and report BR_OK or BR_FAIL. CheckDevice tells whether
 * drawing is possible and drives recovery: it releases objects through LostDevice and rebuilds
 * them through ResetDevice. mResourcesReleased links the two, staying set until a reset has gone
 * through. mCoverageTarget and mBlendMode together decide the alpha channel's blend factors, so
 * target and blend mode changes both have to keep them current.
 */
#include "Core/Render/DX9/RenderDX9.h"

#include "Core/App/Window.h"
#include "Core/Base/Log.h"
#include "Core/Render/Buffer.h"
#include "Core/Render/DX9/BufferDX9.h"
#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Core/Render/DX9/ShaderTextsDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"
#include "Platform/Win32/Sync.h"

#include <algorithm>
#include <limits>

namespace render {

using namespace d3d9;

namespace {

// A type outside the listed ones draws as a triangle list rather than failing.
D3DPRIMITIVETYPE MapPrimitive(std::uint32_t type) {
    switch (type) {
    case PT_POINTLIST: return D3DPT_POINTLIST;
    case PT_LINELIST: return D3DPT_LINELIST;
    case PT_LINESTRIP: return D3DPT_LINESTRIP;
    case PT_TRIANGLESTRIP: return D3DPT_TRIANGLESTRIP;
    case PT_TRIANGLEFAN: return D3DPT_TRIANGLEFAN;
    default: return D3DPT_TRIANGLELIST;
    }
}

// Each component times 255, truncated, low 8 bits kept.
D3DCOLOR PackColour(const float* colour) {
    // Wrapping in numbers: 1.5 gives 382.5, cut to 382, whose low byte is 126; -1.0 gives -255,
    // whose low byte is 1. Going through a 64-bit integer keeps both pinned limits representable,
    // and their low byte is 0.
    auto channel = [](float value) {
        // Out-of-range values wrap by their low byte; only NaN and huge values, whose
        // conversion would be undefined, are pinned first.
        float scaled = value * 255.0f;
        if (!(scaled == scaled)) scaled = 0.0f;
        if (scaled > 2147483647.0f) scaled = 2147483647.0f;
        if (scaled < -2147483648.0f) scaled = -2147483648.0f;
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled)) & 0xFFu;
    };
    // The input order is red, green, blue, alpha, while D3DCOLOR holds alpha in the top byte. {1,
    // 0.5, 0, 1} becomes 0xFFFF7F00, since 127.5 is cut to 127.
    return (channel(colour[3]) << 24) | (channel(colour[0]) << 16) | (channel(colour[1]) << 8) | channel(colour[2]);
}

// Stricter than a test for negative results: a success code other than D3D_OK counts as a failure
// too.
BRResultEnum Check(HRESULT result) { return result == D3D_OK ? BR_OK : BR_FAIL; }

// Keeps the first failure; every later step still runs.
void Collect(BRResultEnum& first, BRResultEnum result) {
    if (first == BR_OK) first = result;
}

// Runs make and hands the new shader to the caller only if it succeeded. On failure the half-built
// object is deleted and out keeps its earlier value.
template <class F>
BRResultEnum CreateImpl(ShaderImpl*& out, F&& make) {
    ShaderImplDX9* impl = nullptr;
    const BRResultEnum result = make(impl);
    if (result != BR_OK) {
        delete impl;
        return result;
    }
    out = impl;
    return BR_OK;
}

}  // namespace

RenderDX9::RenderDX9() {
    mResetStateOnBeginScene = 0;
    mResendAllOnTargetChange = 0;
    // Direct3D 9 resets the scissor rectangle with every render target change.
    mResendScissorOnTargetChange = 1;
}

// The surface came from the device and the device from mD3D, so they are released in the reverse
// order of their creation. The null tests cover an InitRender that stopped early or never ran.
RenderDX9::~RenderDX9() {
    ReleaseResources();
    if (mBackBufferSurface != nullptr) mBackBufferSurface->Release();
    if (mDevice != nullptr) mDevice->Release();
    if (mD3D != nullptr) mD3D->Release();
}

// Each step depends on the one before: the Direct3D object, the present parameters, the device,
// its capabilities, then the default states. A failure returns at once and leaves what was already
// made to the destructor.
BRResultEnum RenderDX9::InitRender(app::Window* window, const RenderInitParam& params) {
    mWindow = window;
    mWindowHandle = window != nullptr ? window->GetHandle() : nullptr;
    mWindowed = params.mWindowed;
    mBackBufferWidth = params.mWidth;
    mBackBufferHeight = params.mHeight;
    mMultithreaded = 1;

    mD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (mD3D == nullptr) {
        BR_LOG_ERROR(L"Direct3DCreate9 failed\n");
        return BR_FAIL;
    }
    BRResultEnum result = FillPresentParams();
    if (result != BR_OK) return result;

    const DWORD threading = mMultithreaded ? D3DCREATE_MULTITHREADED : 0;
    HRESULT created = mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mWindowHandle,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING | threading, &mPresentParams, &mDevice);
    // Hardware vertex processing is tried first; an adapter that refuses it gets a second attempt
    // with the vertex work done on the processor.
    if (created < 0) {
        created = mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mWindowHandle,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING | threading, &mPresentParams, &mDevice);
    }
    if (created < 0) {
        BR_LOG_ERROR(L"CreateDevice failed with hardware and with software vertex processing: %d\n") % created;
        mDevice = nullptr;
        return BR_FAIL;
    }

    D3DCAPS9 caps;
    if (mD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps) != D3D_OK) return BR_FAIL;
    BR_LOG(L"Max texture Width: %d\n") % static_cast<std::int32_t>(caps.MaxTextureWidth);
    BR_LOG(L"Max texture Height: %d\n") % static_cast<std::int32_t>(caps.MaxTextureHeight);
    mCaps.mMaxPrimitiveCount = caps.MaxPrimitiveCount;
    mCaps.mMaxTextureWidth = caps.MaxTextureWidth;
    mCaps.mMaxTextureHeight = caps.MaxTextureHeight;
    mCaps.mMaxVertexIndex = caps.MaxVertexIndex;
    // 65535 is the highest value a 16-bit index can hold, so a device that passes can address
    // every vertex such an index names. A limit of exactly 65535 is accepted.
    if (caps.MaxVertexIndex < 65535) {
        BR_LOG_ERROR(L"the device addresses only %d vertices\n") % static_cast<std::int64_t>(caps.MaxVertexIndex);
        return BR_FAIL;
    }
    mCaps.mThreeTextureBlendStages = caps.MaxTextureBlendStages >= 3;
    mCaps.mVertexShader10 = caps.VertexShaderVersion >= D3DVS_VERSION(1, 0);
    mCaps.mVertexShader20 = caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
    mCaps.mPixelShader10 = caps.PixelShaderVersion >= D3DPS_VERSION(1, 0);
    mCaps.mPixelShader20 = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    const D3DFORMAT dxt[5] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
    for (int i = 0; i < 5; ++i) {
        // Support is asked for textures used alongside the current back-buffer format, so
        // FillPresentParams must have run before. Entry 0 stands for DXT1 and entry 4 for DXT5.
        mCaps.mDXT[i] = mD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mPresentParams.BackBufferFormat, 0,
                                                D3DRTYPE_TEXTURE, dxt[i]) == D3D_OK;
    }
    mCaps.mAnisotropicMin = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
    mCaps.mAnisotropicMag = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
    if ((caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST) == 0) {
        mCaps.mScissorTest = 0;
        BR_LOG_ERROR(L"the device has no scissor test\n");
        return BR_FAIL;
    }
    mCaps.mScissorTest = 1;

    // The base class is initialised last, when the device already has its viewport and default
    // states.
    result = PrepareDevice();
    if (result != BR_OK) return result;
    return Render::InitRender(window, params);
}

// Rebuilds mPresentParams from the stored size and window mode. When the adapter's mode cannot be
// read it returns before touching them, so the previous parameters stay in place.
BRResultEnum RenderDX9::FillPresentParams() {
    D3DDISPLAYMODE mode;
    if (mD3D == nullptr || mD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode) != D3D_OK) return BR_FAIL;
    mPresentParams = D3DPRESENT_PARAMETERS{};
    mPresentParams.BackBufferWidth = mBackBufferWidth;
    mPresentParams.BackBufferHeight = mBackBufferHeight;
    mPresentParams.BackBufferCount = 1;
    mPresentParams.hDeviceWindow = mWindowHandle;
    mPresentParams.Windowed = mWindowed ? TRUE : FALSE;
    // Direct3D makes and attaches the depth-stencil surface itself, also after a reset.
    // PrepareDevice relies on it, because a clear with D3DCLEAR_ZBUFFER fails when no depth buffer
    // is attached.
    mPresentParams.EnableAutoDepthStencil = TRUE;
    mPresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    mPresentParams.Flags = 0;
    // Present does not wait for the vertical retrace, so this setting does not limit the frame
    // rate.
    mPresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // A windowed back buffer takes the desktop's current format. Full screen chooses its own
    // format, and a refresh rate of 0 leaves that choice to the driver.
    if (mWindowed) {
        mPresentParams.BackBufferFormat = mode.Format;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    } else {
        mPresentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
        mPresentParams.FullScreen_RefreshRateInHz = 0;
        mPresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    }
    return BR_OK;
}

BRResultEnum RenderDX9::SetDefaultStates() {
    // The device draws into the back buffer again, with the plain alpha factors set below.
    mCoverageTarget = false;
    // Anisotropic filtering is used for each direction only where InitRender found it supported,
    // so mCaps must be filled first. Only sampler 0 is set.
    const std::pair<D3DSAMPLERSTATETYPE, DWORD> samplers[] = {
        {D3DSAMP_MINFILTER, mCaps.mAnisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR},
        {D3DSAMP_MAGFILTER, mCaps.mAnisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR},
        {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
        {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    };
    for (const auto& [state, value] : samplers) {
        if (mDevice->SetSamplerState(0, state, value) != D3D_OK) return BR_FAIL;
    }
    // Separate alpha blending lets the alpha channel have its own factors; without it, alpha would
    // follow the colour factors that DoSetBlendMode sets. The ONE and ONE pair here is what
    // SetAlphaBlendFactors picks for a target without coverage, matching the flag cleared above.
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_COLORVERTEX, FALSE},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_SEPARATEALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_ZENABLE, D3DZB_FALSE},
    };
    for (const auto& [state, value] : states) {
        if (mDevice->SetRenderState(state, value) != D3D_OK) return BR_FAIL;
    }
    return BR_OK;
}

BRResultEnum RenderDX9::PrepareDevice() {
    // Right after creation or a reset, render target 0 is the back buffer, so this must run before
    // another target is set. GetRenderTarget adds a reference, which ReleaseDeviceObjects has to
    // give back before the next Reset. A surface already held is not fetched again.
    if (mBackBufferSurface == nullptr && mDevice->GetRenderTarget(0, &mBackBufferSurface) != D3D_OK) {
        mBackBufferSurface = nullptr;
        return BR_FAIL;
    }
    mViewport = D3DVIEWPORT9{0, 0, mBackBufferWidth, mBackBufferHeight, 0.0f, 1.0f};
    if (mDevice->SetViewport(&mViewport) != D3D_OK) return BR_FAIL;
    if (mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0) != D3D_OK) return BR_FAIL;
    if (mDevice->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK) return BR_FAIL;
    return SetDefaultStates();
}

// The path taken after a reset. ResetState runs only when the device has accepted its defaults;
// InitRender calls PrepareDevice directly instead.
BRResultEnum RenderDX9::InitDeviceState() {
    const BRResultEnum result = PrepareDevice();
    if (result != BR_OK) return result;
    ResetState();
    return BR_OK;
}

// The recording is dropped before the objects, since replaying it afterwards would bind buffers
// whose Direct3D part is gone. Calling this again while everything is already released does no
// harm to the objects.
BRResultEnum RenderDX9::LostDevice() {
    DiscardCommands();
    ForgetPresentedFrame();
    ReleaseDeviceObjects();
    return BR_OK;
}

void RenderDX9::ReleaseDeviceObjects() {
    // Each object releases only what it still holds.
    for (Buffer* buffer : mBuffers) buffer->OnLostDevice();
    for (Texture* texture : mTextures) texture->OnLostDevice();
    for (ShaderImpl* shader : mShaderImpls) shader->OnLostDevice();
    if (mBackBufferSurface != nullptr) {
        mBackBufferSurface->Release();
        mBackBufferSurface = nullptr;
    }
    // Set even when nothing was left to release. From here on CheckDevice will not report the
    // device ready until ResetDevice has cleared it.
    mResourcesReleased = 1;
}

// Does not touch mDeviceLost: CheckDevice sets that itself, while ResetDevice uses this method
// without marking a loss.
void RenderDX9::ReleaseForLoss(const wchar_t* why) {
    BR_LOG(L"the display device is lost (%s): its textures and buffers are released until it is back\n") % why;
    LostDevice();
}

// Works in three stages: release everything, reset the device with fresh parameters, then rebuild
// the objects and the device state. Failure in either of the last two ends with mResourcesReleased
// set, which is what makes CheckDevice try again.
BRResultEnum RenderDX9::ResetDevice() {
    if (mDevice == nullptr) return BR_FAIL;
    // Reset refuses to run while default-pool objects live, so they go first: also when no
    // loss was seen before, and also those made since the loss. A mode switch has released
    // them already.
    if (!mResourcesReleased) ReleaseForLoss(L"found at its reset");
    ReleaseDeviceObjects();
    // Read again because the desktop format may have changed since the last time, and a windowed
    // back buffer follows it.
    FillPresentParams();
    const HRESULT reset = mDevice->Reset(&mPresentParams);
    if (reset < 0) {
        const wchar_t* name = reset == D3DERR_DEVICELOST            ? L"D3DERR_DEVICELOST"
                              : reset == D3DERR_DRIVERINTERNALERROR ? L"D3DERR_DRIVERINTERNALERROR"
                              : reset == D3DERR_OUTOFVIDEOMEMORY    ? L"D3DERR_OUTOFVIDEOMEMORY"
                                                                    : L"an unknown error";
        BR_LOG_ERROR(L"the display device cannot be reset (%s, %d); the next frame tries again\n") % name % reset;
        return BR_FAIL;
    }
    // Cleared before the rebuild, since the device itself is usable now. If an object fails to
    // come back, LostDevice below sets it again.
    mResourcesReleased = 0;
    // Collect lets every object attempt its rebuild even after one has failed, and keeps the first
    // error as the result.
    BRResultEnum rebuilt = BR_OK;
    for (Buffer* buffer : mBuffers) Collect(rebuilt, buffer->OnResetDevice());
    for (Texture* texture : mTextures) Collect(rebuilt, texture->OnResetDevice());
    for (ShaderImpl* shader : mShaderImpls) Collect(rebuilt, shader->OnResetDevice());
    Collect(rebuilt, InitDeviceState());
    // The window shows nothing the device still knows of.
    ForgetPresentedFrame();
    if (rebuilt != BR_OK) {
        // A target or buffer that did not come back would leave every later frame empty:
        // release again so that the next check resets once more.
        BR_LOG_ERROR(L"the device objects did not all come back after the reset; the next check retries\n");
        LostDevice();
        return BR_FAIL;
    }
    return BR_OK;
}

BRResultEnum RenderDX9::PrepareSwitchScreenMode() { return LostDevice(); }

// Stores the new size and mode before the reset, because FillPresentParams builds the parameters
// from these fields. When PrepareSwitchScreenMode has run first, ResetDevice finds the objects
// released and logs no loss.
BRResultEnum RenderDX9::SwitchScreenMode(const RenderInitParam& params) {
    mWindowed = params.mWindowed;
    mBackBufferWidth = params.mWidth;
    mBackBufferHeight = params.mHeight;
    mBackBufferPixelWidth = params.mWidth;
    mBackBufferPixelHeight = params.mHeight;
    if (params.mUseOrthoProjection) {
        // A projection that cannot be made ends the switch before the reset, with the new size and
        // mode already stored.
        const BRResultEnum result = MakeOrthoProjection(static_cast<float>(params.mWidth),
                                                        static_cast<float>(params.mHeight), mProjection);
        if (result != BR_OK) return result;
    } else {
        mProjection = params.mProjection;
    }
    const BRResultEnum result = FillPresentParams();
    if (result != BR_OK) return result;
    return ResetDevice();
}

// Returns 0 without a device or when the mode cannot be read, so a caller must not divide by the
// result unchecked.
std::uint32_t RenderDX9::GetRefreshRate() {
    d3d9::D3DDISPLAYMODE mode{};
    if (mDevice == nullptr || mDevice->GetDisplayMode(0, &mode) != d3d9::D3D_OK) return 0;
    return mode.RefreshRate;
}

// Returns true only when the window can show a picture, the device reports D3D_OK and no objects
// are waiting to be rebuilt. Otherwise it moves recovery on by one step and returns false, so it
// has to be called repeatedly.
bool RenderDX9::CheckDevice() {
    if (mDevice == nullptr) return false;
    bool usable = true;
    // A window needs only to be not minimised, while full screen must be active. Without a window
    // object this test passes, so mWindow is known to be set inside the branch below.
    if (mWindow != nullptr) usable = mWindow->mWindowed ? !mWindow->mMinimised : mWindow->mActive;
    if (!usable) {
        // A minimised window only pauses drawing: the device keeps its objects and nothing has to
        // be rebuilt afterwards.
        if (mWindow->mWindowed) return false;
        // The release and its log line happen once, on the first check that finds the loss. Later
        // checks just sleep, so that a waiting loop does not keep the processor busy.
        if (mDeviceLost) {
            win32::Sleep(mLostSleepMilliseconds);
            return false;
        }
        ReleaseForLoss(mWindow->mMinimised ? L"the full-screen window is minimised"
                                           : L"the full-screen window is no longer active");
        mDeviceLost = 1;
        return false;
    }
    const HRESULT level = mDevice->TestCooperativeLevel();
    // In this state the device cannot be reset yet. The checks wait until the driver answers
    // D3DERR_DEVICENOTRESET instead.
    if (level == D3DERR_DEVICELOST) {
        if (!mDeviceLost) {
            ReleaseForLoss(L"the driver reports it");
            mDeviceLost = 1;
        }
        win32::Sleep(mLostSleepMilliseconds);
        return false;
    }
    // The second case covers a device that reports D3D_OK while its objects are gone, as after a
    // reset whose rebuild failed or a mode switch that stopped halfway. Without it, drawing would
    // go on with missing buffers and targets.
    if (level == D3DERR_DEVICENOTRESET || (level == D3D_OK && mResourcesReleased)) {
        if (ResetDevice() == BR_OK) {
            mDeviceLost = 0;
            BR_LOG(L"the display device is back: its textures and buffers are made again\n");
        }
        // False even after a successful reset: the next check finds D3D_OK with mResourcesReleased
        // cleared and returns true.
        return false;
    }
    return level == D3D_OK;
}

BRResultEnum RenderDX9::CreateTexture(Texture*& out) {
    out = new TextureDX9(this);
    return BR_OK;
}

BRResultEnum RenderDX9::CreateShader(const std::string& vertexText, const std::string& pixelText, ShaderImpl*& out) {
    return CreateImpl(out, [&](ShaderImplDX9*& impl) {
        // Assigned before Init runs, so that CreateImpl can delete the object when either shader
        // text is refused.
        impl = new ShaderImplDX9(this);
        return impl->Init(vertexText, pixelText);
    });
}

BRResultEnum RenderDX9::CreateShaderGeom(ShaderImpl*& out) {
    return CreateShader(gVertexShaderGeomText, gPixelShaderGeomText, out);
}

BRResultEnum RenderDX9::CreateShaderTexturedMult(ShaderImpl*& out) {
    return CreateShader(gVertexShaderTexturedMultText, gPixelShaderTexturedMultText, out);
}

BRResultEnum RenderDX9::CreateShaderTexturedTint(ShaderImpl*& out) {
    return CreateShader(gVertexShaderTexturedTintText, gPixelShaderTexturedTintText, out);
}

// On success the caller receives the new buffer through out; on failure it is deleted here and out
// is not written. The format is only needed during the call, as Create copies the fields it uses.
BRResultEnum RenderDX9::CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                           VertexBufferImpl*& out) {
    if (format == nullptr) return BR_FAIL;
    auto* buffer = new VertexBufferImplDX9(this);
    const BRResultEnum result = buffer->Create(*format, count, dynamic);
    if (result != BR_OK) {
        delete buffer;
        return result;
    }
    out = buffer;
    return BR_OK;
}

// Follows the same rule as CreateVertexBuffer: out is written only on success.
BRResultEnum RenderDX9::CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                          IndexBufferImpl*& out) {
    auto* buffer = new IndexBufferImplDX9(this);
    const BRResultEnum result = buffer->Create(indexSize, count, dynamic);
    if (result != BR_OK) {
        delete buffer;
        return result;
    }
    out = buffer;
    return BR_OK;
}

// The flags go to Direct3D unchanged, so they must already be D3DCLEAR bits. With no rectangles
// given, the clear covers the current viewport.
BRResultEnum RenderDX9::DoClear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) {
    return Check(mDevice->Clear(0, nullptr, flags, PackColour(colour), depth, stencil));
}

BRResultEnum RenderDX9::DoBeginScene() { return Check(mDevice->BeginScene()); }

BRResultEnum RenderDX9::DoEndScene() { return Check(mDevice->EndScene()); }

// A failure is only named in the log and returned. Releasing and resetting are left to
// CheckDevice, which learns of a lost device from TestCooperativeLevel.
BRResultEnum RenderDX9::DoPresent() {
    const HRESULT result = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (result == D3D_OK) return BR_OK;
    BR_LOG(L"mDevice->Present failed\n");
    if (result == D3DERR_DEVICELOST) {
        BR_LOG(L"\tD3DERR_DEVICELOST\n");
    } else if (result == D3DERR_DRIVERINTERNALERROR) {
        BR_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
    } else if (result == D3DERR_INVALIDCALL) {
        BR_LOG(L"\tD3DERR_INVALIDCALL\n");
    } else if (result == D3DERR_OUTOFVIDEOMEMORY) {
        BR_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY\n");
    } else if (result == E_OUTOFMEMORY) {
        BR_LOG(L"\tE_OUTOFMEMORY\n");
    }
    return BR_FAIL;
}

// A null target means the back buffer. The coverage flag changes only after the device has
// accepted the surface, and the alpha factors are sent again only when the flag differs from the
// previous target's.
BRResultEnum RenderDX9::DoSetRenderTarget(Texture* target) {
    IDirect3DSurface9* surface = mBackBufferSurface;
    if (target != nullptr) surface = static_cast<TextureDX9*>(target)->GetSurface();
    if (mDevice->SetRenderTarget(0, surface) != D3D_OK) return BR_FAIL;
    const bool coverage = target != nullptr && target->KeepsCoverage();
    if (coverage == mCoverageTarget) return BR_OK;
    mCoverageTarget = coverage;
    return SetAlphaBlendFactors();
}

BRResultEnum RenderDX9::SetAlphaBlendFactors() {
    // Elsewhere the alpha channel only saturates (targets start opaque); in a picture that keeps
    // coverage it becomes 1 - (1 - a1)(1 - a2)..., untouched by additive draws, so that the
    // picture's colours (premultiplied by then) can be laid over anything as one.
    DWORD source = D3DBLEND_ONE;
    DWORD destination = D3DBLEND_ONE;
    // Two draws with alpha 0.5 onto alpha 0 give 0.5, then 0.5 + 0.5 * 0.5 = 0.75, which equals 1
    // - 0.5 * 0.5. An additive draw uses ZERO and ONE and leaves the 0.75 as it is.
    if (mCoverageTarget) {
        source = mBlendMode == BLEND_ADD ? D3DBLEND_ZERO : D3DBLEND_ONE;
        destination = mBlendMode == BLEND_ADD ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA;
    }
    if (mDevice->SetRenderState(D3DRS_SRCBLENDALPHA, source) != D3D_OK) return BR_FAIL;
    return Check(mDevice->SetRenderState(D3DRS_DESTBLENDALPHA, destination));
}

BRResultEnum RenderDX9::DoSetShader(ShaderImpl* shader) {
    auto* impl = static_cast<ShaderImplDX9*>(shader);
    if (mDevice->SetVertexShader(impl != nullptr ? impl->GetVertexShader() : nullptr) != D3D_OK) return BR_FAIL;
    return Check(mDevice->SetPixelShader(impl != nullptr ? impl->GetPixelShader() : nullptr));
}

// The id is an index into the shared format table, so the highest valid one is its size minus 1.
BRResultEnum RenderDX9::DoSetVertexFormat(std::uint32_t id) {
    const std::vector<VertexFormat>& formats = GetVertexFormats();
    if (id >= formats.size()) return BR_FAIL;
    return Check(mDevice->SetFVF(formats[id].mFVF));
}

BRResultEnum RenderDX9::DoSetVertexBuffer(VertexBufferImpl* buffer) {
    if (buffer == nullptr) return Check(mDevice->SetStreamSource(0, nullptr, 0, 0));
    auto* impl = static_cast<VertexBufferImplDX9*>(buffer);
    // The element size doubles as the stream's stride: Create took it from the format's mStride,
    // and it must match the format set by DoSetVertexFormat.
    return Check(mDevice->SetStreamSource(0, impl->GetD3DBuffer(), 0, impl->GetElementSize()));
}

BRResultEnum RenderDX9::DoSetIndexBuffer(IndexBufferImpl* buffer) {
    auto* impl = static_cast<IndexBufferImplDX9*>(buffer);
    return Check(mDevice->SetIndices(impl != nullptr ? impl->GetD3DBuffer() : nullptr));
}

BRResultEnum RenderDX9::DoSetBlendMode(std::uint32_t mode) {
    auto render = [this](D3DRENDERSTATETYPE state, DWORD value) { return mDevice->SetRenderState(state, value) == D3D_OK; };
    auto stage = [this](D3DTEXTURESTAGESTATETYPE state, DWORD value) {
        return mDevice->SetTextureStageState(0, state, value) == D3D_OK;
    };
    // Only a step into or out of BLEND_ADD changes the alpha factors, and only on a target that
    // keeps coverage. Going from BLEND_ALPHA to BLEND_PREMULTIPLIED leaves them alone. The old
    // mBlendMode is needed here, so it is overwritten afterwards.
    const bool coverageChanges = mCoverageTarget && (mode == BLEND_ADD) != (mBlendMode == BLEND_ADD);
    // Must come before SetAlphaBlendFactors, which reads the mode from this field.
    mBlendMode = mode;
    if (coverageChanges && SetAlphaBlendFactors() != BR_OK) return BR_FAIL;
    switch (mode) {
    case BLEND_NONE:
        return render(D3DRS_ALPHABLENDENABLE, FALSE) && stage(D3DTSS_COLOROP, D3DTOP_SELECTARG1) &&
                       stage(D3DTSS_COLORARG1, D3DTA_TEXTURE) && stage(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1) &&
                       stage(D3DTSS_ALPHAARG1, D3DTA_TEXTURE)
                   ? BR_OK
                   : BR_FAIL;
    case BLEND_ALPHA:
    case BLEND_ADD:
    case BLEND_PREMULTIPLIED:
        // The three modes differ only in their colour factors. Premultiplied colours already
        // contain their alpha, so the source factor is ONE; additive drawing keeps the full
        // destination. The && chain stops at the first state the device refuses, leaving the later
        // ones unsent.
        return render(D3DRS_ALPHABLENDENABLE, TRUE) &&
                       render(D3DRS_SRCBLEND, mode == BLEND_PREMULTIPLIED ? D3DBLEND_ONE : D3DBLEND_SRCALPHA) &&
                       render(D3DRS_DESTBLEND, mode == BLEND_ADD ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA) &&
                       stage(D3DTSS_COLOROP, D3DTOP_MODULATE) && stage(D3DTSS_COLORARG1, D3DTA_TEXTURE) &&
                       stage(D3DTSS_COLORARG2, D3DTA_DIFFUSE) && stage(D3DTSS_ALPHAOP, D3DTOP_MODULATE) &&
                       stage(D3DTSS_ALPHAARG1, D3DTA_TEXTURE) && stage(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE)
                   ? BR_OK
                   : BR_FAIL;
    default: return BR_OK;
    }
}

BRResultEnum RenderDX9::DoSetScissorEnable(std::uint8_t enable) {
    if (!mCaps.mScissorTest) return BR_OK;
    return Check(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? TRUE : FALSE));
}

// The rectangle arrives as left, top, width and height, while Direct3D wants the far edges: {10,
// 20, 100, 50} becomes left 10, top 20, right 110, bottom 70.
BRResultEnum RenderDX9::DoSetScissorRect(const std::int32_t* rect) {
    if (!mCaps.mScissorTest) return BR_OK;
    // Saturated rectangles (huge game-unit sizes) would overflow their far edges.
    auto edge = [](std::int32_t start, std::int32_t size) {
        const std::int64_t end = static_cast<std::int64_t>(start) + size;
        return static_cast<LONG>(std::clamp<std::int64_t>(end, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
    };
    RECT scissor;
    scissor.left = rect[0];
    scissor.top = rect[1];
    scissor.right = edge(rect[0], rect[2]);
    scissor.bottom = edge(rect[1], rect[3]);
    return Check(mDevice->SetScissorRect(&scissor));
}

// With the depth test off, Direct3D writes no depth either, so the write flag is not sent and the
// device keeps its earlier value.
BRResultEnum RenderDX9::DoSetDepth(std::uint8_t enable, std::uint8_t write) {
    if (!enable) return Check(mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    if (mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE) != D3D_OK) return BR_FAIL;
    return Check(mDevice->SetRenderState(D3DRS_ZWRITEENABLE, write ? TRUE : FALSE));
}

// The count is in primitives, not vertices: 10 in a triangle list reads 30 vertices from
// startVertex on.
BRResultEnum RenderDX9::DoDrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t count) {
    return Check(mDevice->DrawPrimitive(MapPrimitive(type), startVertex, count));
}

// The index size is not used, since Direct3D takes the width from the bound index buffer's format.
// With a base vertex of 0, indices count from the start of the vertex buffer; lowestVertex 100 and
// vertexCount 50 promise that they stay within 100 to 149.
BRResultEnum RenderDX9::DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t, std::uint32_t startIndex,
                                               std::uint32_t count, std::uint32_t lowestVertex,
                                               std::uint32_t vertexCount) {
    return Check(mDevice->DrawIndexedPrimitive(MapPrimitive(type), 0, lowestVertex, vertexCount, startIndex, count));
}

}  // namespace render
