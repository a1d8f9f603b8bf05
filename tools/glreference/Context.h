#pragma once
// The GL 3.3 core context the reference programs draw with, on an SDL window.

namespace glreference {

// A 3.3 core context made current on sdlWindow (an SDL_Window), swap interval 0; null when none
// can be made. DeleteContext undoes it.
void* MakeContext(void* sdlWindow);
void DeleteContext(void* sdlWindow, void* context);

}  // namespace glreference
