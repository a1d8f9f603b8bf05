#include "Core/Sound/SoundSystem.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/ResourceSound.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundFileProcs.h"

#include <algorithm>
#include <memory>

namespace {

constexpr bass::DWORD kFadeMilliseconds = 1000;  // 1.0 s
constexpr bass::DWORD kSlideSync = bass::BASS_SYNC_SLIDE | bass::BASS_SYNC_MIXTIME;

}  // namespace

SoundSystem::SoundSystem() { InitAudio(); }

SoundSystem::SoundSystem(base::SingletoneRegistry& registry) : base::Singletone<SoundSystem>(registry) {
    SetInstance(this);
    InitAudio();
}

void SoundSystem::InitAudio() {
    // A library opened before (by a test, or an earlier sound system) serves as it is; only the
    // system that opened it closes it.
    mOpenedAudio = bass::BASS_Init(-1, 44100, 0, nullptr, nullptr) == bass::TRUE;
    mAudioOn = mOpenedAudio || bass::BASS_ErrorGetCode() == bass::BASS_ERROR_ALREADY;
    if (!mAudioOn) {
        // Said once: no sound or track is tried afterwards, so none fails again.
        BR_LOG_ERROR(L"no sound device can be opened: sound and music are off for this run\n");
        return;
    }
    bass::BASS_SetConfig(34, 4);
}

SoundSystem::~SoundSystem() {
    {
        app::CriticalSectionLock lock(&mMusicLock);
        FreeMusic();
    }
    for (Sound* sound : mSounds) delete sound;
    mSounds.clear();
    // The device this one opened goes with it, and with it the audio library's threads.
    if (mOpenedAudio) bass::BASS_Free();
    if (sInstance == this) SetInstance(nullptr);
}

std::vector<base::SingletoneBase*> SoundSystem::GetDependencies() {
    return {&resource::ResourceManager::Instance()};
}

void SoundSystem::RemoveSound(Sound* sound) {
    const auto found = std::find(mSounds.begin(), mSounds.end(), sound);
    if (found == mSounds.end()) return;
    delete *found;
    mSounds.erase(found);
}

void SoundSystem::SetMusicVolume(float volume) {
    app::CriticalSectionLock lock(&mMusicLock);
    mMusicVolume = volume;
    if (mMusicStream != 0) bass::BASS_ChannelSetAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, volume);
}

void SoundSystem::SetSoundVolume(float volume) {
    mSoundVolume = volume;
    for (Sound* sound : mSounds) bass::BASS_ChannelSetAttribute(sound->mChannel, bass::BASS_ATTRIB_VOL, volume);
}

Sound* SoundSystem::CreateSound(const std::string& name) {
    if (!mAudioOn) return new Sound(RefCountedPtr<resource::ResourceSound>(), 0);
    const std::wstring path = base::ToWide(mPrefix + name, base::ENCODING_UTF8);
    RefCountedPtr<resource::ResourceSound> sample =
        resource::ResourceManager::GetResource<resource::ResourceSound>(path);
    if (!sample) return new Sound(sample, 0);
    // A failed load was logged; the sound then has no channel and plays nothing.
    if (!sample->IsLoaded()) sample->Load();
    return new Sound(sample, bass::BASS_SampleGetChannel(sample->mSample, bass::TRUE));
}

void SoundSystem::PlayMusic(const std::string& name) {
    app::CriticalSectionLock lock(&mMusicLock);
    PlayMusicLocked(name);
}

