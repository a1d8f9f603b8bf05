/*
 * Builds the main menu from a table of layers and answers its three buttons with dialogs. Init
 * walks the table in order, adding pictures, ambient particle effects and buttons. OnUpdate then
 * moves the particles and fades the buttons in or out. mInteractive steers both that fade and
 * whether keys and clicks are accepted, so a menu that is faded out also ignores input. After
 * StartWithLevelSelect, the update following a skipped one runs the play action by itself.
 */
#include "Shell/MainMenu.h"

#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Input/InputListener.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Font.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Kit/CommonDialog.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/PlayerProfile.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/OptionsDialog.h"

#include <cstddef>

namespace {

enum class MenuPart { Image, Particles, Button };

// For pictures and buttons the name is a layout element, for particles it is the name of an
// effect. The position and warmUp are read for particles only, which is why the other entries
// leave them at 0.
struct MenuLayer {
    MenuPart part;
    const wchar_t* name;
    float x;
    float y;
    float warmUp;
};

// Back to front.
constexpr MenuLayer kMenuLayers[] = {
    {MenuPart::Image, L"back/back", 0, 0, 0},
    {MenuPart::Particles, L"clouds", 1000, 200, 100},
    {MenuPart::Image, L"back/ground", 0, 0, 0},
    {MenuPart::Image, L"middle/bushes", 0, 0, 0},
    {MenuPart::Image, L"middle/light1", 0, 0, 0},
    {MenuPart::Image, L"middle/light2", 0, 0, 0},
    {MenuPart::Particles, L"vol_a", 60, 160, 0},
    {MenuPart::Image, L"middle/trees", 0, 0, 0},
    {MenuPart::Particles, L"fly", 900, 450, 0},
    {MenuPart::Particles, L"fly", 120, 450, 2},
    {MenuPart::Button, L"play", 0, 0, 0},
    {MenuPart::Button, L"options", 0, 0, 0},
    {MenuPart::Button, L"exit", 0, 0, 0},
    {MenuPart::Image, L"logo", 0, 0, 0},
    {MenuPart::Image, L"spell_2", 0, 0, 0},
    {MenuPart::Image, L"spell_1", 0, 0, 0},
};
// Stops the build when a layer is added or removed without this count being changed as well.
static_assert(std::size(kMenuLayers) == 16, "the menu has sixteen layers");

// Each character is simply cut to a char, so this suits only plain ASCII names such as the effect
// names in the table.
std::string Narrow(const wchar_t* name) {
    std::string out;
    for (const wchar_t* c = name; *c != 0; ++c) out.push_back(static_cast<char>(*c));
    return out;
}

}  // namespace

// The dialog queue keeps a pointer to this screen from here on, so the destructor has to withdraw
// it.
MainMenu::MainMenu(const OptionsScreen& screen) : mScreen(screen) {
    if (gDialogQueue != nullptr) gDialogQueue->SetScreen(this);
}

MainMenu::~MainMenu() {
    // Loops over a copy, because RemoveChild changes the list that GetChildren returns.
    for (widget::Widget* child : std::vector<widget::Widget*>(GetChildren())) {
        RemoveChild(child);
        delete child;
    }
    // These pointed at children that were just deleted.
    mPlayButton = mOptionsButton = mExitButton = nullptr;
    if (gDialogQueue != nullptr) gDialogQueue->ForgetScreen(this);
    mEmitters.clear();
}

void MainMenu::GetName(std::wstring& name) const { name = L"Menu"; }

// The layout has to be open before the loop, since pictures and buttons are taken from it. The
// first picture or button that fails ends Init with its error, while a missing particle effect
// counts as success.
BRResultEnum MainMenu::Init() {
    BRResultEnum result = gui::GameControlHelper::Init(L"data/gui/main_menu", this, this, GetLayer(), true);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"the main menu layout data/gui/main_menu does not open\n");
        return result;
    }
    for (const MenuLayer& entry : kMenuLayers) {
        const std::wstring name = entry.name;
        switch (entry.part) {
            case MenuPart::Image:
                result = AddImageLayer(name, gui::kHitNone, nullptr, nullptr);
                if (result != BR_OK) BR_LOG_ERROR(L"main menu: no image %s in data/gui/main_menu\n") % name;
                break;
            case MenuPart::Particles:
                result = AddParticles(Narrow(entry.name), entry.x, entry.y, entry.warmUp);
                break;
            case MenuPart::Button:
                if (name == L"play") {
                    result = CreateButton(name, "btn_over_0", mPlayButton, GetGameFont(L"data/font/42"),
                                          GetGuiText(L"MenuPlay"));
                } else if (name == L"options") {
                    result = CreateButton(name, "btn_over_1", mOptionsButton, GetGameFont(L"data/font/32"),
                                          GetGuiText(L"MenuOptions"));
                } else {
                    result = CreateButton(name, "btn_over_1", mExitButton, GetGameFont(L"data/font/32"),
                                          GetGuiText(L"MenuExit"));
                }
                break;
        }
        if (result != BR_OK) return result;
    }
    // Gives the new buttons the current fade before the first update, so they do not flash up when
    // it is 0.
    ApplyButtonAlpha();
    return BR_OK;
}

