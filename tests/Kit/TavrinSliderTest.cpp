// The volume slider on a frame manager with the layout fixture: the value mapping, a bar press
// gliding to the far end, knob press and drags, a release during the glide, and a slider
// without its "scroll" effect.
#include "GuiKitFixture.h"

#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Kit/TavrinSlider.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {
namespace {

constexpr float kTick = 0.0625f;

class Values : public widget::SliderListener {
public:
    BRResultEnum OnSliderChanged(widget::Slider*, float value) override {
        mChanged.push_back(value);
        return BR_OK;
    }
    BRResultEnum OnSliderChanging(widget::Slider*, float value) override {
        mChanging.push_back(value);
        return BR_OK;
    }
    std::vector<float> mChanged;
    std::vector<float> mChanging;
};

class TavrinSliderTest : public GuiKitTest {
protected:
    TavrinSlider* MakeSlider() {
        auto* slider = new TavrinSlider;
        EXPECT_EQ(slider->Init(mLayout.get(), L"sl/bar", L"sl/knob", L"sl/frame"), BR_OK);
        Add(slider);
        slider->mSliderListener = &mValues;
        return slider;
    }
    Values mValues;
};

TEST_F(TavrinSliderTest, TravelMapsPositionsToValues) {
    TavrinSlider* slider = MakeSlider();
    // The control sits at the centre of bar, frame and knob: (96 + 208 / 2, 290 + 41 / 2).
    EXPECT_EQ(slider->GetControlLayer()->mPosition, math::Vector3(200, 310, 0));
    // Left: bar x -100 plus half the knob (21 / 2 = 10); right: left + 200 - 21 - 2.
    EXPECT_EQ(slider->mLeft, -90.0f);
    EXPECT_EQ(slider->mRight, 87.0f);
    EXPECT_EQ(slider->GetValue(), 1.0f) << "starts at the maximum";
    EXPECT_EQ(slider->GetKnobHolder()->mPosition.x, 87.0f);

    const struct {
        float x, value, clamped;
    } rows[] = {{-90.0f, 0.0f, -90.0f}, {87.0f, 1.0f, 87.0f}, {-1.5f, 0.5f, -1.5f},
                {-200.0f, -110.0f / 177.0f, -90.0f}, {200.0f, 290.0f / 177.0f, 87.0f}};
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(slider->ValueFromX(row.x), row.value) << row.x;
        EXPECT_EQ(slider->ClampX(row.x), row.clamped) << row.x;
    }
    ASSERT_EQ(slider->SetValue(0.3f, true), BR_OK);
    const float knob = -90.0f + 0.3f * 177.0f;
    EXPECT_FLOAT_EQ(slider->GetKnobHolder()->mPosition.x, knob);
    EXPECT_FLOAT_EQ(slider->mFill->mSource[2], knob + 100.0f) << "the bar drawn up to the knob";
    EXPECT_TRUE(mValues.mChanged.empty() && mValues.mChanging.empty()) << "SetValue tells nobody";

    // An empty range puts the knob at the left end.
    slider->mRangeEnd = slider->mRangeStart;
    ASSERT_EQ(slider->Refresh(), BR_OK);
    EXPECT_EQ(slider->GetKnobHolder()->mPosition.x, -90.0f);
}

