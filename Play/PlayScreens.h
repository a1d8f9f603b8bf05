#pragma once
// What play asks of the screens above it, through one narrow seam: the main menu, a play screen
// as the current screen, the in-game menu, a level's tutorial and its summary. The game fills it
// in Game::InitGame; until then (a test without the game) every entry is empty: the screen stays,
// and the in-game menu, the tutorial and the summary do not open.

#include "Core/Base/Result.h"

#include <cstdint>
#include <functional>

namespace widget {
class BaseBoard;
}
class IngameDialog;
class TutorialDialog;
struct LevelResult;

// The side of a tutorial's opener (the level controller, a test).
class TutorialListener {
public:
    virtual ~TutorialListener() = default;
    // The tutorial has finished hiding after its last page; it tells nobody after this.
    virtual BRResultEnum OnTutorialDone() = 0;
    // The tutorial is being deleted without having finished; a listener that keeps it forgets
    // it here.
    virtual void OnTutorialGone(TutorialDialog* tutorial) { (void)tutorial; }
};

// The level controller's side of the in-game menu.
class IngameDialogListener {
public:
    virtual ~IngameDialogListener() = default;
    virtual BRResultEnum OnRestart() = 0;
    virtual BRResultEnum OnMainMenu() = 0;
    virtual BRResultEnum OnResume() = 0;
    // The menu is being deleted; a listener that keeps it forgets it here.
    virtual void OnMenuGone(IngameDialog* menu) { (void)menu; }
};

// The level controller's side of the summary.
class LevelSummaryDialogListener {
public:
    virtual ~LevelSummaryDialogListener() = default;
    // The player asked to play the level again.
    virtual BRResultEnum OnPlayAgain() = 0;
};

struct PlayScreens {
    // A new main menu that opens the map.
    std::function<BRResultEnum()> showMainMenu;
    // The screen (taken over) as the current screen.
    std::function<BRResultEnum(widget::BaseBoard*)> showScreen;
    // A new in-game menu answering the listener, shown through the dialog queue; null when it
    // cannot be shown (the queue deletes it).
    std::function<IngameDialog*(IngameDialogListener*)> openIngameMenu;
    // The menu answers nobody from now on, and hides when it is on the screen.
    std::function<void(IngameDialog*)> closeIngameMenu;
    // The tutorial of the level index (0-based) answering the listener, when the level has one
    // the profile has not recorded; null when none is shown.
    std::function<TutorialDialog*(std::int32_t, TutorialListener*)> showTutorial;
    // The tutorial answers nobody from now on, and hides (shown or still waiting to be).
    std::function<void(TutorialDialog*)> closeTutorial;
    // Credits the level's result and shows its summary.
    std::function<BRResultEnum(std::int32_t, const LevelResult&, LevelSummaryDialogListener*)> showSummary;
};
PlayScreens& GetPlayScreens();

// The main menu that opens the map, through the seam; BR_OK and no change while it is empty.
BRResultEnum ShowMainMenuScreen();
