#pragma once

#include "Framework/GameApplication.h"

// The game's application object.
class Game : public framework::GameApplication {
public:
    Game();
    ~Game() override;

    static app::Application* CreateInstance();

    BRResultEnum PreInit() override;
    BRResultEnum InitGame() override;
    BRResultEnum UpdateGame(float dt) override;
};

// The one game instance, set by its constructor.
extern Game* gGame;
