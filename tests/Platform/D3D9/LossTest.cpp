/*
 * Drives a device through loss and reset and checks what it answers in each state. A device is
 * working, lost or waiting for a reset, and TestCooperativeLevel tells which; the tests move it
 * between these with failed resets, with the ForceLost and ForceNotReset hooks, or by deactivating
 * the window of a full-screen device. Reset is the way back to work, and it is refused while the
 * application still holds a default-pool object or the back buffer. The remaining tests cover the
 * state a successful Reset restores and single failures injected with FailNext. Device, window and
 * parameters come from GlFixture.
 */
#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

namespace d3d9test {
namespace {

using namespace d3d9;
using LossTest = GlFixture;

// Three references block the reset, and they are released one at a time with a Reset after each,
// until the back buffer is the only one left. The managed buffer is held throughout to show that
// it does not count.
TEST_F(LossTest, ResetFailsWhileADefaultPoolObjectOrTheBackBufferIsReferenced) {
    D3DPRESENT_PARAMETERS params = Params();
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* dynamic = nullptr;
    // D3D9 allows D3DUSAGE_DYNAMIC only outside the managed pool, so this buffer has to be in the
    // default pool.
    ASSERT_EQ(mDevice->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    IDirect3DIndexBuffer9* managed = nullptr;
    ASSERT_EQ(mDevice->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    // GetRenderTarget adds a reference that the caller must release; that reference alone is
    // enough to block the last refused Reset below.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
    // The two are the render-target texture and the dynamic vertex buffer. Neither the managed
    // buffer nor the back buffer is in this count.
    EXPECT_EQ(LiveDefaultPoolObjects(mDevice), 2u);

    // Failures are negative 32-bit results.
    EXPECT_LT(D3DERR_INVALIDCALL, 0);
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_INVALIDCALL);
    // A failed reset leaves the device waiting for a successful one.
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Present answers D3DERR_DEVICELOST even when TestCooperativeLevel says not-reset, so only the
    // latter tells the two states apart.
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    target->Release();
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_INVALIDCALL);
    dynamic->Release();
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_INVALIDCALL) << "the back buffer is still held";
    backBuffer->Release();
    // Managed objects survive a reset.
    EXPECT_EQ(mDevice->Reset(&params), D3D_OK);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
    void* memory = nullptr;
    // Offset 0 and size 0 lock the whole buffer. Only the lock is checked, not the contents.
    EXPECT_EQ(managed->Lock(0, 0, &memory, 0), D3D_OK);
    EXPECT_EQ(managed->Unlock(), D3D_OK);
    managed->Release();
}

TEST_F(LossTest, DeviceBindingsDoNotBlockResetAndAreDropped) {
    // A render target set on the device and then released by the application is only bound.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderTarget(0, surface), D3D_OK);
    // The same texture is now bound twice, as render target 0 and on texture stage 0, so the reset
    // has to drop both bindings.
    ASSERT_EQ(mDevice->SetTexture(0, target), D3D_OK);
    surface->Release();
    // The surface reference is already gone, so this is the application's last one. Release
    // returns 0 and the live count falls to 0 although the device still has the texture bound:
    // bindings are not counted as references.
    EXPECT_EQ(target->Release(), 0u);
    EXPECT_EQ(LiveDefaultPoolObjects(mDevice), 0u);
    D3DPRESENT_PARAMETERS params = Params();
    ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
    IDirect3DSurface9* current = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &current), D3D_OK);
    // Size and container together identify the back buffer: the dropped target was 8 x 8 and its
    // surface belonged to a texture.
    EXPECT_EQ(current->Width(), kWidth);
    EXPECT_EQ(current->Container(), nullptr) << "render target 0 is the back buffer again";
    current->Release();
}

