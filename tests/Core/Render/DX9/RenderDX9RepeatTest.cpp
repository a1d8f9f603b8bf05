// On the device: a frame that draws what the screen shows is dropped, and whatever changes the
// picture without changing the commands (a texture's pixels, a lost device, a mode switch) makes
// the next frame draw and present again, with the picture a full replay gives.

#include "DX9Fixture.h"

#include "Platform/D3D9/TestHooks.h"

#include <functional>
#include <string>
#include <vector>

namespace render::test {
namespace {

using namespace d3d9;

constexpr std::uint32_t kDynamicFirst = 0xFF10E020u;
constexpr std::uint32_t kDynamicSecond = 0xFFE02010u;

class RepeatTest : public DX9Fixture {
protected:
    void TearDown() override {
        mDynamic.reset();
        DX9Fixture::TearDown();
    }
    // The texture, the off-screen target and, when asked for, the dynamic texture.
    void Start(bool dynamic) {
        MakeTexture();
        MakeOffscreen(16, 16);
        if (!dynamic) return;
        Texture* texture = nullptr;
        ASSERT_EQ(mRender->CreateTexture(texture), BR_OK);
        mDynamic.reset(texture);
        ASSERT_EQ(mDynamic->CreateDynamic(2, 2), BR_OK);
        Fill(kDynamicFirst);
    }
    void Fill(std::uint32_t word) {
        std::uint32_t count = 0;
        std::int32_t pitch = 0;
        void* data = nullptr;
        ASSERT_EQ(mDynamic->Lock(count, pitch, data), BR_OK);
        for (int y = 0; y < 2; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(data) + y * pitch);
            row[0] = row[1] = word;
        }
        ASSERT_EQ(mDynamic->Unlock(), BR_OK);
    }
    void DrawMore() override {
        if (mDynamic != nullptr) Quad(Mult(), 20.0f, 20.0f, 2.0f, 2.0f, 0xFFFFFFFFu, 0.0f, mDynamic.get());
    }
    // The fixture's frame with the dynamic texture at (20, 20), ended by ExecuteFrame. False when
    // the device check skipped it.
    bool Turn(bool& repeated) {
        repeated = false;
        return Frame(nullptr, &repeated);
    }
    // Turns until one is dropped as repeated; false when none is within a few.
    bool Settle() {
        bool repeated = false;
        for (int turn = 0; turn < 4; ++turn) {
            if (Turn(repeated) && repeated) return true;
        }
        return false;
    }

    std::unique_ptr<Texture> mDynamic;
};

struct Disturbance {
    const char* name;
    std::function<void()> apply;
    // What the presented frame then shows at (20, 20) from the dynamic texture; 0: the frame
    // draws none (a device reset leaves a dynamic texture empty).
    std::uint32_t dynamicPixel;
    // The back buffer keeps its size, so the picture is the first frame's.
    bool sameSize = true;
};

TEST_F(RepeatTest, WhatChangesThePictureBehindUnchangedCommandsMakesTheNextFramePresent) {
    const std::vector<Disturbance> cases = {
        {"the dynamic texture's pixels were written", [this] { Fill(kDynamicSecond); }, kDynamicSecond},
        {"the device was lost and reset",
         [this] {
             ForceLost(mRender->GetDevice());
             bool repeated = false;
             EXPECT_FALSE(Turn(repeated));
             ForceNotReset(mRender->GetDevice());
             EXPECT_FALSE(Turn(repeated));
         },
         0},
        {"the screen mode was switched at the same size",
         [this] {
             ASSERT_EQ(mRender->PrepareSwitchScreenMode(), BR_OK);
             ASSERT_EQ(mRender->SwitchScreenMode(Params()), BR_OK);
         },
         0},
        {"the back buffer was made larger",
         [this] {
             ASSERT_EQ(mRender->PrepareSwitchScreenMode(), BR_OK);
             ASSERT_EQ(mRender->SwitchScreenMode(Params(kWidth + 16, kHeight + 8)), BR_OK);
         },
         0, false},
        {"a screenshot asked for the next frame", [this] { mRender->ForgetPresentedFrame(); },
         kDynamicFirst},
    };
    for (const Disturbance& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        DX9Fixture::SetUp();
        Start(c.dynamicPixel != 0);
        bool repeated = false;
        ASSERT_TRUE(Turn(repeated));
        const std::vector<std::uint32_t> first = Pixels();
        if (c.dynamicPixel != 0) {
            EXPECT_EQ(Pixel(20, 20) & 0xFFFFFFu, kDynamicFirst & 0xFFFFFFu);
        }
        ASSERT_TRUE(Settle());
        const Render::FrameCounts counts = mRender->GetFrameCounts();

        c.apply();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Turn(repeated));
        EXPECT_FALSE(repeated);
        EXPECT_EQ(mRender->GetFrameCounts().mPresented, counts.mPresented + 1);
        if (c.dynamicPixel != 0) {
            EXPECT_EQ(Pixel(20, 20) & 0xFFFFFFu, c.dynamicPixel & 0xFFFFFFu);
        }
        if (!c.sameSize) {
            EXPECT_EQ(Pixels().size(), static_cast<std::size_t>((kWidth + 16) * (kHeight + 8)));
            EXPECT_EQ(Pixel(40, 4) & 0xFFFFFFu, kTexels[0] & 0xFFFFFFu) << "the frame drew on the larger buffer";
        } else if (c.dynamicPixel != kDynamicSecond) {
            EXPECT_EQ(Pixels(), first) << "the same picture as a full replay";
        }
        EXPECT_TRUE(Settle()) << "still again";
    }
}

}  // namespace
}  // namespace render::test
