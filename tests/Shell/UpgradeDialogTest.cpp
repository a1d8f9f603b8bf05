// The upgrade shop on a real frame manager with the fixture's "tale" 1024 wide: the icons' fade,
// growth and activity along the strip, the strip's drag and snap through the frame manager's
// input, the texts and controls of the selected upgrade, buying (also with a failing write),
// the done button's destinations, the shop's tutorial, and a button held while a key closes
// its dialog.
#include "Shell/UpgradeDialog.h"

#include "Core/Input/InputListener.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Widget/MouseCapture.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Kit/GameButtons.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/TutorialDialog.h"
#include "Shell/UpgradeWidget.h"
#include "tests/Shell/LevelDialogsFixture.h"
#include "tests/Shell/ShopFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shelltest {
namespace {

// Tests drive the shop from the outside: a profile is loaded, Open() shows the dialog through the
// queue, the strip is moved by Select() or by mouse input to the frame manager, and after a frame
// the texts, pips, dots and saved profile are read. The profile has to be in place before Open(),
// since it decides levels, crystals and whether the tutorial opens on top. Item k stands at strip
// x + 256k and the middle is 512, so the strip's x alone tells which upgrade is selected. Tests
// that go through several rows hide the dialog and run frames before the next row starts.
constexpr float kTick = 1.0f / 60.0f;
// Inactive icons 80 high, active ones 120.
constexpr float kRatio = 80.0f / 120.0f;

// The emitter's name is what matters here: an UpgradeItem looks for "bonus_lg" and logs when there
// is none.
const char* const kShopParticles = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="bonus_lg" duration="1" step_ms="10" interpolation="1"><Type rate="50" life="0.2"/></Emitter>
</Particles>)";

// The particle system is a single instance that outlives each test, so an emitter left in it would
// be found by the next one. The map holds plain pointers, hence the delete before the erase.
// Calling it again finds nothing and does nothing, which happens when a test has already removed
// the effect and TearDown follows.
void ForgetShopEffect() {
    auto& emitters = render::ParticleSystem::Instance().mEmitters;
    if (auto found = emitters.find("bonus_lg"); found != emitters.end()) {
        delete found->second;
        emitters.erase(found);
    }
}

class UpgradeShopTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The file has to be written before Load, which asks for it by its name "shop".
        mScratch.Put("data/fx/shop.ptc", kShopParticles);
        render::ParticleSystem::Instance().Load("shop", &mRender);
    }
    void TearDown() override {
        // The base goes first, so the emitter still exists while the base takes its own things
        // down.
        ShopTest::TearDown();
        ForgetShopEffect();
    }

    // The shop shown through the queue from the map, its first frames run.
    UpgradeDialog* Open(bool fromLevelStart = false, std::int32_t level = 0) {
        auto* dialog = new UpgradeDialog;
        // The level is handed over before Show, so the dialog already knows where its done button
        // leads when it is set up.
        if (fromLevelStart) dialog->OpenFromLevelStart(level);
        // EXPECT and not ASSERT, because a fatal assertion only compiles in a function returning
        // void; a failed Show therefore still returns the pointer.
        EXPECT_EQ(mQueue.Show(dialog, nullptr), BR_OK);
        Tick(kTick);
        Tick(kTick);
        return dialog;
    }
    static std::wstring Text(const UpgradeDialog& dialog, UpgradeDialog::Text text) {
        return static_cast<layer::TextLayer*>(dialog.mTexts[text].layer)->GetText();
    }
    static int PipsShown(const UpgradeDialog& dialog) {
        int shown = 0;
        for (const LayoutItem& pip : dialog.mLevelPips) shown += pip.layer->mVisible ? 1 : 0;
        return shown;
    }
    // Gives the index of the one visible full dot, -1 when none is visible and -2 when several
    // are. A second visible dot turns found into -2, and it stays there for further ones. A test
    // expecting 0 thus also proves that no other dot is lit.
    static int FullDot(const UpgradeDialog& dialog) {
        int found = -1;
        for (std::size_t i = 0; i < dialog.mPageDots->mFullDots.size(); ++i) {
            if (dialog.mPageDots->mFullDots[i].layer->mVisible) found = found == -1 ? int(i) : -2;
        }
        return found;
    }
    static bool PlusShown(const UpgradeDialog& dialog) { return dialog.mPlusButton->GetControlLayer()->mVisible; }
    // Puts the strip so that the kind stands in the middle and runs a frame.
    void Select(UpgradeDialog& dialog, std::int32_t kind) {
        // Solves strip x + 256 * kind = 512. The bomb is kind 3: 512 - 768 = -256, and -256 + 768
        // is the middle again. The frame after it lets the dialog take up the new selection.
        dialog.mStrip->RestAt(512 - kind * 256);
        Tick(kTick);
    }
    void Ticks(float seconds) {
        // The slack of 1e-4 absorbs the rounding of the summed ticks. For 0.1 seconds six ticks
        // are run; without it a sum ending a hair below 0.1 would add a seventh.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kTick) Tick(kTick);
    }
    // Presses and moves in two steps but does not release: the caller sends OnMouseUp when it
    // wants the snap. An assertion failing in here leaves only this helper, not the calling test.
    void Drag(float fromX, float toX, float y) {
        ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(fromX, y), 0), BR_OK);
        ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2((fromX + toX) * 0.5f, y)), BR_OK);
        ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(toX, y)), BR_OK);
    }
};

