#pragma once
// The options of the main menu: the sound and music volumes, which act while the knob moves and
// are saved when it comes to rest, and the window mode as a pair of switches, which follow the
// mode whoever changes it (the switches here or Alt+Enter).

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Slider.h"
#include "Kit/DialogQueue.h"

#include <memory>
#include <string>

namespace layer {
class TextLayer;
}
class TavrinButton;
class TavrinSlider;
class TavrinSwitchButton;
namespace framework {
class GameApplication;
class GameWindow;
struct SwitchScreenModeMessage;
}  // namespace framework

// The game's screen as the options see it: the application that switches its mode (null:
// nothing to switch, said in the log) and the window whose mode they show (null: windowed).
struct OptionsScreen {
    framework::GameApplication* application = nullptr;
    const framework::GameWindow* window = nullptr;
};

class OptionsDialog : public TavrinDialog, public widget::ButtonListener, public widget::SliderListener {
public:
    explicit OptionsDialog(const OptionsScreen& screen);
    // The child widgets, then the screen-mode subscription.
    ~OptionsDialog() override;

    // Layout "data/gui/options"; the first missing element or failing part is logged and returned.
    BRResultEnum Init() override;
    // A volume not yet saved (a glide cut short) is saved before the dialog goes.
    BRResultEnum Close() override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses close, and so do Enter and Space: the options have no other answer.
    widget::Button* GetCancelButton() const override;
    widget::Button* GetDefaultButton() const override;
    // The volume follows the knob.
    BRResultEnum OnSliderChanging(widget::Slider* slider, float value) override;
    // The knob came to rest: the volume, then a save.
    BRResultEnum OnSliderChanged(widget::Slider* slider, float value) override;

    void SubscribeScreenMode();
    // Follows the mode; a refused switch to windowed shows the refusal.
    void OnScreenModeChanged(const framework::SwitchScreenModeMessage& message);
    // Selects the switch of the mode.
    void ShowMode(bool windowed);
    // No window fits this screen: a line under the switches says so, and the window switch
    // takes no hover and no click.
    void ShowWindowRefused();

    TavrinButton* mCloseButton = nullptr;
    TavrinSlider* mSoundSlider = nullptr;
    TavrinSlider* mMusicSlider = nullptr;
    TavrinSwitchButton* mWindowSwitch = nullptr;
    TavrinSwitchButton* mFullscreenSwitch = nullptr;
    // A volume changed since the last save.
    bool mVolumeUnsaved = false;
    // The refusal's line under the root layer once a window was refused; the dialog's own.
    std::unique_ptr<layer::TextLayer> mRefusedText;

private:
    OptionsScreen mScreen;

    BRResultEnum CreateSlider(const std::wstring& kind, TavrinSlider*& out);
    BRResultEnum CreateSwitch(const std::wstring& kind, TavrinSwitchButton*& out);
    // A switch's name and, under it at 0.6 of its size, its subtitle.
    BRResultEnum AddSwitchTexts(TavrinSwitchButton& target, const wchar_t* mainId, const wchar_t* subtitleId);
    bool SetVolume(widget::Slider* slider, float value);
};

// The refusal of a window said on screen where no options dialog says it (Alt+Enter in play or
// on the menus): one line on a dimmed strip at the top of the screen for a few seconds, then it
// fades out and goes. A second refusal meanwhile starts the time again.
class WindowRefusedNotice : public widget::BaseBoard {
public:
    static constexpr float kShownSeconds = 3.0f;
    static constexpr float kFadeSeconds = 0.5f;

    // The game listens for refusals from its start to its end.
    static void Subscribe();
    static void Unsubscribe();
    // Shows the notice (or restarts the one shown), unless the options dialog is the dialog
    // on top, which says it itself.
    static void OnScreenModeChanged(const framework::SwitchScreenModeMessage& message);
    static WindowRefusedNotice* Current();

    WindowRefusedNotice();
    ~WindowRefusedNotice() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    // 1 while shown, falling to 0 over the fade.
    float GetOpacity() const;
    // Shown for its whole time again from now.
    void Restart() { mSeconds = 0.0f; }

    float mSeconds = 0.0f;
    std::unique_ptr<layer::TextLayer> mText;

private:
    bool mHideAsked = false;
};
