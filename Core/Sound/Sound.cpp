/*
 * Drives one channel through the audio library, while the held handle keeps the channel's sample
 * registered.
 */
#include "Core/Sound/Sound.h"

Sound::Sound(const RefCountedPtr<resource::ResourceSound>& sample, bass::HCHANNEL channel)
    : mSample(sample), mChannel(channel) {}

Sound::~Sound() {
    bass::BASS_ChannelStop(mChannel);
    mSample.Release();
}

void Sound::Play() { bass::BASS_ChannelPlay(mChannel, bass::TRUE); }

void Sound::SetVolume(float volume, float seconds) {
    if (seconds > 0.0f) {
        // The library takes whole milliseconds: 0.25 s becomes 250, and any fraction is dropped.
        const auto milliseconds = static_cast<bass::DWORD>(seconds * 1000.0);
        bass::BASS_ChannelSlideAttribute(mChannel, bass::BASS_ATTRIB_VOL, volume, milliseconds);
    } else {
        bass::BASS_ChannelSetAttribute(mChannel, bass::BASS_ATTRIB_VOL, volume);
    }
}