TEST_F(UpgradeShopTest, IconsFadeAtTheEndsGrowToTheMiddleAndLightUpOnlyThere) {
    layer::Layer parent;
    UpgradeItem item(&parent, kUpgradeBomb);
    ASSERT_NE(item.mEffect, nullptr);
    EXPECT_FLOAT_EQ(item.SizeRatio(), kRatio);
    // The fade runs over 166 pixels at each end: at 173 it is (173 - 90) / 166 = 0.5, and at 851
    // it is (934 - 851) / 166 = 0.5. An item is active strictly less than 100 from the middle, so
    // 412 and 612 are just outside and 413 and 611 just inside.
    const struct {
        float x;
        float alpha;
        bool active;
    } rows[] = {{90, 0.0f, false},  {173, 0.5f, false}, {256, 1.0f, false}, {412, 1.0f, false},
                {413, 1.0f, true},  {512, 1.0f, true},  {611, 1.0f, true},  {612, 1.0f, false},
                {768, 1.0f, false}, {851, 0.5f, false}, {934, 0.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        item.SetX(row.x);
        EXPECT_EQ(item.mInactiveGroup->mPosition.x, row.x);
        EXPECT_EQ(item.mActiveGroup->mPosition.x, row.x);
        EXPECT_NEAR(item.mInactiveGroup->mAlpha, row.alpha, 1e-6f);
        EXPECT_EQ(item.mActive, row.active);
        EXPECT_EQ(item.mActiveIcon.layer->mVisible, row.active);
        EXPECT_EQ(item.mInactiveIcon.layer->mVisible, !row.active);
    }
    // Growth is linear in the distance from 512 and ends 256 away. At 384 it is half done: the
    // inactive icon goes from 1 to 1 + (1/3) / 2 = 1.167, the active one from 0.667 to 0.833. At
    // 256 and 768 both icons are equally high, 80 * 1 and 120 * 2/3, and farther out, as at 100,
    // the scales stay as they are there.
    const struct {
        float x, inactive, active;
    } scales[] = {{256, 1.0f, kRatio}, {384, 1.0f + (1.0f - kRatio) * 0.5f, (1.0f + kRatio) * 0.5f},
                  {512, 2.0f - kRatio, 1.0f}, {768, 1.0f, kRatio}, {100, 1.0f, kRatio}};
    for (const auto& row : scales) {
        SCOPED_TRACE(row.x);
        item.SetX(row.x);
        EXPECT_FLOAT_EQ(item.mInactiveGroup->mScale.x, row.inactive);
        EXPECT_FLOAT_EQ(item.mInactiveGroup->mScale.y, row.inactive);
        EXPECT_FLOAT_EQ(item.mActiveGroup->mScale.x, row.active);
    }
    // Out of view both icons hide, and come back as they were.
    item.SetX(512);
    item.SetInView(false);
    // Hiding twice on purpose: the second call must not take the hidden state for the one to bring
    // back.
    item.SetInView(false);
    EXPECT_FALSE(item.mActiveIcon.layer->mVisible);
    item.SetInView(true);
    EXPECT_TRUE(item.mActiveIcon.layer->mVisible);
    EXPECT_FALSE(item.mInactiveIcon.layer->mVisible);
}

TEST_F(UpgradeShopTest, WithoutTheBonusEffectTheIconsStillWork) {
    // SetUp has loaded the effect, and the item looks it up while it is constructed, so it has to
    // go before that.
    ForgetShopEffect();
    layer::Layer parent;
    UpgradeItem item(&parent, kUpgradeTime);
    EXPECT_EQ(item.mEffect, nullptr);
    item.SetX(512);
    EXPECT_TRUE(item.mActive);
    item.SetX(100);
    EXPECT_FALSE(item.mActive);
    // Logged once, although the item became active and inactive again after its construction.
    EXPECT_EQ(mLog.Count(L"no \"bonus_lg\" effect"), 1u);
}

TEST_F(UpgradeShopTest, AtStartEveryItemStandsAStepFurtherAndLightningIsSelected) {
    // The completed record of tutorial 0 keeps the tutorial from opening over the shop. With 25
    // crystals the first level at 20 can be paid, so the plus button shows.
    LoadProfile(ProfileStore("<Tutorial level=\"0\" complete=\"1\"/>", "crystals=\"25\""));
    UpgradeDialog* dialog = Open();
    ASSERT_EQ(dialog->mStrip->mItems.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        // The strip starts at x 256, which puts item 0 at 256, item 1 in the middle at 512 and
        // item 6 at 1792, far out of view.
        EXPECT_EQ(dialog->mStrip->mItems[k]->mActiveGroup->mPosition.x, float((k + 1) * 256)) << k;
    }
    // Viewport: the slide box's x and size, at the active icons' top.
    EXPECT_EQ(dialog->mStrip->mViewport->GetRect(), math::Vector4(100, 0, 824, 200));
    EXPECT_EQ(dialog->mStrip->mViewport->mPosition.y, 240.0f);
    EXPECT_EQ(dialog->mSelected, kUpgradeLightning);
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kTitle), L"<LevelSelectBonusTitle1>");
    // Expected texts are string keys in angle brackets; the two numbers in this one are the kind
    // and its current level.
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kDescription), L"<LevelSelectBonus1_0>");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPrice), L"20");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kCrystals), L"25");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kHeading), L"<LevelSelectUpgrades>");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPriceCaption), L"<BonusPriceText>");
    EXPECT_EQ(FullDot(*dialog), 0);
    EXPECT_EQ(PipsShown(*dialog), 0);
    EXPECT_TRUE(PlusShown(*dialog));
    // Texts on their boxes: centred ones on the centre, the price from the box's left edge.
    EXPECT_EQ(dialog->mTexts[UpgradeDialog::kTitle].layer->mPosition, math::Vector3(512, 460, 0));
    EXPECT_EQ(dialog->mTexts[UpgradeDialog::kPrice].layer->mPosition, math::Vector3(650, 620, 0));
    // Five pips 29 apart on the bar.
    for (std::size_t i = 0; i < dialog->mLevelPips.size(); ++i) {
        EXPECT_EQ(dialog->mLevelPips[i].layer->mPosition, math::Vector3(float(10 + 29 * i), 5, 0)) << i;
    }
    EXPECT_TRUE(Shown<TutorialDialog>().empty());
    // "tale" hangs at the origin below the frame's own hit layer, which the frame keeps using.
    EXPECT_EQ(dialog->mBackground.layer->GetParent(), dialog->GetLayer());
    EXPECT_EQ(dialog->mBackground.layer->mPosition, math::Vector3(0, 0, 0));
    dialog->SetRect(math::Vector4(0, 0, 1024, 768));
    EXPECT_EQ(dialog->GetRect(), math::Vector4(0, 0, 1024, 768));
}

