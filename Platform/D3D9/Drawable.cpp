// The size of the surface GL really draws on. SDL reports the size it asked the window system
// for: without a window manager a full-screen window keeps its old size, and an off-screen
// window keeps the surface it was made with. The window system is asked here, in a file of its
// own because Xlib's macros would clash with the device's names.
#include "Platform/D3D9/GlInternal.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

#include <cstring>

namespace d3d9 {

bool CurrentDrawableSize(int& width, int& height) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        Display* display = glXGetCurrentDisplay();
        const GLXDrawable drawable = glXGetCurrentDrawable();
        if (display != nullptr && drawable != 0) {
            unsigned w = 0;
            unsigned h = 0;
            glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
            glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
            if (w == 0 || h == 0) return false;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
    }
    if (!epoxy_has_egl()) return false;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    EGLint w = 0;
    EGLint h = 0;
    if (!eglQuerySurface(display, surface, EGL_WIDTH, &w) || !eglQuerySurface(display, surface, EGL_HEIGHT, &h) ||
        w <= 0 || h <= 0) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace d3d9
