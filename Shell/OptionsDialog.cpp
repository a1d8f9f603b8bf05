/*
 * Builds the options dialog and the short notice for a refused window. Init makes the widgets,
 * copies the present volumes and mode into them and then subscribes to mode messages. Slider calls
 * pass through SetVolume to the sound system and from there to the profile; a click on a switch
 * goes to the application, after which the window is read back. WindowRefusedNotice hears the same
 * message under its own key and leaves the telling to the dialog when that is on top. Both draw
 * their text with NewRefusalLine.
 */
#include "Shell/OptionsDialog.h"

#include "Core/Base/Log.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Framework/SwitchScreenModeMessage.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/PlayerProfile.h"
#include "Kit/TavrinSlider.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const wchar_t* const kLayoutName = L"data/gui/options";

BRResultEnum Missing(const std::wstring& element) {
    BR_LOG_ERROR(L"options: %s has no element %s\n") % std::wstring(kLayoutName) % element;
    return BR_FAIL;
}

// The refusal's line: this far below the switches' centre, at this scale, inside their panel.
constexpr float kRefusedTextBelow = 41.0f;
constexpr float kRefusedTextScale = 0.75f;

// "No window fits this screen", centred on its x and hanging from its y, taking no clicks.
std::unique_ptr<layer::TextLayer> NewRefusalLine() {
    auto line = std::make_unique<layer::TextLayer>(GetGameFont(L"data/font/24"), GetGuiText(L"OptionsWindowRefused"));
    line->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    line->mVerticalBoxAlign = render::TEXT_BOX_V_NONE;
    line->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
    line->mContentBoxValid = false;
    line->mHitTestable = false;
    return line;
}

void SaveProfile() {
    if (gPlayerProfile != nullptr) gPlayerProfile->Save();
}

}  // namespace

OptionsDialog::OptionsDialog(const OptionsScreen& screen) : mScreen(screen) { mName = "Options"; }

OptionsDialog::~OptionsDialog() {
    // Walks a copy of the child list, because RemoveChild changes the list while the loop runs. A
    // child is taken out before it is deleted, so the dialog is not left pointing at a dead
    // widget.
    for (widget::Widget* child : std::vector<widget::Widget*>(GetChildren())) {
        RemoveChild(child);
        delete child;
    }
    mCloseButton = nullptr;
    mSoundSlider = mMusicSlider = nullptr;
    mWindowSwitch = mFullscreenSwitch = nullptr;
    mRefusedText.reset();
    // The subscription holds a delegate with this dialog's address; left in place, the next mode
    // message would call into a destroyed object.
    framework::SwitchScreenModeMessage::Unsubscribe(this);
}

// The path repeats the kind: "sound" gives main_options/sound/sound_bar, _begunok, _frame and
// _back. When building fails the slider is deleted here and out stays untouched; once added, it is
// deleted with the other children by the destructor.
BRResultEnum OptionsDialog::CreateSlider(const std::wstring& kind, TavrinSlider*& out) {
    const std::wstring base = L"main_options/" + kind + L"/" + kind;
    auto* slider = new TavrinSlider;
    BRResultEnum result = slider->Init(GetLayout(), base + L"_bar", base + L"_begunok", base + L"_frame");
    if (result == BR_OK) result = slider->InsertImageLayer(base + L"_back", gui::kHitTrap, nullptr, nullptr);
    if (result != BR_OK) {
        delete slider;
        return Missing(base + L"_bar, _begunok, _frame or _back");
    }
    slider->mSliderListener = this;
    out = slider;
    return AddChild(static_cast<widget::Slider*>(slider));
}

// Here the path names the kind once: "window" gives main_options/window/nonsel, ac, in and sh. The
// switch is not a child yet on return; Init adds it, which puts it among the widgets the
// destructor deletes.
BRResultEnum OptionsDialog::CreateSwitch(const std::wstring& kind, TavrinSwitchButton*& out) {
    const std::wstring base = L"main_options/" + kind + L"/";
    auto* button = new TavrinSwitchButton;
    if (button->Init(GetLayout(), base + L"nonsel", base + L"ac", base + L"in", base + L"sh") != BR_OK) {
        delete button;
        return Missing(base + L"nonsel, ac, in or sh");
    }
    button->mButtonListener = this;
    out = button;
    return BR_OK;
}

