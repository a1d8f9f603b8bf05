#pragma once
// The audio-library calls the sound system makes, on an SDL2 audio device.
//
// One mixer at 44100 Hz stereo runs on SDL's audio thread. Handles are ids in a table (never
// pointers); 0 is the failure value of every handle-returning call. Samples are decoded from
// memory into owned PCM (WAV, OGG Vorbis) at the device rate; their channels stay valid until
// the sample is freed, also after they end or stop. Streams read through caller-supplied file
// procedures on a decoding thread of their own. Syncs are queued by the mixer and delivered on
// a separate sync thread that holds no lock of this library while it calls them.
//
// Without an audio device BASS_Init fails, and every later call fails (0 or FALSE).

#include "Platform/Win32/Types.h"

#include <cstdint>
#include <string>

namespace bass {

using win32::BOOL;
using win32::DWORD;
using win32::FALSE;
using win32::TRUE;
using QWORD = std::uint64_t;

using HSAMPLE = DWORD;
using HCHANNEL = DWORD;
using HSTREAM = DWORD;
using HSYNC = DWORD;

// Called on the sync thread. data is the attribute for a slide sync, 0 for an end sync.
using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, void* user);

using FILECLOSEPROC = void(void* user);
using FILELENPROC = QWORD(void* user);
// Returns the number of bytes read; 0 at the end of the file.
using FILEREADPROC = DWORD(void* buffer, DWORD length, void* user);
// Seeks to offset from the beginning; TRUE when the file is then at that offset.
using FILESEEKPROC = BOOL(QWORD offset, void* user);

struct BASS_FILEPROCS {
    FILECLOSEPROC* close;
    FILELENPROC* length;
    FILEREADPROC* read;
    FILESEEKPROC* seek;
};

constexpr DWORD kOutputRate = 44100;
constexpr DWORD kOutputChannels = 2;

constexpr DWORD BASS_ATTRIB_VOL = 2;

constexpr DWORD BASS_SYNC_END = 2;
constexpr DWORD BASS_SYNC_SLIDE = 5;
constexpr DWORD BASS_SYNC_MIXTIME = 0x40000000;

constexpr DWORD STREAMFILE_NOBUFFER = 0;
constexpr DWORD STREAMFILE_BUFFER = 1;

constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;

constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_ALREADY = 14;

// device -1 is the default device. Opens it at 44100 Hz stereo whatever freq asks for; FALSE
// when there is no device (BASS_ERROR_DRIVER) or the library is initialised already
// (BASS_ERROR_ALREADY; it then stays usable).
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* classId);
// Why the latest BASS_Init failed, BASS_OK after one that succeeded; no other call sets it.
int BASS_ErrorGetCode();
// Closes the device, frees every sample, stream and channel and ends the library's threads
// (the mixer's, its syncs', every stream's); FALSE when the library was not initialised.
// BASS_Init may be called again afterwards.
BOOL BASS_Free();
// Options are stored and have no effect.
BOOL BASS_SetConfig(DWORD option, DWORD value);

// From memory only (mem TRUE): decodes file[offset, offset + length) into PCM at once, so
// the caller may free the buffer on return. max is the most channels the sample may have.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max,
                        DWORD flags);
// Frees the sample and every channel of it.
BOOL BASS_SampleFree(HSAMPLE sample);
// A new channel of the sample (onlyNew is always honoured): stopped, volume 1.
HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlyNew);

// A stream over the file procedures, the format (WAV, OGG Vorbis) probed here on the calling
// thread; later reads happen on the stream's own thread. close is called exactly once: by
// BASS_StreamFree, or here when the data cannot be decoded.
HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs,
                                  void* user);
// Stops and frees the stream. When it returns no file procedure of the stream is running or
// will run. Safe inside a sync procedure of the same stream.
BOOL BASS_StreamFree(HSTREAM stream);

// restart: a sample channel starts at its beginning, a stream is rewound through its seek
// procedure (also after it ended).
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
// BASS_ACTIVE_PLAYING or BASS_ACTIVE_STOPPED (also for ended and invalid handles).
DWORD BASS_ChannelIsActive(DWORD handle);
// Volume is a linear gain in [0, 1]. Setting it cancels a running slide, which counts as
// ended: its slide syncs fire.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attribute, float value);
// The current value, part way through a running slide.
BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attribute, float* value);
// A linear ramp from the current value to value over milliseconds of output, replacing a
// running slide (whose syncs do not fire for it). Every slide ends after its time, even one
// that changes nothing, and then fires the channel's slide syncs.
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attribute, float value, DWORD milliseconds);
// type BASS_SYNC_END or BASS_SYNC_SLIDE, each optionally with BASS_SYNC_MIXTIME. A sync stays
// set until its channel is freed; none fires once its channel has been freed: freeing a
// channel from another thread waits for a sync of it that is being delivered, so a sync
// procedure must not wait for a lock that a thread freeing its channel may hold.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD parameter, SYNCPROC* proc, void* user);

namespace test {
// While set, BASS_Init finds no audio device.
void SetNoDevice(bool noDevice);
// Closes the device, frees every handle (file procedures then no longer run) and ends the
// library's threads, so that a test can initialise again (for example with another driver).
void Shutdown();
// Blocks until every sync queued so far has been delivered or dropped.
void WaitForSyncs();
// Frames mixed since BASS_Init.
std::uint64_t MixedFrames();
}  // namespace test

}  // namespace bass
