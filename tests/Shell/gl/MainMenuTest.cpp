// The main menu and the exit confirmation on the device, built from the generated content
// set: the sixteen layers in order, the buttons fading around a dialog, the return mode, the
// menu without an ambient effect and a play action that fails. The menu is written to
// main_menu.png and the confirmation over it to exit_confirmation.png in the build folder.

#include "Core/App/Window.h"
#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Input/InputListener.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/CommonDialog.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "Shell/Game.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/MainMenu.h"
#include "Shell/SplashScreen.h"
#include "tests/CairoArt.h"
#include "tests/CapturedLog.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Shell/LevelStartDialog.h"
#include "tests/Shell/gl/MenuDeviceFixture.h"

namespace {

using shelltest::GameInitTest;
using shelltest::MainMenuTest;
using shelltest::kTick;
namespace fs = std::filesystem;


// The expected order is put together from two sources: the layers the menu owns and the layers of
// its three buttons, which it does not list among the owned ones. That order is compared with the
// children of the menu's own layer, so a layer added or moved in the menu changes the slot numbers
// used below.
TEST_F(MainMenuTest, SixteenLayersBackToFrontAndTheScreenshot) {
    MainMenu* menu = ShowMenu();
    EXPECT_EQ(mQueue.mScreen, menu);
    const auto& owned = menu->GetOwnedLayers();
    // Fatal on purpose: the split at begin() + 10 and the indexing up to slot 15 below hold only
    // with 13 owned layers, as 10 + 3 buttons + 3 = 16.
    ASSERT_EQ(owned.size(), 13u) << "ten images and particles below the buttons, three images above";
    ASSERT_EQ(menu->mEmitters.size(), 4u);
    // Slots 0 to 9 are the owned layers under the buttons, 10 to 12 the play, options and exit
    // buttons, 13 to 15 the owned layers over them.
    std::vector<layer::Layer*> expected(owned.begin(), owned.begin() + 10);
    expected.push_back(menu->mPlayButton->GetLayer());
    expected.push_back(menu->mOptionsButton->GetLayer());
    expected.push_back(menu->mExitButton->GetLayer());
    expected.insert(expected.end(), owned.begin() + 10, owned.end());
    // In drawing order; the still landscape between the clouds and the sunbeams (the ground,
    // the bushes and both glows) is drawn through one cached layer.
    std::vector<layer::Layer*> drawn;
    std::size_t cached = 0;
    // A cached child is a group, so its children are put in its place to get one flat list. Only
    // one level is opened: 12 plain children and one group of 4 give the 16 entries.
    for (layer::Layer* child : menu->GetLayer()->GetChildren()) {
        if (child->GetCache() == nullptr) {
            drawn.push_back(child);
            continue;
        }
        ++cached;
        EXPECT_EQ(child->GetChildren().size(), 4u);
        drawn.insert(drawn.end(), child->GetChildren().begin(), child->GetChildren().end());
    }
    EXPECT_EQ(cached, 1u);
    // Pointers are compared, so this checks identity and order as well as the count, and the loops
    // below can index expected freely.
    ASSERT_EQ(drawn, expected);
    const std::vector<int> particleSlots = {1, 6, 8, 9};
    for (int i = 0; i < 16; ++i) {
        const bool particles = dynamic_cast<layer::ParticlesLayer*>(expected[i]) != nullptr;
        EXPECT_EQ(particles, std::find(particleSlots.begin(), particleSlots.end(), i) != particleSlots.end()) << i;
    }
    // The slots that are neither particles nor buttons. Slots 13 to 15 are drawn over the buttons,
    // which is why none of these images may take part in hit testing.
    for (int i : {0, 2, 3, 4, 5, 7, 13, 14, 15}) {
        auto* image = dynamic_cast<layer::ImageLayer*>(expected[i]);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_NE(image->GetImage(), nullptr) << i;
        EXPECT_FALSE(image->mHitTestable) << i;
    }
    Ticks(8);
    Shot("main_menu.png");
}

TEST_F(MainMenuTest, ButtonsFadeOutUnderTheExitConfirmationAndBackWhenItsMenuButtonClosesIt) {
    MainMenu* menu = ShowMenu();
    Ticks(2);
    // The request turns the menu's input off at once, before a tick has run; only the fade needs
    // time.
    ASSERT_EQ(ShowExitConfirmation(), BR_OK);
    EXPECT_FALSE(menu->mInteractive);
    // A tick is 1/32 s, so 8 ticks are 0.25 s, half of the fade: 1 - 0.25 / 0.5 = 0.5.
    Ticks(8);
    EXPECT_NEAR(menu->mFade, 0.5f, 1e-4f) << "0.5 s to fade out";
    Ticks(8);
    EXPECT_FLOAT_EQ(menu->mFade, 0.0f);
    EXPECT_FLOAT_EQ(menu->mPlayButton->GetLayer()->mAlpha, 0.0f);
    Ticks(24);
    Shot("exit_confirmation.png");

    CommonDialog* dialog = nullptr;
    // The stack holds frames of several types, so the cast picks out the confirmation; the menu's
    // own entry gives null and is passed over.
    for (const auto& entry : mFrames.GetStack()) {
        if (auto* found = dynamic_cast<CommonDialog*>(entry.mFrame)) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mName, "Exit");
    EXPECT_NE(dialog->mMenuButton, nullptr);
    EXPECT_EQ(dialog->mBackButton, nullptr);
    EXPECT_NE(dialog->mNextButton, nullptr);
    // The menu button is the dialog's "no". Input is given back as soon as the click returns,
    // while the dialog is still on its way out and the buttons are still at alpha 0.
    ASSERT_EQ(dialog->OnButtonClick(dialog->mMenuButton.get()), BR_OK);
    EXPECT_TRUE(menu->mInteractive);
    Ticks(16);
    EXPECT_FLOAT_EQ(menu->mFade, 1.0f) << "back in 0.5 s";
    // The dialog leaves the stack only after its closing effect, so its absence is checked well
    // after the menu's fade has ended.
    Ticks(64);
    bool menuShown = false, dialogShown = false;
    for (const auto& entry : mFrames.GetStack()) {
        menuShown = menuShown || entry.mFrame == menu;
        dialogShown = dialogShown || dynamic_cast<CommonDialog*>(entry.mFrame) != nullptr;
    }
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(dialogShown);
}

TEST_F(MainMenuTest, ReturnModeWaitsAFrameThenOpensThePlayActionAndFailingItBringsTheButtonsBack) {
    // Without stars the play action is the level start dialog of level 1.
    mProfile.mStars.clear();
    LevelData levels(&mGameDocument);
    ASSERT_EQ(levels.Load(), BR_OK);
    // The global borrows this test's own level data; the second half sets it to null to make the
    // same action fail.
    gLevelData = &levels;
    MainMenu* menu = ShowMenu();
    // The buttons are hidden at once, without a fade, so they do not flash up before the play
    // action covers the menu.
    menu->StartWithLevelSelect();
    EXPECT_FLOAT_EQ(menu->mPlayButton->GetLayer()->mAlpha, 0.0f);
    CapturedLog log;
    // The two ticks are run one by one because each has its own result: the first uses up
    // mSkipUpdate, the second uses up mOpenLevels and runs the action.
    ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    EXPECT_FALSE(menu->mSkipUpdate);
    EXPECT_TRUE(menu->mOpenLevels) << "frame 1 only clears the skip";
    EXPECT_FALSE(menu->mInteractive);
    ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    EXPECT_FALSE(menu->mOpenLevels);
    EXPECT_EQ(log.Count(L"start dialog of level 1"), 1u);
    bool startShown = false;
    for (const auto& entry : mFrames.GetStack()) startShown = startShown || dynamic_cast<LevelStartDialog*>(entry.mFrame);
    EXPECT_TRUE(startShown);
    EXPECT_FALSE(menu->mInteractive) << "covered by the start dialog";
    // The first menu and its dialog are removed before a second menu is shown; from there on the
    // pointer stands for the new one.
    mFrames.RemoveAllFrames(true, false);

    // Without a level to open the action fails and the menu comes back.
    gLevelData = nullptr;
    menu = ShowMenu();
    menu->StartWithLevelSelect();
    Ticks(2);
    // The log still holds the line of the first half, which shares the words "start dialog of
    // level 1"; the longer text counts the refusal alone.
    EXPECT_EQ(log.Count(L"start dialog of level 1 is refused"), 1u);
    EXPECT_TRUE(menu->mInteractive) << "the failed action gives the menu back";
    // One tick more than the 16 that a full fade from 0 to 1 takes.
    Ticks(17);
    EXPECT_FLOAT_EQ(menu->mFade, 1.0f);
}

TEST_F(MainMenuTest, PlayWithStarsOpensTheMapOverTheMenuAndItsMenuButtonBringsTheMenuBack) {
    // Levels 1 and 2 are won. With stars in the profile the play button leads to the map instead
    // of the level start dialog.
    LoadProfile({.stars = {3, 2}});
    mProfile.SetLastCluster(0);
    MainMenu* menu = ShowMenu();
    Ticks(2);
    ASSERT_EQ(menu->OnButtonClick(menu->mPlayButton), BR_OK);
    Ticks(1);
    LevelSelectDialog* map = nullptr;
    for (const auto& entry : mFrames.GetStack()) {
        if (auto* found = dynamic_cast<LevelSelectDialog*>(entry.mFrame)) map = found;
    }
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(menu->mInteractive);
    EXPECT_EQ(map->mChapter, 0);
    ASSERT_EQ(map->mButtons.size(), 20u);
    // Buttons count from 0: index 2 is level 3, the next one to play after two won levels, and
    // index 3 is level 4, still locked.
    EXPECT_FALSE(map->mButtons[2]->mLocked);
    EXPECT_TRUE(map->mButtons[3]->mLocked);
    Ticks(40);
    ASSERT_EQ(map->OnButtonClick(map->mMenuButton), BR_OK);
    // As with the confirmation, the menu takes input again at the click, and the map is gone from
    // the stack only some ticks later.
    EXPECT_TRUE(menu->mInteractive);
    Ticks(40);
    for (const auto& entry : mFrames.GetStack()) EXPECT_EQ(dynamic_cast<LevelSelectDialog*>(entry.mFrame), nullptr);
}

TEST_F(MainMenuTest, AButtonReleasedUnderTheExitConfirmationOrASecondRequestShowsOnlyTheOneConfirmation) {
    LoadProfile({.stars = {3, 2}});
    enum class Way { HoldExit, HoldPlay, AskTwice };
    const struct {
        const char* why;
        Way way;
    } rows[] = {
        {"Exit held, Escape, released in the same frame", Way::HoldExit},
        {"Play held, Escape, released in the same frame", Way::HoldPlay},
        {"asked for twice", Way::AskTwice},
    };
    // The rows share one fixture, so each ends by removing its frames and renewing the queue;
    // otherwise an open count or a frame left over would spoil the next row's counts.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        MainMenu* menu = ShowMenu();
        Ticks(40);
        if (row.way == Way::AskTwice) {
            ASSERT_EQ(ShowExitConfirmation(), BR_OK);
            // The repeated request is answered with BR_OK too: it is dropped quietly, not reported
            // as a failure.
            ASSERT_EQ(ShowExitConfirmation(), BR_OK);
        } else {
            MainMenuButton* held = row.way == Way::HoldExit ? menu->mExitButton : menu->mPlayButton;
            math::Vector3 point;
            // Layer positions are relative to the parent, so they are summed up to the root: a
            // layer at (10, 5) in a parent at (100, 50) lies at (110, 55). Only positions are
            // added, so this holds while no layer on the way is scaled or turned.
            for (const layer::Layer* layer = held->GetControlLayer(); layer != nullptr; layer = layer->GetParent()) {
                point = point + layer->mPosition;
            }
            const math::Vector2 at(point.x, point.y);
            ASSERT_EQ(mFrames.OnMouseMove(at), BR_OK);
            ASSERT_EQ(mFrames.OnMouseDown(at, 0), BR_OK);
            // The qualified name reads the state of the base Button. Without this check a press
            // that missed the button would let the row pass without testing a release.
            ASSERT_EQ(held->widget::Button::mState, widget::kButtonPressed) << "the press took the button";
            // No tick runs between the key and the release, so the button is let go before the
            // menu has had a frame to fade or update.
            ASSERT_EQ(mFrames.OnKeyDown(input::kKeyEscape), BR_OK);
            ASSERT_EQ(mFrames.OnMouseUp(at, 0), BR_OK);
        }
        Ticks(40);
        std::size_t confirmations = 0;
        for (const auto& entry : mFrames.GetStack()) confirmations += dynamic_cast<CommonDialog*>(entry.mFrame) != nullptr;
        EXPECT_EQ(confirmations, 1u);
        EXPECT_EQ(Find<LevelSelectDialog>(), nullptr) << "no map over it";
        EXPECT_EQ(mQueue.mOpenCount, 1u);
        // Its "no" brings the menu back; the next request shows a confirmation again.
        CommonDialog* dialog = Find<CommonDialog>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->OnButtonClick(dialog->mMenuButton.get()), BR_OK);
        Ticks(80);
        EXPECT_EQ(Find<CommonDialog>(), nullptr);
        EXPECT_TRUE(menu->mInteractive);
        mFrames.RemoveAllFrames(true, false);
        mQueue = DialogQueue();
    }
    // No menu has been shown since the last row removed its frames, so this request starts from a
    // new queue.
    ASSERT_EQ(ShowExitConfirmation(), BR_OK);
    Ticks(2);
    EXPECT_NE(Find<CommonDialog>(), nullptr) << "a confirmation once the last has gone";
}