TEST_F(UpgradeShopTest, ADragBetweenItemsEmptiesTheTextsAndTheReleaseSnapsInAQuarterSecond) {
    LoadProfile(ProfileStore("<Tutorial level=\"0\" complete=\"1\"/>"));
    UpgradeDialog* dialog = Open();
    // The pointer travels -128, taking the strip from 256 to 128. Kind 1 then stands at 384 and
    // kind 2 at 640, neither near enough to the middle to be selected.
    Drag(500, 372, 300);
    Tick(kTick);
    EXPECT_EQ(dialog->mStrip->mStripX, 128);
    EXPECT_EQ(dialog->mSelected, UpgradeDialog::kNoUpgrade);
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kTitle), L"");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kDescription), L"");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPrice), L"");
    // The page dot stays lit while the texts are empty.
    EXPECT_EQ(FullDot(*dialog), 0);
    // 128 is as near to 0 as to 256: the first wins, chained lightning comes to the middle.
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(372, 300), 0), BR_OK);
    // The snap is linear over 0.25 seconds and cut to whole pixels: after 0.125 seconds 128 * 0.5
    // = 64 is left, after 0.225 seconds 128 * 0.1 = 12.8 becomes 12, and at 0.25 seconds the strip
    // rests on 0.
    Tick(0.125f);
    EXPECT_EQ(dialog->mStrip->mStripX, 64);
    Tick(0.1f);
    EXPECT_EQ(dialog->mStrip->mStripX, 12);
    Tick(0.025f);
    EXPECT_EQ(dialog->mStrip->mStripX, 0);
    EXPECT_TRUE(dialog->mStrip->mSnap->IsFinished());
    EXPECT_EQ(dialog->mStrip->mRestX, 0);
    EXPECT_EQ(dialog->mSelected, kUpgradeChainedLightning);
    // A drag from the rest position: the bomb, and the second page dot.
    Drag(600, 344, 300);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(344, 300), 0), BR_OK);
    // Longer than the snap's 0.25 seconds, so the strip has come to rest.
    Ticks(0.3f);
    EXPECT_EQ(dialog->mStrip->mStripX, -256);
    EXPECT_EQ(dialog->mSelected, kUpgradeBomb);
    EXPECT_EQ(FullDot(*dialog), 1);
}

