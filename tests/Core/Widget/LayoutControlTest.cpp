// Controls built from a layer folder by element name: image layers placed at their layout
// positions relative to the helper's parent layer, behind or in front, with their hit-test
// treatment, and a control whose state images are centred on their union.
#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/GameControl.h"
#include "Core/Widget/GameControlHelper.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Platform/Win32/Process.h"
#include "tests/CapturedLog.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Support/ImageFixtures.h"
#include "tests/Support/RecordingRender.h"
#include "tests/Core/Widget/TwoStateControl.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using render::test::MemoryTexture;
using widgettest::TwoStateControl;

// Gives each request a new memory texture built with this renderer and reports success, so image
// layers can be created in these tests without a graphics device. The pointer goes out to the
// caller; nothing is kept here, so whoever receives it is responsible for releasing it.
class ImageRender : public render::test::RecordingRender {
public:
    BRResultEnum CreateTexture(render::Texture*& out) override {
        out = new MemoryTexture(this);
        return BR_OK;
    }
};

// The panel layout: elements at layout pixels, a picture file for each.
const char* const kPanel = R"(<Layers>
    <Layer name="bg" x="100" y="50" width="400" height="300" opacity="255" ind="0"/>
    <Layer name="title" x="180" y="70" width="240" height="40" opacity="255" ind="1"/>
    <Layer name="icons/star" x="130" y="140" width="32" height="32" opacity="255" ind="2"/>
    <Layer name="button/normal" x="250" y="260" width="101" height="41" opacity="255" ind="3"/>
    <Layer name="button/pressed" x="248" y="262" width="104" height="40" opacity="200" ind="4"/>
    <Layer name="tree" x="110" y="60" width="20" height="40" opacity="255" ind="5"/>
    <Layer name="tree+2" x="300" y="80" width="24" height="30" opacity="255" ind="5"/>
    <Layer name="tree+3" x="420" y="64" width="10" height="20" opacity="255" ind="5"/>
    <Layer name="tree+5" x="460" y="64" width="10" height="20" opacity="255" ind="5"/>
</Layers>)";

class LayoutControls : public ::testing::Test {
protected:
    // The steps depend on each other. The working folder moves to the scratch root first, because
    // the layout is opened by the relative name gui/panel. The layout and pictures are written
    // before the container is opened, and the global renderer is set before a test body asks for a
    // layer.
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
        file::FileManager::Instance().mMounts.clear();
        gvtest::ForgetArchives(file::FileManager::Instance());
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
        gRender = &mRender;
        mScratch.Put("gui/panel/layers.xml", kPanel);
        const render::test::Bytes8 png = render::test::MakePng(render::test::ThresholdPicture());
        // One picture serves all nine elements although the layout gives them different sizes, so
        // the widths and heights the tests expect can only come from layers.xml. Names used for
        // failing lookups, such as icons/moon and button/hover, have neither a layout entry nor a
        // file, and the same goes for tree+4.
        for (const char* name :
             {"bg", "title", "icons/star", "button/normal", "button/pressed", "tree", "tree+2", "tree+3", "tree+5"}) {
            mScratch.Put(std::string("gui/panel/") + name + ".png", std::string(png.begin(), png.end()));
        }
        mLayout.reset(file::FileManager::Instance().OpenImageContainer(L"gui/panel"));
        ASSERT_NE(mLayout, nullptr);
        // The owner's root layer, the helper's parent, sits at the background's corner.
        mOwner.GetLayer()->SetPosition(math::Vector3(100, 50, 0));
        mOwner.mWidget = &mOwner;
    }
    // Runs before the fixture's members are destroyed. The global renderer pointer is cleared
    // while mRender still exists, so it never dangles, and the process leaves the scratch folder
    // before mScratch goes away.
    void TearDown() override {
        mLayout.reset();
        gRender = nullptr;
        std::filesystem::current_path(mPrevious);
    }

    static math::Vector3 At(const layer::Layer* layer) { return layer->mPosition; }

    // Declared first and therefore destroyed last, after the owner, the container and the
    // renderer.
    gvtest::ScratchFolder mScratch;
    std::filesystem::path mPrevious;
    CapturedLog mLog;
    ImageRender mRender;
    // The fixture keeps ownership. Helpers and controls receive the raw pointer, and since they
    // are locals of the test bodies they are gone before TearDown frees the container.
    std::unique_ptr<file::ImageContainer> mLayout;
    widget::BaseBoard mOwner;
};

