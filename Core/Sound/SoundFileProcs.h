#pragma once
// The file procedures through which the audio library reads a music stream from an engine
// stream (the user pointer). They run on the library's decoding thread, and only there while
// the music stream exists.

#include "Platform/Bass/Bass.h"

// close does nothing: the sound system deletes the engine stream after freeing the music.
extern const bass::BASS_FILEPROCS SoundFileProcs;