// At rest item 1 stands in the middle (512), item 0 at 256 and item 2 at 768. A click (a
// release within a few pixels of its press) on a side item moves the strip to it as a drag
// there would; a click on the middle one, or a longer drag, keeps to the drag's rule.
TEST_F(UpgradeShopTest, AClickOnASideItemMovesTheStripToIt) {
    LoadProfile(ProfileStore("<Tutorial level=\"0\" complete=\"1\"/>"));
    // The strip's x after a click is 512 less 256 times the clicked item: 0 for item 2, 512 for
    // item 0. The last row moves by -10, past the click's limit, so the strip goes to 246 and
    // snaps back to 256, the nearest rest position.
    const struct {
        const char* what;
        float pressX, releaseX;
        std::int32_t stripX;
    } rows[] = {{"a click on the right-hand item", 768, 768, 0},
                {"a click on the left-hand item, the pointer shaking by 3", 256, 259, 512},
                {"a click beside the right-hand item", 700, 700, 0},
                {"a click on the middle item", 512, 512, 256},
                {"a short drag is no click", 768, 758, 256}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a new dialog, so the strip starts from 256 again whatever the row before
        // did.
        UpgradeDialog* dialog = Open();
        ASSERT_EQ(dialog->mStrip->mStripX, 256);
        ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(row.pressX, 300), 0), BR_OK);
        if (row.releaseX != row.pressX) {
            ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(row.releaseX, 300)), BR_OK);
        }
        ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(row.releaseX, 300), 0), BR_OK);
        Ticks(0.3f);
        EXPECT_EQ(dialog->mStrip->mStripX, row.stripX);
        EXPECT_EQ(dialog->mSelected, (512 - row.stripX) / 256);
        dialog->Hide(true);
        Ticks(0.1f);
    }
}

// Rest positions run from 512 (item 0 in the middle) down to -1024 (item 6) in steps of 256. A tie
// goes to the lower one: -896 lies midway between -1024 and -768 and gives -1024, while -895 gives
// -768.
TEST(UpgradeStrip, AReleaseSnapsToTheNearestItemAndBeyondTheEndsToTheFirstOrLast) {
    const struct {
        std::int32_t x, snap;
    } rows[] = {{-2000, -1024}, {-1024, -1024}, {-950, -1024}, {-896, -1024}, {-895, -768},
                {-300, -256},   {128, 0},       {129, 256},    {500, 512},    {5000, 512}};
    for (const auto& row : rows) EXPECT_EQ(UpgradeWidget::NearestSnap(row.x), row.snap) << row.x;
}

