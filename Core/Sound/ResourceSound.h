#pragma once
// A sound sample: a whole sound file decoded by the audio library, shared by name.

#include "Core/Resource/ResourceManager.h"
#include "Platform/Bass/Bass.h"

namespace resource {

class ResourceSound : public Resource {
public:
    void Release() override { ResourceManager::ReleaseResource(this); }
    // Finds the name with "", ".ogg" or ".wav" appended and loads the whole file. A missing
    // file, a short read or data the audio library cannot decode is a logged failure (1).
    BRResultEnum DoLoad() override;
    // Frees the sample (and with it the channels of its sounds).
    BRResultEnum DoUnLoad() override;

    // The audio library's sample; 0 until loaded.
    bass::HSAMPLE mSample = 0;
};

}  // namespace resource
