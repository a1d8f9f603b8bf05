/*
 * Turns a sound file into a sample of the audio library: the file is found, opened, read whole
 * into memory and decoded, and a failure at any stage is logged and ends the load.
 */
#include "Core/Sound/ResourceSound.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"

#include <memory>
#include <vector>

namespace resource {

namespace {

const wchar_t* const kSoundExtensions[] = {L"", L".ogg", L".wav"};

}  // namespace

BRResultEnum ResourceSound::DoLoad() {
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance().GetFileInfo(mName, kSoundExtensions, 3));
    if (!info) {
        BR_LOG_ERROR(L"cannot find sound %s\n") % mName;
        return BR_FAIL;
    }
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) {
        BR_LOG_ERROR(L"cannot open sound %s\n") % info->mPath;
        return BR_FAIL;
    }
    const std::uint32_t size = stream->GetSize();
    // One byte more than the file, so that data() points at real storage even when size is 0; only
    // size bytes are read and passed on.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size) + 1);
    const std::uint32_t read = stream->Read(buffer.data(), size);
    if (read != size) {
        BR_LOG_ERROR(L"cannot read sound %s: %u of %u bytes\n") % info->mPath % read % size;
        return BR_FAIL;
    }
    // The library decodes the data at once: the buffer goes when this returns.
    mSample = bass::BASS_SampleLoad(bass::TRUE, buffer.data(), 0, size, 65535, 0);
    if (mSample == 0) {
        BR_LOG_ERROR(L"the audio library cannot load sound %s\n") % info->mPath;
        return BR_FAIL;
    }
    return BR_OK;
}

BRResultEnum ResourceSound::DoUnLoad() {
    // UnLoad gets here only while the resource is loaded, so mSample then holds the handle DoLoad
    // stored.
    bass::BASS_SampleFree(mSample);
    mSample = 0;
    return BR_OK;
}

}  // namespace resource