TEST_F(UpgradeShopTest, AKindShowsItsLevelPriceAndPipsUntilItIsComplete) {
    // Kind 3, the bomb, is at level 2 with 70 to pay for the next; kind 4, the chained bomb, is at
    // level 5, the last one.
    LoadProfile(ProfileStore("<BonusUpgrade num=\"3\" upgrade=\"2\"/><BonusUpgrade num=\"4\" upgrade=\"5\"/>"
                             "<Tutorial level=\"0\" complete=\"1\"/>",
                             "crystals=\"100\""));
    UpgradeDialog* dialog = Open();
    Select(*dialog, kUpgradeBomb);
    EXPECT_EQ(dialog->mSelected, kUpgradeBomb);
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kTitle), L"<LevelSelectBonusTitle3>");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kDescription), L"<LevelSelectBonus3_2>");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPrice), L"70");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPriceCaption), L"<BonusPriceText>");
    EXPECT_EQ(PipsShown(*dialog), 2);
    EXPECT_TRUE(dialog->mPriceIcon.layer->mVisible);
    EXPECT_TRUE(PlusShown(*dialog));
    Select(*dialog, kUpgradeChainedBomb);
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kDescription), L"<LevelSelectBonus4_5>");
    // A complete upgrade has nothing left to sell: the price, its icon and the plus button go and
    // the caption changes, while the description and all five pips stay.
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPrice), L"");
    EXPECT_EQ(Text(*dialog, UpgradeDialog::kPriceCaption), L"<FullBonusPriceText>");
    EXPECT_EQ(PipsShown(*dialog), 5);
    EXPECT_FALSE(dialog->mPriceIcon.layer->mVisible);
    EXPECT_FALSE(PlusShown(*dialog));
}

TEST_F(UpgradeShopTest, BuyingTakesThePriceRaisesTheLevelAndSavesOnce) {
    struct Row {
        const char* name;
        std::uint32_t crystals;
        std::int32_t level;
        bool selected;
        bool bought;
        bool priceRed;  // the price shows the crystals fall short before the click
    };
    // Bomb level 2 costs 70 for level 3.
    const Row rows[] = {{"one short", 69, 2, true, false, true},
                        {"exactly the price", 70, 2, true, true, false},
                        {"complete", 500, 5, true, false, false},
                        {"nothing selected", 500, 2, false, false, false}};
    // A tint counts as red only when it is switched on, has some strength and its green part is
    // below 0.8; a whitish tint does not pass.
    const auto priceRed = [](const UpgradeDialog& dialog) {
        const auto* price = static_cast<const layer::TextLayer*>(dialog.mTexts[UpgradeDialog::kPrice].layer);
        return price->mTinted && price->mTintAmount > 0.0f && price->mColor.y < 0.8f;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadProfile(ProfileStore("<BonusUpgrade num=\"3\" upgrade=\"" + std::to_string(row.level) +
                                     "\"/><Tutorial level=\"0\" complete=\"1\"/>",
                                 "crystals=\"" + std::to_string(row.crystals) + "\""));
        UpgradeDialog* dialog = Open();
        Select(*dialog, kUpgradeBomb);
        if (!row.selected) {
            // Dragged half a step off, not let go: no item stands in the middle.
            UpgradeWidget& strip = *dialog->mStrip;
            const widget::MouseCapture grab(nullptr, nullptr, math::Vector3(0.0f, 0.0f, 0.0f), false);
            // Straight to the strip, not through the frame manager. With the bomb at rest mRestX
            // is -256, so the drag is 128 + 256 = 384 and ends at 128, between kinds 1 and 2. No
            // release follows, so nothing snaps.
            ASSERT_EQ(strip.OnCapturedMouseDrag(grab, math::Vector3(static_cast<float>(128 - strip.mRestX), 0.0f, 0.0f)),
                      BR_OK);
            ASSERT_EQ(strip.mStripX, 128);
            Tick(kTick);
            ASSERT_EQ(dialog->mSelected, UpgradeDialog::kNoUpgrade);
        }
        EXPECT_EQ(priceRed(*dialog), row.priceRed);
        RecordedSounds().clear();
        // Sounds and profile files are cleared right before the click, so what is found afterwards
        // comes from the click alone.
        RemoveProfiles();
        // Calling the handler directly reaches the purchase rules even in rows where the plus
        // button cannot be clicked on the screen.
        ASSERT_EQ(dialog->OnButtonClick(static_cast<widget::Button*>(dialog->mPlusButton.get())), BR_OK);
        // The sound is expected in every row, also where nothing is bought.
        EXPECT_EQ(Sounds(), std::vector<std::wstring>{L"upgrade_increase"});
        EXPECT_EQ(mProfile.GetUpgradeLevel(kUpgradeBomb), row.level + (row.bought ? 1 : 0));
        EXPECT_EQ(mProfile.mCrystals, row.bought ? 0u : row.crystals);
        EXPECT_EQ(ProfilesWritten(), row.bought);
        if (row.bought) {
            EXPECT_NE(StoredProfiles().find("<BonusUpgrade num=\"3\" upgrade=\"3\"/>"), std::string::npos);
            EXPECT_NE(StoredProfiles().find("crystals=\"0\""), std::string::npos);
            EXPECT_EQ(PipsShown(*dialog), 3);
            // The bomb could still be raised from level 3, but with 0 crystals the plus button
            // goes, and the price turns red.
            EXPECT_FALSE(PlusShown(*dialog));
            EXPECT_TRUE(priceRed(*dialog)) << "no crystals left for the next level";
            // One write: the next frames save nothing.
            RemoveProfiles();
            Ticks(0.1f);
            EXPECT_FALSE(ProfilesWritten());
        }
        dialog->Hide(true);
        Tick(kTick);
        Tick(kTick);
    }
}

