// The chapter map, the options and the in-game menu on the device, built from the generated
// content over the main menu: an open and a locked chapter, the options and the pause menu,
// written to level_select_open.png, level_select_locked.png, options.png and ingame_menu.png in
// the build folder. The map at rest hides the frames below it, which are then not drawn.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/LayerCache.h"
#include "Core/Layer/TextLayer.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Kit/TavrinSlider.h"
#include "Shell/IngameDialog.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/OptionsDialog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

#include <algorithm>
#include <functional>

namespace {

class NoActions : public IngameDialogListener {
public:
    BRResultEnum OnRestart() override { return BR_OK; }
    BRResultEnum OnMainMenu() override { return BR_OK; }
    BRResultEnum OnResume() override { return BR_OK; }
};

// Counts its draws.
class DrawProbe : public layer::Layer {
public:
    BRResultEnum DoDraw(render::Graphics*) override {
        ++mDraws;
        return BR_OK;
    }
    int mDraws = 0;
};

class MapScreensTest : public shelltest::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        SoundSystem::Instance().SetSoundVolume(0.7f);
        SoundSystem::Instance().SetMusicVolume(0.35f);
    }
    // The menu, the dialog through the queue, and time for both effects to end.
    template <class DialogType>
    DialogType* ShowOverMenu(DialogType* dialog) {
        ShowMenu();
        Ticks(2);
        EXPECT_EQ(mQueue.Show(dialog, nullptr), BR_OK);
        Ticks(48);
        DialogType* shown = Find<DialogType>();
        EXPECT_NE(shown, nullptr);
        if (shown != nullptr) {
            EXPECT_FALSE(shown->IsDisabled()) << "shown";
        }
        return shown;
    }
};

TEST_F(MapScreensTest, AnOpenChapterWithItsStarsAndCrystals) {
    LoadProfile({.stars = {3, 3, 2, 3, 1, 2, 3, 3, 2, 2, 3, 1}, .crystals = "1250"});
    mProfile.SetLastCluster(0);
    LevelSelectDialog* map = ShowOverMenu(new LevelSelectDialog);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mStarsText->GetText(), L"28/60");
    EXPECT_EQ(map->mCrystalsText->GetText(), L"1250");
    EXPECT_FALSE(map->mChapterTitle->GetText().empty());
    EXPECT_NE(map->mChapterPicture->GetImage(), nullptr);
    EXPECT_FALSE(map->mLock.mBackImage->mVisible);
    EXPECT_TRUE(map->mLeftArrow->mHidden);
    EXPECT_FALSE(map->mButtons[12]->mLocked) << "the next level";
    EXPECT_TRUE(map->mButtons[13]->mLocked);
    // The pointer over level 5.
    const math::Vector3 at = map->mButtons[4]->GetControlLayer()->mPosition;
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(at.x, at.y)), BR_OK);
    Ticks(12);
    EXPECT_FLOAT_EQ(map->mButtons[4]->mHover, 1.0f);
    Shot("level_select_open.png");
}

TEST_F(MapScreensTest, ALockedChapterUnderItsVeil) {
    // Chapter 1 won with 30 stars: chapter 2 stays locked.
    std::vector<int> stars(20, 2);
    std::fill(stars.begin(), stars.begin() + 10, 1);
    LoadProfile({.stars = stars});
    mProfile.SetLastCluster(0);
    LevelSelectDialog* map = ShowOverMenu(new LevelSelectDialog);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->OnButtonClick(map->mRightArrow), BR_OK);
    Ticks(32);
    EXPECT_EQ(map->mChapter, 1);
    EXPECT_TRUE(map->mLock.mBackImage->mVisible);
    EXPECT_FLOAT_EQ(map->mLock.mBackImage->mAlpha, 1.0f);
    EXPECT_FALSE(map->mLock.mText->GetText().empty());
    for (LevelButton* button : map->mButtons) EXPECT_TRUE(button->mLocked);
    EXPECT_EQ(map->mStarsText->GetText(), L"0/60");
    Shot("level_select_locked.png");
}

