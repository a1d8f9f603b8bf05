#pragma once
// The game's application object: owns the fonts, the dialog queue, the level data and the
// player profile, publishes the process-wide pointers the screens use, and drives start-up
// (PreInit before the window, InitGame last), the per-frame sound clock and the main menu.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Render/Font.h"
#include "Framework/GameApplication.h"
#include "Kit/DialogQueue.h"

#include <memory>
#include <string>

namespace file {
class Profiles;
}
namespace framework {
class GameWindow;
}
namespace input {
class InputWin32;
}
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}
class LevelData;
class PlayerProfile;
class SoundTable;

// The "is_windowed" attribute of the current profile's "GameProfile" equals "1" exactly.
bool ReadWindowedFlag(const file::Profiles& profiles);
// The current profile's "GameProfile" element, or null.
const tinyxml2::XMLElement* FindGameProfile(const file::Profiles& profiles);
// A stored volume read in the C locale and clamped to 0..1; fallback when the attribute is
// missing, 0 when it is not a number.
float ReadVolume(const tinyxml2::XMLElement* gameProfile, const char* attribute, float fallback);
// Adds dt to the table's clock; above 100 s every last-play time is rebased and the clock
// starts again at 0.
void AdvanceSoundClock(SoundTable& table, float dt);

class Game : public framework::GameApplication {
public:
    Game();
    ~Game() override;

    static app::Application* CreateInstance();

    // A second start raises the running game and ends before it opens anything the running
    // game writes (its log first of all); otherwise the framework's start-up.
    BRResultEnum Init() override;
    // Mounts the archive, loads the language and the profiles, chooses the window mode. 0.
    BRResultEnum PreInit() override;
    // The thirteen start-up steps; the first failure is returned and the steps after it do not
    // run. The failing step and file are named in one line on the error output.
    BRResultEnum InitGame() override;
    // The sound clock.
    BRResultEnum UpdateGame(float dt) override;
    // A new main menu as the current screen, in return mode when openLevels.
    BRResultEnum ShowMainMenu(bool openLevels);
    // A level has started: the player no longer came through the menus alone.
    void LeaveMainMenu() { mInMainMenu = false; }
    // Lets go of what a run loaded, unsaved: the fonts, the level table, the progress (no
    // longer counted read, so nothing writes it back), a finish still asked for, and the dialogs
    // the queue holds or counts open.
    void ReleaseRun();
    // A copy of the document in place of the game document ("data/game.xml"), for a game set
    // up without the start-up that reads it.
    void UseGameDocument(const tinyxml2::XMLDocument& document);

    RefCountedPtr<render::Font> mFont24;
    RefCountedPtr<render::Font> mFont32;
    RefCountedPtr<render::Font> mFont42;
    DialogQueue mDialogQueue;
    std::unique_ptr<LevelData> mLevelData;
    std::unique_ptr<PlayerProfile> mPlayerProfile;
    bool mInMainMenu = true;
    // The profile was read whole: only then is it written back at exit.
    bool mProfileLoaded = false;
    // A failed start-up or menu: the next frame finishes the run (with exit code 1).
    bool mEndRun = false;

private:
    // Mounts "data/" and reads the window caption from the language table.
    void ReadCaption();
    BRResultEnum RunInitSteps();
    BRResultEnum Fail(int step, const std::wstring& file, BRResultEnum result);
};

// The one game instance, set by its constructor; the engine's services it publishes.
extern Game* gGame;
extern framework::GameWindow* gWindow;
extern input::InputWin32* gInput;