TEST_F(UpgradeShopTest, AFailingWriteKeepsTheFileAndTheNextSaveHoldsLevelAndCrystalsTogether) {
    const std::string before = ProfileStore("<BonusUpgrade num=\"3\" upgrade=\"2\"/><Tutorial level=\"0\" complete=\"1\"/>",
                                            "crystals=\"75\"");
    LoadProfile(before);
    UpgradeDialog* dialog = Open();
    Select(*dialog, kUpgradeBomb);
    // Taken after loading and opening, this is the text the file must still hold when the write
    // has failed.
    const std::string stored = StoredProfiles();
    // The fault covers Buy() alone, so the later Save() can succeed. A failing rename leaves the
    // old file untouched.
    win32::test::SetFileFault(win32::test::FileFault::kRenameFails);
    mLog.mText.clear();
    dialog->Buy();
    win32::test::SetFileFault(win32::test::FileFault::kNone);
    EXPECT_EQ(StoredProfiles(), stored);
    EXPECT_EQ(mLog.Count(L"upgrade shop: the purchase of upgrade 3 level 3 is not saved yet"), 1u);
    // In memory the purchase stands despite the failed write: level 3, and 75 - 70 = 5 crystals.
    // Both go out together with the next save, so the file never holds one without the other here.
    EXPECT_EQ(mProfile.GetUpgradeLevel(kUpgradeBomb), 3);
    EXPECT_EQ(mProfile.mCrystals, 5u);
    ASSERT_EQ(mProfile.Save(), BR_OK);
    EXPECT_NE(StoredProfiles().find("crystals=\"5\""), std::string::npos);
    EXPECT_NE(StoredProfiles().find("<BonusUpgrade num=\"3\" upgrade=\"3\"/>"), std::string::npos);
}

TEST_F(UpgradeShopTest, DoneReturnsToTheMapOrToTheLevelsStartDialog) {
    LoadProfile(ProfileStore("<Tutorial level=\"0\" complete=\"1\"/>"));
    const struct {
        bool fromLevelStart;
        // Levels count from 0 in the code and from 1 in the log: level 14 is logged as 15.
        const wchar_t* destination;
    } rows[] = {{false, L"level select: "}, {true, L"the start dialog of level 15"}};
    for (const auto& row : rows) {
        UpgradeDialog* dialog = Open(row.fromLevelStart, 14);
        mLog.mText.clear();
        dialog->OnButtonClick(static_cast<widget::Button*>(dialog->mDoneButton.get()));
        EXPECT_EQ(mLog.Count(row.destination), 1u) << mLog.mText;
        dialog->Hide(true);
        Tick(kTick);
        Tick(kTick);
    }
}