BRResultEnum OptionsDialog::AddSwitchTexts(TavrinSwitchButton& target, const wchar_t* mainId,
                                           const wchar_t* subtitleId) {
    // A font 26 units high gives a lineHeight of 24: the name stands at y -19.2 in full size and
    // the subtitle at 4.8, scaled to 0.6. Without a font the height counts as 24, which leaves 22.
    const RefCountedPtr<render::Font> font = GetGameFont(L"data/font/24");
    const float lineHeight = (font ? font->GetLineHeight() : 24.0f) - 2.0f;
    const struct {
        const wchar_t* id;
        float y;
        float scale;
    } lines[] = {{mainId, -0.8f * lineHeight, 1.0f}, {subtitleId, 0.2f * lineHeight, 0.6f}};
    for (const auto& line : lines) {
        auto* text = new layer::TextLayer(font, GetGuiText(line.id));
        text->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
        text->mVerticalBoxAlign = render::TEXT_BOX_V_NONE;
        text->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
        text->mTextStyle.mExtraAdvance = 2.0f;
        text->mContentBoxValid = false;
        if (line.scale != 1.0f) text->SetScale(math::Vector3(line.scale, line.scale, 1.0f));
        text->SetY(line.y);
        const BRResultEnum result = target.AddLayer(text, gui::kHitNone, nullptr);
        if (result != BR_OK) {
            delete text;
            return result;
        }
        text->SnapToPixels();
    }
    return BR_OK;
}

// Returns at the first failure without undoing anything: the widgets added up to then remain
// children and go with the destructor.
BRResultEnum OptionsDialog::Init() {
    BRResultEnum result = gui::GameControlHelper::Init(kLayoutName, this, this, nullptr, true);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"options: the layout %s does not open\n") % std::wstring(kLayoutName);
        return result;
    }
    for (const wchar_t* image : {L"title", L"main_options/quests_2", L"main_options/quests_4"}) {
        if (AddImageLayer(image, gui::kHitNone, nullptr, nullptr) != BR_OK) return Missing(image);
    }
    const struct {
        const wchar_t* box;
        const wchar_t* id;
        const wchar_t* font;
    } captions[] = {{L"main_options/options_title", L"OptionsTitle", L"data/font/42"},
                    {L"main_options/sound_music", L"OptionsSounds", L"data/font/32"},
                    {L"main_options/window_type", L"OptionsWindowType", L"data/font/32"}};
    for (const auto& caption : captions) {
        if (AddDialogCaption(*this, caption.box, GetGuiText(caption.id), GetGameFont(caption.font)) != BR_OK)
            return Missing(caption.box);
    }

    auto* close = new TavrinButton;
    if (close->Init(GetLayout(), L"buttons/menu/in", L"buttons/menu/ac", L"buttons/menu/sh") != BR_OK) {
        delete close;
        return Missing(L"buttons/menu/in, ac or sh");
    }
    close->mButtonListener = this;
    mCloseButton = close;
    if ((result = AddChild(static_cast<widget::Button*>(close))) != BR_OK) return result;

    if ((result = CreateSlider(L"sound", mSoundSlider)) != BR_OK) return result;
    if ((result = CreateSlider(L"music", mMusicSlider)) != BR_OK) return result;

    if ((result = CreateSwitch(L"window", mWindowSwitch)) != BR_OK) return result;
    if ((result = AddChild(static_cast<widget::Button*>(mWindowSwitch))) != BR_OK) return result;
    if ((result = AddSwitchTexts(*mWindowSwitch, L"OptionsWindowMain", L"OptionsWindowAdd")) != BR_OK) return result;

    // Both switches read alike: a name and a smaller line under it.
    if ((result = CreateSwitch(L"fullscreen", mFullscreenSwitch)) != BR_OK) return result;
    if ((result = AddChild(static_cast<widget::Button*>(mFullscreenSwitch))) != BR_OK) return result;
    if ((result = AddSwitchTexts(*mFullscreenSwitch, L"OptionsFullscreen", L"OptionsFullscreenAdd")) != BR_OK)
        return result;

    const SoundSystem& sound = SoundSystem::Instance();
    mSoundSlider->SetValue(sound.GetSoundVolume(), true);
    mMusicSlider->SetValue(sound.GetMusicVolume(), true);
    ShowMode(mScreen.window != nullptr ? mScreen.window->mWindowed : true);
    // A refusal can be known before a switch is tried, so it is shown on opening. This needs both
    // switches built, since their places decide where the line goes.
    if (mScreen.application != nullptr && !mScreen.application->WindowFits()) ShowWindowRefused();
    // A failed Init returns before this point, so a half-built dialog is not subscribed.
    SubscribeScreenMode();
    return BR_OK;
}

