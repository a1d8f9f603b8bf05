// Device loss, reset and screen-mode switches, driven by the stand-in's hooks.

#include "DX9Fixture.h"

#include "Core/Render/DX9/BufferDX9.h"
#include "Platform/D3D9/TestHooks.h"

#include <string>

namespace render::test {
namespace {

using namespace d3d9;

enum class Answer { Ok, Lost, NotReset };

class LossTest : public DX9Fixture {
protected:
    // Makes the renderer again in the given mode, with the texture and off-screen target.
    void Start(bool windowed) {
        if (!windowed) {
            mRender->SwitchScreenMode(Params(kWidth, kHeight, false));
            mWindow.mWindowed = false;
        }
        ASSERT_EQ(mRender->IsWindowed(), windowed);
        ASSERT_TRUE(mRender->CheckDevice());
        MakeTexture();
        MakeOffscreen(16, 16);
        mLog.mText.clear();
    }

    void Reply(Answer answer) {
        IDirect3DDevice9* device = mRender->GetDevice();
        switch (answer) {
        case Answer::Ok: {
            device->SetCooperativeState(IDirect3DDevice9::Cooperation::Ok);
            break;
        }
        case Answer::Lost: ForceLost(device); break;
        case Answer::NotReset: ForceNotReset(device); break;
        }
    }

    // Every default-pool object the renderer made is there.
    void ExpectRebuilt() {
        for (Buffer* buffer : mRender->GetBuffers()) {
            if (auto* vertices = dynamic_cast<VertexBufferImplDX9*>(buffer)) {
                EXPECT_NE(vertices->GetD3DBuffer(), nullptr);
            }
            if (auto* indices = dynamic_cast<IndexBufferImplDX9*>(buffer)) {
                EXPECT_NE(indices->GetD3DBuffer(), nullptr);
            }
        }
        auto* target = static_cast<TextureDX9*>(mOffscreen->GetTexture());
        EXPECT_NE(target->GetD3DTexture(), nullptr);
        EXPECT_EQ(target->GetWidth(), 16);
        EXPECT_EQ(target->GetHeight(), 16);
        EXPECT_NE(mRender->GetBackBufferSurface(), nullptr);
    }
};

TEST_F(LossTest, ALossCycleReleasesOnceRebuildsEverythingAndDrawsTheSameFrame) {
    struct Case {
        bool windowed;
        bool minimised;  // else inactive
        std::vector<Answer> answers;  // the cooperative level before each check after the return
        bool drawsWhileAway;
        std::size_t releases;
        std::size_t resets;
    };
    const Case cases[] = {
        // Full screen: away releases once; back, the device is reset whatever it answers.
        {false, true, {Answer::Ok}, false, 1, 1},
        {false, true, {Answer::NotReset}, false, 1, 1},
        {false, true, {Answer::Lost, Answer::NotReset}, false, 1, 1},
        {false, false, {Answer::Ok}, false, 1, 1},
        {false, false, {Answer::NotReset}, false, 1, 1},
        {false, false, {Answer::Lost, Answer::NotReset}, false, 1, 1},
        // Windowed: minimised skips frames without a release; inactive still draws. A device that
        // reports not-reset without a loss seen releases before the reset.
        {true, true, {Answer::Ok}, false, 0, 0},
        {true, true, {Answer::NotReset}, false, 1, 1},
        {true, true, {Answer::Lost, Answer::NotReset}, false, 1, 1},
        {true, false, {Answer::Ok}, true, 0, 0},
        {true, false, {Answer::NotReset}, true, 1, 1},
        {true, false, {Answer::Lost, Answer::NotReset}, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.windowed ? "windowed" : "full screen") + (c.minimised ? ", minimised" : ", inactive") +
                     ", " + std::to_string(c.answers.size()) + " answer(s) from " +
                     std::to_string(static_cast<int>(c.answers.front())));
        TearDown();
        DX9Fixture::SetUp();
        Start(c.windowed);
        ASSERT_TRUE(Frame());
        const std::vector<std::uint32_t> before = Pixels();

        // Away: two frames.
        mWindow.mActive = false;
        mWindow.mMinimised = c.minimised;
        OnWindowActivation(sHandle, false);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Frame(), c.drawsWhileAway);
        EXPECT_EQ(mRender->AreResourcesReleased(), !c.windowed);

