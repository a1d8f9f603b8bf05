// The game buttons on a frame manager with a layout fixture: mediator states driven by the
// pointer, the cross-fade and squash over fixed ticks, the sounds on a recorder, the hide
// fade, the hover effects' spacing and a selected switch that takes no input.
#include "GuiKitFixture.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Kit/LayoutHelpers.h"

#include <cmath>
#include <memory>

namespace shelltest {
namespace {

// A power of two, 1/16 s, so the steps it makes with the fixture's speeds are exact floats: 7 *
// 0.0625 = 0.4375 for hover and 10 * 0.0625 = 0.625 for press.
constexpr float kTick = 0.0625f;

// Counts the clicks that get as far as a listener, so a test can tell a completed click from a
// press that was dropped or released elsewhere.
class Clicks : public widget::ButtonListener {
public:
    BRResultEnum OnButtonClick(widget::Button*) override {
        ++mCount;
        return BR_OK;
    }
    int mCount = 0;
};

// Each test runs on a new fixture object, so the click count starts at 0 in every case.
class GameButtonsTest : public GuiKitTest {
protected:
    TavrinButton* MakeButton() {
        auto* button = new TavrinButton;
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_EQ(button->Init(mLayout.get(), L"btn/in", L"btn/ac", L"btn/sh"), BR_OK);
        button->mButtonListener = &mClicks;
        Add(button);
        return button;
    }
    // The buttons keep a plain pointer to this. As a member it lives through TearDown, which
    // clears the frame's children before the fixture is destroyed.
    Clicks mClicks;
};

TEST_F(GameButtonsTest, StatesDriveTheCrossFadeSquashAndSounds) {
    TavrinButton* button = MakeButton();
    // Centred on the union of its images: (98 + 84 / 2, 98 + 44 / 2).
    EXPECT_EQ(button->GetControlLayer()->mPosition, math::Vector3(140, 120, 0));
    layer::ImageLayer* in = button->GetImage(0);
    layer::ImageLayer* ac = button->GetImage(1);
    // Only one of the two images takes the pointer at a time; the checks after the entry below
    // expect the pair swapped.
    EXPECT_TRUE(in->mHitTestable);
    EXPECT_FALSE(ac->mHitTestable);

    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(140, 120)), BR_OK);
    EXPECT_EQ(button->widget::Button::mState, widget::kButtonMouseOver);
    // A second move inside the button: the state is already mouse-over, so no further sound may be
    // recorded.
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(142, 121)), BR_OK);
    EXPECT_EQ(Sounds(), std::vector<std::wstring>{L"button_over"}) << "once per entry";
    EXPECT_FALSE(in->mHitTestable);
    EXPECT_TRUE(ac->mHitTestable);

    struct Row {
        float hover, inAlpha;
    };
    // 7 per second: the normal image fades only above 0.9.
    const Row hoverRows[] = {{0.4375f, 1.0f}, {0.875f, 1.0f}, {1.0f, 0.0f}};
    // Traced per tick: 0.4375, then 0.875, then 1.3125 held at 1. The second row is the telling
    // one: the active image is nearly opaque while the normal one has not begun to fade.
    for (const Row& row : hoverRows) {
        Tick(kTick);
        EXPECT_FLOAT_EQ(button->mHover, row.hover);
        EXPECT_FLOAT_EQ(ac->mAlpha, row.hover);
        // An absolute tolerance, because EXPECT_FLOAT_EQ counts representable steps and would
        // reject a tiny rounding remainder next to 0.
        EXPECT_NEAR(in->mAlpha, row.inAlpha, 1e-6f);
    }
    // Hovering alone leaves the scale untouched; only the press below changes it.
    EXPECT_EQ(button->GetControlLayer()->mScale, math::Vector3(1, 1, 1));

    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(140, 120), 0), BR_OK);
    EXPECT_EQ(button->widget::Button::mState, widget::kButtonPressed);
    Tick(kTick);
    EXPECT_FLOAT_EQ(button->mPress, 0.625f);
    const float k = PressScale(0.625f);
    EXPECT_FLOAT_EQ(button->GetControlLayer()->mScale.x, k);
    EXPECT_FLOAT_EQ(button->GetControlLayer()->mScale.y, k);
    // The second tick would bring the press to 1.25; it stops at 1, where the scale is 0.95.
    Tick(kTick);
    EXPECT_FLOAT_EQ(button->GetControlLayer()->mScale.x, 0.95f);
    EXPECT_EQ(Sounds().size(), 1u) << "pressing is silent";
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(140, 120), 0), BR_OK);
    EXPECT_EQ(mClicks.mCount, 1);
    EXPECT_EQ(Sounds(), (std::vector<std::wstring>{L"button_over", L"button_click"}));
    // The pointer is still on the button after the release, so the state falls back to mouse-over
    // and not to normal.
    EXPECT_EQ(button->widget::Button::mState, widget::kButtonMouseOver);

    // Pressed, dragged away and released outside: no click, no click sound.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(140, 120), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(600, 600)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(600, 600), 0), BR_OK);
    EXPECT_EQ(mClicks.mCount, 1);
    EXPECT_EQ(Sounds().size(), 2u);
    EXPECT_EQ(button->widget::Button::mState, widget::kButtonNormal);
    // Coming back is a new entry.
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(140, 120)), BR_OK);
    EXPECT_EQ(Sounds().back(), L"button_over");
    EXPECT_EQ(Sounds().size(), 3u);
}

