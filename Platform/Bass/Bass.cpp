/*
 * Exposes the audio library's flat functions and passes each one to the single Mixer, which holds
 * all state and does the locking. Little is decided here: samples that are not in memory, a
 * missing procedure table and attributes other than volume are refused before the mixer is
 * reached. Parameters without a name are ignored.
 */
#include "Platform/Bass/Bass.h"

#include "Platform/Bass/Mixer.h"

namespace bass {

BOOL BASS_Init(int, DWORD, DWORD, void*, const void*) { return Mixer::Get().Init(); }
BOOL BASS_Free() { return Mixer::Get().Shutdown() ? TRUE : FALSE; }

int BASS_ErrorGetCode() { return Mixer::Get().InitError(); }

BOOL BASS_SetConfig(DWORD option, DWORD value) { return Mixer::Get().SetConfig(option, value); }

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD) {
    if (mem == FALSE || file == nullptr) return 0;  // only samples held in memory are loaded
    // The offset is applied here, so the mixer sees only the range to decode: offset 100 with
    // length 50 gives it bytes 100 to 149.
    return Mixer::Get().SampleLoad(static_cast<const std::uint8_t*>(file) + offset, length, max);
}

BOOL BASS_SampleFree(HSAMPLE sample) { return Mixer::Get().SampleFree(sample); }

HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL) { return Mixer::Get().SampleGetChannel(sample); }

HSTREAM BASS_StreamCreateFileUser(DWORD, DWORD, const BASS_FILEPROCS* procs, void* user) {
    // Tested before the reference is formed below; the four procedures inside are checked by
    // Mixer::StreamCreate.
    if (procs == nullptr) return 0;
    return Mixer::Get().StreamCreate(*procs, user);
}

BOOL BASS_StreamFree(HSTREAM stream) { return Mixer::Get().StreamFree(stream); }

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    return Mixer::Get().Play(handle, restart != FALSE);
}

BOOL BASS_ChannelStop(DWORD handle) { return Mixer::Get().Stop(handle); }

DWORD BASS_ChannelIsActive(DWORD handle) { return Mixer::Get().IsActive(handle); }

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attribute, float value) {
    // Volume is the only attribute supported, here and in the two functions below.
    if (attribute != BASS_ATTRIB_VOL) return FALSE;
    return Mixer::Get().SetVolume(handle, value);
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attribute, float* value) {
    if (attribute != BASS_ATTRIB_VOL) return FALSE;
    return Mixer::Get().GetVolume(handle, value);
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attribute, float value, DWORD milliseconds) {
    if (attribute != BASS_ATTRIB_VOL) return FALSE;
    return Mixer::Get().SlideVolume(handle, value, milliseconds);
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC* proc, void* user) {
    return Mixer::Get().SetSync(handle, type, proc, user);
}

namespace test {

void SetNoDevice(bool noDevice) { Mixer::Get().SetNoDevice(noDevice); }
// The result is dropped, so calling this while the library is not initialised does nothing.
void Shutdown() { BASS_Free(); }
void WaitForSyncs() { Mixer::Get().WaitForSyncs(); }
std::uint64_t MixedFrames() { return Mixer::Get().MixedFrames(); }

}  // namespace test

}  // namespace bass
