// The options dialog on the kit's frame manager with a fixture layout and a stored profile:
// when the volumes are saved, the window switches following the mode, and a layout that lacks
// an element.
#include "tests/Shell/DialogKitFixture.h"

#include "Core/Input/InputListener.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameWindow.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Kit/GameButtons.h"
#include "Kit/TavrinSlider.h"
#include "Kit/LayoutHelpers.h"
#include "Shell/OptionsDialog.h"

#include <cstring>
#include <filesystem>

namespace shelltest {
namespace {

// One sixteenth is exact in binary, so ticks add up without rounding: four make 0.25 s and eight
// make 0.5 s.
constexpr float kTick = 0.0625f;

class OptionsDialogTest : public DialogKitTest {
protected:
    void SetUp() override {
        DialogKitTest::SetUp();
        PutLayout("data/gui/options", OptionsLayout());
        LoadProfile({3, 2}, 0);
        // The sound system is one instance shared by the whole test program, so levels left by an
        // earlier test would carry over. Both are set last, to the 0.5 that the knob positions in
        // the tests are worked out from.
        SoundSystem::Instance().SetSoundVolume(0.5f);
        SoundSystem::Instance().SetMusicVolume(0.5f);
    }
    // No game behind it (nothing to switch), on the window given (none: taken as windowed).
    OptionsDialog* OpenOptions(const framework::GameWindow* window = nullptr) {
        OptionsDialog* dialog = Open(new OptionsDialog(OptionsScreen{nullptr, window}));
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one. The caller gets the null and has to ASSERT on it before using
        // the dialog.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static float Volume(bool sound) {
        return sound ? SoundSystem::Instance().GetSoundVolume() : SoundSystem::Instance().GetMusicVolume();
    }
};

// The text layers under a layer, depth first, with their scales.
void CollectTexts(const layer::Layer* layer, std::vector<std::pair<std::wstring, float>>& out) {
    // A text is recorded before the texts beneath it, and siblings keep their child order, which
    // lets a test tell the name from the subtitle by index. The layer passed in is not itself
    // recorded.
    for (const layer::Layer* child : layer->GetChildren()) {
        if (const auto* text = dynamic_cast<const layer::TextLayer*>(child)) out.emplace_back(text->GetText(), text->mScale.x);
        CollectTexts(child, out);
    }
}

TEST_F(OptionsDialogTest, BothScreenSwitchesShowANameWithASmallerSubtitleUnderIt) {
    OptionsDialog* dialog = OpenOptions();
    ASSERT_NE(dialog, nullptr);
    const struct {
        TavrinSwitchButton* button;
        const wchar_t* name;
        const wchar_t* subtitle;
    } rows[] = {{dialog->mWindowSwitch, L"OptionsWindowMain", L"OptionsWindowAdd"},
                {dialog->mFullscreenSwitch, L"OptionsFullscreen", L"OptionsFullscreenAdd"}};
    for (const auto& row : rows) {
        std::vector<std::pair<std::wstring, float>> texts;
        CollectTexts(row.button->GetControlLayer(), texts);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].first, GetGuiText(row.name));
        EXPECT_FLOAT_EQ(texts[0].second, 1.0f);
        EXPECT_EQ(texts[1].first, GetGuiText(row.subtitle));
        EXPECT_FLOAT_EQ(texts[1].second, 0.6f);
    }
}

