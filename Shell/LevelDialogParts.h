#pragma once
// What the level dialogs (start and summary) share: the actions they ask of the game, their
// texts, the layout "data/gui/start_end" with its missing elements, quest rows, buttons and
// effects.

#include "Core/Base/Result.h"
#include "Kit/DialogAnimation.h"
#include "Kit/DialogQueue.h"
#include "Kit/LayoutHelpers.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

class TavrinButton;
namespace file {
class ImageContainer;
}
namespace layer {
class ParticlesLayer;
}
namespace render {
class ParticleEmitter;
}
namespace widget {
class ButtonListener;
}

// What the level dialogs ask of the game; the game sets its own at start-up, tests replace them.
struct LevelDialogActions {
    // Game::mInMainMenu: the player came through the menus.
    std::function<bool()> inMainMenu;
    // Clears it, when a level starts.
    std::function<void()> leaveMainMenu;
    // The music list of a context of "data/game.xml".
    std::function<void(const std::string&)> playMusic;
    // A new play screen for the level as the current screen.
    std::function<BRResultEnum(std::int32_t)> openPlayScreen;
    // A new main menu that opens the map.
    std::function<BRResultEnum()> showMainMenu;
};
LevelDialogActions& GetLevelDialogActions();
// The game's own actions, from now on the ones Reset puts back.
void SetGameLevelDialogActions(const LevelDialogActions& actions);
// Puts the game's own actions back.
void ResetLevelDialogActions();

// "start/title_txt": "<LevelTitle> chapter-number", and "Level_<chapter>_<number>_Description";
// with a level of the time upgrade above 0 the description naming the limit it gives, the id
// followed by "_" and that level.
std::wstring LevelTitleText(std::int32_t level);
std::wstring LevelDescriptionId(std::int32_t level, std::int32_t timeUpgrade = 0);

// The layout the level dialogs share, "data/gui/start_end".
extern const wchar_t* const kStartEndLayout;

// Elements of the layout the dialog logs as missing (drawn empty).
void LogMissingElements(file::ImageContainer* layout, const wchar_t* dialog, std::initializer_list<const wchar_t*> names);

// The row places of the cell element over "start/quests"; all 0 when either is missing.
SlidePositions QuestRowPlaces(file::ImageContainer* layout, const wchar_t* cellElement);

// Binds the button to prefix + "in", "ac" and "sh" of the dialog's layout, with the listener,
// as a child of the dialog; logged with the dialog's label when it cannot be built.
BRResultEnum BindLevelDialogButton(TavrinDialog& dialog, widget::ButtonListener* listener, TavrinButton* button,
                                   const std::wstring& prefix, const wchar_t* label);
// A row of three buttons missing its third: the two shown move right by half the step from the
// second's element to the third's, so that they stand centred where the row stood. Nothing moves
// when either element is missing.
void CentreButtonPair(file::ImageContainer* layout, const wchar_t* second, const wchar_t* third,
                      TavrinButton* first, TavrinButton* other);
// Takes the button out of the dialog when it is the dialog's child, then deletes it.
void ReleaseLevelDialogButton(TavrinDialog& dialog, std::unique_ptr<TavrinButton>& button);
// The effect of that name in a new particles layer that shows it without owning it, both
// returned; null (logged with the label) when the particle files lack it.
std::unique_ptr<render::ParticleEmitter> CreateDialogEffect(const std::string& name, std::uint32_t loopMode, float x,
                                                            float y, std::unique_ptr<layer::ParticlesLayer>& layer,
                                                            const wchar_t* label);