TEST_F(MainMenuTest, AnUnknownAmbientEffectIsLeftOutAndTheMenuStillShows) {
    MainMenu* menu = ShowMenu();
    // Captured only after the menu is built, so the count covers this one call.
    CapturedLog log;
    // A missing effect gives BR_OK and one log line but no emitter, so the four from the menu's
    // own set-up remain.
    EXPECT_EQ(menu->AddParticles("no_such_effect", 10, 10, 1), BR_OK);
    EXPECT_EQ(log.Count(L"no_such_effect"), 1u);
    EXPECT_EQ(menu->mEmitters.size(), 4u);
}


TEST_F(GameInitTest, AFailedStepEndsStartUpWithOneLineAndNoSplash) {
    // One way to break the content: breakIt damages the scratch copy just before start-up, and the
    // failure reason must then hold both step and named.
    struct Case {
        const char* label;
        std::function<void()> breakIt;
        std::string step;
        std::string named;
    };
    // Built once from the intact file, before a case has damaged it, and written out only when its
    // case runs.
    const std::string levels17 = [&] {
        std::string text = mScratch->Get("data/levels.xml");
        const std::string at = "num=\"17\"";
        const std::size_t found = text.find(at);
        if (found == std::string::npos) return text;
        // The search starts at level 17, so the chips of earlier levels are left alone. The 9
        // characters replaced are chips=", one digit and the closing quote, so this relies on a
        // one-digit value: chips="3" would become chips="5".
        const std::size_t chips = text.find("chips=\"", found);
        text.replace(chips, 9, "chips=\"5\"");
        return text;
    }();
    const std::vector<Case> cases = {
        {"no font 42", [&] { fs::remove(mScratch->Root() / "data/font/42.fnt"); }, "step 2", "data/font/42"},
        {"bad levels.xml", [&] { mScratch->Put("data/levels.xml", "<Data><DataSheet id=\"levels\">"); }, "step 5",
         "data/levels.xml"},
        {"level 17 with chips 5", [&] { mScratch->Put("data/levels.xml", levels17); }, "step 5", "level 17"},
        {"no cursor", [&] { fs::remove(mScratch->Root() / "data/gui/cursor.png"); }, "step 9", "data/gui/cursor"},
    };
    for (const Case& c : cases) {
        c.breakIt();
        // The same game object serves all cases, so a reason left from the last one could
        // otherwise satisfy the checks below.
        mGame->mFailureReason.clear();
        EXPECT_NE(mGame->InitGame(), BR_OK) << c.label;
        EXPECT_TRUE(mGame->mEndRun && mGame->mExitCode == 1) << c.label << ": the run ends with 1";
        // The framework prints this reason as the run's one line on the error output.
        const std::string& line = mGame->mFailureReason;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(c.step), std::string::npos) << line;
        EXPECT_NE(line.find(c.named), std::string::npos) << line;
        EXPECT_TRUE(mFrames.GetStack().empty()) << c.label << ": no splash";
        // The profile is read after step 5 and may already be loaded when step 9 fails, so the
        // cursor case is left out here.
        if (c.step != "step 9") {
            EXPECT_FALSE(mGame->mProfileLoaded) << c.label << ": the profile is not read";
        }
        // Holds for the cursor case as well: a failed start-up must leave the stored profiles as
        // they were.
        EXPECT_EQ(Stored(), kStoredProfiles) << c.label;
        // Put the content back for the next case.
        fs::remove_all(mScratch->Root() / "data");
        fs::copy(fs::path(GV_BUILD_FOLDER) / "data", mScratch->Root() / "data", fs::copy_options::recursive);
        // Lets go of what the failed start-up had set up, so that the next case can call InitGame
        // on the same object.
        mGame->ReleaseRun();
    }
}