TEST_F(OptionsDialogTest, ADragActsAtOnceAndSavesOnlyAtTheRelease) {
    // The sliders' controls stand at (200, 210) and (200, 310); at 0.5 the knob is at x 198.5.
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound" : "music");
        OptionsDialog* dialog = OpenOptions();
        ASSERT_NE(dialog, nullptr);
        const float y = sound ? 195.0f : 295.0f;
        // The press lands 0.5 right of the knob's 198.5 and the drag ends at 155.5, a move of 43.5
        // to the left. Half of the 177 units of travel is 88.5, and 88.5 - 43.5 = 45, so the
        // volume is 45/177 = 0.254237, stored with six decimals.
        ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(199, y), 0), BR_OK);
        ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(155.5f, y)), BR_OK);
        Tick(kTick);
        EXPECT_FLOAT_EQ(Volume(sound), 45.0f / 177.0f) << "the volume follows the knob";
        EXPECT_EQ(mSaves, 0);
        ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(155.5f, y), 0), BR_OK);
        EXPECT_EQ(mSaves, 1);
        EXPECT_NE(Stored().find(sound ? "sounds_volume=\"0.254237\"" : "music_volume=\"0.254237\""), std::string::npos)
            << Stored();
        Tick(kTick);
        EXPECT_EQ(mSaves, 1);
        CloseDialogs();
        EXPECT_EQ(mSaves, 1) << "nothing left to save at the close";
        mSaves = 0;
        SoundSystem::Instance().SetSoundVolume(0.5f);
        SoundSystem::Instance().SetMusicVolume(0.5f);
    }
}

TEST_F(OptionsDialogTest, ABarClickSavesOnceAtTheGlidesEndAndAClosingMidGlideSavesThen) {
    OptionsDialog* dialog = OpenOptions();
    ASSERT_NE(dialog, nullptr);
    // The knob's travel ends at 198.5 + 88.5 = 287, so a click at 298 sends it to the right end, a
    // volume of 1.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(298, 210), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(298, 210), 0), BR_OK);
    ASSERT_TRUE(dialog->mSoundSlider->IsGliding());
    int ticks = 0;
    // The limit of 100 ticks keeps a glide that does not end from hanging the test. The count is
    // checked before each tick, so the save made by the tick that ends the glide is seen after the
    // loop.
    while (dialog->mSoundSlider->IsGliding() && ticks < 100) {
        EXPECT_EQ(mSaves, 0) << ticks;
        Tick(kTick);
        ++ticks;
    }
    EXPECT_EQ(mSaves, 1);
    EXPECT_FLOAT_EQ(Volume(true), 1.0f);
    EXPECT_NE(Stored().find("sounds_volume=\"1.000000\""), std::string::npos);

    // Down to the left end, closed while the knob still glides.
    mSaves = 0;
    // The travel starts at 198.5 - 88.5 = 110, so 102 lies beyond its left end.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(102, 310), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(102, 310), 0), BR_OK);
    Tick(kTick);
    Tick(kTick);
    ASSERT_TRUE(dialog->mMusicSlider->IsGliding());
    // Taken before the close, so that the stored number can be compared with the level the knob
    // had reached by then. to_string writes six decimals, as the store does.
    const float reached = Volume(false);
    EXPECT_LT(reached, 0.5f);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mCloseButton), BR_OK);
    EXPECT_EQ(mSaves, 1) << "saved at the close";
    EXPECT_NE(Stored().find("music_volume=\"" + std::to_string(reached) + "\""), std::string::npos) << Stored();
    for (int i = 0; i < 4; ++i) Tick(kTick);
    EXPECT_EQ(Shown<OptionsDialog>(), nullptr);
    // Leaves room for one save beyond the one at the close, made while the dialog is going away.
    EXPECT_LE(mSaves, 2);
}

TEST_F(OptionsDialogTest, TheSwitchesFollowTheBroadcastWithoutASaveAndItIsHarmlessOnceTheDialogIsGone) {
    framework::GameWindow window(nullptr);
    window.mWindowed = false;
    OptionsDialog* dialog = OpenOptions(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->mFullscreenSwitch->mSelected) << "the window's mode at the opening";
    EXPECT_FALSE(dialog->mWindowSwitch->mSelected);
    // The window was fullscreen at the opening, so each of the three messages changes the mode.
    // The test leaves window.mWindowed alone here: the new mode reaches the switches with the
    // message.
    for (bool windowed : {true, false, true}) {
        framework::SwitchScreenModeMessage message;
        message.mWindowed = windowed;
        framework::SwitchScreenModeMessage::Broadcast(message);
        EXPECT_EQ(dialog->mWindowSwitch->mSelected, windowed);
        EXPECT_EQ(dialog->mFullscreenSwitch->mSelected, !windowed);
    }
    EXPECT_EQ(mSaves, 0);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mCloseButton), BR_OK);
    for (int i = 0; i < 4; ++i) Tick(kTick);
    ASSERT_EQ(Shown<OptionsDialog>(), nullptr);
    // Just the dialog's address is looked up. An entry left behind would send the broadcast below
    // to an object that is gone.
    EXPECT_EQ(framework::SwitchScreenModeMessage::Subscribers().count(dialog), 0u);
    framework::SwitchScreenModeMessage message;
    message.mWindowed = false;
    framework::SwitchScreenModeMessage::Broadcast(message);
    EXPECT_EQ(mSaves, 0);
}

