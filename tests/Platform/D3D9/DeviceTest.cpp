/*
 * Exercises the Direct3D 9 device as an application sees it, from clears, presents and state
 * setting through capability queries and texture creation to locks and reference counts. The tests
 * take mDevice, and some of them mD3D, from GlFixture, call the public interfaces, then check the
 * HRESULT and read the effect back with Pixel, a getter or a locked pointer. Colours are ARGB, so
 * 0xFF0000FF is opaque blue. Device state carries over from one step of a test to the next, so the
 * order of calls inside a test matters.
 */
#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

#include <SDL.h>

namespace d3d9test {
namespace {

using namespace d3d9;
using DeviceTest = GlFixture;

TEST_F(DeviceTest, ClearHonoursScissorAndViewportButNotWriteMasks) {
    // A black base over the full target, made while the write masks are still on. Later checks for
    // FF000000 mean "not touched by the clear under test".
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Hex(Pixel(5, 5)), "FF000000");
    // ZWRITEENABLE and COLORWRITEENABLE gate draws, never Clear.
    mDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    mDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // RECT leaves out its right and bottom edges, so this covers x 10 to 29 and y 20 to 24. The
    // pixel checks below sit on the first and last covered pixels and one step beyond them on the
    // four sides.
    const RECT scissor{10, 20, 30, 25};
    ASSERT_EQ(mDevice->SetScissorRect(&scissor), D3D_OK);
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Hex(Pixel(10, 20)), "FF112233");
    EXPECT_EQ(Hex(Pixel(29, 24)), "FF112233");
    EXPECT_EQ(Hex(Pixel(9, 20)), "FF000000");
    EXPECT_EQ(Hex(Pixel(30, 24)), "FF000000");
    EXPECT_EQ(Hex(Pixel(10, 19)), "FF000000");
    EXPECT_EQ(Hex(Pixel(10, 25)), "FF000000");
    // With the scissor test off the whole viewport is cleared.
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    // X, Y, width, height, then the depth range: this covers x 2 to 5 and y 3 to 7. Pixels (6, 7)
    // and (5, 8) are the first ones outside.
    const D3DVIEWPORT9 viewport{2, 3, 4, 5, 0.0f, 1.0f};
    ASSERT_EQ(mDevice->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Hex(Pixel(2, 3)), "FF0000FF");
    EXPECT_EQ(Hex(Pixel(5, 7)), "FF0000FF");
    EXPECT_EQ(Hex(Pixel(6, 7)), "FF000000");
    EXPECT_EQ(Hex(Pixel(5, 8)), "FF000000");
}

TEST_F(DeviceTest, DebugPoisonFillsDiscardedLocksAndThePresentedBackBuffer) {
    // Poison must be on before the lock and the present below, as they are the two places where it
    // is expected to show.
    SetDebugPoison(true);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(mDevice->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x42, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    void* memory = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &memory, D3DLOCK_DISCARD), D3D_OK);
    // Byte 15 is the last of the 16, so the fill has to reach the end of the buffer.
    EXPECT_EQ(static_cast<std::uint8_t*>(memory)[15], kPoisonByte);
    // A marker that the next lock, made without D3DLOCK_DISCARD, has to find again.
    static_cast<std::uint8_t*>(memory)[0] = 1;
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Without discard the contents are kept.
    ASSERT_EQ(buffer->Lock(0, 0, &memory, 0), D3D_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(memory)[0], 1);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    buffer->Release();

    // Clearing to a known colour first shows that Present itself replaces the contents: the pixel
    // read afterwards is the poison colour, not black.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), kPoisonColor);
}