TEST_F(UpgradeShopTest, TheLevelsStartDialogOpensTheShopAndDoneBringsBackThatLevelsStartDialog) {
    std::vector<FixtureElement> startEnd;
    // PutLayout takes the shop fixture's element type, so the level dialogs' layout is copied over
    // field by field.
    for (const Element& e : StartEndLayout()) startEnd.push_back({e.name, e.x, e.y, e.width, e.height});
    PutLayout("data/gui/start_end", startEnd);
    // A player with stars, so the start dialog has its upgrades button.
    LoadProfile(ProfileStore("<Level num=\"0\" stars=\"2\"/><Tutorial level=\"0\" complete=\"1\"/>"));
    ASSERT_EQ(LevelStartDialog::Show(14, nullptr), BR_OK);
    Tick(kTick);
    ASSERT_EQ(Shown<LevelStartDialog>().size(), 1u);
    LevelStartDialog* start = Shown<LevelStartDialog>()[0];
    ASSERT_TRUE(start->mUpgradesAdded);
    ASSERT_EQ(start->OnButtonClick(start->mUpgradesButton.get()), BR_OK);
    // The click only asks for the change of dialogs; it is checked after two frames.
    Tick(kTick);
    Tick(kTick);
    EXPECT_TRUE(Shown<LevelStartDialog>().empty()) << "the shop takes the start dialog's place";
    ASSERT_EQ(Shown<UpgradeDialog>().size(), 1u);
    UpgradeDialog* shop = Shown<UpgradeDialog>()[0];
    EXPECT_TRUE(shop->mFromLevelStart);
    EXPECT_EQ(shop->mLevel, 14);
    EXPECT_EQ(mQueue.mOpenCount, 1u);

    ASSERT_EQ(shop->OnButtonClick(static_cast<widget::Button*>(shop->mDoneButton.get())), BR_OK);
    Tick(kTick);
    Tick(kTick);
    EXPECT_TRUE(Shown<UpgradeDialog>().empty()) << "done closes the shop";
    ASSERT_EQ(Shown<LevelStartDialog>().size(), 1u);
    EXPECT_EQ(Shown<LevelStartDialog>()[0]->mLevel, 14) << "the level the shop was opened for";
    EXPECT_EQ(mQueue.mOpenCount, 1u) << "one dialog open, no other left behind";
}

TEST_F(UpgradeShopTest, TheShopsTutorialOpensOnlyWhileItsRecordIsMissing) {
    UpgradeDialog* dialog = Open();
    ASSERT_EQ(Shown<TutorialDialog>().size(), 1u);
    TutorialDialog* tutorial = Shown<TutorialDialog>()[0];
    // This is tutorial 0, the one whose completed record the other tests put into their profiles.
    EXPECT_EQ(tutorial->mLevel, 0);
    Ticks(0.6f);
    tutorial->OnButtonClick(static_cast<widget::Button*>(tutorial->mNextButton.get()));
    EXPECT_TRUE(mProfile.IsTutorialComplete(0));
    Ticks(0.5f);
    EXPECT_TRUE(Shown<TutorialDialog>().empty());
    dialog->Hide(true);
    Ticks(0.1f);
    // The profile in memory now holds the record made by the next button, so a second shop opens
    // without the tutorial.
    Open();
    EXPECT_TRUE(Shown<TutorialDialog>().empty());
}

TEST_F(UpgradeShopTest, WithoutItsDoneButtonTheShopIsNotShown) {
    std::vector<FixtureElement> elements;
    for (const FixtureElement& element : UpgradeElements()) {
        // rfind from position 0 can match only at the start, so this drops just the names
        // beginning with "done/".
        if (element.name.rfind("done/", 0) != 0) elements.push_back(element);
    }
    PutLayout("data/gui/upgrade", elements);
    // With the folder gone too, the button finds neither its layout entries nor its pictures.
    std::filesystem::remove_all(mScratch.Root() / "data/gui/upgrade/done");
    EXPECT_NE(mQueue.Show(new UpgradeDialog, nullptr), BR_OK);
    EXPECT_EQ(mLog.Count(L"the button done/in cannot be built"), 1u);
    Tick(kTick);
    EXPECT_TRUE(Shown<UpgradeDialog>().empty());
}

// Where a button stands on the screen: its origin (the centre of its pictures) carried up the
// layers.
math::Vector2 ScreenPoint(TavrinButton* button) {
    // Only positions are summed, so the point is right as long as no layer on the way up is
    // scaled.
    math::Vector3 point;
    for (const layer::Layer* layer = button->GetControlLayer(); layer != nullptr; layer = layer->GetParent()) {
        point = point + layer->mPosition;
    }
    return math::Vector2(point.x, point.y);
}

