#pragma once
// The play screen of one level: it opens the two layouts the level is built from, puts the
// chapter's animated background behind everything, creates the level controller and hands it
// every frame. It stays the current screen across restarts and plays again.
#include "Core/Base/Result.h"
#include "Core/Widget/Frame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace file {
class ImageContainer;
}

class GameField;
class GameMovie;

class GameScreen : public widget::BaseBoard {
public:
    explicit GameScreen(std::int32_t level);
    ~GameScreen() override;

    // The layouts "data/gui/interface" and "data/gui/quest_icons", the background of the
    // level's chapter, the controller and the level's start. The first failure is logged and
    // returned; what was built stays until the screen goes.
    BRResultEnum Init() override;
    // "Game", also the music context of the screen.
    void GetName(std::wstring& name) const override;
    BRResultEnum OnUpdate(float seconds) override;
    // Escape presses the in-game menu button: the menu opens where a click would open it.
    BRResultEnum OnKeyDown(int keyCode) override;

    // A new play screen for the level index (0-based) as the current screen; when it cannot be
    // built the failure is logged and the main menu is shown instead.
    static BRResultEnum Open(std::int32_t level);

    std::int32_t mLevel;
    std::unique_ptr<GameMovie> mMovie;
    std::unique_ptr<GameField> mController;
    std::unique_ptr<file::ImageContainer> mInterfaceLayout;
    std::unique_ptr<file::ImageContainer> mQuestIconLayout;
};
