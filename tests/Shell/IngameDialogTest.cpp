// The in-game menu on the kit's frame manager with a fixture layout and dialog effects: each
// button reaches its listener once the hide effect has ended, the sliders show the current
// volumes at every opening and save nothing, and the parts it cannot do without.
#include "tests/Shell/DialogKitFixture.h"

#include "Core/Sound/SoundSystem.h"
#include "Kit/GameButtons.h"
#include "Kit/TavrinSlider.h"
#include "Shell/IngameDialog.h"
#include "tests/Core/Widget/DialogFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace shelltest {
namespace {

// A sixteenth of a second is exact in binary, so sums of ticks meet the effect lengths without
// rounding: 8 ticks are 0.5 s and 6 ticks are 0.375 s.
constexpr float kTick = 0.0625f;

// Records each listener call by name, in order, so that comparing the whole list shows a missing
// call, a second call and a call to the wrong method alike.
class Calls : public IngameDialogListener {
public:
    BRResultEnum OnRestart() override { return Put("restart"); }
    BRResultEnum OnMainMenu() override { return Put("main menu"); }
    BRResultEnum OnResume() override { return Put("resume"); }
    BRResultEnum Put(const char* call) {
        mCalls.push_back(call);
        return BR_OK;
    }
    std::vector<std::string> mCalls;
};

class IngameDialogTest : public DialogKitTest {
protected:
    // The layout, the profile and the effect set must be in place before a test opens the menu.
    // The two scene files are written before the effect set that names them is loaded.
    void SetUp() override {
        DialogKitTest::SetUp();
        PutLayout("data/gui/ingame_menu", IngameLayout());
        LoadProfile({3}, 0);
        // Shown in 0.5 s, hidden in 0.375 s.
        mScratch.Put("scene/show.scn", widgettest::SlideSet(0.5f, -200.0f, 0.0f, 1.0f, 0.0f));
        mScratch.Put("scene/hide.scn", widgettest::SlideSet(0.375f, 0.0f, 300.0f));
        tinyxml2::XMLDocument effects;
        effects.Parse(R"(<DialogEffects><Data><Anim name="slide" show_anim_data="scene/show.scn"
            hide_anim_data="scene/hide.scn"/></Data><Dialogs><IngameDialog effects="slide"/></Dialogs></DialogEffects>)");
        ASSERT_EQ(mEffects.Load(*effects.RootElement()), BR_OK);
    }
    // Opens the menu and runs it past its show effect: 9 ticks are 0.5625 s against 0.5 s. The
    // dialog is disabled until the effect has ended, so input sent sooner would not test the
    // buttons.
    IngameDialog* OpenMenu() {
        IngameDialog* dialog = Open(new IngameDialog(&mCalls));
        for (int i = 0; i < 9; ++i) Tick(kTick);
        EXPECT_TRUE(dialog != nullptr && !dialog->IsDisabled()) << "shown";
        return dialog;
    }
    Calls mCalls;
};

TEST_F(IngameDialogTest, EachButtonReachesItsListenerOnceAfterTheHideEffect) {
    // The three buttons share x 500 and differ in height only, so y alone picks the button.
    const struct {
        float y;
        const char* call;
    } rows[] = {{530, "restart"}, {600, "main menu"}, {670, "resume"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        mCalls.mCalls.clear();
        IngameDialog* dialog = OpenMenu();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(500, row.y)), BR_OK);
        ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(500, row.y), 0), BR_OK);
        ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(500, row.y), 0), BR_OK);
        EXPECT_TRUE(mCalls.mCalls.empty()) << "not before the hide effect";
        // Five ticks are 0.3125 s, still inside the 0.375 s hide effect. The four after them bring
        // the total to 0.5625 s, past its end, and only then may the call have arrived.
        for (int i = 0; i < 5; ++i) {
            Tick(kTick);
            EXPECT_TRUE(mCalls.mCalls.empty()) << i;
        }
        for (int i = 0; i < 4; ++i) Tick(kTick);
        EXPECT_EQ(mCalls.mCalls, std::vector<std::string>{row.call});
        EXPECT_EQ(Shown<IngameDialog>(), nullptr);
    }
    // mSaves counts over all three rows, so none of the buttons may store the profile.
    EXPECT_EQ(mSaves, 0);
}

TEST_F(IngameDialogTest, TheSlidersShowTheCurrentVolumesAtEveryOpeningAndSaveNothing) {
    SoundSystem& sound = SoundSystem::Instance();
    // The second row differs from the first in both values, so a slider that kept its value from
    // the first opening would be caught. It also covers both ends of the range, 0 and 1.
    const struct {
        float sound, music;
    } rows[] = {{0.5f, 0.25f}, {0.0f, 1.0f}};
    for (const auto& row : rows) {
        sound.SetSoundVolume(row.sound);
        sound.SetMusicVolume(row.music);
        IngameDialog* dialog = OpenMenu();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->mSoundSlider->GetValue(), row.sound);
        EXPECT_FLOAT_EQ(dialog->mMusicSlider->GetValue(), row.music);
        CloseDialogs();
    }
    sound.SetSoundVolume(0.5f);
    IngameDialog* dialog = OpenMenu();
    ASSERT_NE(dialog, nullptr);
    // The sound knob at 0.5 stands at x 198.5; dragged, then let go.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(199, 195), 0), BR_OK);
    // The knob moves by the distance from the point of the press, not to the pointer: 155.5 - 199
    // = -43.5. At 0.5 it stands 88.5 along a travel of 177, so it ends at 45, and the volume is 45
    // / 177. The volume follows during the drag, before the button is let go.
    ASSERT_EQ(mFrames.OnMouseDrag(math::Vector2(155.5f, 195)), BR_OK);
    EXPECT_FLOAT_EQ(sound.GetSoundVolume(), 45.0f / 177.0f);
    // Letting go keeps the dragged value, and the profile is still not stored.
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(155.5f, 195), 0), BR_OK);
    EXPECT_FLOAT_EQ(sound.GetSoundVolume(), 45.0f / 177.0f);
    EXPECT_EQ(mSaves, 0);
}

// Each row drops one element from the layout and expects Show to fail or succeed. The frame and
// the resume button's "in" picture are required; the restart button's "ac" picture and the music
// bar are not.
TEST_F(IngameDialogTest, ItNeedsItsLayoutFrameAndResumeButtonAndDoesWithoutTheRest) {
    const struct {
        const char* removed;
        bool builds;
    } rows[] = {{"ingame_menu/ingame_frame", false}, {"ingame_menu/resume/in", false},
                {"ingame_menu/restart/ac", true}, {"ingame_menu/music/music_bar", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.removed);
        std::vector<Element> layout;
        for (const Element& e : IngameLayout()) {
            if (e.name != row.removed) layout.push_back(e);
        }
        // The files of the row before must go first, or the element dropped in this row would
        // still lie in the folder and be found.
        std::filesystem::remove_all(mScratch.Root() / "data/gui/ingame_menu");
        PutLayout("data/gui/ingame_menu", layout);
        EXPECT_EQ(mQueue.Show(new IngameDialog(&mCalls), nullptr) == BR_OK, row.builds);
        CloseDialogs();
    }
    std::filesystem::remove_all(mScratch.Root() / "data/gui/ingame_menu");
    EXPECT_NE(mQueue.Show(new IngameDialog(&mCalls), nullptr), BR_OK) << "no layout";
    EXPECT_TRUE(mCalls.mCalls.empty());
}

}  // namespace
}  // namespace shelltest
