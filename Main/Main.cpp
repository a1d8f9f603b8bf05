// The process entry of the game.
#include "Core/App/Application.h"
#include "Platform/Win32/Process.h"
#include "Shell/Game.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: gleamvale [--data_path <folder> | --pack <path>]\n"
    "       gleamvale --help | --version\n"
    "\n"
    "Gleamvale, a casual match-3 game.\n"
    "\n"
    "  --data_path <folder>  work in <folder>: read data.dat (or data/) and logo/ from it\n"
    "  --pack <path>         pack data/ beside the program into data.dat instead of playing\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "Without --data_path the game reads its content from its own folder, else from\n"
    "../share/gleamvale beside it, else from gleamvale/ in each $XDG_DATA_DIRS folder.\n"
    "Progress (profiles.xml) and the log of the last run (log.html) are kept in\n"
    "$XDG_DATA_HOME/Pellwick Games/Gleamvale/ (~/.local/share/Pellwick Games/Gleamvale/).\n";

}  // namespace

int main(int argc, char** argv) {
    // Like the other options, these count only as the first argument; they print and end
    // before anything is made, the per-user folder included.
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("gleamvale " GV_VERSION);
        return 0;
    }
    // First of all: a signal during start-up must end through the teardown too.
    win32::InstallCloseSignals();
    win32::SetProcessArguments(argc, argv);
    app::SetApplicationFactory(&Game::CreateInstance);
    return app::WinMain();
}
