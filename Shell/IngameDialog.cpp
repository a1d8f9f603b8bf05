/*
 * Builds the pause menu from its layout and turns clicks and slider moves into effects. A click
 * records an action in mAction and starts the hide; Close later reads that action and calls the
 * listener. Slider values go straight to the sound system without waiting for the hide. The
 * buttons and sliders are children of the dialog, which deletes them in its destructor.
 */
#include "Shell/IngameDialog.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/Log.h"
#include "Core/Render/Font.h"
#include "Core/Sound/SoundSystem.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/TavrinSlider.h"

#include <vector>

namespace {

const wchar_t* const kLayoutName = L"data/gui/ingame_menu";

}  // namespace

IngameDialog::IngameDialog(IngameDialogListener* listener) : mListener(listener) { mName = "IngameDialog"; }

IngameDialog::~IngameDialog() {
    if (mListener != nullptr) mListener->OnMenuGone(this);
    // The loop walks a copy of the child list, so RemoveChild can change the real list without
    // upsetting the iteration.
    for (widget::Widget* child : std::vector<widget::Widget*>(GetChildren())) {
        RemoveChild(child);
        delete child;
    }
    mRestartButton = mMainMenuButton = mResumeButton = nullptr;
    mSoundSlider = mMusicSlider = nullptr;
}

// A button that cannot be built is deleted and null is returned, while a missing caption is logged
// and the button stays. The name picks the elements: "restart" leads to ingame_menu/restart/in, ac
// and sh.
TavrinButton* IngameDialog::CreateButton(const std::wstring& name, const std::wstring& captionId) {
    const std::wstring base = L"ingame_menu/" + name + L"/";
    auto* button = new TavrinButton;
    if (button->Init(GetLayout(), base + L"in", base + L"ac", base + L"sh") != BR_OK) {
        BR_LOG_ERROR(L"in-game menu: the button %s is left out\n") % name;
        delete button;
        return nullptr;
    }
    if (CreateButtonCaption(*button, GetGameFont(L"data/font/32"), captionId, nullptr) != BR_OK) {
        BR_LOG_ERROR(L"in-game menu: the button %s shows no caption\n") % name;
    }
    button->mClickDelegate.Reset(
        new base::MemberDelegate1<IngameDialog, widget::Button*, BRResultEnum>(this, &IngameDialog::OnButtonClick));
    AddChild(static_cast<widget::Button*>(button));
    return button;
}

// The kind occurs twice in an element name: "sound" gives ingame_menu/sound/sound_bar,
// sound_begunok and sound_frame. Those three are required; without the _back picture the slider is
// still returned.
TavrinSlider* IngameDialog::CreateSlider(const std::wstring& kind) {
    const std::wstring base = L"ingame_menu/" + kind + L"/" + kind;
    auto* slider = new TavrinSlider;
    if (slider->Init(GetLayout(), base + L"_bar", base + L"_begunok", base + L"_frame") != BR_OK) {
        BR_LOG_ERROR(L"in-game menu: the %s slider is left out\n") % kind;
        delete slider;
        return nullptr;
    }
    if (slider->InsertImageLayer(base + L"_back", gui::kHitTrap, nullptr, nullptr) != BR_OK) {
        BR_LOG_ERROR(L"in-game menu: the %s slider shows without its back\n") % kind;
    }
    slider->mSliderListener = this;
    AddChild(static_cast<widget::Slider*>(slider));
    return slider;
}

BRResultEnum IngameDialog::Init() {
    BRResultEnum result = gui::GameControlHelper::Init(kLayoutName, this, this, nullptr, true);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"in-game menu: the layout %s does not open\n") % std::wstring(kLayoutName);
        return result;
    }
    if ((result = AddImageLayer(L"ingame_menu/ingame_frame", gui::kHitNone, nullptr, nullptr)) != BR_OK) {
        BR_LOG_ERROR(L"in-game menu: %s has no ingame_menu/ingame_frame\n") % std::wstring(kLayoutName);
        return result;
    }
    mRestartButton = CreateButton(L"restart", L"Restart");
    mMainMenuButton = CreateButton(L"main_menu", L"MainMenu");
    mResumeButton = CreateButton(L"resume", L"Resume");
    if (mResumeButton == nullptr) {
        // Without it the player could not go back to the level.
        BR_LOG_ERROR(L"in-game menu: no resume button; the menu is not shown\n");
        return BR_FAIL;
    }
    mSoundSlider = CreateSlider(L"sound");
    mMusicSlider = CreateSlider(L"music");
    const SoundSystem& sound = SoundSystem::Instance();
    // The knobs start at the volumes in force. A slider that was left out is null here and is
    // skipped.
    if (mSoundSlider != nullptr) mSoundSlider->SetValue(sound.GetSoundVolume(), true);
    if (mMusicSlider != nullptr) mMusicSlider->SetValue(sound.GetMusicVolume(), true);
    return BR_OK;
}

widget::Button* IngameDialog::GetCancelButton() const { return mResumeButton; }

// The action is recorded before Hide, because Close reads it afterwards. A button other than these
// three leaves mAction as it was and still hides the menu. The null check comes first, so that a
// null argument cannot match the field of a button that was left out.
BRResultEnum IngameDialog::OnButtonClick(widget::Button* button) {
    if (button == nullptr) return BR_OK;
    if (button == static_cast<widget::Button*>(mRestartButton)) mAction = kRestart;
    if (button == static_cast<widget::Button*>(mMainMenuButton)) mAction = kMainMenu;
    if (button == static_cast<widget::Button*>(mResumeButton)) mAction = kResume;
    return Hide(true);
}

BRResultEnum IngameDialog::OnSliderValue(widget::Slider* slider, float value) {
    SoundSystem& sound = SoundSystem::Instance();
    // Without the null check, a null slider would match the field of a slider that was left out
    // and set that volume.
    if (slider != nullptr && slider == static_cast<widget::Slider*>(mSoundSlider)) sound.SetSoundVolume(value);
    if (slider != nullptr && slider == static_cast<widget::Slider*>(mMusicSlider)) sound.SetMusicVolume(value);
    return BR_OK;
}

// When the base class fails to close, the listener hears nothing. With kNone the dialog closes
// without a call to the listener.
BRResultEnum IngameDialog::Close() {
    const BRResultEnum result = TavrinDialog::Close();
    if (result != BR_OK) return result;
    if (mListener == nullptr) return BR_OK;
    switch (mAction) {
        case kRestart: mListener->OnRestart(); break;
        case kMainMenu: mListener->OnMainMenu(); break;
        case kResume: mListener->OnResume(); break;
        default: break;
    }
    return BR_OK;
}
