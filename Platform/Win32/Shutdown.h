#pragma once
// The platform's own end at the end of the process.

namespace win32 {

// The end of the process's use of the platform, after its last window, renderer and sound are
// gone: the video (with the GL library and its display) and the rest of SDL are shut down, so
// that no driver thread (the GL rasteriser's, its shader cache's, the audio device's) is left
// running at exit. With a window still open nothing is shut down. Called by the exit teardown
// after the singletons (Core/Base/Singletone.cpp); a later window starts the video again.
void EndPlatform();

}  // namespace win32