TEST_F(DeviceTest, TwoDevicesEachDrawIntoTheirOwnContext) {
    SDL_Window* second = SDL_CreateWindow("second", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(second, nullptr);
    // The address of this object serves as the window handle, so it has to outlive the device
    // created on it.
    win32::WindowObject secondWindow;
    secondWindow.sdlWindow = second;
    D3DPRESENT_PARAMETERS params = Params();
    params.hDeviceWindow = &secondWindow;
    params.BackBufferWidth = params.BackBufferHeight = 16;
    IDirect3DDevice9* other = nullptr;
    ASSERT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &secondWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &params, &other),
              D3D_OK);
    // From here on the calls alternate between the two devices. Each call has to work in the
    // context of the device it is made on, not in the one used last; otherwise the blue and red
    // clears would land in the same target.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(other->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(Hex(Pixel(1, 1)), "FF0000FF");
    IDirect3DSurface9* otherBackBuffer = nullptr;
    ASSERT_EQ(other->GetRenderTarget(0, &otherBackBuffer), D3D_OK);
    EXPECT_EQ(Hex(Pixel(1, 1, otherBackBuffer)), "FFFF0000");
    otherBackBuffer->Release();
    // The back buffer reference was given back above, so this is the last one on the second
    // device. The first device must keep working after that: its texture is released and its pixel
    // read again below.
    EXPECT_EQ(other->Release(), 0u);
    texture->Release();
    EXPECT_EQ(Hex(Pixel(1, 1)), "FF0000FF");
    // The window goes last, after the device that draws into it.
    SDL_DestroyWindow(second);
}

TEST_F(DeviceTest, CapsAndFormatChecksAnswerWhatTheEngineTests) {
    D3DCAPS9 caps;
    ASSERT_EQ(mD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // Lower bounds rather than exact values, so a device with higher limits passes too.
    EXPECT_GE(caps.MaxVertexIndex, 65535u);
    EXPECT_GE(caps.MaxTextureBlendStages, 3u);
    EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST);
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(mD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    struct Case {
        D3DFORMAT format;
        HRESULT expect;
    };
    // DXT2 and DXT4 are the variants with premultiplied alpha and are reported as unavailable,
    // while DXT1, DXT3 and DXT5 are offered.
    for (const Case& c : {Case{D3DFMT_DXT1, D3D_OK}, Case{D3DFMT_DXT2, D3DERR_NOTAVAILABLE}, Case{D3DFMT_DXT3, D3D_OK},
                          Case{D3DFMT_DXT4, D3DERR_NOTAVAILABLE}, Case{D3DFMT_DXT5, D3D_OK}, Case{D3DFMT_A8R8G8B8, D3D_OK}}) {
        EXPECT_EQ(mD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, c.format),
                  c.expect)
            << c.format;
    }
    // The argument is the SDK version the caller was built for; one that is not accepted yields
    // null instead of an object.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

// The states a draw maps to GL take only the values there is a mapping for: anything else is
// refused with a log line and leaves the state as it was; the last value of each table is taken.
TEST_F(DeviceTest, StateValuesWithoutAMappingAreRefusedAndLogged) {
    struct Case {
        // Chooses between SetSamplerState on sampler 0 and SetRenderState.
        bool sampler;
        DWORD state;
        DWORD value;
        bool known;
    };
    // Refused values are zero or lie past the mapped range: D3DBLENDOP_MAX is 5, so 6 is refused,
    // and D3DCMP_ALWAYS is 8, so 9 is. ALPHAREF and BORDERCOLOR are plain numbers instead of
    // enumerators, so wide values must read back in full.
    const Case cases[] = {
        {false, D3DRS_SRCBLEND, D3DBLEND_SRCALPHASAT, true},   {false, D3DRS_SRCBLEND, 0, false},
        {false, D3DRS_DESTBLEND, 12, false},                   {false, D3DRS_SRCBLENDALPHA, 99, false},
        {false, D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO, true},    {false, D3DRS_BLENDOP, D3DBLENDOP_MAX, true},
        {false, D3DRS_BLENDOP, 6, false},                      {false, D3DRS_BLENDOPALPHA, 0, false},
        {false, D3DRS_ZFUNC, D3DCMP_ALWAYS, true},             {false, D3DRS_ZFUNC, 9, false},
        {false, D3DRS_CULLMODE, D3DCULL_NONE, true},           {false, D3DRS_CULLMODE, 4, false},
        {false, D3DRS_ALPHAREF, 0x12345678, true},             {true, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER, true},
        {true, D3DSAMP_ADDRESSV, 5, false},                    {true, D3DSAMP_ADDRESSW, 0, false},
        {true, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC, true},  {true, D3DSAMP_MIPFILTER, 4, false},
        {true, D3DSAMP_MAGFILTER, 6, false},                   {true, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " = " + std::to_string(c.value));
        // The cases share one device, so the old value may come from an earlier row. SRCBLEND = 0
        // is refused right after SRCALPHASAT was accepted, and must leave SRCALPHASAT in place.
        DWORD before = 0;
        if (c.sampler) {
            mDevice->GetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(c.state), &before);
        } else {
            mDevice->GetRenderState(static_cast<D3DRENDERSTATETYPE>(c.state), &before);
        }
        // The capture encloses just the setter, so whatever the getters might print does not
        // count. GoogleTest allows one stderr capture at a time, so it is ended before the next
        // case starts.
        testing::internal::CaptureStderr();
        const HRESULT result = c.sampler ? mDevice->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(c.state), c.value)
                                         : mDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(c.state), c.value);
        const std::string logged = testing::internal::GetCapturedStderr();
        DWORD after = 0;
        if (c.sampler) {
            mDevice->GetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(c.state), &after);
        } else {
            mDevice->GetRenderState(static_cast<D3DRENDERSTATETYPE>(c.state), &after);
        }
        EXPECT_EQ(result, c.known ? D3D_OK : D3DERR_INVALIDCALL);
        EXPECT_EQ(after, c.known ? c.value : before);
        // Checks both directions: a refused value must log and an accepted one must not. The
        // prefix matches SetRenderState and SetSamplerState alike.
        EXPECT_EQ(logged.find("d3d9: Set") != std::string::npos, !c.known) << logged;
    }
    // D3DPT_TRIANGLEFAN, the last primitive type, is 6. This test binds no buffer itself, yet the
    // message must be the one about the type.
    testing::internal::CaptureStderr();
    EXPECT_EQ(mDevice->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1), D3DERR_INVALIDCALL);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("d3d9: draw: unknown primitive type 7"), std::string::npos);
}

