#pragma once

#include "Core/App/Application.h"

#include <string>

// The game's application object.
class Game : public app::Application {
public:
    Game();
    ~Game() override;

    static app::Application* CreateInstance();

    int mGameWidth = 1024;
    int mGameHeight = 768;
    int mWideWidth = 1366;
    std::wstring mMakerFolderName = L"Pellwick Games";
    std::wstring mProductFolderName = L"Gleamvale";
};

// The one game instance, set by its constructor.
extern Game* gGame;