// Under the map at rest (its backdrop's picture opaque over the whole back buffer) the menu is
// not drawn; it is while the map comes in, while it is half transparent or moved off its place,
// and the map itself is drawn under a dialog over it.
TEST_F(MapScreensTest, TheMapAtRestHidesTheMenuUnlessItIsTransparentOrMoving) {
    LoadProfile({.stars = {3}});
    MainMenu* menu = ShowMenu();
    DrawProbe menuProbe;
    menu->GetLayer()->AddChild(&menuProbe);
    Ticks(2);
    ASSERT_EQ(mQueue.Show(new LevelSelectDialog, nullptr), BR_OK);
    Ticks(4);
    // Frames drawn with the count of the menu's draws among them.
    auto menuDraws = [&](int frames) {
        const int before = menuProbe.mDraws;
        for (int i = 0; i < frames; ++i) DrawFrame();
        return menuProbe.mDraws - before;
    };
    EXPECT_EQ(menuDraws(1), 1) << "the map is coming in";
    Ticks(48);
    LevelSelectDialog* map = Find<LevelSelectDialog>();
    ASSERT_NE(map, nullptr);
    // Its picture is drawn once, then laid unchanged: from then on the menu is hidden.
    menuDraws(2);
    EXPECT_EQ(menuDraws(3), 0) << "the map at rest";

    struct Case {
        const char* what;
        std::function<void(layer::Layer&)> change;
        std::function<void(layer::Layer&)> undo;
    };
    const Case cases[] = {
        {"half transparent", [](layer::Layer& root) { root.mAlpha = 0.5f; }, [](layer::Layer& root) { root.mAlpha = 1.0f; }},
        // The backdrop is wider than this back buffer by 171 on each side, as tall as it.
        {"moved 180 to the right", [](layer::Layer& root) { root.SetX(root.mPosition.x + 180.0f); },
         [](layer::Layer& root) { root.SetX(root.mPosition.x - 180.0f); }},
        {"moved 1 down", [](layer::Layer& root) { root.SetY(root.mPosition.y + 1.0f); },
         [](layer::Layer& root) { root.SetY(root.mPosition.y - 1.0f); }},
    };
    // Moved less than its margin, it still covers everything.
    map->GetLayer()->SetX(map->GetLayer()->mPosition.x - 160.0f);
    menuDraws(2);
    EXPECT_EQ(menuDraws(2), 0) << "moved 160 to the left";
    map->GetLayer()->SetX(map->GetLayer()->mPosition.x + 160.0f);
    for (const Case& c : cases) {
        c.change(*map->GetLayer());
        EXPECT_EQ(menuDraws(2), 2) << c.what;
        c.undo(*map->GetLayer());
        menuDraws(2);
        EXPECT_EQ(menuDraws(2), 0) << c.what << ", then back at rest";
    }

    // A dialog over the map: the map is drawn under its dimming, the menu stays hidden.
    DrawProbe mapProbe;
    map->GetLayer()->AddChild(&mapProbe);
    ASSERT_EQ(ShowExitConfirmation(), BR_OK);
    Ticks(40);
    const int mapBefore = mapProbe.mDraws;
    EXPECT_EQ(menuDraws(3), 0) << "the exit confirmation over the map";
    EXPECT_EQ(mapProbe.mDraws - mapBefore, 3);
    map->GetLayer()->RemoveChild(&mapProbe);
    menu->GetLayer()->RemoveChild(&menuProbe);
}

// The map's still layers (chapter picture, title, texts, icons, level buttons, arrows and bottom
// buttons) are kept in one picture with the backdrop. A level button under the pointer glows in:
// the picture is drawn live while it changes, kept again once it is still, and the same pixels
// as drawn live; the same when the pointer leaves. A fade draws it live.
TEST_F(MapScreensTest, AHoveredLevelButtonDrawsItsCachedGroupLiveUntilItIsStill) {
    // Level 5 won.
    LoadProfile({.stars = std::vector<int>(12, 3)});
    LevelSelectDialog* map = ShowOverMenu(new LevelSelectDialog);
    ASSERT_NE(map, nullptr);
    layer::Layer* group = map->mButtonsLayer->GetParent();
    ASSERT_NE(group, nullptr);
    layer::LayerCache* cache = group->GetCache();
    ASSERT_NE(cache, nullptr) << "the level buttons are in a cached group";
    for (layer::Layer* still : std::initializer_list<layer::Layer*>{
             map->mChapterPicture, map->mTitleImage, map->mChapterTitle, map->mStarsImage, map->mStarsText,
             map->mCrystalsText, map->mMenuButton->GetControlLayer(), map->mUpgradesButton->GetControlLayer(),
             map->mLeftArrow->GetControlLayer(), map->mRightArrow->GetControlLayer()}) {
        EXPECT_EQ(still->GetParent(), group);
    }
    std::vector<std::uint32_t> cached, live;
    using Outcome = layer::LayerCache::Outcome;
    // Frames until the button's glow is still, with how the group was drawn in each.
    auto framesUntil = [&](float hover) {
        std::vector<Outcome> outcomes;
        for (int frame = 0; frame < 40 && (outcomes.empty() || map->mButtons[4]->mHover != hover); ++frame) {
            Ticks(1);
            DrawFrame();
            outcomes.push_back(cache->GetLastOutcome());
        }
        EXPECT_FLOAT_EQ(map->mButtons[4]->mHover, hover);
        return outcomes;
    };
    auto stillAgain = [&](const std::string& when) {
        ASSERT_NO_FATAL_FAILURE(Read(cached));
        EXPECT_EQ(cache->GetLastOutcome(), Outcome::Redrawn) << when;
        ASSERT_NO_FATAL_FAILURE(Read(cached));
        EXPECT_EQ(cache->GetLastOutcome(), Outcome::Reused) << when;
        layer::LayerCache::DrawAllLive(true);
        Read(live);
        layer::LayerCache::DrawAllLive(false);
        EXPECT_TRUE(cached == live) << when << ": the kept picture is not the live one";
    };
    Read(cached);
    Read(cached);
    EXPECT_EQ(cache->GetLastOutcome(), Outcome::Reused) << "the map at rest";

    const math::Vector3 at = map->mButtons[4]->GetControlLayer()->mPosition;
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(at.x, at.y)), BR_OK);
    std::vector<Outcome> glowing = framesUntil(1.0f);
    ASSERT_GE(glowing.size(), 3u);
    EXPECT_EQ(std::count(glowing.begin() + 1, glowing.end(), Outcome::Live),
              static_cast<std::ptrdiff_t>(glowing.size()) - 1) << "live while the glow comes in";
    ASSERT_NO_FATAL_FAILURE(stillAgain("the glow at its full"));

    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(0.0f, 0.0f)), BR_OK);
    std::vector<Outcome> fading = framesUntil(0.0f);
    ASSERT_GE(fading.size(), 3u);
    EXPECT_EQ(std::count(fading.begin() + 1, fading.end(), Outcome::Live),
              static_cast<std::ptrdiff_t>(fading.size()) - 1) << "live while the glow goes";
    ASSERT_NO_FATAL_FAILURE(stillAgain("the glow gone"));

    // The whole map half transparent, as in its fade: drawn live from the first frame, the
    // same pixels as without its cache (the menu's below drawn as before).
    map->GetLayer()->mAlpha = 0.5f;
    ASSERT_NO_FATAL_FAILURE(Read(cached));
    EXPECT_EQ(cache->GetLastOutcome(), Outcome::Live);
    group->SetCached(false, L"");
    ASSERT_NO_FATAL_FAILURE(Read(live));
    EXPECT_TRUE(cached == live) << "the half transparent map";
    map->GetLayer()->mAlpha = 1.0f;
}

