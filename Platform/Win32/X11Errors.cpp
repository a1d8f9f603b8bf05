// Errors of the X server about windows that went away while SDL was asking about them.
//
// SDL's event handling asks for the parent of the game's window (the window manager's frame
// around it) and then translates coordinates through that frame. The window manager drops the
// frame whenever the window is hidden, as it is for every switch of the screen mode; when that
// happens between the two requests, the server answers BadWindow, and Xlib's default handler
// prints it and ends the process. A question about a window that is gone has no answer to lose:
// such errors are noted and passed over. Every other error goes to the handler there was.

#include "Platform/Win32/Process.h"
#include "Platform/Win32/WindowSystem.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace win32::detail {

namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
XErrorHandlerFunction gPreviousHandler = nullptr;

bool IsQuery(unsigned char request) {
    return request == X_GetWindowAttributes || request == X_GetGeometry || request == X_QueryTree ||
           request == X_TranslateCoords || request == X_GetProperty;
}

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && IsQuery(error->request_code)) {
        char line[128];
        std::snprintf(line, sizeof line, "gleamvale: X window 0x%lx went away during request %u; passed over\n",
                      error->resourceid, static_cast<unsigned>(error->request_code));
        OutputDebugStringA(line);
        return 0;
    }
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

}  // namespace

void PassOverVanishedWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0 || gPreviousHandler != nullptr) return;
    // SDL has loaded Xlib already; only its handler is set here.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return;
    using SetHandler = XErrorHandlerFunction (*)(XErrorHandlerFunction);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler")); set != nullptr)
        gPreviousHandler = set(&OnXError);
    dlclose(library);
}

}  // namespace win32::detail