        // Back: the device answers in turn until a frame draws.
        mWindow.mActive = true;
        mWindow.mMinimised = false;
        OnWindowActivation(sHandle, true);
        bool drawn = false;
        for (const Answer answer : c.answers) {
            Reply(answer);
            drawn = Frame();
            EXPECT_FALSE(drawn && answer != Answer::Ok) << "drew while the device answered not ready";
            if (mRender->GetDevice()->CooperativeState() == IDirect3DDevice9::Cooperation::Ok &&
                !mRender->AreResourcesReleased() && !drawn) {
                // Just reset: every shader writes its whole block before its next draw.
                for (ShaderImpl* shader : mRender->GetShaderImpls()) EXPECT_TRUE(shader->HasChangedVariables());
            }
        }
        for (int i = 0; i < 2 && !drawn; ++i) drawn = Frame();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(mLog.Count(L"the display device is lost ("), c.releases) << mLog.mText;
        EXPECT_EQ(mLog.Count(L"the display device is back: its textures and buffers are made again\n"), c.resets);
        EXPECT_FALSE(mRender->IsDeviceLost());
        ExpectRebuilt();
        EXPECT_EQ(Pixels(), before);
        // The program runs once on each of the back buffer's paths.
        EXPECT_EQ(mRender->GetDevice()->BackBufferOnWindow(),
                  d3d9::BackBufferPathForced() == d3d9::BackBufferPath::Automatic);
        mLog.mText.clear();
    }
}