TEST_F(GameInitTest, StartUpShowsTheTwoLogosThenTheMenuWithTheStoredVolumes) {
    ASSERT_EQ(mGame->InitGame(), BR_OK);
    EXPECT_FLOAT_EQ(gButtonHoverSpeed, 7.0f);
    EXPECT_FLOAT_EQ(gButtonPressSpeed, 10.0f);
    // The two volumes differ, so a mix-up of sound and music would show.
    EXPECT_FLOAT_EQ(SoundSystem::Instance().GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(SoundSystem::Instance().GetMusicVolume(), 0.75f);
    // The game holds the profile; the global is a plain pointer to the same object.
    EXPECT_EQ(gPlayerProfile, mGame->mPlayerProfile.get());
    EXPECT_EQ(mGame->mPlayerProfile->mCrystals, 7u);
    Ticks(1);
    ASSERT_EQ(mFrames.GetStack().size(), 1u);
    auto* splash = dynamic_cast<SplashScreen*>(mFrames.GetStack().front().mFrame);
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(splash->mLogos[0], nullptr);
    EXPECT_NE(splash->mLogos[1], nullptr);
    // The empty third slot means two logos, which gives the 4 s waited for below.
    EXPECT_EQ(splash->mLogos[2], nullptr);
    Ticks(16);
    Shot("splash_logo.png");
    // Two logos of 2 s, then the hand-over.
    Ticks(4 * 32);
    MainMenu* menu = nullptr;
    for (const auto& entry : mFrames.GetStack()) {
        EXPECT_EQ(dynamic_cast<SplashScreen*>(entry.mFrame), nullptr) << "the splash is gone";
        if (auto* found = dynamic_cast<MainMenu*>(entry.mFrame)) menu = found;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(mGame->mInMainMenu);
    EXPECT_FALSE(menu->mOpenLevels) << "the splash's menu does not open the levels";
        EXPECT_EQ(mGame->mDialogQueue.mScreen, menu);
    Ticks(8);
    Shot("menu_after_splash.png");
}

}  // namespace