TEST_F(TavrinSliderTest, ABarPressAtTheFarEndGlidesThereAndCommitsTheMaximumOnce) {
    TavrinSlider* slider = MakeSlider();
    ASSERT_EQ(slider->SetValue(0.0f, true), BR_OK);
    // Inside the frame's ring, on the bar's last pixels.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(298, 310), 0), BR_OK);
    ASSERT_TRUE(slider->IsGliding());
    EXPECT_FLOAT_EQ(slider->mGlideTime, 177.0f / 200.0f);
    // Released at once: the glide goes on and its end commits.
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(298, 310), 0), BR_OK);
    int ticks = 0;
    while (slider->IsGliding() && ticks < 100) {
        Tick(kTick);
        ++ticks;
    }
    // 0.885 s in ticks of 1/16 s: 14 tracked frames, the 15th ends it.
    EXPECT_EQ(ticks, 15);
    EXPECT_EQ(mValues.mChanging.size(), 14u);
    for (std::size_t i = 1; i < mValues.mChanging.size(); ++i) EXPECT_GT(mValues.mChanging[i], mValues.mChanging[i - 1]);
    ASSERT_EQ(mValues.mChanged.size(), 1u);
    EXPECT_EQ(mValues.mChanged[0], 1.0f) << "exactly the maximum";
    EXPECT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(TavrinSliderTest, KnobPressesDragClampedAndReleaseCommits) {
    TavrinSlider* slider = MakeSlider();
    ASSERT_EQ(slider->SetValue(0.5f, true), BR_OK);
    // The knob stands at x 200 - 1.5 on screen, above the bar's top edge.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(199, 295), 0), BR_OK);
    EXPECT_FALSE(slider->IsGliding());
    EXPECT_TRUE(slider->mDragging);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(199, 295), 0), BR_OK);
    ASSERT_EQ(mValues.mChanged.size(), 1u);
    EXPECT_EQ(mValues.mChanged[0], 0.5f) << "a press without a move keeps the value";

    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(199, 295), 0), BR_OK);
    Tick(kTick);
    EXPECT_FLOAT_EQ(slider->GetKnobHolder()->mScale.x, 1.0f - 0.05f * 0.625f) << "the knob squashes while held";
    const std::pair<float, float> drags[] = {{900.0f, 1.0f}, {-500.0f, 0.0f}, {155.5f, 45.0f / 177.0f}};
    for (const auto& [x, value] : drags) {
        ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(x, 300)), BR_OK);
        ASSERT_FALSE(mValues.mChanging.empty());
        EXPECT_FLOAT_EQ(mValues.mChanging.back(), value) << x;
    }
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(-500, 300), 0), BR_OK);
    EXPECT_EQ(mValues.mChanged.back(), 0.0f);
    EXPECT_EQ(slider->GetKnobHolder()->mPosition.x, -90.0f);
    EXPECT_FALSE(slider->mDragging);
}

TEST_F(TavrinSliderTest, ThePressFollowsTheScrollEffectAndWorksWithoutIt) {
    TavrinSlider* slider = MakeSlider();
    ASSERT_NE(slider->mEffect, nullptr);
    // Over the knob at the right end.
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(288, 295)), BR_OK);
    Tick(kTick);
    EXPECT_TRUE(slider->mActive);
    EXPECT_EQ(slider->mEffect->GetState(), 1u);
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(700, 700)), BR_OK);
    Tick(kTick);
    EXPECT_FALSE(slider->mActive);

    // The particle files without "scroll": no effect, everything else the same.
    render::ParticleSystem& particles = render::ParticleSystem::Instance();
    render::ParticleEmitter* scroll = particles.mEmitters["scroll"];
    particles.mEmitters.erase("scroll");
    auto* bare = new TavrinSlider;
    ASSERT_EQ(bare->Init(mLayout.get(), L"sl/bar", L"sl/knob", L"sl/frame"), BR_OK);
    particles.mEmitters["scroll"] = scroll;
    EXPECT_EQ(bare->mEffect, nullptr);
    bare->mSliderListener = &mValues;
    ASSERT_EQ(bare->SetValue(0.0f, true), BR_OK);
    bare->GetControlLayer()->SetY(500);
    Add(bare);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(298, 500), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(298, 500), 0), BR_OK);
    for (int i = 0; i < 20; ++i) Tick(kTick);
    EXPECT_EQ(bare->GetValue(), 1.0f);
    EXPECT_EQ(mLog.Count(L"scroll"), 1u);
}

TEST_F(TavrinSliderTest, ABarNoWiderThanItsKnobFailsInit) {
    TavrinSlider slider;
    EXPECT_NE(slider.Init(mLayout.get(), L"sl/knob", L"sl/bar", L"sl/frame"), BR_OK);
    EXPECT_EQ(mLog.Count(L"not wider"), 1u);
}

}  // namespace
}  // namespace shelltest
