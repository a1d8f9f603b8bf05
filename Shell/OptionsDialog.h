#pragma once
// The options of the main menu: the sound and music volumes, which act while the knob moves and
// are saved when it comes to rest, and the window mode as a pair of switches, which follow the
// mode whoever changes it (the switches here or Alt+Enter).

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Slider.h"
#include "Kit/DialogQueue.h"

#include <string>

class TavrinButton;
class TavrinSlider;
class TavrinSwitchButton;
namespace framework {
struct SwitchScreenModeMessage;
}

class OptionsDialog : public TavrinDialog, public widget::ButtonListener, public widget::SliderListener {
public:
    OptionsDialog();
    // The child widgets, then the screen-mode subscription.
    ~OptionsDialog() override;

    // Layout "data/gui/options"; the first missing element or failing part is logged and returned.
    BRResultEnum Init() override;
    // A volume not yet saved (a glide cut short) is saved before the dialog goes.
    BRResultEnum Close() override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // The volume follows the knob.
    BRResultEnum OnSliderChanging(widget::Slider* slider, float value) override;
    // The knob came to rest: the volume, then a save.
    BRResultEnum OnSliderChanged(widget::Slider* slider, float value) override;

    void SubscribeScreenMode();
    void OnScreenModeChanged(const framework::SwitchScreenModeMessage& message);
    // Selects the switch of the mode.
    void ShowMode(bool windowed);

    TavrinButton* mCloseButton = nullptr;
    TavrinSlider* mSoundSlider = nullptr;
    TavrinSlider* mMusicSlider = nullptr;
    TavrinSwitchButton* mWindowSwitch = nullptr;
    TavrinSwitchButton* mFullscreenSwitch = nullptr;
    // A volume changed since the last save.
    bool mVolumeUnsaved = false;

private:
    BRResultEnum CreateSlider(const std::wstring& kind, TavrinSlider*& out);
    BRResultEnum CreateSwitch(const std::wstring& kind, TavrinSwitchButton*& out);
    // A switch's name and, under it at 0.6 of its size, its subtitle.
    BRResultEnum AddSwitchTexts(TavrinSwitchButton& target, const wchar_t* mainId, const wchar_t* subtitleId);
    bool SetVolume(widget::Slider* slider, float value);
};
