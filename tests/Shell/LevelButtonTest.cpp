// The level buttons on the kit's frame manager with the map's fixture images: what a locked and
// an open button show, the hover cross-fade, the held press and the slide-in.
#include "tests/Shell/DialogKitFixture.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Font.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Shell/LevelButton.h"

#include <memory>

namespace shelltest {
namespace {

using Index = LevelButtonImages::Index;

// Puts level buttons straight into the kit's frame, without the map dialog around them. The images
// are loaded once for each test from the map's fixture layout, and the buttons made in that test
// share them.
class LevelButtonTest : public DialogKitTest {
protected:
    void SetUp() override {
        DialogKitTest::SetUp();
        PutLayout("data/gui/level_select", kMapLayout);
        mMap.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/level_select"));
        ASSERT_NE(mMap, nullptr);
        ASSERT_EQ(mImages.Load(mMap.get()), BR_OK);
    }
    void TearDown() override {
        // The buttons go before the base fixture is torn down, while the frame they have to be
        // removed from is still in use.
        DeleteButtons();
        DialogKitTest::TearDown();
    }
    // Takes the buttons out as a screen does before deleting them, so that the frame's hover and
    // capture forget them.
    void DeleteButtons() {
        // RemoveChild only detaches, so the delete is done here. The assert leaves the loop when a
        // removal fails; going on would delete a widget that the frame still lists.
        while (!mFrame->GetChildren().empty()) {
            widget::Widget* child = mFrame->GetChildren().back();
            ASSERT_EQ(mFrame->RemoveChild(child), BR_OK);
            delete child;
        }
    }
    // Adds a button with the caption "7" to the frame. The frame holds it from then on, and
    // DeleteButtons removes and deletes it.
    LevelButton* Make(std::int32_t stars, bool locked) {
        auto* button = new LevelButton(nullptr);
        EXPECT_EQ(button->Init(mImages, GetGameFont(L"data/font/42"), L"7", stars, 6, locked), BR_OK);
        Add(static_cast<widget::Button*>(button));
        return button;
    }
    const render::TextureHandle* Texture(Index index) const { return mImages.mEntries[index].texture; }
    // The textures the button shows, back to front, by image.
    std::vector<const render::TextureHandle*> Shows(LevelButton* button) const {
        // The cast skips children that are not images, such as the caption, which is also a child
        // of mVisuals. The star images are kept apart from mVisuals, so they are added after it
        // through their own accessors.
        std::vector<const render::TextureHandle*> shown;
        for (layer::Layer* child : button->mVisuals->GetChildren()) {
            if (auto* image = dynamic_cast<layer::ImageLayer*>(child)) shown.push_back(image->GetImage());
        }
        for (std::uint32_t i = 0; i < button->GetStarImageCount(); ++i) shown.push_back(button->GetStarImage(i)->GetImage());
        return shown;
    }

    std::unique_ptr<file::ImageContainer> mMap;
    LevelButtonImages mImages;
};

TEST_F(LevelButtonTest, TheImagesStandAroundTheCentreOfLevelIn) {
    // Positions are offsets from the centre (190, 270), so one set of images serves a button at
    // any place: "in" starts at (150, 230), the active image at (146, 226) and the third star at
    // (204, 300).
    EXPECT_EQ(mImages.mCentre, math::Vector3(190, 270, 0));
    EXPECT_EQ(mImages.mEntries[Index::kIn].position, math::Vector3(-40, -40, 0));
    EXPECT_EQ(mImages.mEntries[Index::kActive].position, math::Vector3(-44, -44, 0));
    EXPECT_EQ(mImages.mEntries[Index::kStar3].position, math::Vector3(14, 30, 0));
}

TEST_F(LevelButtonTest, WhatEachButtonShows) {
    // The locked row passes two stars and still expects only the star back: being locked overrides
    // the stars.
    const struct {
        const char* label;
        std::int32_t stars;
        bool locked;
        std::vector<Index> shown;
    } rows[] = {
        {"locked", 2, true, {Index::kLocked, Index::kLock, Index::kStarBack}},
        {"open, no star", 0, false, {Index::kShadow, Index::kIn, Index::kActive, Index::kStarBack}},
        {"open, two stars", 2, false, {Index::kShadow, Index::kIn, Index::kActive, Index::kStarBack, Index::kStar1, Index::kStar2}},
        {"open, three stars", 3, false,
         {Index::kShadow, Index::kIn, Index::kActive, Index::kStarBack, Index::kStar1, Index::kStar2, Index::kStar3}},
    };
    // The buttons of earlier rows stay in the frame until TearDown. That does no harm here,
    // because each check looks at its own button and not at what lies under the mouse.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        LevelButton* button = Make(row.stars, row.locked);
        std::vector<const render::TextureHandle*> expected;
        for (Index index : row.shown) expected.push_back(Texture(index));
        EXPECT_EQ(Shows(button), expected);
        EXPECT_EQ(button->GetCaption()->GetText(), L"7");
        EXPECT_EQ(button->GetCaption()->GetParent(), button->mVisuals);
        EXPECT_EQ(button->GetControlLayer()->mPosition, math::Vector3(190, 270, 0));
        // A locked button has no active image at all, so code that uses mActiveImage must allow
        // for null.
        EXPECT_EQ(button->mActiveImage == nullptr, row.locked);
    }
}

TEST_F(LevelButtonTest, ALockedButtonNeitherGlowsNorClicks) {
    LevelButton* button = Make(0, true);
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(190, 270)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(190, 270), 0), BR_OK);
    // Half a second is far more than an open button needs to glow fully at 7 per second, so a
    // hover value of 0 means that the fade never started.
    Tick(0.5f);
    mFrames.OnMouseUp(math::Vector2(190, 270), 0);
    EXPECT_EQ(button->widget::Button::mState, widget::kButtonNormal);
    EXPECT_FLOAT_EQ(button->mHover, 0.0f);
    EXPECT_EQ(button->mVisuals->mScale, math::Vector3(1, 1, 1));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(mLog.Count(L"start dialog"), 0u);
}