TEST_F(LossTest, AFailedRebuildReleasesAgainAndTheNextCheckRetries) {
    Start(false);
    ASSERT_TRUE(Frame());
    const std::vector<std::uint32_t> before = Pixels();
    ForceLost(mRender->GetDevice());
    EXPECT_FALSE(Frame());
    ForceNotReset(mRender->GetDevice());
    // The reset succeeds but one dynamic buffer does not come back.
    FailNext(Call::CreateVertexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(mRender->AreResourcesReleased());
    EXPECT_EQ(mRender->GetBackBufferSurface(), nullptr);
    // The device is fine now; the next check resets again.
    EXPECT_FALSE(Frame());
    ASSERT_TRUE(Frame());
    ExpectRebuilt();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(mLog.Count(L"the device objects did not all come back"), 1u);
    EXPECT_EQ(mLog.Count(L"the display device is back"), 1u);
}

TEST_F(LossTest, ATargetMadeWhileTheDeviceIsLostDoesNotBlockTheReset) {
    Start(false);
    ASSERT_TRUE(Frame());
    const std::vector<std::uint32_t> before = Pixels();
    ForceLost(mRender->GetDevice());
    EXPECT_FALSE(Frame());
    MakeOffscreen(16, 16);
    ForceNotReset(mRender->GetDevice());
    EXPECT_FALSE(Frame());
    ASSERT_TRUE(Frame());
    ExpectRebuilt();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(mLog.Count(L"the display device is lost (the driver reports it)"), 1u);
}

TEST_F(LossTest, AFailingResetIsLoggedByItsErrorAndRetried) {
    const struct {
        HRESULT result;
        const wchar_t* line;
    } failures[] = {
        {D3DERR_DEVICELOST, L"the display device cannot be reset (D3DERR_DEVICELOST, "},
        {D3DERR_DRIVERINTERNALERROR, L"the display device cannot be reset (D3DERR_DRIVERINTERNALERROR, "},
        {D3DERR_OUTOFVIDEOMEMORY, L"the display device cannot be reset (D3DERR_OUTOFVIDEOMEMORY, "},
        {D3DERR_INVALIDCALL, L"the display device cannot be reset (an unknown error, "},
    };
    Start(false);
    ASSERT_TRUE(Frame());
    const std::vector<std::uint32_t> before = Pixels();
    for (const auto& failure : failures) {
        mLog.mText.clear();
        ForceNotReset(mRender->GetDevice());
        FailNext(Call::Reset, failure.result);
        EXPECT_FALSE(Frame());
        EXPECT_EQ(mLog.Count(failure.line), 1u) << "for " << failure.result;
        EXPECT_TRUE(mRender->AreResourcesReleased());
        // The stand-in went on answering not-reset: the next check resets.
        ForceNotReset(mRender->GetDevice());
        EXPECT_FALSE(Frame());
        ASSERT_TRUE(Frame());
        EXPECT_EQ(mLog.Count(L"the display device is lost (found at its reset)"), 1u);
        EXPECT_EQ(Pixels(), before);
    }
}

TEST_F(LossTest, AScreenModeSwitchMakesTheBackBufferProjectionAndTargetAnew) {
    Start(true);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(mRender->PrepareSwitchScreenMode(), BR_OK);
    // Twice in a row releases once.
    ASSERT_EQ(mRender->PrepareSwitchScreenMode(), BR_OK);
    EXPECT_EQ(mRender->GetBackBufferSurface(), nullptr);
    EXPECT_EQ(static_cast<TextureDX9*>(mOffscreen->GetTexture())->GetD3DTexture(), nullptr);
    ASSERT_EQ(mRender->SwitchScreenMode(Params(96, 80, false)), BR_OK);
    EXPECT_FALSE(mRender->IsWindowed());
    EXPECT_EQ(mRender->GetPresentParams().BackBufferWidth, 96u);
    EXPECT_EQ(mRender->GetPresentParams().BackBufferHeight, 80u);
    EXPECT_EQ(mRender->GetPresentParams().Windowed, FALSE);
    EXPECT_EQ(mRender->GetPresentParams().SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(mRender->GetPresentParams().BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mRender->GetBackBufferSurface()->Width(), 96u);
    EXPECT_EQ(mRender->GetBackBufferSurface()->Height(), 80u);
    math::Matrix4 expected;
    mRender->MakeOrthoProjection(96.0f, 80.0f, expected);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(mRender->GetProjection()[i], expected[i]) << "element " << i;
    ExpectRebuilt();
    mWindow.mWindowed = false;
    ASSERT_TRUE(Frame());
    // The frame still lands on the same pixels, and the wider buffer's far corner is cleared.
    EXPECT_EQ(Pixel(40, 4) & 0xFFFFFFu, kTexels[0] & 0xFFFFFFu);
    EXPECT_EQ(Pixel(51, 21) & 0xFFFFFFu, 0x336699u);
    EXPECT_EQ(Pixel(95, 79) & 0xFFFFFFu, 0u);
    // The switch's release and reset are no loss: the switch's caller says what happened.
    EXPECT_EQ(mLog.mText, L"");
}

TEST_F(LossTest, AScreenModeSwitchWhoseResetFailsIsResetByTheNextCheck) {
    Start(true);
    ASSERT_TRUE(Frame());
    const std::vector<std::uint32_t> before = Pixels();
    ASSERT_EQ(mRender->PrepareSwitchScreenMode(), BR_OK);
    FailNext(Call::Reset, D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(mRender->SwitchScreenMode(Params()), BR_FAIL);
    // Even when the device then answers ready, nothing is there to draw with until a reset.
    Reply(Answer::Ok);
    EXPECT_FALSE(mRender->IsDeviceLost());
    EXPECT_FALSE(Frame());
    ASSERT_TRUE(Frame());
    ExpectRebuilt();
    EXPECT_EQ(Pixels(), before);
}

}  // namespace
}  // namespace render::test