TEST_F(MapScreensTest, TheOptions) {
    OptionsDialog* options = ShowOverMenu(new OptionsDialog(OptionsScreen{}));
    ASSERT_NE(options, nullptr);
    EXPECT_FLOAT_EQ(options->mSoundSlider->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(options->mMusicSlider->GetValue(), 0.35f);
    EXPECT_TRUE(options->mWindowSwitch->mSelected) << "the test window is windowed";
    Shot("options.png");
}

// Full screen on a screen no window fits: the options say so under the switches and the
// window switch takes no hover; elsewhere (the main menu here) a notice at the top says it and
// fades after its time. Written to options_window_refused.png and window_refused_notice.png.
TEST_F(MapScreensTest, ARefusedWindowIsSaidOnScreen) {
    OptionsDialog* options = ShowOverMenu(new OptionsDialog(OptionsScreen{}));
    ASSERT_NE(options, nullptr);
    WindowRefusedNotice::Subscribe();
    framework::SwitchScreenModeMessage refused;
    refused.mWindowed = false;
    refused.mRefused = true;
    refused.mWorkWidth = 1366;
    refused.mWorkHeight = 700;
    framework::SwitchScreenModeMessage::Broadcast(refused);
    Ticks(2);
    EXPECT_TRUE(options->mFullscreenSwitch->mSelected);
    EXPECT_FALSE(options->mWindowSwitch->mSelected);
    EXPECT_TRUE(options->mWindowSwitch->IsDisabled()) << "no hover, no click";
    ASSERT_NE(options->mRefusedText, nullptr);
    EXPECT_EQ(options->mRefusedText->GetText(), L"No window fits this screen");
    EXPECT_EQ(WindowRefusedNotice::Current(), nullptr) << "the options say it themselves";
    Shot("options_window_refused.png");

    options->Hide(true);
    Ticks(48);
    framework::SwitchScreenModeMessage::Broadcast(refused);
    Ticks(2);
    WindowRefusedNotice* notice = WindowRefusedNotice::Current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mText->GetText(), L"No window fits this screen");
    EXPECT_FALSE(notice->GetLayer()->mHitTestable) << "it takes no clicks";
    Shot("window_refused_notice.png");
    // Shown for its time, faded, then gone.
    const int frames =
        static_cast<int>((WindowRefusedNotice::kShownSeconds + WindowRefusedNotice::kFadeSeconds) * 32.0f) + 4;
    Ticks(frames);
    EXPECT_EQ(WindowRefusedNotice::Current(), nullptr);
    WindowRefusedNotice::Unsubscribe();
}

TEST_F(MapScreensTest, TheInGameMenu) {
    // The tear-down deletes the menu, which then tells its listener: the listener outlives it.
    static NoActions listener;
    IngameDialog* menu = ShowOverMenu(new IngameDialog(&listener));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->mRestartButton, nullptr);
    EXPECT_NE(menu->mMainMenuButton, nullptr);
    EXPECT_NE(menu->mSoundSlider, nullptr);
    EXPECT_NE(menu->mMusicSlider, nullptr);
    EXPECT_FLOAT_EQ(menu->mSoundSlider->GetValue(), 0.7f);
    Shot("ingame_menu.png");
}

}  // namespace
