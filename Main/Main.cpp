// The process entry of the game.
#include "Core/App/Application.h"
#include "Platform/Win32/Process.h"
#include "Shell/Game.h"

int main(int argc, char** argv) {
    win32::SetProcessArguments(argc, argv);
    app::SetApplicationFactory(&Game::CreateInstance);
    return app::WinMain();
}