TEST_F(OptionsDialogTest, ASwitchClickSavesAndTheSwitchesShowTheModeTheWindowIsIn) {
    // No game to switch: the switch is refused and the switches show the mode as it stays.
    framework::GameWindow window(nullptr);
    window.mWindowed = true;
    OptionsDialog* dialog = OpenOptions(&window);
    ASSERT_NE(dialog, nullptr);
    mLog.mText.clear();
    ASSERT_EQ(dialog->OnButtonClick(dialog->mFullscreenSwitch), BR_OK);
    EXPECT_EQ(mSaves, 1);
    EXPECT_EQ(mLog.Count(L"screen mode"), 1u);
    EXPECT_TRUE(dialog->mWindowSwitch->mSelected);
    EXPECT_FALSE(dialog->mFullscreenSwitch->mSelected);
}

// The keys that answer every other dialog close the options as the close button does.
TEST_F(OptionsDialogTest, EscapeEnterAndSpaceCloseItAsTheCloseButtonDoes) {
    const struct {
        const char* name;
        int key;
    } keys[] = {{"Escape", input::kKeyEscape}, {"Enter", input::kKeyEnter}, {"Space", input::kKeySpace}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        ASSERT_NE(OpenOptions(), nullptr);
        // Half a second for the opening, then a check that the dialog is still up, so that its
        // absence later is the key's doing.
        for (int i = 0; i < 8; ++i) Tick(kTick);
        ASSERT_NE(Shown<OptionsDialog>(), nullptr);
        ASSERT_EQ(mFrames.OnKeyDown(key.key), BR_OK);
        for (int i = 0; i < 8; ++i) Tick(kTick);
        EXPECT_EQ(Shown<OptionsDialog>(), nullptr);
        CloseDialogs();
    }
}

TEST_F(OptionsDialogTest, ALayoutWithoutAnElementFailsWithItsNameAndTheMenuStays) {
    for (const char* element : {"title", "main_options/quests_4", "main_options/sound_music", "buttons/menu/sh",
                                "main_options/music/music_back", "main_options/sound/sound_begunok",
                                "main_options/fullscreen/nonsel", "main_options/window/in"}) {
        SCOPED_TRACE(element);
        std::vector<Element> layout;
        for (const Element& e : OptionsLayout()) {
            if (e.name != element) layout.push_back(e);
        }
        // Empties the folder first, so that the picture of the element left out is not still there
        // from SetUp or an earlier round.
        std::filesystem::remove_all(mScratch.Root() / "data/gui/options");
        PutLayout("data/gui/options", layout);
        mLog.mText.clear();
        EXPECT_NE(mQueue.Show(new OptionsDialog(OptionsScreen{}), nullptr), BR_OK);
        // The log is wide text. The element names are plain ASCII, so widening them character by
        // character gives the same name.
        EXPECT_NE(mLog.mText.find(std::wstring(element, element + std::strlen(element))), std::wstring::npos);
        EXPECT_EQ(mQueue.mOpenCount, 0u);
        // A dialog that failed to build must leave no subscription, or a later broadcast would
        // reach it.
        EXPECT_TRUE(framework::SwitchScreenModeMessage::Subscribers().empty());
    }
}

}  // namespace
}  // namespace shelltest