void SoundSystem::PlayMusicLocked(const std::string& name) {
    if (name == mCurrentMusic) {
        if (mFadePending && mMusicStream != 0 && !name.empty()) {
            // Asked for the track that is fading out: it stays, back at the music volume (and
            // plays again below when it ended during the fade).
            mFadePending = false;
            mNextMusic = mTrackSuccessor;
            bass::BASS_ChannelSlideAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, mMusicVolume, kFadeMilliseconds);
        }
        if ((mMusicStream == 0 || bass::BASS_ChannelIsActive(mMusicStream) == bass::BASS_ACTIVE_STOPPED) &&
            !name.empty())
            bass::BASS_ChannelPlay(mMusicStream, bass::TRUE);
        return;
    }
    if (mMusicStream != 0 && bass::BASS_ChannelIsActive(mMusicStream) != bass::BASS_ACTIVE_STOPPED &&
        !name.empty()) {
        // Fade out first; the switch follows the end of the slide (Update).
        bass::BASS_ChannelSlideAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, 0.0f, kFadeMilliseconds);
        // Only this sync's delivery ends the fade: an earlier slide of the stream (a cancelled
        // fade sliding back) may have ended just before and be reported late.
        mFadeSync = bass::BASS_ChannelSetSync(mMusicStream, kSlideSync, 0, &SoundSystem::OnMusicSync, nullptr);
        mNextMusic = name;
        mFadePending = true;
        return;
    }
    FreeMusic();
    if (name.empty()) {
        mCurrentMusic.clear();
        return;
    }
    StartMusic(name);
}

void SoundSystem::FreeMusic() {
    mFadePending = false;
    if (mMusicStream == 0) return;
    bass::BASS_ChannelStop(mMusicStream);
    // Once it returns no file procedure reads mMusicData any more.
    bass::BASS_StreamFree(mMusicStream);
    mMusicStream = 0;
    delete mMusicData;
    mMusicData = nullptr;
}

void SoundSystem::StartMusic(const std::string& name) {
    // A track that cannot be played leaves the music off.
    mCurrentMusic.clear();
    if (!mAudioOn) return;
    const std::wstring path = base::ToWide(mPrefix + name, base::ENCODING_UTF8);
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance().GetFileInfo(path));
    if (!info) {
        BR_LOG_ERROR(L"cannot find music %s\n") % path;
        return;
    }
    mMusicData = info->Open();
    if (mMusicData == nullptr) {
        BR_LOG_ERROR(L"cannot open music %s\n") % path;
        return;
    }
    mMusicStream = bass::BASS_StreamCreateFileUser(bass::STREAMFILE_BUFFER, 0, &SoundFileProcs, mMusicData);
    if (mMusicStream == 0) {
        BR_LOG_ERROR(L"cannot play music %s\n") % path;
        delete mMusicData;
        mMusicData = nullptr;
        return;
    }
    // The volume before the start, so that no block plays at the library's default.
    bass::BASS_ChannelSetAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, mMusicVolume);
    bass::BASS_ChannelPlay(mMusicStream, bass::TRUE);
    if (!mPlaylist.empty()) {
        bass::BASS_ChannelSetSync(mMusicStream, bass::BASS_SYNC_END, 0, &SoundSystem::OnMusicSync, nullptr);
        const auto found = std::find(mPlaylist.begin(), mPlaylist.end(), name);
        const bool wrap = found == mPlaylist.end() || found + 1 == mPlaylist.end();
        mNextMusic = wrap ? mPlaylist.front() : *(found + 1);
    }
    mTrackSuccessor = mNextMusic;
    mCurrentMusic = name;
}

void SoundSystem::SetMusicList(const std::vector<std::string>& list) {
    app::CriticalSectionLock lock(&mMusicLock);
    mPlaylist = list;
    if (!mPlaylist.empty()) PlayMusicLocked(mPlaylist.front());
}

std::string SoundSystem::GetNextMusic() {
    app::CriticalSectionLock lock(&mMusicLock);
    return mNextMusic;
}

void SoundSystem::OnMusicSync(bass::HSYNC sync, bass::DWORD channel, bass::DWORD data, void*) {
    // A slide sync reports the attribute that slid; an end sync reports 0.
    if (data == bass::BASS_ATTRIB_VOL) sFadedSync.store(sync);
    else sEndedStream.store(channel);
}

void SoundSystem::Update() {
    const bass::DWORD ended = sEndedStream.exchange(0);
    const bass::HSYNC faded = sFadedSync.exchange(0);
    if (ended == 0 && faded == 0) return;
    app::CriticalSectionLock lock(&mMusicLock);
    if (mMusicStream == 0) return;
    // Marks of streams freed since, and the ends of slides other than the pending fade, do nothing.
    const bool step = ended == mMusicStream || (mFadePending && faded != 0 && faded == mFadeSync);
    if (!step) return;
    const std::string next = mNextMusic;
    PlayMusicLocked(std::string());
    PlayMusicLocked(next);
}