void OptionsDialog::ShowWindowRefused() {
    if (mWindowSwitch == nullptr) return;
    mWindowSwitch->SetDisabled(true);
    if (mRefusedText != nullptr) return;
    mRefusedText = NewRefusalLine();
    // Centred under the two switches.
    const layer::Layer* window = mWindowSwitch->GetControlLayer();
    // Switches at x 300 and 500 put the line at 400, 41 units below the window switch. Without a
    // fullscreen switch both terms are the window switch's, and the line is centred under that
    // one.
    const layer::Layer* full = mFullscreenSwitch != nullptr ? mFullscreenSwitch->GetControlLayer() : window;
    mRefusedText->SetX(0.5f * (window->mPosition.x + full->mPosition.x));
    mRefusedText->SetY(window->mPosition.y + kRefusedTextBelow);
    mRefusedText->SetScale(math::Vector3(kRefusedTextScale, kRefusedTextScale, 1.0f));
    GetLayer()->AddChild(mRefusedText.get());
    mRefusedText->SnapToPixels();
}

void OptionsDialog::ShowMode(bool windowed) {
    if (mFullscreenSwitch != nullptr) mFullscreenSwitch->SetSelected(!windowed);
    if (mWindowSwitch != nullptr) mWindowSwitch->SetSelected(windowed);
}

void OptionsDialog::SubscribeScreenMode() {
    // Subscribe gives back the slot for this key and the assignment fills it. The key is the
    // dialog's address, which the destructor passes to Unsubscribe.
    framework::SwitchScreenModeMessage::Subscribe(this) =
        std::make_unique<base::MemberDelegate1<OptionsDialog, const framework::SwitchScreenModeMessage&, void>>(
            this, &OptionsDialog::OnScreenModeChanged);
}

void OptionsDialog::OnScreenModeChanged(const framework::SwitchScreenModeMessage& message) {
    ShowMode(message.mWindowed);
    if (message.mRefused) ShowWindowRefused();
}

widget::Button* OptionsDialog::GetCancelButton() const { return mCloseButton; }

widget::Button* OptionsDialog::GetDefaultButton() const { return mCloseButton; }

// Both switches make the same SwitchScreenMode call, which is given no target mode, so it does not
// matter here which one was pressed. Buttons other than the three compared are ignored.
BRResultEnum OptionsDialog::OnButtonClick(widget::Button* button) {
    if (button == nullptr) return BR_OK;
    if (button == static_cast<widget::Button*>(mCloseButton)) return Hide(true);
    if (button != static_cast<widget::Button*>(mWindowSwitch) && button != static_cast<widget::Button*>(mFullscreenSwitch))
        return BR_OK;
    if (mScreen.application == nullptr) {
        BR_LOG_ERROR(L"options: no game to switch the screen mode of\n");
    } else if (mScreen.application->SwitchScreenMode() != BR_OK) {
        BR_LOG_ERROR(L"options: the screen mode did not switch\n");
    }
    // Records the mode the window is in now, whatever the switch did.
    SaveProfile();
    if (mScreen.window != nullptr) ShowMode(mScreen.window->mWindowed);
    return BR_OK;
}

// Returns true when the slider is one of the dialog's two. On false the callers neither mark the
// volume as unsaved nor write the profile.
bool OptionsDialog::SetVolume(widget::Slider* slider, float value) {
    SoundSystem& sound = SoundSystem::Instance();
    if (slider == static_cast<widget::Slider*>(mSoundSlider)) {
        sound.SetSoundVolume(value);
        return true;
    }
    if (slider == static_cast<widget::Slider*>(mMusicSlider)) {
        sound.SetMusicVolume(value);
        return true;
    }
    return false;
}

BRResultEnum OptionsDialog::OnSliderChanging(widget::Slider* slider, float value) {
    if (SetVolume(slider, value)) mVolumeUnsaved = true;
    return BR_OK;
}

BRResultEnum OptionsDialog::OnSliderChanged(widget::Slider* slider, float value) {
    if (!SetVolume(slider, value)) return BR_OK;
    mVolumeUnsaved = false;
    SaveProfile();
    return BR_OK;
}

BRResultEnum OptionsDialog::Close() {
    // The flag is still up when the knob moved and OnSliderChanged has not followed, so this save
    // is the one that stores that last volume.
    if (mVolumeUnsaved) {
        mVolumeUnsaved = false;
        SaveProfile();
    }
    return TavrinDialog::Close();
}

namespace {

// The notice that a further refusal restarts. The constructor sets it; the hide request or the
// destructor clears it. It does not own the notice.
WindowRefusedNotice* gNotice = nullptr;
// The notice's subscription key.
const int kNoticeKey = 0;

// Game units: the strip's middle and top, its height and the text's inset from its top.
constexpr float kNoticeCentreX = 512.0f;
constexpr float kNoticeTop = 24.0f;
constexpr float kNoticeHeight = 44.0f;
constexpr float kNoticeTextInset = 8.0f;
constexpr float kNoticeMinWidth = 360.0f;

// Looks at the last stack entry alone: an options dialog lying under another frame does not count,
// nor does one shown in another mode than modal.
bool OptionsOnTop() {
    if (gFrameManager == nullptr || gFrameManager->GetStack().empty()) return false;
    const widget::FrameManager::StackEntry& top = gFrameManager->GetStack().back();
    return top.mMode == widget::kFrameModal && dynamic_cast<OptionsDialog*>(top.mFrame) != nullptr;
}

}  // namespace