// Compares x and y only; z is not checked. The null check ends this function alone, not the
// calling test, so a caller that goes on to use the layer itself still needs its own guard.
void ExpectAt(const layer::Layer* layer, float x, float y) {
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->mPosition.x, x);
    EXPECT_FLOAT_EQ(layer->mPosition.y, y);
}

// Calls the creation function directly, with no helper and no parent layer involved, so a placed
// layer keeps the raw layout position: icons/star stays at (130, 140). The flag after the out
// pointer decides whether that position is applied.
TEST_F(LayoutControls, AnElementBecomesAnImageLayerOwningItsTexture) {
    layer::ImageLayer* placed = nullptr;
    base::ImageInfo info;
    ASSERT_EQ(gui::CreateImageLayer(&mRender, L"icons/star", mLayout.get(), placed, true, &info), BR_OK);
    // The new layer belongs to the caller. Holding it in a unique_ptr at once frees it even if a
    // later assertion leaves the test early.
    std::unique_ptr<layer::ImageLayer> placedOwner(placed);
    ExpectAt(placed, 130, 140);
    EXPECT_TRUE(placed->mTransformSet);
    EXPECT_TRUE(placed->OwnsImage());
    ASSERT_NE(placed->GetImage(), nullptr);
    EXPECT_EQ(info.mName, L"icons/star");
    // Rect takes x, y, width and height, not two corners, so the star is 32 by 32 at (130, 140).
    EXPECT_EQ(math::Rect(info.mX, info.mY, info.mWidth, info.mHeight), math::Rect(130, 140, 32, 32));
    EXPECT_EQ(info.mIndex, 2);

    // Unplaced: the origin, and no transform change.
    layer::ImageLayer* unplaced = nullptr;
    ASSERT_EQ(gui::CreateImageLayer(&mRender, L"title", mLayout.get(), unplaced, false, nullptr), BR_OK);
    std::unique_ptr<layer::ImageLayer> unplacedOwner(unplaced);
    ExpectAt(unplaced, 0, 0);
    EXPECT_FALSE(unplaced->mTransformSet);

    // A missing element, or no renderer: the failure, nothing made.
    layer::ImageLayer* none = reinterpret_cast<layer::ImageLayer*>(std::uintptr_t{1});
    EXPECT_EQ(gui::CreateImageLayer(&mRender, L"icons/moon", mLayout.get(), none, true, &info), BR_FAIL);
    // The pointer was preset to the non-null address 1, so finding null here proves that the
    // failing call cleared it rather than merely leaving it alone.
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(mLog.mText.find(L"cannot find texture gui/panel/icons/moon"), std::wstring::npos);
    EXPECT_EQ(gui::CreateImageLayer(nullptr, L"title", mLayout.get(), none, true, &info), BR_FAIL);
    EXPECT_EQ(none, nullptr);

    // Both layers must be deleted before the resource map is examined, because a layer that owns
    // its image keeps the texture registered for as long as it lives.
    placedOwner.reset();
    unplacedOwner.reset();
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
}

