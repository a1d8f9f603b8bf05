// The device operations the replay calls, device creation and the present-failure report.

#include "DX9Fixture.h"

#include "Core/Render/RenderTarget.h"
#include "Core/Render/Texture.h"
#include "Platform/D3D9/TestHooks.h"

namespace render::test {
namespace {

using namespace d3d9;

using DeviceTest = DX9Fixture;

// The preset shows up in the failure message if the device writes nothing, where 0 could pass for
// FALSE. Within this namespace the function's name hides the struct render::RenderState.
DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
    DWORD value = 0xDEADu;
    device->GetRenderState(state, &value);
    return value;
}

// Reads sampler 0 only, with the same preset.
DWORD Sampler(IDirect3DDevice9* device, D3DSAMPLERSTATETYPE state) {
    DWORD value = 0xDEADu;
    device->GetSamplerState(0, state, &value);
    return value;
}

DWORD Stage(IDirect3DDevice9* device, D3DTEXTURESTAGESTATETYPE state) {
    DWORD value = 0xDEADu;
    device->GetTextureStageState(0, state, &value);
    return value;
}

// The renderer from SetUp goes first, and the failure is armed only then, so it hits the first
// CreateDevice of the new one. One failure is armed, so the second attempt gets through.
TEST_F(DeviceTest, AFailedHardwareDeviceFallsBackToSoftwareVertexProcessing) {
    mRender.reset();
    FailNext(Call::CreateDevice, D3DERR_NOTAVAILABLE);
    mRender = std::make_unique<RenderDX9>();
    ASSERT_EQ(mRender->InitRender(&mWindow, Params()), BR_OK);
    EXPECT_NE(mRender->GetDevice(), nullptr);
    // One line comes from the InitRender in SetUp and one from the call here, so the failed
    // attempt adds none.
    EXPECT_EQ(mLog.Count(L"Max texture Width: "), 2u);
    EXPECT_EQ(mLog.Count(L"Max texture Height: "), 2u);
}

// Two armed failures use up both the hardware and the software attempt. Had InitRender stopped
// after the first, TakeFailure would still find the second and not return D3D_OK.
TEST_F(DeviceTest, WhenNeitherHardwareNorSoftwareDeviceCanBeMadeInitFails) {
    mRender.reset();
    FailNext(Call::CreateDevice, D3DERR_NOTAVAILABLE, 2);
    mRender = std::make_unique<RenderDX9>();
    EXPECT_EQ(mRender->InitRender(&mWindow, Params()), BR_FAIL);
    EXPECT_EQ(mRender->GetDevice(), nullptr);
    EXPECT_EQ(TakeFailure(Call::CreateDevice), D3D_OK) << "both attempts were made";
}

// Nothing is set here before the first checks, so they see the states that InitRender left. The
// filters depend on the caps of the device the test runs on; the second part clears those caps, so
// that the linear branch is tested on any device.
TEST_F(DeviceTest, DefaultStatesFollowTheCaps) {
    IDirect3DDevice9* device = mRender->GetDevice();
    EXPECT_EQ(Sampler(device, D3DSAMP_MINFILTER), mRender->mCaps.mAnisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR);
    EXPECT_EQ(Sampler(device, D3DSAMP_MAGFILTER), mRender->mCaps.mAnisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR);
    EXPECT_EQ(Sampler(device, D3DSAMP_MIPFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(Sampler(device, D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP);
    EXPECT_EQ(Sampler(device, D3DSAMP_ADDRESSV), D3DTADDRESS_CLAMP);
    EXPECT_EQ(RenderState(device, D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(RenderState(device, D3DRS_SEPARATEALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(device, D3DRS_SRCBLENDALPHA), D3DBLEND_ONE);
    EXPECT_EQ(RenderState(device, D3DRS_DESTBLENDALPHA), D3DBLEND_ONE);
    EXPECT_EQ(RenderState(device, D3DRS_ZENABLE), D3DZB_FALSE);
    EXPECT_EQ(RenderState(device, D3DRS_COLORVERTEX), static_cast<DWORD>(FALSE));
    // Without anisotropic filtering the filters are linear.
    mRender->mCaps.mAnisotropicMin = 0;
    mRender->mCaps.mAnisotropicMag = 0;
    ASSERT_EQ(mRender->SetDefaultStates(), BR_OK);
    EXPECT_EQ(Sampler(device, D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(Sampler(device, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
}

// A worked case for two draws of alpha 0.5: ONE and ONE add up to 1.0 on the back buffer, while
// ONE and INVSRCALPHA give 0.5 + 0.5 * 0.5 = 0.75 in the coverage target, which is 1 - 0.5 * 0.5.
// ZERO and ONE keep the old alpha.
TEST_F(DeviceTest, BlendModesSetTheirStatesAndAnUnknownModeSetsNothing) {
    IDirect3DDevice9* device = mRender->GetDevice();
    // The alpha factors: on the back buffer the alpha only saturates; in a target that keeps
    // coverage it gathers 1 - (1 - a1)(1 - a2)..., and additive draws leave it alone.
    RenderTarget* coverage = nullptr;
    ASSERT_EQ(mRender->CreateRenderTarget(16, 16, coverage, false), BR_OK);
    coverage->GetTexture()->SetKeepsCoverage(true);
    // The order of the rows matters, because they run on one device and some expect states left by
    // the row before. Mode 4 shows the factors of BLEND_PREMULTIPLIED, and BLEND_NONE switches
    // blending off but leaves those factors in place.
    const struct {
        std::uint32_t mode;
        bool coverage;
        DWORD enable, source, destination, colourOp, sourceAlpha, destinationAlpha;
    } cases[] = {
        {BLEND_ALPHA, false, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE},
        {BLEND_ADD, false, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE},
        {BLEND_PREMULTIPLIED, false, TRUE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE},
        // 4 keeps what mode 3 set.
        {4, false, TRUE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE},
        {BLEND_NONE, false, FALSE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1, D3DBLEND_ONE, D3DBLEND_ONE},
        {BLEND_ALPHA, true, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {BLEND_ADD, true, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_MODULATE, D3DBLEND_ZERO, D3DBLEND_ONE},
        {BLEND_ALPHA, true, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        // Back on the back buffer with the mode left as it was.
        {BLEND_ALPHA, false, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE},
    };
    for (const auto& c : cases) {
        // The target is chosen before the mode, since the expected alpha factors depend on both:
        // BLEND_ALPHA ends with ONE on the back buffer and INVSRCALPHA in the coverage target.
        ASSERT_EQ(mRender->DoSetRenderTarget(c.coverage ? coverage->GetTexture() : nullptr), BR_OK) << c.mode;
        ASSERT_EQ(mRender->DoSetBlendMode(c.mode), BR_OK) << c.mode;
        EXPECT_EQ(RenderState(device, D3DRS_ALPHABLENDENABLE), c.enable) << c.mode;
        EXPECT_EQ(RenderState(device, D3DRS_SRCBLEND), c.source) << c.mode;
        EXPECT_EQ(RenderState(device, D3DRS_DESTBLEND), c.destination) << c.mode;
        EXPECT_EQ(Stage(device, D3DTSS_COLOROP), c.colourOp) << c.mode;
        EXPECT_EQ(Stage(device, D3DTSS_COLORARG1), D3DTA_TEXTURE) << c.mode;
        EXPECT_EQ(RenderState(device, D3DRS_SRCBLENDALPHA), c.sourceAlpha) << c.mode << " coverage " << c.coverage;
        EXPECT_EQ(RenderState(device, D3DRS_DESTBLENDALPHA), c.destinationAlpha) << c.mode << " coverage " << c.coverage;
    }
    // The back buffer is bound again first, so that the target is not in use when it is released.
    // The test owns the raw pointer and deletes it itself.
    ASSERT_EQ(mRender->DoSetRenderTarget(nullptr), BR_OK);
    coverage->Release();
    delete coverage;
    // The last row already set BLEND_ALPHA, so this failure is seen only if the same mode is sent
    // to the device again, and not skipped as unchanged.
    FailNext(Call::SetRenderState, D3DERR_INVALIDCALL);
    EXPECT_EQ(mRender->DoSetBlendMode(BLEND_ALPHA), BR_FAIL);
}

// The rectangle goes in as x, y, width and height, while the device keeps edges: 10 + 30 = 40 on
// the right and 4 + 40 = 44 at the bottom. A size of 0 puts the far edges on the near ones.
TEST_F(DeviceTest, ScissorDepthAndIndexOperations) {
    IDirect3DDevice9* device = mRender->GetDevice();
    // Within the 64 x 48 back buffer (the device clamps larger rectangles).
    const std::int32_t rect[4] = {10, 4, 30, 40};
    ASSERT_EQ(mRender->DoSetScissorRect(rect), BR_OK);
    RECT scissor;
    device->GetScissorRect(&scissor);
    EXPECT_EQ(scissor.left, 10);
    EXPECT_EQ(scissor.top, 4);
    EXPECT_EQ(scissor.right, 40);
    EXPECT_EQ(scissor.bottom, 44);
    const std::int32_t empty[4] = {5, 6, 0, 0};
    ASSERT_EQ(mRender->DoSetScissorRect(empty), BR_OK);
    device->GetScissorRect(&scissor);
    EXPECT_EQ(scissor.right, 5);
    EXPECT_EQ(scissor.bottom, 6);
    // A huge rectangle in game units reaches here saturated: its far edges stay in range
    // (the device then clamps them to the target).
    const std::int32_t huge[4] = {10, 4, 2147483647, 2147483647};
    // 10 + 2147483647 does not fit in 32 signed bits. A sum that wrapped would be negative, and
    // the right edge could not come back as 64.
    ASSERT_EQ(mRender->DoSetScissorRect(huge), BR_OK);
    device->GetScissorRect(&scissor);
    EXPECT_EQ(scissor.left, 10);
    EXPECT_EQ(scissor.top, 4);
    EXPECT_EQ(scissor.right, 64);
    EXPECT_EQ(scissor.bottom, 48);
    ASSERT_EQ(mRender->DoSetScissorEnable(1), BR_OK);
    EXPECT_EQ(RenderState(device, D3DRS_SCISSORTESTENABLE), static_cast<DWORD>(TRUE));
    // Without the capability both do nothing and succeed.
    mRender->mCaps.mScissorTest = 0;
    EXPECT_EQ(mRender->DoSetScissorEnable(0), BR_OK);
    // Still TRUE from the call before, which shows that the request for 0 did not reach the
    // device.
    EXPECT_EQ(RenderState(device, D3DRS_SCISSORTESTENABLE), static_cast<DWORD>(TRUE));
    mRender->mCaps.mScissorTest = 1;

    // The first argument switches the depth test and the second the depth writes.
    ASSERT_EQ(mRender->DoSetDepth(1, 0), BR_OK);
    EXPECT_EQ(RenderState(device, D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(RenderState(device, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    // Writes are asked for with the test off, and the write state still reads FALSE.
    ASSERT_EQ(mRender->DoSetDepth(0, 1), BR_OK);
    EXPECT_EQ(RenderState(device, D3DRS_ZENABLE), D3DZB_FALSE);
    EXPECT_EQ(RenderState(device, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));

    // Null is a valid argument for these three and reports success. For vertex formats, size() is
    // the first index past the table and has to be refused.
    EXPECT_EQ(mRender->DoSetIndexBuffer(nullptr), BR_OK);
    EXPECT_EQ(mRender->DoSetVertexBuffer(nullptr), BR_OK);
    EXPECT_EQ(mRender->DoSetShader(nullptr), BR_OK);
    EXPECT_EQ(mRender->DoSetVertexFormat(static_cast<std::uint32_t>(GetVertexFormats().size())), BR_FAIL);
}

// The frame is built by hand, because Frame would also draw the standard shapes. Rect lays out six
// separate corners, so both triangles appear only if the draw falls back to a list.
TEST_F(DeviceTest, UnknownPrimitiveTypesDrawTriangleLists) {
    for (const std::uint32_t type : {3u, 7u, 100u}) {
        ASSERT_TRUE(mRender->BeginFrame());
        ASSERT_EQ(mRender->BeginScene(), BR_OK);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ASSERT_EQ(mRender->Clear(3, black, 1.0f, 0), BR_OK);
        Rect(8.0f, 8.0f, 4.0f, 4.0f, 0xFFFFFFFFu, type);
        ASSERT_EQ(mRender->EndScene(), BR_OK);
        ASSERT_EQ(mRender->Present(), BR_OK);
        ASSERT_EQ(mRender->ExecuteCommands(), BR_OK);
        // (8, 8) lies in the first triangle and (11, 11) in the second. The right edge is at 8 + 4
        // - 0.5 = 11.5, so pixel 12 stays black. The masks leave the alpha out.
        EXPECT_EQ(Pixel(8, 8) & 0xFFFFFFu, 0xFFFFFFu) << type;
        EXPECT_EQ(Pixel(11, 11) & 0xFFFFFFu, 0xFFFFFFu) << type;
        EXPECT_EQ(Pixel(12, 8) & 0xFFFFFFu, 0u) << type;
    }
}

// 0.5 * 255 = 127.5 becomes 0x7F and 0.25 * 255 = 63.75 becomes 0x3F, where rounding would give
// 0x80 and 0x40. 1.004 * 255 = 256.02 becomes 256, whose low byte is 0.
TEST_F(DeviceTest, AClearPacksItsColourByTruncation) {
    const struct {
        float colour[4];
        std::uint32_t pixel;
    } cases[] = {
        {{1.0f, 0.5f, 0.25f, 1.0f}, 0xFF7F3Fu},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0x000000u},
        // Beyond 1 the low byte wraps (256 -> 0).
        {{1.004f, 0.0f, 0.0f, 1.0f}, 0x000000u},
    };
    for (const auto& c : cases) {
        // These calls act on the device at once, so the pixel can be read without recording and
        // replaying a frame.
        ASSERT_EQ(mRender->DoSetRenderTarget(nullptr), BR_OK);
        ASSERT_EQ(mRender->DoClear(1, c.colour, 1.0f, 0), BR_OK);
        EXPECT_EQ(Pixel(3, 3) & 0xFFFFFFu, c.pixel) << Hex(Pixel(3, 3));
    }
}

TEST_F(DeviceTest, AFailedPresentIsLoggedWithItsError) {
    const struct {
        HRESULT result;
        const wchar_t* line;
    } cases[] = {
        {D3DERR_DEVICELOST, L"\tD3DERR_DEVICELOST\n"},
        {D3DERR_DRIVERINTERNALERROR, L"\tD3DERR_DRIVERINTERNALERROR\n"},
        {D3DERR_INVALIDCALL, L"\tD3DERR_INVALIDCALL\n"},
        {D3DERR_OUTOFVIDEOMEMORY, L"\tD3DERR_OUTOFVIDEOMEMORY\n"},
        {E_OUTOFMEMORY, L"\tE_OUTOFMEMORY\n"},
        {E_FAIL, nullptr},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the counts below cover one failed present only.
        mLog.mText.clear();
        FailNext(Call::Present, c.result);
        EXPECT_EQ(mRender->DoPresent(), BR_FAIL);
        EXPECT_EQ(mLog.Count(L"mDevice->Present failed\n"), 1u);
        if (c.line != nullptr) {
            EXPECT_EQ(mLog.Count(c.line), 1u) << c.result;
        }
        // The error lines begin with a tab and the general line has none, so this count shows that
        // no second error was named. E_FAIL has no line of its own and gives 0.
        EXPECT_EQ(mLog.Count(L"\t"), c.line != nullptr ? 1u : 0u) << c.result;
    }
    // Each armed failure served one call, so with none left the device presents again.
    EXPECT_EQ(mRender->DoPresent(), BR_OK);
}

}  // namespace
}  // namespace render::test