BRResultEnum MainMenu::AddParticles(const std::string& name, float x, float y, float warmUp) {
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance().CreateEmitter(name);
    if (emitter == nullptr) {
        // Ambient only: the menu is whole without it.
        BR_LOG_ERROR(L"main menu: the particle files have no effect %s; shown without it\n") % std::wstring(name.begin(), name.end());
        return BR_OK;
    }
    emitter->SetLoopMode(1);
    emitter->SetPosition(x, y, 1);
    emitter->SetState(1);
    emitter->Update(0.0);
    // Runs the effect ahead before it is first drawn: the clouds start 100 seconds in, as if they
    // had long been drifting. The two "fly" entries use 0 and 2, so the same effect is not in step
    // with itself.
    emitter->Update(warmUp);
    auto* layer = new layer::ParticlesLayer;
    layer->SetEmitter(emitter, true);
    // Kept beside the layer so that OnUpdate can advance the emitter.
    mEmitters.push_back(emitter);
    return AddLayer(layer, gui::kHitNone, nullptr);
}

// Elements come from buttons/<name>/, for example buttons/play/in. out is a member of the menu, so
// each failure that deletes the button also sets it back to null. Once added as a child, the
// button is deleted by the menu's destructor.
BRResultEnum MainMenu::CreateButton(const std::wstring& name, const std::string& effect, MainMenuButton*& out,
                                    const RefCountedPtr<render::Font>& font, const std::wstring& caption) {
    auto* button = new MainMenuButton;
    out = button;
    const std::wstring base = L"buttons/" + name;
    BRResultEnum result = button->Init(GetLayout(), effect, base + L"/in", base + L"/ac", base + L"/sh");
    if (result != BR_OK) {
        BR_LOG_ERROR(L"main menu: button %s cannot be built from data/gui/main_menu\n") % base;
        delete button;
        out = nullptr;
        return result;
    }
    layer::TextLayer* text = nullptr;
    result = CreateCenteredText(*button, font, caption, button->GetControlLayer(), &text);
    if (result != BR_OK) {
        delete button;
        out = nullptr;
        return result;
    }
    text->mTextStyle.mExtraAdvance = 2.0f;
    // The extra advance alters the text's width, so the old content box is dropped before the text
    // is snapped to pixels.
    text->mContentBoxValid = false;
    text->SnapToPixels();
    button->mButtonListener = this;
    return AddChild(static_cast<widget::Button*>(button));
}

// Only child widgets, which are the buttons, take the fade; pictures and particles were added as
// layers and keep their own alpha.
void MainMenu::ApplyButtonAlpha() {
    for (widget::Widget* child : GetChildren()) {
        if (child->GetLayer() != nullptr) child->GetLayer()->mAlpha = mFade;
    }
}

// Hides the buttons at once instead of fading them and leaves the rest to OnUpdate: the next
// update is skipped, and the one after it opens the dialog.
void MainMenu::StartWithLevelSelect() {
    mFade = 0.0f;
    mSkipUpdate = true;
    mOpenLevels = true;
    mInteractive = false;
    ApplyButtonAlpha();
}

BRResultEnum MainMenu::OnUpdate(float seconds) {
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return BR_OK;
    }
    for (render::ParticleEmitter* emitter : mEmitters) emitter->Update(seconds);
    // Moves by 2 per second, so a full fade takes half a second; an update of 0.1 seconds changes
    // it by 0.2.
    math::Approach(mFade, 2.0f * seconds, mInteractive ? 1.0f : 0.0f);
    ApplyButtonAlpha();
    if (mOpenLevels) {
        // Cleared before the call, so the dialog is asked for once even if it fails to open.
        mOpenLevels = false;
        return OnPlay();
    }
    return BR_OK;
}

// A player without a profile or any recorded stars goes straight to the first level, index 0;
// others get the level selection. A failure is logged and still answered with BR_OK, so it does
// not pass as an error of the update or click that led here.
BRResultEnum MainMenu::OnPlay() {
    const bool firstStart = gPlayerProfile == nullptr || gPlayerProfile->mStars.empty();
    const BRResultEnum result = firstStart ? LevelStartDialog::Show(0, nullptr) : LevelSelectDialog::Show(nullptr);
    if (result != BR_OK) {
        // Nothing covers the menu now: its buttons come back.
        BR_LOG_ERROR(L"main menu: the play action failed (%d); the menu stays\n") % static_cast<int>(result);
        mInteractive = true;
    }
    return BR_OK;
}

BRResultEnum MainMenu::OpenOptions() {
    // Checked before the dialog is created, so none is made without a queue to take it.
    if (gDialogQueue == nullptr) return BR_FAIL;
    return gDialogQueue->Show(new OptionsDialog(mScreen), nullptr);
}

// Escape works as a press of the exit button and is ignored while the menu is not interactive.
BRResultEnum MainMenu::OnKeyDown(int keyCode) {
    if (keyCode != input::kKeyEscape || !mInteractive || mExitButton == nullptr) return BR_OK;
    return mExitButton->Press();
}

BRResultEnum MainMenu::OnButtonClick(widget::Button* button) {
    // A button released after a dialog came over the menu (a key opened it) does nothing.
    if (button == nullptr || !mInteractive) return BR_OK;
    if (button == static_cast<widget::Button*>(mPlayButton)) return OnPlay();
    if (button == static_cast<widget::Button*>(mOptionsButton)) return OpenOptions();
    if (button == static_cast<widget::Button*>(mExitButton)) return ShowExitConfirmation();
    return BR_OK;
}
