/*
 * Holds what the level dialogs share: the functions through which they act on the game, a level's
 * title and text id, and helpers that build or place buttons, quest rows and effects. The actions
 * exist twice, as the game's own set and as the set in use; the second can be changed and later
 * put back from the first. The element lookups here treat a null layout like a missing element.
 */
#include "Shell/LevelDialogParts.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Kit/GameButtons.h"
#include "Kit/Progression.h"
#include "Play/GameScreen.h"

const wchar_t* const kStartEndLayout = L"data/gui/start_end";

namespace {

// Before the game sets its own (Game::InitGame): the player came through the menus, no music,
// and no main menu to go back to.
LevelDialogActions ActionsWithoutGame() {
    LevelDialogActions actions;
    actions.inMainMenu = [] { return true; };
    actions.leaveMainMenu = [] {};
    actions.playMusic = [](const std::string&) {};
    actions.openPlayScreen = [](std::int32_t level) { return GameScreen::Open(level); };
    actions.showMainMenu = [] {
        BR_LOG_ERROR(L"no game to show the main menu\n");
        return BR_FAIL;
    };
    return actions;
}

LevelDialogActions& GameLevelDialogActions() {
    static LevelDialogActions actions = ActionsWithoutGame();
    return actions;
}

}  // namespace

LevelDialogActions& GetLevelDialogActions() {
    // This is a copy made on the first call, so changes through the returned reference do not
    // reach the game's set.
    static LevelDialogActions actions = GameLevelDialogActions();
    return actions;
}

// Both sets are written: the first so that a later reset brings these actions back, the second so
// that they apply at once.
void SetGameLevelDialogActions(const LevelDialogActions& actions) {
    GameLevelDialogActions() = actions;
    GetLevelDialogActions() = actions;
}

void ResetLevelDialogActions() { GetLevelDialogActions() = GameLevelDialogActions(); }

std::wstring LevelTitleText(std::int32_t level) {
    const auto [chapter, number] = LevelToChapter(level);
    return GetGuiText(L"LevelTitle") + L" " + std::to_wstring(chapter) + L"-" + std::to_wstring(number);
}

// Chapter 2, number 3 with timeUpgrade 1 gives Level_2_3_Description_1; with timeUpgrade 0 or less
// the last part is dropped.
std::wstring LevelDescriptionId(std::int32_t level, std::int32_t timeUpgrade) {
    const auto [chapter, number] = LevelToChapter(level);
    return L"Level_" + std::to_wstring(chapter) + L"_" + std::to_wstring(number) + L"_Description" +
           (timeUpgrade > 0 ? L"_" + std::to_wstring(timeUpgrade) : std::wstring());
}

void LogMissingElements(file::ImageContainer* layout, const wchar_t* dialog,
                        std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) {
        if (layout == nullptr || layout->FindImageInfo(name) == nullptr)
            BR_LOG_ERROR(L"%s: %s has no %s; it is drawn empty\n") % std::wstring(dialog) %
                std::wstring(kStartEndLayout) % std::wstring(name);
    }
}

// Of the cell only the width counts, not its place in the layout. When either element is missing,
// a default SlidePositions is returned.
SlidePositions QuestRowPlaces(file::ImageContainer* layout, const wchar_t* cellElement) {
    const base::ImageInfo* area = layout != nullptr ? layout->FindImageInfo(L"start/quests") : nullptr;
    const base::ImageInfo* cell = layout != nullptr ? layout->FindImageInfo(cellElement) : nullptr;
    if (area == nullptr || cell == nullptr) return SlidePositions();
    return SlidePositions(area->mX, area->mWidth, cell->mWidth);
}

// The button joins the dialog only after its Init has succeeded, so a failed one has no listener
// and is not a child.
BRResultEnum BindLevelDialogButton(TavrinDialog& dialog, widget::ButtonListener* listener, TavrinButton* button,
                                   const std::wstring& prefix, const wchar_t* label) {
    BRResultEnum result = button->Init(dialog.GetLayout(), prefix + L"in", prefix + L"ac", prefix + L"sh");
    if (result != BR_OK) {
        BR_LOG_ERROR(L"%s: the button %s cannot be built from %s\n") % std::wstring(label) % prefix %
            std::wstring(kStartEndLayout);
        return result;
    }
    button->mButtonListener = listener;
    return dialog.AddChild(static_cast<widget::Button*>(button));
}

void ReleaseLevelDialogButton(TavrinDialog& dialog, std::unique_ptr<TavrinButton>& button) {
    if (button == nullptr) return;
    auto* widget = static_cast<widget::Button*>(button.get());
    // A button whose binding failed is not a child of the dialog, hence the parent check. The
    // removal must come before the reset, or the dialog would keep a pointer to a deleted widget.
    if (widget->GetParent() == &dialog) dialog.RemoveChild(widget);
    button.reset();
}

void CentreButtonPair(file::ImageContainer* layout, const wchar_t* second, const wchar_t* third,
                      TavrinButton* first, TavrinButton* other) {
    const base::ImageInfo* from = layout != nullptr ? layout->FindImageInfo(second) : nullptr;
    const base::ImageInfo* to = layout != nullptr ? layout->FindImageInfo(third) : nullptr;
    if (from == nullptr || to == nullptr) return;
    // Half the distance between the second and third places moves two buttons to the middle of
    // three: places at 300 and 420 shift both by 60. If either element is missing, the buttons
    // stay where they are.
    const float shift = static_cast<float>((to->mX - from->mX) / 2);
    for (TavrinButton* button : {first, other}) {
        layer::Layer* control = button->GetControlLayer();
        control->SetX(control->mPosition.x + shift);
    }
}

std::unique_ptr<render::ParticleEmitter> CreateDialogEffect(const std::string& name, std::uint32_t loopMode, float x,
                                                            float y, std::unique_ptr<layer::ParticlesLayer>& layer,
                                                            const wchar_t* label) {
    // The old layer goes first, so after a failure the caller is left with a null layer and a null
    // emitter.
    layer.reset();
    std::unique_ptr<render::ParticleEmitter> emitter(render::ParticleSystem::Instance().CreateEmitter(name));
    if (emitter == nullptr) {
        BR_LOG_ERROR(L"%s: the particle files have no effect %s; shown without it\n") % std::wstring(label) %
            std::wstring(name.begin(), name.end());
        return nullptr;
    }
    emitter->SetLoopMode(loopMode);
    emitter->SetPosition(x, y, 1);
    layer = std::make_unique<layer::ParticlesLayer>();
    // Passing false leaves the emitter with the returned pointer, so the caller must keep it for
    // as long as the layer uses it.
    layer->SetEmitter(emitter.get(), false);
    // The effect takes no hits, so it does not catch the mouse in front of the dialog's controls.
    layer->mHitTestable = false;
    return emitter;
}
