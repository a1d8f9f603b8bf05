// Layout helpers on the kit fixture: element layers placed where the layout put them, a missing
// element, text layers and captions (odd sizes truncate), Release twice, an item's ownership of
// its layer; the interface texts; the easing curves at and outside their ends.
#include "GuiKitFixture.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Data/Lang.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Font.h"
#include "Kit/DialogQueue.h"
#include "Kit/LayoutHelpers.h"

#include <cmath>
#include <utility>
#include <vector>

namespace shelltest {
namespace {

using LayoutHelpersTest = GuiKitTest;

// Placement comes from the element's entry in the layout: "btn/ac" lies at 98, 98 and is 84 wide.
// A parent passed in gets the new layer as a child. With a null parent the layer hangs under
// nothing, and the item alone holds it.
TEST_F(LayoutHelpersTest, ElementsBecomeLayersAtTheirLayoutPositions) {
    layer::Layer parent;
    LayoutItem image = CreateLayoutImage(mLayout.get(), L"btn/ac", &parent);
    ASSERT_NE(image.layer, nullptr);
    EXPECT_EQ(image.layer->mPosition, math::Vector3(98, 98, 0));
    // The item hands out a plain Layer pointer, so reading the image or text needs a static_cast.
    // The cast is unchecked and must name the kind of layer the helper created.
    EXPECT_NE(static_cast<layer::ImageLayer*>(image.layer)->GetImage(), nullptr);
    EXPECT_EQ(image.layer->GetParent(), &parent);
    EXPECT_EQ(image.info->mWidth, 84);

    // A missing element: no image, at the origin, not an error.
    LayoutItem missing = CreateLayoutImage(mLayout.get(), L"nowhere", nullptr);
    EXPECT_EQ(static_cast<layer::ImageLayer*>(missing.layer)->GetImage(), nullptr);
    EXPECT_EQ(missing.layer->mPosition, math::Vector3(0, 0, 0));

    LayoutItem fromFile = CreateLayoutImageFromFile(L"gui/kit", L"sl/bar", nullptr);
    EXPECT_EQ(fromFile.layer->mPosition, math::Vector3(100, 300, 0));
    EXPECT_NE(static_cast<layer::ImageLayer*>(fromFile.layer)->GetImage(), nullptr);
    // A layout that does not open: the element name is a plain texture name.
    LayoutItem plain = CreateLayoutImageFromFile(L"gui/none", L"gui/kit/caption.png", nullptr);
    EXPECT_NE(static_cast<layer::ImageLayer*>(plain.layer)->GetImage(), nullptr);

    LayoutItem text = CreateLayoutText(mLayout.get(), L"caption", L"Play", &parent);
    EXPECT_EQ(text.layer->mPosition, math::Vector3(51, 21, 0));
    EXPECT_EQ(static_cast<layer::TextLayer*>(text.layer)->GetText(), L"Play");
    EXPECT_EQ(text.info->mHeight, 33);
    LayoutItem lost = CreateLayoutText(mLayout.get(), L"no_text", L"Lost", nullptr);
    EXPECT_EQ(lost.layer->mPosition, math::Vector3(0, 0, 0));
    // The next line reads through info, so a null has to stop the test here. A text missing from
    // the layout still gets an info, recognisable by its empty name.
    ASSERT_NE(lost.info, nullptr);
    EXPECT_TRUE(lost.info->mName.empty());
    EXPECT_EQ(mLog.Count(L"no_text"), 1u);

    // The list holds pointers so that Release works on the items themselves. The first call nulls
    // layer and info, and the second must accept an item in that state.
    for (LayoutItem* item : {&image, &missing, &fromFile, &plain, &text, &lost}) {
        LayoutItem::Release(*item);
        EXPECT_EQ(item->layer, nullptr);
        EXPECT_EQ(item->info, nullptr);
        LayoutItem::Release(*item);
    }
    // Two of the six items, image and text, were attached here. Release has to detach a layer as
    // well, or the parent would keep a child pointer to it.
    EXPECT_TRUE(parent.GetChildren().empty());
}

TEST_F(LayoutHelpersTest, AnItemOwnsItsLayerAndHandsItOverWhenMoved) {
    layer::Layer parent;
    {
        LayoutItem first = CreateLayoutImage(mLayout.get(), L"btn/ac", &parent);
        // Kept for comparing addresses. Once held takes its next layer this one is gone, so it
        // must not be dereferenced after that.
        layer::Layer* const firstLayer = first.layer;
        LayoutItem held = std::move(first);
        EXPECT_EQ(first.layer, nullptr) << "the moved-from item gives its layer up";
        EXPECT_EQ(first.info, nullptr);
        EXPECT_EQ(held.layer, firstLayer);
        ASSERT_EQ(parent.GetChildren().size(), 1u);

        // A move onto an item that holds a layer releases that one first.
        held = CreateLayoutText(mLayout.get(), L"caption", L"Play", &parent);
        ASSERT_EQ(parent.GetChildren().size(), 1u);
        EXPECT_EQ(parent.GetChildren().front(), held.layer);
        // The new text layer is built before the assignment releases the old one. Both exist for a
        // moment, so their addresses cannot coincide.
        EXPECT_NE(held.layer, firstLayer);

        std::vector<LayoutItem> items;
        // No space is reserved, so the vector reallocates while growing and moves its items. The
        // five images and the text in held make the 6 children checked next.
        for (int i = 0; i < 5; ++i) items.push_back(CreateLayoutImage(mLayout.get(), L"btn/ac", &parent));
        EXPECT_EQ(parent.GetChildren().size(), 6u) << "growing the list moves the items, it keeps every layer";
    }
    EXPECT_TRUE(parent.GetChildren().empty()) << "an item that goes takes its layer out of the parent";
}

class CaptionDialog : public TavrinDialog {};

TEST_F(LayoutHelpersTest, CaptionsCentreOnTheirElementTruncatingHalves) {
    CaptionDialog dialog;
    ASSERT_EQ(dialog.InitWithContainer(mLayout.get(), &dialog, static_cast<widget::WidgetHitTestListener*>(&dialog),
                                       dialog.GetLayer(), false),
              BR_OK);
    RefCountedPtr<render::Font> font;
    ASSERT_EQ(AddDialogCaption(dialog, L"caption", L"Options", font), BR_OK);
    ASSERT_EQ(dialog.GetOwnedLayers().size(), 1u);
    // The dialog owns the caption, so the test never releases it. The size check above guards this
    // index.
    auto* caption = static_cast<layer::TextLayer*>(dialog.GetOwnedLayers()[0]);
    // 51 + 101 / 2 and 21 + 33 / 2 in whole numbers.
    EXPECT_EQ(caption->mPosition, math::Vector3(101, 37, 0));
    EXPECT_EQ(caption->mTextStyle.mExtraAdvance, 2.0f);
    EXPECT_EQ(caption->mHorizontalBoxAlign, 2u);
    EXPECT_EQ(caption->mVerticalBoxAlign, 2u);
    EXPECT_FALSE(caption->mHitTestable);
    EXPECT_EQ(caption->GetParent(), dialog.GetLayer());
    EXPECT_NE(AddDialogCaption(dialog, L"no_caption", L"Lost", font), BR_OK);
    // The failed call must leave no half-made layer behind, so the count stays at 1.
    EXPECT_EQ(dialog.GetOwnedLayers().size(), 1u);
}

TEST(GuiTexts, KeysOfTheGuiSectionWithLineBreaksAndNothingForMissingOnes) {
    base::SingletoneRegistry registry;
    auto* table = new lang::Lang(registry);
    table->mMissingText = L"";
    // In a raw string \n is a backslash and an n. The text expected below holds a real line break,
    // so the conversion happens between loading and lookup.
    const char text[] = R"(<Lang><GUI><Text id="Two">first\nsecond</Text></GUI></Lang>)";
    // sizeof counts the closing zero of the array, which is not part of the XML.
    table->LoadText(text, sizeof text - 1, L"test");
    EXPECT_EQ(GetGuiText(L"Two"), L"first\nsecond");
    EXPECT_EQ(GetGuiText(L"Absent"), L"");
    registry.DestroySingletons();
}

TEST(Easing, EndsAreExactAndOutsideValuesClamp) {
    // The square root of 0.5, about 0.7071, is both sine and cosine of 45 degrees. Half-way,
    // ease-in gives 1 - 0.7071 = 0.2929 and ease-out 0.7071.
    const float quarter = static_cast<float>(std::sqrt(0.5));
    const struct {
        float t, in, out, inOut;
    } rows[] = {{-1.0f, 0, 0, 0},
                {0.0f, 0, 0, 0},
                {0.5f, 1.0f - quarter, quarter, 0.5f},
                {1.0f, 1, 1, 1},
                {2.0f, 1, 1, 1}};
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(EaseInSine(row.t), row.in) << row.t;
        EXPECT_FLOAT_EQ(EaseOutSine(row.t), row.out) << row.t;
        EXPECT_FLOAT_EQ(EaseInOutSine(row.t), row.inOut) << row.t;
    }
    // EXPECT_FLOAT_EQ above tolerates a few units in the last place. These two compare exactly, so
    // an animation ends on its target and not just beside it.
    EXPECT_EQ(EaseInOutSine(1.0f), 1.0f);
    EXPECT_EQ(EaseInSine(0.0f), 0.0f);
}

}  // namespace
}  // namespace shelltest