TEST_F(DeviceTest, CreateTextureRejectsWhatD3D9Rejects) {
    // Queried at run time so that the "too wide" case is exactly one texel over this device's
    // limit.
    D3DCAPS9 caps;
    mDevice->GetDeviceCaps(&caps);
    struct Case {
        const char* name;
        UINT w, h, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
        HRESULT expect;
    };
    // Zero levels asks for the full chain. An 8 x 8 texture has four levels (8, 4, 2, 1), so five
    // are refused. 65536 x 65536 texels of 4 bytes make 2^34 bytes, which is 0 in 32 bits, so a
    // wrapped size must not pass as small. DXT5 at 6 x 10 is valid although neither side is a
    // multiple of 4.
    const Case cases[] = {
        {"plain", 100, 50, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
        {"full chain", 100, 50, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
        {"zero width", 0, 50, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"too wide", caps.MaxTextureWidth + 1, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"65536 square", 65536, 65536, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"more levels than the chain", 8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"render target in the managed pool", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
         D3DERR_INVALIDCALL},
        {"dynamic in the managed pool", 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"compressed render target", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        {"DXT2", 8, 8, 1, 0, D3DFMT_DXT2, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"odd-sized DXT5", 6, 10, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, D3D_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null start value proves that a failing call writes null to the output, rather than
        // leaving it as it was.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(mDevice->CreateTexture(c.w, c.h, c.levels, c.usage, c.format, c.pool, &texture, nullptr), c.expect);
        if (c.expect == D3D_OK) {
            ASSERT_NE(texture, nullptr);
            texture->Release();
        } else {
            EXPECT_EQ(texture, nullptr);
        }
    }
}

TEST_F(DeviceTest, LockedLevelsReportTheirPitch) {
    IDirect3DTexture9* dynamic = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // 64 texels of 4 bytes.
    EXPECT_EQ(locked.Pitch, 256);
    EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    ASSERT_EQ(dynamic->UnlockRect(0), D3D_OK);
    // The lock was already closed, so a second unlock has nothing to end.
    EXPECT_EQ(dynamic->UnlockRect(0), D3DERR_INVALIDCALL);
    dynamic->Release();

    IDirect3DTexture9* chain = nullptr;
    // Zero levels gives the full chain. Sizes halve rounding down, 24, 12, 6, 3, 1, which makes
    // five.
    ASSERT_EQ(mDevice->CreateTexture(24, 24, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &chain, nullptr), D3D_OK);
    EXPECT_EQ(chain->GetLevelCount(), 5u);
    // Expected values for one square level. Pitch is the blocks per row, rounded up, times 16: 24
    // texels are 6 blocks or 96 bytes, 6 texels are 2 blocks or 32, and 3 texels still take one
    // block.
    struct Level {
        UINT size;
        std::int32_t pitch;
    };
    // One row of 4x4 blocks, 16 bytes each; edge blocks count whole.
    const Level levels[] = {{24, 96}, {12, 48}, {6, 32}, {3, 16}, {1, 16}};
    for (UINT i = 0; i < 5; ++i) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(chain->GetLevelDesc(i, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, levels[i].size);
        ASSERT_EQ(chain->LockRect(i, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, levels[i].pitch) << "level " << i;
        EXPECT_EQ(chain->UnlockRect(i), D3D_OK);
    }
    // Levels run from 0 to 4, so 5 is the first that does not exist.
    EXPECT_EQ(chain->LockRect(5, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    chain->Release();

    // Rows wider than the data: code that ignores the pitch shows up.
    IDirect3DTexture9* odd = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &odd, nullptr), D3D_OK);
    ASSERT_EQ(odd->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Three texels hold 12 bytes of data. The pitch must be larger, yet still a multiple of the
    // 4-byte texel.
    EXPECT_GT(locked.Pitch, 12);
    EXPECT_EQ(locked.Pitch % 4, 0);
    odd->UnlockRect(0);
    odd->Release();
}

TEST_F(DeviceTest, ReferencesAreCountedAndBindingsKeepObjectsAlive) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // The count goes from 1 at creation to 2 here, 3 with the level's surface, then 2 and 1 after
    // the two releases. Binding does not show in it, so the release after SetTexture returns 0.
    EXPECT_EQ(texture->AddRef(), 2u);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    // A level's surface shares its texture's count.
    EXPECT_EQ(surface->Release(), 2u);
    EXPECT_EQ(texture->Release(), 1u);
    ASSERT_EQ(mDevice->SetTexture(0, texture), D3D_OK);
    // Released while bound: the device keeps it until it is unbound.
    EXPECT_EQ(texture->Release(), 0u);
    D3DLOCKED_RECT locked;
    // The texture must still be usable at count 0, because the binding holds it.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // Unbinding drops that last hold, so the pointer must not be used after this line.
    EXPECT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);

    // The back buffer's count belongs to the application; the device's own hold is not in it.
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget hands out a reference, which makes the count 1. Falling to 0 at the end does
    // not destroy the surface, since the device still holds it.
    ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
    EXPECT_EQ(backBuffer->AddRef(), 2u);
    EXPECT_EQ(backBuffer->Release(), 1u);
    EXPECT_EQ(backBuffer->Release(), 0u);
}

}  // namespace
}  // namespace d3d9test