// Checks placement, child order, hit-test handling and cleanup through one helper. The inner block
// ends the helper's life early, so that both parents and the resource map can be inspected after
// its destructor has run.
TEST_F(LayoutControls, TheHelperPlacesLayersRelativeToItsParentLayerBehindOrInFront) {
    layer::Layer elsewhere;
    // An offset unlike the owner's (100, 50), so a position wrongly taken relative to this layer
    // would show: the star would land at (170, 133) instead of (30, 90).
    elsewhere.SetPosition(math::Vector3(-40, 7, 0));
    widget::TrapHitTestListener* trap = nullptr;
    {
        widget::WidgetHitTestListener listener;
        gui::GameControlHelper helper;
        // No parent layer is passed, so the helper falls back to the owner's root layer, as the
        // next check confirms.
        ASSERT_EQ(helper.InitWithContainer(mLayout.get(), &mOwner, &listener, nullptr, false), BR_OK);
        EXPECT_EQ(helper.GetParentLayer(), mOwner.GetLayer());

        layer::ImageLayer* title = nullptr;
        layer::ImageLayer* bg = nullptr;
        layer::ImageLayer* star = nullptr;
        layer::ImageLayer* star2 = nullptr;
        // The title has to be added before the background is inserted; otherwise the child order
        // could not show that inserting puts a layer in front of existing entries in the list,
        // which means behind them on screen.
        ASSERT_EQ(helper.AddImageLayer(L"title", gui::kHitKeep, nullptr, &title), BR_OK);
        ASSERT_EQ(helper.InsertImageLayer(L"bg", gui::kHitNone, nullptr, &bg), BR_OK);
        // Under another parent, still relative to the helper's parent layer.
        ASSERT_EQ(helper.AddImageLayer(L"icons/star", gui::kHitTrap, &elsewhere, &star), BR_OK);
        ASSERT_EQ(helper.InsertImageLayer(L"icons/star", gui::kHitTrap, &elsewhere, &star2), BR_OK);

        // Element position minus the root layer's (100, 50): the title gives 180 - 100 = 80 and 70
        // - 50 = 20, the background gives (0, 0), and the star gives 130 - 100 = 30 and 140 - 50 =
        // 90.
        ExpectAt(title, 80, 20);
        ExpectAt(bg, 0, 0);
        ExpectAt(star, 30, 90);
        // The background went behind the title; the second star behind the first.
        const layer::Layer::ChildList expectedRoot = {bg, title};
        EXPECT_EQ(mOwner.GetLayer()->GetChildren(), expectedRoot);
        const layer::Layer::ChildList expectedElsewhere = {star2, star};
        EXPECT_EQ(elsewhere.GetChildren(), expectedElsewhere);

        // Mode 0 keeps the default listener, 1 stops hit tests, 2 traps for the owner.
        EXPECT_EQ(title->mHitTestListener, &listener);
        EXPECT_TRUE(title->mHitTestable);
        EXPECT_FALSE(bg->mHitTestable);
        EXPECT_EQ(bg->mHitTestListener, &listener);
        trap = helper.GetTrapListener();
        EXPECT_EQ(trap->mOwner, &mOwner);
        EXPECT_EQ(star->mHitTestListener, trap);
        EXPECT_EQ(star2->mHitTestListener, trap);

        // A missing element: its failure, and nothing added anywhere.
        layer::ImageLayer* none = nullptr;
        EXPECT_EQ(helper.AddImageLayer(L"icons/moon", gui::kHitKeep, nullptr, &none), BR_FAIL);
        EXPECT_EQ(none, nullptr);
        // The four are the title, the background and the two stars. Layers hung under another
        // parent count as the helper's own too, and the failed request adds no entry.
        EXPECT_EQ(helper.GetOwnedLayers().size(), 4u);
        EXPECT_EQ(mOwner.GetLayer()->GetChildren().size(), 2u);
    }
    // The helper took its layers out of both parents when it went.
    EXPECT_TRUE(mOwner.GetLayer()->GetChildren().empty());
    EXPECT_TRUE(elsewhere.GetChildren().empty());
    // An empty map shows that the layers were deleted and not just detached, since a living layer
    // would still hold its texture.
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
}

// Asking for the plain name "tree" also brings in its numbered pieces, which become children of
// the tree layer and take the same hit mode. The layout has a "tree+5" beyond the gap at 4, so a
// search that skipped over gaps would yield three pieces instead of two.
TEST_F(LayoutControls, APictureCutIntoPiecesBringsThemAsChildrenAtTheirPlaces) {
    layer::Layer elsewhere;
    elsewhere.SetPosition(math::Vector3(-40, 7, 0));
    {
        widget::WidgetHitTestListener listener;
        gui::GameControlHelper helper;
        ASSERT_EQ(helper.InitWithContainer(mLayout.get(), &mOwner, &listener, nullptr, false), BR_OK);
        layer::ImageLayer* tree = nullptr;
        ASSERT_EQ(helper.AddImageLayer(L"tree", gui::kHitTrap, &elsewhere, &tree), BR_OK);
        // The whole picture is relative to the helper's parent layer: 110 - 100 = 10 and 60 - 50 =
        // 10. The pieces below are relative to the tree itself at (110, 60): "+2" gives 300 - 110
        // = 190 and 80 - 60 = 20, and "+3" gives 420 - 110 = 310 and 64 - 60 = 4.
        ExpectAt(tree, 10, 10);
        // "+2" and "+3" follow it; the numbering stops at the first one missing ("+4").
        const auto& pieces = tree->GetChildren();
        ASSERT_EQ(pieces.size(), 2u);
        ExpectAt(pieces[0], 190, 20);
        ExpectAt(pieces[1], 310, 4);
        for (layer::Layer* piece : pieces) {
            EXPECT_NE(dynamic_cast<layer::ImageLayer*>(piece)->GetImage(), nullptr);
            EXPECT_TRUE(piece->mHitTestable);
            EXPECT_EQ(piece->mHitTestListener, helper.GetTrapListener());
        }
        // The pieces go with the picture, not as layers of the helper's own.
        EXPECT_EQ(helper.GetOwnedLayers().size(), 1u);
        const layer::Layer::ChildList expected = {tree};
        EXPECT_EQ(elsewhere.GetChildren(), expected);
        layer::ImageLayer* flat = nullptr;
        // The same element can be loaded a second time. With the no-hit mode the pieces must stop
        // answering hit tests as well, or clicks would still land on parts of a picture meant to
        // be ignored.
        ASSERT_EQ(helper.AddImageLayer(L"tree", gui::kHitNone, nullptr, &flat), BR_OK);
        ASSERT_EQ(flat->GetChildren().size(), 2u);
        EXPECT_FALSE(flat->GetChildren()[0]->mHitTestable);
    }
    EXPECT_TRUE(elsewhere.GetChildren().empty());
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
}