TEST_F(LossTest, ResetRestoresEveryDefaultStateAndTakesTheNewSize) {
    // In each row set must differ from initial; with equal values the check after Reset would pass
    // even if Reset changed nothing.
    struct RenderState {
        D3DRENDERSTATETYPE state;
        DWORD set;
        DWORD initial;
    };
    // D3D9's defaults, with an automatic depth buffer.
    const RenderState states[] = {
        {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_TRUE},          {D3DRS_ZWRITEENABLE, FALSE, TRUE},
        {D3DRS_ALPHABLENDENABLE, TRUE, FALSE},             {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CCW},
        {D3DRS_SCISSORTESTENABLE, TRUE, FALSE},            {D3DRS_SEPARATEALPHABLENDENABLE, TRUE, FALSE},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO, D3DBLEND_ONE}, {D3DRS_DESTBLENDALPHA, D3DBLEND_ONE, D3DBLEND_ZERO},
        {D3DRS_COLORVERTEX, FALSE, TRUE},                  {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1, D3DMCS_MATERIAL},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL, D3DMCS_COLOR2}, {D3DRS_ZFUNC, D3DCMP_ALWAYS, D3DCMP_LESSEQUAL},
    };
    // Reads each default on the fresh device before overwriting it, so the same table proves both
    // the values after creation and those after Reset.
    for (const RenderState& s : states) {
        DWORD value = 0;
        ASSERT_EQ(mDevice->GetRenderState(s.state, &value), D3D_OK);
        EXPECT_EQ(value, s.initial) << "state " << s.state << " after creation";
        ASSERT_EQ(mDevice->SetRenderState(s.state, s.set), D3D_OK);
    }
    // These values also differ from the defaults expected further down: anisotropic against point,
    // clamp against wrap, SELECTARG1 against MODULATE, and a vertex format against 0.
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    mDevice->SetFVF(0x41C2);
    const RECT scissor{1, 2, 3, 4};
    mDevice->SetScissorRect(&scissor);

    D3DPRESENT_PARAMETERS params = Params();
    params.BackBufferWidth = 40;
    params.BackBufferHeight = 30;
    ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
    for (const RenderState& s : states) {
        DWORD value = 0;
        mDevice->GetRenderState(s.state, &value);
        EXPECT_EQ(value, s.initial) << "state " << s.state << " after Reset";
    }
    DWORD value = 0;
    mDevice->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
    mDevice->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    mDevice->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    mDevice->GetFVF(&value);
    EXPECT_EQ(value, 0u);
    D3DVIEWPORT9 viewport;
    RECT rect;
    // Viewport and scissor both follow the new back buffer: the scissor set to 1, 2, 3, 4 above
    // must come back as the full 40 x 30.
    mDevice->GetViewport(&viewport);
    mDevice->GetScissorRect(&rect);
    EXPECT_EQ(viewport.Width, 40u);
    EXPECT_EQ(viewport.Height, 30u);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 40);
    EXPECT_EQ(rect.bottom, 30);
    // The back buffer takes the new size.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
    std::vector<std::uint32_t> pixels;
    UINT w = 0;
    UINT h = 0;
    ASSERT_EQ(ReadPixels(backBuffer, pixels, w, h), D3D_OK);
    EXPECT_EQ(w, 40u);
    EXPECT_EQ(h, 30u);
    // The last pixel is the corner farthest from the start, so its colour shows that the clear
    // covered the whole new size and was not clipped to an older viewport or scissor.
    EXPECT_EQ(Hex(pixels.back()), "FF336699");
    backBuffer->Release();
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Follows the order an application sees: lost, where even Reset is refused, then not-reset, where
// Reset is allowed, then working again. The hooks make both steps without a real loss.
TEST_F(LossTest, LostThenNotResetThenResetThroughTheHooks) {
    D3DPRESENT_PARAMETERS params = Params();
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
    ForceLost(mDevice);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_DEVICELOST) << "a lost device cannot be reset yet";
    ForceNotReset(mDevice);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Still refused while a default-pool object lives; the device stays not-reset.
    IDirect3DTexture9* target = nullptr;
    // Creating a default-pool object succeeds in the not-reset state, and that new object then
    // blocks the reset like one made earlier.
    ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr), D3D_OK);
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_INVALIDCALL);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    target->Release();
    EXPECT_EQ(mDevice->Reset(&params), D3D_OK);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(LossTest, OnlyAFullScreenDeviceGoesLostWhenItsWindowIsDeactivated) {
    OnWindowActivation(&mWindow, false);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK) << "windowed devices are never lost";

    // Reset with parameters made by Params(false) turns the windowed device into a full-screen
    // one, which the rest of the test needs.
    D3DPRESENT_PARAMETERS fullScreen = Params(false);
    ASSERT_EQ(mDevice->Reset(&fullScreen), D3D_OK);
    win32::WindowObject other;
    OnWindowActivation(&other, false);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK) << "another window";
    OnWindowActivation(&mWindow, false);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Repeated notices must change nothing: a second deactivation leaves the device lost, and a
    // second activation below leaves it not-reset.
    OnWindowActivation(&mWindow, false);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Getting the window back does not bring the device back to work; it only moves it from lost
    // to not-reset, and the application still has to call Reset.
    OnWindowActivation(&mWindow, true);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    OnWindowActivation(&mWindow, true);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(mDevice->Reset(&fullScreen), D3D_OK);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
}

// Each case arms one failure and makes the call twice: the first must give the injected error and
// the second must succeed. The injected D3DERR_DEVICELOST therefore does not put the device into
// the lost state.
TEST_F(LossTest, FailNextFailsOneCallOfItsKind) {
    struct Case {
        Call call;
        HRESULT error;
    };
    D3DPRESENT_PARAMETERS params = Params();
    for (const Case& c : {Case{Call::Present, D3DERR_DRIVERINTERNALERROR}, Case{Call::Reset, D3DERR_OUTOFVIDEOMEMORY},
                          Case{Call::TestCooperativeLevel, D3DERR_DEVICELOST}, Case{Call::Clear, E_OUTOFMEMORY}}) {
        FailNext(c.call, c.error);
        // Makes the call that was armed. Clear is handled by the default branch, so a new kind of
        // call needs its own case here or it would run Clear.
        auto run = [&] {
            switch (c.call) {
            case Call::Present: return mDevice->Present(nullptr, nullptr, nullptr, nullptr);
            case Call::Reset: return mDevice->Reset(&params);
            case Call::TestCooperativeLevel: return mDevice->TestCooperativeLevel();
            default: return mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            }
        };
        EXPECT_EQ(run(), c.error);
        EXPECT_EQ(run(), D3D_OK);
    }
}

TEST_F(LossTest, AFailedHardwareDeviceFallsBackToSoftwareVertexProcessing) {
    // The fixture's device goes first: one context at a time.
    ASSERT_EQ(mDevice->Release(), 0u);
    // The object is gone after the release above, so the pointer is cleared until the second
    // CreateDevice stores a new device in it.
    mDevice = nullptr;
    D3DPRESENT_PARAMETERS params = Params();
    FailNext(Call::CreateDevice, D3DERR_NOTAVAILABLE);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &mWindow,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &params, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    // Only the vertex processing flag differs from the refused call. The injected failure is used
    // up by then, so this one goes through, and its device takes the place of the fixture's.
    ASSERT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &mWindow,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &params, &mDevice),
              D3D_OK);
    win32::WindowObject noWindow;
    // The focus window and hDeviceWindow both name the bare object, so neither argument still
    // leads to the fixture's window.
    params.hDeviceWindow = &noWindow;
    EXPECT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &noWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &params, &device),
              D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3d9test
