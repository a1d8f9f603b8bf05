#pragma once
// One playable instance of a sample: its own channel of the sample.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Sound/ResourceSound.h"

class Sound {
public:
    Sound(const RefCountedPtr<resource::ResourceSound>& sample, bass::HCHANNEL channel);
    // Stops the channel, then releases the sample: the last sound of a sample frees it.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts from the beginning, also while still sounding.
    void Play();
    // Linear volume; over seconds when they are more than 0, else at once.
    void SetVolume(float volume, float seconds);

    RefCountedPtr<resource::ResourceSound> mSample;
    // A channel of the sample; 0 when the sample did not load (the sound then plays nothing).
    bass::HCHANNEL mChannel;
};