TEST_F(LayoutControls, ALayerTheHelperRefusesStaysTheCallersAndNothingIsLeftBehind) {
    // A helper without a parent layer (no owner, none given) refuses every layer.
    gui::GameControlHelper helper;
    // Initialising without an owner or parent succeeds; the failure comes only when a layer is to
    // be hung up.
    ASSERT_EQ(helper.InitWithContainer(mLayout.get(), nullptr, nullptr, nullptr, false), BR_OK);
    // Each row names a way to be refused and the text the log must contain. The last row has no
    // parent either, yet its message must be about the mode: the valid modes are 0 to 2, so
    // kHitModeCount is reported as 3.
    const struct {
        const char* name;
        gui::HitMode mode;
        bool inFront;
        const wchar_t* logged;
    } rows[] = {
        {"added without a parent", gui::kHitNone, true, L"no parent layer"},
        {"inserted without a parent", gui::kHitTrap, false, L"no parent layer"},
        {"an unknown hit mode", gui::kHitModeCount, true, L"unknown hit mode 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, a message left by the previous row could satisfy the search below.
        mLog.mText.clear();
        auto* child = new layer::Layer;
        const BRResultEnum result =
            row.inFront ? helper.AddLayer(child, row.mode, nullptr) : helper.InsertLayer(child, row.mode, nullptr);
        EXPECT_EQ(result, BR_FAIL);
        EXPECT_NE(mLog.mText.find(row.logged), std::wstring::npos) << win32::WideToUtf8(mLog.mText);
        EXPECT_TRUE(helper.GetOwnedLayers().empty());
        // A refusal must leave the layer untouched. The kHitNone row would otherwise have cleared
        // this flag, and the kHitTrap row would have set a listener that the caller never asked
        // for.
        EXPECT_TRUE(child->mHitTestable);
        EXPECT_EQ(child->mHitTestListener, nullptr);
        delete child;  // the caller's to delete, never deleted again by the helper
    }
    // A layer the helper made itself and could not hang up is neither handed out nor leaked.
    layer::ImageLayer* made = nullptr;
    // The title exists in the layout, so this failure comes from the missing parent and not from
    // the element lookup.
    EXPECT_EQ(helper.AddImageLayer(L"title", gui::kHitKeep, nullptr, &made), BR_FAIL);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(helper.GetOwnedLayers().empty());
}

// Covers opening by folder name instead of by a container already at hand. A folder that cannot be
// opened leaves the helper without a layout and logs the name.
TEST_F(LayoutControls, TheHelperOpensItsLayoutByName) {
    gui::GameControlHelper missing;
    EXPECT_EQ(missing.Init(L"gui/none", &mOwner, nullptr, nullptr, true), BR_FAIL);
    EXPECT_EQ(missing.GetLayout(), nullptr);
    EXPECT_NE(mLog.mText.find(L"cannot open layout gui/none"), std::wstring::npos);

    layer::Layer parent;
    gui::GameControlHelper helper;
    // An explicit parent layer takes precedence over the owner's root layer.
    ASSERT_EQ(helper.Init(L"gui/panel", &mOwner, nullptr, &parent, true), BR_OK);
    ASSERT_NE(helper.GetLayout(), nullptr);
    EXPECT_EQ(helper.GetParentLayer(), &parent);
    math::Rect rect;
    layer::ImageLayer* loaded = nullptr;
    ASSERT_EQ(helper.LoadImageLayer(L"button/pressed", rect, loaded), BR_OK);
    EXPECT_EQ(rect, math::Rect(248, 262, 104, 40));
    ExpectAt(loaded, 248, 262);
    EXPECT_EQ(loaded->mHitTestListener, nullptr);
    // Loaded, not added: the caller keeps it.
    EXPECT_TRUE(helper.GetOwnedLayers().empty());
    delete loaded;
}

// The control moves to the centre of the union of its state images, and each state layer is then
// placed relative to that centre. The expected control position is in layout pixels; the owner's
// (100, 50) is not subtracted.
TEST_F(LayoutControls, AControlIsCentredOnItsStateImages) {
    // For two states, normal covers x 250 to 351 and y 260 to 301, pressed x 248 to 352 and y 262
    // to 302. Their union is 104 by 42 at (248, 260), with its centre at 248 + 52 = 300 and 260 +
    // 21 = 281. Normal then sits at (250 - 300, 260 - 281) = (-50, -21) and pressed at (-52, -19).
    struct Case {
        const char* name;
        const wchar_t* states[2];
        math::Rect bounds;
        // Control position, then each state layer's (NaN: the state is empty).
        float x, y;
        float state0[2];
        float state1[2];
    };
    // NaN cannot be mistaken for a real coordinate, but it does not compare equal even to itself,
    // so the loop below has to test for it with isnan.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"two states", {L"button/normal", L"button/pressed"}, {248, 260, 104, 42}, 300, 281, {-50, -21}, {-52, -19}},
        // 250 + 101 / 2 and 260 + 41 / 2 are floored.
        {"one state", {L"button/normal", L""}, {250, 260, 101, 41}, 300, 280, {-50, -20}, {none, none}},
        {"an empty first state", {L"", L"button/pressed"}, {248, 262, 104, 40}, 300, 282, {none, none}, {-52, -20}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh control per case, because loading a state widens the bounding rectangle and an
        // earlier case would carry over. Its destruction at the end of each pass also lets the
        // resource map be empty after the loop.
        TwoStateControl control;
        ASSERT_EQ(control.InitWithContainer(mLayout.get(), &mOwner, nullptr, nullptr, false), BR_OK);
        for (std::uint32_t state = 0; state < 2; ++state) {
            layer::ImageLayer* out = nullptr;
            // An empty name is a valid request for a state without a picture: it succeeds, yields
            // a null layer and adds nothing to the bounds.
            ASSERT_EQ(control.LoadStateImage(state, row.states[state], &out), BR_OK);
            EXPECT_EQ(out, control.mStates[state]);
        }
        EXPECT_TRUE(control.HasBoundingRect());
        EXPECT_EQ(control.GetBoundingRect(), row.bounds);
        // Must follow the loading of both states, since the centre depends on the complete union.
        control.ArrangeStates();
        ExpectAt(&control, row.x, row.y);
        layer::Layer::ChildList children;
        const float* expected[2] = {row.state0, row.state1};
        for (std::uint32_t state = 0; state < 2; ++state) {
            if (std::isnan(expected[state][0])) {
                EXPECT_EQ(control.mStates[state], nullptr);
                continue;
            }
            ExpectAt(control.mStates[state], expected[state][0], expected[state][1]);
            // Builds the expected child list in state order with the empty states left out, so the
            // comparison below also catches a null or misplaced child.
            children.push_back(control.mStates[state]);
        }
        EXPECT_EQ(control.GetChildren(), children);
        // State layers are the control's, not the helper's list.
        EXPECT_TRUE(control.GetOwnedLayers().empty());
    }
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
}

// The control has two states, so index 2 is the first one past the end. The image for it must not
// be stored, must not widen the bounds and must not stay in memory.
TEST_F(LayoutControls, AStateBeyondTheTableIsRefusedAndItsLayerDeleted) {
    TwoStateControl control;
    ASSERT_EQ(control.InitWithContainer(mLayout.get(), &mOwner, nullptr, nullptr, false), BR_OK);
    // The out pointer is optional; null is accepted when the caller does not need the layer.
    ASSERT_EQ(control.LoadStateImage(0, L"button/normal", nullptr), BR_OK);
    layer::ImageLayer* out = nullptr;
    EXPECT_EQ(control.LoadStateImage(2, L"button/pressed", &out), BR_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(mLog.mText.find(L"control state 2 for button/pressed is beyond its 2 states"), std::wstring::npos);
    // The refused image changed nothing.
    EXPECT_EQ(control.GetBoundingRect(), math::Rect(250, 260, 101, 41));
    EXPECT_EQ(control.mStates[1], nullptr);
    // Its texture went with it: only the kept state's is registered.
    EXPECT_EQ(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().size(), 1u);
    // A missing element fails the same way a texture lookup does and leaves the state empty.
    EXPECT_EQ(control.LoadStateImage(1, L"button/hover", &out), BR_FAIL);
    EXPECT_EQ(control.mStates[1], nullptr);
}

}  // namespace