TEST_F(GameButtonsTest, TheSquashIsWrittenOnlyPastItsThreshold) {
    TavrinButton* button = MakeButton();
    layer::Layer* layer = button->GetControlLayer();
    // press 0.03 moves the scale by about 0.00011, press 0.05 by about 0.00031.
    const struct {
        float press;
        bool written;
    } rows[] = {{0.03f, false}, {0.05f, true}};
    for (const auto& row : rows) {
        // Set back by hand, so that any value other than 1 after the update proves that this row
        // wrote the scale.
        layer->mScale = math::Vector3(1, 1, 1);
        // Held down for as long as the press takes to reach row.press, pressed off the button.
        ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(140, 120), 0), BR_OK);
        // With the fixture's speed of 10, a press of 0.03 takes 0.003 s and one of 0.05 takes
        // 0.005 s, each in a single update.
        ASSERT_EQ(button->OnUpdate(row.press / gButtonPressSpeed), BR_OK);
        ASSERT_FLOAT_EQ(button->mPress, row.press);
        EXPECT_EQ(layer->mScale.x != 1.0f, row.written) << row.press;
        ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(600, 600), 0), BR_OK);
        // A full second is far more than the press needs to run back, so the next row starts from
        // exactly 0.
        ASSERT_EQ(button->OnUpdate(1.0f), BR_OK);
        ASSERT_EQ(button->mPress, 0.0f);
    }
}

TEST_F(GameButtonsTest, AButtonWithHideFadesAndTakesInputOnlyWhenFullyShown) {
    auto* button = new ButtonWithHide(0.5f, false);
    ASSERT_EQ(button->Init(mLayout.get(), L"btn/in", L"btn/ac", L"btn/sh"), BR_OK);
    Add(button);
    layer::Layer* layer = button->GetControlLayer();
    ASSERT_EQ(button->Hide(), BR_OK);
    EXPECT_TRUE(button->IsDisabled()) << "disabled at once";
    // One tick is an eighth of the 0.5 s fade, so the linear progress is 0.875 and then 0.75; the
    // alpha is the eased value of that, not the progress itself.
    const float hiding[] = {EaseInOutSine(0.875f), EaseInOutSine(0.75f)};
    for (float alpha : hiding) {
        Tick(kTick);
        EXPECT_FLOAT_EQ(layer->mAlpha, alpha);
        EXPECT_TRUE(layer->mVisible);
    }
    // Reached after eight ticks, reported on the ninth.
    for (int i = 0; i < 7; ++i) Tick(kTick);
    // Nine ticks have now run, two in the checked loop and seven here. The layer is hidden only
    // once the end of the fade is reported.
    EXPECT_FALSE(layer->mVisible);
    EXPECT_EQ(layer->mAlpha, 0.0f);

    ASSERT_EQ(button->Show(), BR_OK);
    EXPECT_TRUE(layer->mVisible);
    // Showing makes the layer visible at once, but input has to wait: the button stays disabled
    // for the eight ticks of the fade and is enabled by the ninth.
    for (int i = 0; i < 8; ++i) {
        Tick(kTick);
        EXPECT_TRUE(button->IsDisabled()) << "still fading in at tick " << i;
    }
    Tick(kTick);
    EXPECT_EQ(layer->mAlpha, 1.0f);
    EXPECT_FALSE(button->IsDisabled());

    // Created hidden: invisible and inert until shown.
    auto* hidden = new ButtonWithHide(0.5f, true);
    ASSERT_EQ(hidden->Init(mLayout.get(), L"btn/in", L"btn/ac", L"btn/sh"), BR_OK);
    EXPECT_FALSE(hidden->GetControlLayer()->mVisible);
    EXPECT_TRUE(hidden->IsDisabled());
    // This button was not added to the frame, so the test has to delete it itself.
    delete hidden;
}

