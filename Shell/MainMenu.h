#pragma once
// The title screen: the painted landscape of "data/gui/main_menu", four looping ambient
// effects and the play, options and exit buttons, which fade out while a dialog of the queue
// covers the menu.
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/GameControlHelper.h"
#include "Kit/DialogQueue.h"
#include "Shell/OptionsDialog.h"

#include <string>
#include <vector>

class MainMenuButton;
namespace render {
class Font;
class ParticleEmitter;
}  // namespace render

class MainMenu : public widget::BaseBoard,
                 public widget::ButtonListener,
                 public gui::GameControlHelper,
                 public CoveredScreen {
public:
    // Registers itself as the queue's screen; its options dialog shows and switches the mode
    // of that screen.
    explicit MainMenu(const OptionsScreen& screen);
    // Unregisters only when it is still the queue's screen.
    ~MainMenu() override;

    using gui::GameControlHelper::Init;
    BRResultEnum Init() override;
    void GetName(std::wstring& name) const override;
    BRResultEnum OnUpdate(float seconds) override;
    // Only while no dialog covers the menu.
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses the exit button (its confirmation) while no dialog covers the menu.
    BRResultEnum OnKeyDown(int keyCode) override;

    // A looping effect warmed up by the given seconds, in front; an unknown name is logged and
    // left out (the menu shows without it).
    BRResultEnum AddParticles(const std::string& name, float x, float y, float warmUp);
    BRResultEnum CreateButton(const std::wstring& name, const std::string& effect, MainMenuButton*& out,
                              const RefCountedPtr<render::Font>& font, const std::wstring& caption);
    void ApplyButtonAlpha();
    // Back from a level: buttons hidden, one frame skipped, then the play action.
    void StartWithLevelSelect();
    BRResultEnum OnPlay();
    BRResultEnum OpenOptions();

    float mFade = 1.0f;
    std::vector<render::ParticleEmitter*> mEmitters;
    MainMenuButton* mPlayButton = nullptr;
    MainMenuButton* mOptionsButton = nullptr;
    MainMenuButton* mExitButton = nullptr;
    bool mSkipUpdate = false;
    bool mOpenLevels = false;

private:
    OptionsScreen mScreen;
};
