#include "Shell/Game.h"

#include "Core/Widget/Frame.h"

Game* gGame = nullptr;

Game::Game() {
    mGameWidth = 1024;
    mGameHeight = 768;
    mWideWidth = 1366;
    mMakerFolderName = L"Pellwick Games";
    mProductFolderName = L"Gleamvale";
    gGame = this;
}

Game::~Game() { gGame = nullptr; }

app::Application* Game::CreateInstance() { return new Game; }

BRResultEnum Game::PreInit() {
    mCaption = L"Gleamvale";
    return BR_OK;
}

// The first screen; the game's own screens replace it.
BRResultEnum Game::InitGame() { return ShowScreen(new widget::BaseBoard); }

BRResultEnum Game::UpdateGame(float) { return BR_OK; }