TEST_F(UpgradeShopTest, AButtonHeldWhileAKeyClosesItsDialogDoesNothingOnItsRelease) {
    std::vector<FixtureElement> startEnd;
    for (const Element& e : StartEndLayout()) startEnd.push_back({e.name, e.x, e.y, e.width, e.height});
    PutLayout("data/gui/start_end", startEnd);
    LoadProfile(ProfileStore("<Level num=\"0\" stars=\"2\"/><Tutorial level=\"0\" complete=\"1\"/>"));
    std::vector<std::string> actions;
    LevelDialogActions& dialogActions = GetLevelDialogActions();
    // The actions record instead of leaving the dialog for real. They capture the local vector by
    // reference and are good only while this function runs.
    dialogActions.inMainMenu = [] { return false; };
    dialogActions.openPlayScreen = [&](std::int32_t level) {
        actions.push_back("play screen " + std::to_string(level));
        return BR_OK;
    };
    dialogActions.showMainMenu = [&] {
        actions.push_back("main menu");
        return BR_OK;
    };
    enum class Held { Start, Upgrades, ShopDone };
    const struct {
        const char* why;
        Held held;
        int key;
        std::vector<std::string> actions;
    } rows[] = {
        {"Start held, Escape: the main menu alone, no level behind it", Held::Start, input::kKeyEscape, {"main menu"}},
        {"Upgrades held, Enter: the level alone, no shop over it", Held::Upgrades, input::kKeyEnter, {"play screen 14"}},
        {"the shop's Done held, Escape: back to the start dialog once", Held::ShopDone, input::kKeyEscape, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        actions.clear();
        ASSERT_EQ(LevelStartDialog::Show(14, nullptr), BR_OK);
        Ticks(1.0f);
        ASSERT_EQ(Shown<LevelStartDialog>().size(), 1u);
        LevelStartDialog* start = Shown<LevelStartDialog>()[0];
        ASSERT_TRUE(start->mUpgradesAdded);
        TavrinButton* held = row.held == Held::Start ? start->mStartButton.get() : start->mUpgradesButton.get();
        if (row.held == Held::ShopDone) {
            ASSERT_EQ(start->OnButtonClick(start->mUpgradesButton.get()), BR_OK);
            Ticks(1.0f);
            ASSERT_EQ(Shown<UpgradeDialog>().size(), 1u);
            held = Shown<UpgradeDialog>()[0]->mDoneButton.get();
        }
        // Computed after the frames above, when the dialog has reached its place; the press and
        // the release both use this point.
        const math::Vector2 at = ScreenPoint(held);
        mLog.mText.clear();
        ASSERT_EQ(mFrames.OnMouseMove(at), BR_OK);
        ASSERT_EQ(mFrames.OnMouseDown(at, 0), BR_OK);
        // The qualified name reads the state kept by the base class widget::Button.
        ASSERT_EQ(held->widget::Button::mState, widget::kButtonPressed) << "the press took the button";
        // The key arrives between press and release, so its dialog is already closing when the
        // mouse button comes up over the held button. Acting on that release would add a second
        // action or dialog to the key's own.
        ASSERT_EQ(mFrames.OnKeyDown(row.key), BR_OK);
        ASSERT_EQ(mFrames.OnKeyUp(row.key), BR_OK);
        ASSERT_EQ(mFrames.OnMouseUp(at, 0), BR_OK);
        Ticks(1.0f);
        EXPECT_EQ(actions, row.actions);
        // This message would show that the release had asked the queue for another dialog on top
        // of the key's.
        EXPECT_EQ(mLog.Count(L"already pending"), 0u) << mLog.mText;
        EXPECT_TRUE(Shown<UpgradeDialog>().empty()) << "no shop";
        // Escape in the shop leads back to the start dialog, so one stays open in that row; in the
        // other two the key leaves none.
        EXPECT_EQ(Shown<LevelStartDialog>().size(), row.held == Held::ShopDone ? 1u : 0u);
        EXPECT_EQ(mQueue.mOpenCount, row.held == Held::ShopDone ? 1u : 0u);
        EXPECT_EQ(mQueue.mPending, nullptr);
        // The remaining start dialog is taken down through the frame manager, past the queue. The
        // queue is therefore replaced by a new one, or it would go on counting that dialog as open
        // in the next row.
        for (LevelStartDialog* dialog : Shown<LevelStartDialog>()) mFrames.HideFrame(dialog, true, false);
        mFrames.Tick(0.0f);
        mQueue = DialogQueue();
    }
    ResetLevelDialogActions();
}

}  // namespace
}  // namespace shelltest
