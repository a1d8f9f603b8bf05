#pragma once
// What an HWND is inside the platform layer. Only Platform/ (and its tests) include this.

struct SDL_Window;

namespace win32 {

struct WindowObject {
    // The SDL window behind this HWND; created with SDL_WINDOW_OPENGL so that the D3D9
    // stand-in can make its OpenGL context on it.
    SDL_Window* sdlWindow = nullptr;
};

inline SDL_Window* GetSdlWindow(WindowObject* window) { return window ? window->sdlWindow : nullptr; }

}  // namespace win32