TEST_F(LevelButtonTest, HoverFadesTheGlowInAndHeldPressSquashes) {
    LevelButton* button = Make(1, false);
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(190, 270)), BR_OK);
    EXPECT_EQ(button->widget::Button::mState, widget::kButtonMouseOver);
    EXPECT_TRUE(Sounds().empty()) << "no sound on hover";
    // Under the mouse, hit testing passes from the normal image to the active one. The normal
    // image fades out completely, so it cannot stay the one that takes the hits.
    EXPECT_FALSE(button->mNormalImage->mHitTestable);
    EXPECT_TRUE(button->mActiveImage->mHitTestable);
    // 7 per second: "level/in" stays opaque up to 0.9, then fades out over the last tenth.
    const struct {
        float seconds, hover, inAlpha;
    } rows[] = {{0.0625f, 0.4375f, 1.0f}, {0.0625f, 0.875f, 1.0f}, {0.010714286f, 0.95f, 0.5f}, {0.0625f, 1.0f, 0.0f}};
    for (const auto& row : rows) {
        Tick(row.seconds);
        EXPECT_NEAR(button->mHover, row.hover, 1e-5f);
        EXPECT_NEAR(button->mActiveImage->mAlpha, row.hover, 1e-5f);
        EXPECT_NEAR(button->mNormalImage->mAlpha, row.inAlpha, 1e-4f);
    }
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(190, 270), 0), BR_OK);
    // A quarter of a second is enough for the press to reach its full squash of 0.95, and the same
    // time after the release brings the scale back to 1.
    Tick(0.25f);
    EXPECT_FLOAT_EQ(button->mVisuals->mScale.x, 0.95f);
    EXPECT_FLOAT_EQ(button->mVisuals->mScale.y, 0.95f);
    EXPECT_EQ(button->GetControlLayer()->mScale, math::Vector3(1, 1, 1)) << "the stars do not squash";
    // Dragging out and letting go at (600, 600) ends the press without a click.
    ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(600, 600)), BR_OK);
    mFrames.OnMouseUp(math::Vector2(600, 600), 0);
    Tick(0.25f);
    EXPECT_EQ(button->mVisuals->mScale, math::Vector3(1, 1, 1));
    EXPECT_TRUE(Sounds().empty()) << "released outside: no click";
}

TEST_F(LevelButtonTest, TheSlideInFadesStretchesAndMovesInAndTakesNoClicksMeanwhile) {
    // Both passes run the same slide mirrored. Alpha grows with progress p, while the extra width
    // of 0.2 and the offset of 50 shrink with 1 - p.
    for (bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        LevelButton* button = Make(0, false);
        layer::Layer* layer = button->GetControlLayer();
        ASSERT_EQ(button->StartSlideIn(0.125f, 0.25f, fromLeft), BR_OK);
        // The refused second call must leave the running slide alone. It asks for no delay, so had
        // it taken effect, the alpha would no longer be 0 after the next tick.
        EXPECT_EQ(button->StartSlideIn(0.0f, 0.25f, fromLeft), BR_FAIL) << "already sliding";
        EXPECT_TRUE(button->IsDisabled());
        EXPECT_FLOAT_EQ(layer->mAlpha, 0.0f);
        // The first tick uses up half of the 0.125 s delay. The layer already stands at its final
        // x here: the sideways offset begins with the movement, not with the delay.
        Tick(0.0625f);
        EXPECT_FLOAT_EQ(layer->mAlpha, 0.0f) << "transparent through the delay";
        EXPECT_FLOAT_EQ(layer->mPosition.x, 190.0f);
        const float side = fromLeft ? -1.0f : 1.0f;
        // The frame in which the delay runs out already moves by its whole step.
        for (float p : {0.25f, 0.5f, 0.75f}) {
            // Each tick is 0.0625 / 0.25 = a quarter of the slide. From the left at p = 0.25 the
            // width is 1.15 and x is 190 - 37.5 = 152.5.
            Tick(0.0625f);
            EXPECT_FLOAT_EQ(layer->mAlpha, p);
            EXPECT_FLOAT_EQ(layer->mScale.x, 1.0f + 0.2f * (1.0f - p));
            EXPECT_FLOAT_EQ(layer->mScale.y, 1.0f);
            EXPECT_FLOAT_EQ(layer->mPosition.x, 190.0f + side * 50.0f * (1.0f - p));
        }
        ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(190, 270), 0), BR_OK);
        mFrames.OnMouseUp(math::Vector2(190, 270), 0);
        EXPECT_TRUE(Sounds().empty()) << "no click while sliding";
        // The fourth moving tick completes the slide. The position is compared exactly, so the
        // button must end on its place and not merely close to it.
        Tick(0.0625f);
        EXPECT_FALSE(button->mSliding);
        EXPECT_FALSE(button->IsDisabled());
        EXPECT_EQ(layer->mPosition, math::Vector3(190, 270, 0));
        EXPECT_FLOAT_EQ(layer->mScale.x, 1.0f);
        // Both passes put their button at the same place, so the first must be gone before the
        // second takes its clicks there.
        DeleteButtons();
    }
}

}  // namespace
}  // namespace shelltest