void WindowRefusedNotice::Subscribe() {
    // The key is the address of kNoticeKey and its value is not read, so Unsubscribe must pass the
    // same address. The delegate is static and needs no object, which lets refusals be heard while
    // no notice exists.
    framework::SwitchScreenModeMessage::Subscribe(&kNoticeKey) =
        std::make_unique<base::StaticDelegate1<const framework::SwitchScreenModeMessage&, void>>(
            &WindowRefusedNotice::OnScreenModeChanged);
}

void WindowRefusedNotice::Unsubscribe() { framework::SwitchScreenModeMessage::Unsubscribe(&kNoticeKey); }

WindowRefusedNotice* WindowRefusedNotice::Current() { return gNotice; }

void WindowRefusedNotice::OnScreenModeChanged(const framework::SwitchScreenModeMessage& message) {
    // The options test stands before the restart, so a refusal that the dialog tells does not
    // lengthen a notice still on screen.
    if (!message.mRefused || gFrameManager == nullptr || OptionsOnTop()) return;
    if (gNotice != nullptr && !gNotice->mHideAsked) {
        gNotice->Restart();
        return;
    }
    auto* notice = new WindowRefusedNotice;
    if (gFrameManager->ShowFrame(notice, true, false, true) != BR_OK) {
        BR_LOG_ERROR(L"the notice that no window fits could not be shown\n");
        // The notice was not taken over, so it is deleted here; its destructor clears gNotice,
        // which the constructor had already set.
        delete notice;
    }
}

WindowRefusedNotice::WindowRefusedNotice() {
    gNotice = this;
    // It shows, it takes no clicks.
    GetLayer()->mHitTestable = false;
    mText = NewRefusalLine();
    mText->SetX(kNoticeCentreX);
    mText->SetY(kNoticeTop + kNoticeTextInset);
    GetLayer()->AddChild(mText.get());
    mText->SnapToPixels();
    math::AABB box;
    const float textWidth = mText->MeasureBox(box) ? box.max.x - box.min.x : 0.0f;
    // Leaves 44 units on both sides of the text, but keeps at least 360: a text 300 wide gives 388
    // and a left edge of 318, one 200 wide gives 360 and 332. A text that cannot be measured
    // counts as 0.
    const float width = std::max(kNoticeMinWidth, textWidth + 2.0f * kNoticeHeight);
    SetRect(math::Vector4(kNoticeCentreX - 0.5f * width, kNoticeTop, width, kNoticeHeight));
}

WindowRefusedNotice::~WindowRefusedNotice() {
    // A newer notice may have taken gNotice while this one was hiding, and its pointer must stay.
    if (gNotice == this) gNotice = nullptr;
    mText.reset();
}

float WindowRefusedNotice::GetOpacity() const {
    if (mSeconds <= kShownSeconds) return 1.0f;
    // At 3.25 s half the fade is over: 1 - 0.25 / 0.5 = 0.5. The max stops at 0 when an update
    // lands past 3.5 s.
    return std::max(0.0f, 1.0f - (mSeconds - kShownSeconds) / kFadeSeconds);
}

BRResultEnum WindowRefusedNotice::OnUpdate(float seconds) {
    mSeconds += seconds;
    mText->mAlpha = GetOpacity();
    // mHideAsked lets the request go out once, even if updates continue until the frame is gone.
    // With gNotice cleared first, a refusal in that time opens a new notice instead of restarting
    // this one.
    if (mSeconds >= kShownSeconds + kFadeSeconds && !mHideAsked && GetFrameManager() != nullptr) {
        mHideAsked = true;
        if (gNotice == this) gNotice = nullptr;
        GetFrameManager()->HideFrame(this, true, true);
    }
    return BR_OK;
}

// The strip fades together with the text, as both use GetOpacity: its alpha is 0.7 at first and
// 0.35 at 3.25 s.
BRResultEnum WindowRefusedNotice::OnPreDraw(render::Graphics* graphics, layer::Layer* layer) {
    (void)layer;
    graphics->SetTransform(nullptr);
    graphics->SetBlendMode(1);
    // The dialogs' dimming colour, darker.
    graphics->SetColor(math::Vector4(0.0f, 0.03f, 0.12f, 0.7f * GetOpacity()));
    const math::Vector4 rect = GetRect();
    const float area[4] = {rect.x, rect.y, rect.width, rect.height};
    graphics->DrawRect(area);
    return BR_OK;
}
