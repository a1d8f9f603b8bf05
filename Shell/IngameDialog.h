#pragma once
// The pause menu of a level: restart, main menu and resume, and the sound and music volumes,
// which change at once and are saved with the profile's next save. The chosen action reaches
// the listener (the level controller) only once the hide effect has ended.

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Slider.h"
#include "Kit/DialogQueue.h"
#include "Play/PlayScreens.h"

#include <cstdint>
#include <string>

class IngameDialog;
class TavrinButton;
class TavrinSlider;

class IngameDialog : public TavrinDialog, public widget::ButtonListener, public widget::SliderListener {
public:
    enum Action : std::uint32_t { kNone = 0, kRestart = 1, kMainMenu = 2, kResume = 3 };

    explicit IngameDialog(IngameDialogListener* listener);
    // Tells the listener, when one is still set, that the menu goes.
    ~IngameDialog() override;

    // Layout "data/gui/ingame_menu": the layout, its frame and the resume button are required
    // (without resume the level could not go on); the other parts are left out when missing.
    BRResultEnum Init() override;
    // After the hide effect: the recorded action to the listener.
    BRResultEnum Close() override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses resume.
    widget::Button* GetCancelButton() const override;
    // The volume follows the knob, moving and at rest alike.
    BRResultEnum OnSliderValue(widget::Slider* slider, float value);
    BRResultEnum OnSliderChanged(widget::Slider* slider, float value) override { return OnSliderValue(slider, value); }
    BRResultEnum OnSliderChanging(widget::Slider* slider, float value) override {
        return OnSliderValue(slider, value);
    }

    // The listener lets the menu go: nothing is told to it from now on.
    void LetGo() { mListener = nullptr; }

    // Null once the listener has let the menu go (LetGo).
    IngameDialogListener* mListener;
    std::uint32_t mAction = kNone;
    TavrinButton* mRestartButton = nullptr;
    TavrinButton* mMainMenuButton = nullptr;
    TavrinButton* mResumeButton = nullptr;
    TavrinSlider* mSoundSlider = nullptr;
    TavrinSlider* mMusicSlider = nullptr;

private:
    TavrinButton* CreateButton(const std::wstring& name, const std::wstring& captionId);
    TavrinSlider* CreateSlider(const std::wstring& kind);
};
