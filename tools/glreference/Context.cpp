/*
 * Makes and deletes the OpenGL context of an SDL window, passing both as void pointers so that the
 * header needs no SDL types.
 */
#include "tools/glreference/Context.h"

#include <SDL.h>

namespace glreference {

void* MakeContext(void* sdlWindow) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (window == nullptr) return nullptr;
    // SDL reads these attributes when it creates a context, so they must be set before the call
    // below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return nullptr;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    return context;
}

void DeleteContext(void* sdlWindow, void* context) {
    if (context == nullptr) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(sdlWindow), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

}  // namespace glreference
