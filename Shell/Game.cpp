#include "Shell/Game.h"

Game* gGame = nullptr;

Game::Game() : app::Application(true, false) { gGame = this; }

Game::~Game() { gGame = nullptr; }

app::Application* Game::CreateInstance() { return new Game; }
