// The process entry of the game.
#include "Core/App/Application.h"
#include "Platform/Win32/Process.h"
#include "Shell/Game.h"

int main(int argc, char** argv) {
    // First of all: a signal during start-up must end through the teardown too.
    win32::InstallCloseSignals();
    win32::SetProcessArguments(argc, argv);
    app::SetApplicationFactory(&Game::CreateInstance);
    return app::WinMain();
}