TEST_F(GameButtonsTest, HoverEffectsStartAtMostEveryHalfSecondAndLeaveWhenStopped) {
    auto* button = new MainMenuButton;
    ASSERT_EQ(button->Init(mLayout.get(), "steady", L"btn/in", L"btn/ac", L"btn/sh"), BR_OK);
    Add(button);
    auto enterAndLeave = [&] {
        ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(140, 120)), BR_OK);
        ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(700, 700)), BR_OK);
    };
    // The refused entry must not restart the spacing: the third comes 0.49 + 0.02 = 0.51 s after
    // the first effect and is let through. Had the second entry reset the wait, only 0.02 s would
    // have passed.
    const struct {
        float wait;
        std::size_t effects;
    } rows[] = {{0.51f, 1}, {0.49f, 1}, {0.02f, 2}};
    for (const auto& row : rows) {
        Tick(row.wait);
        enterAndLeave();
        EXPECT_EQ(button->mEffects.size(), row.effects) << "after waiting " << row.wait;
    }
    EXPECT_EQ(Sounds().size(), 3u) << "the sound plays on every entry";
    // Effect layers hang in front of the images; "steady" ends after 1 s and its layer goes.
    for (const auto& effect : button->mEffects) EXPECT_EQ(effect.layer->GetParent(), button->GetControlLayer());
    // 40 ticks make 2.5 s, well past the emitter's 1 s duration and its particles' 0.2 s life.
    for (int i = 0; i < 40; ++i) Tick(kTick);
    EXPECT_TRUE(button->mEffects.empty());

    // An unknown effect records nothing: the same button made with it in the same place.
    std::unique_ptr<MainMenuButton> known(button);
    // The old button leaves the frame first, since the new one occupies the same pixels and has to
    // be the one the pointer meets.
    ReleaseButton(mFrame, known);
    auto* unknown = new MainMenuButton;
    ASSERT_EQ(unknown->Init(mLayout.get(), "none", L"btn/in", L"btn/ac", L"btn/sh"), BR_OK);
    Add(unknown);
    // Longer than the half-second spacing, so an empty list can only come from the unknown name.
    Tick(0.6f);
    enterAndLeave();
    EXPECT_EQ(Sounds().size(), 4u) << "the pointer entered it";
    EXPECT_TRUE(unknown->mEffects.empty());
}

TEST_F(GameButtonsTest, ASelectedSwitchIsInertAndSwitchesAreSilent) {
    auto* on = new TavrinSwitchButton;
    ASSERT_EQ(on->Init(mLayout.get(), L"sw/nonsel", L"sw/ac", L"sw/in", L"sw/sh"), BR_OK);
    on->mButtonListener = &mClicks;
    Add(on);
    ASSERT_EQ(on->SetSelected(true), BR_OK);
    Tick(kTick);
    // The selection comes ten times faster in the "in" image.
    EXPECT_FLOAT_EQ(on->mSelection, 0.625f);
    EXPECT_EQ(on->GetImage(0)->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(on->GetImage(1)->mAlpha, 0.375f);
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(330, 115)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(330, 115), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(330, 115), 0), BR_OK);
    EXPECT_EQ(on->widget::Button::mState, widget::kButtonNormal);
    EXPECT_EQ(mClicks.mCount, 0);

    // Deselecting gives the input back: the same move, press and release that had no effect above
    // now produce one click.
    ASSERT_EQ(on->SetSelected(false), BR_OK);
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(331, 115)), BR_OK);
    EXPECT_EQ(on->widget::Button::mState, widget::kButtonMouseOver);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(331, 115), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(331, 115), 0), BR_OK);
    EXPECT_EQ(mClicks.mCount, 1);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(GameButtonsTest, ReleaseButtonTakesItOutOfItsParent) {
    // The frame still lists the button that this pointer now owns, so it must be taken out before
    // it is deleted; otherwise TearDown would reach a dead child.
    std::unique_ptr<TavrinButton> button(MakeButton());
    ASSERT_EQ(mFrame->GetChildren().size(), 1u);
    ReleaseButton(mFrame, button);
    EXPECT_EQ(button, nullptr);
    EXPECT_TRUE(mFrame->GetChildren().empty());
    // The pointer is null by now; the repeated call passes by doing nothing.
    ReleaseButton(mFrame, button);
}

}  // namespace
}  // namespace shelltest
