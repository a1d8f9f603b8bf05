// The chapter map, the options and the in-game menu on the device, built from the generated
// content over the main menu: an open and a locked chapter, the options and the pause menu,
// written to level_select_open.png, level_select_locked.png, options.png and ingame_menu.png in
// the build folder.

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Kit/TavrinSlider.h"
#include "Shell/IngameDialog.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/OptionsDialog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

namespace {

using shelltest::MainMenuTest;

class NoActions : public IngameDialogListener {
public:
    BRResultEnum OnRestart() override { return BR_OK; }
    BRResultEnum OnMainMenu() override { return BR_OK; }
    BRResultEnum OnResume() override { return BR_OK; }
};

class MapScreensTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        mLevels = std::make_unique<LevelData>(&mGameDocument);
        ASSERT_EQ(mLevels->Load(), BR_OK);
        gLevelData = mLevels.get();
        SoundSystem::Instance().SetSoundVolume(0.7f);
        SoundSystem::Instance().SetMusicVolume(0.35f);
    }
    void TearDown() override {
        MainMenuTest::TearDown();
        gLevelData = nullptr;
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

    std::unique_ptr<LevelData> mLevels;
};

TEST_F(MapScreensTest, AnOpenChapterWithItsStarsAndCrystals) {
    mProfile.mStars = {3, 3, 2, 3, 1, 2, 3, 3, 2, 2, 3, 1};
    mProfile.mCrystals = 1250;
    mProfile.mLastCluster = 0;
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
    mProfile.mStars = std::vector<std::int32_t>(20, 2);
    for (int i = 0; i < 10; ++i) mProfile.mStars[static_cast<std::size_t>(i)] = 1;
    mProfile.mLastCluster = 0;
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

TEST_F(MapScreensTest, TheOptions) {
    OptionsDialog* options = ShowOverMenu(new OptionsDialog);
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
    OptionsDialog* options = ShowOverMenu(new OptionsDialog);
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
