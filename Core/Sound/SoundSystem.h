#pragma once
// Sound effects and one music track at a time through the audio library.
//
// Music is streamed from an engine stream opened through the file manager; with a playlist the
// next track follows when one ends, and a change of track first fades the playing one out over
// 1.0 s. The library's syncs only mark that a track ended or faded; the next-track step runs on
// the main thread in Update, under the music lock, as every other music operation does.

#include "Core/Base/CriticalSection.h"
#include "Core/Base/Singletone.h"
#include "Platform/Bass/Bass.h"

#include <atomic>
#include <string>
#include <vector>

namespace base {
class Stream;
}

class Sound;

class SoundListener {
public:
    virtual ~SoundListener() = default;
    virtual void RemoveSound(Sound* sound) = 0;
    virtual void OnSoundEvent(Sound*) {}
};

class SoundSystem : public base::Singletone<SoundSystem>, public SoundListener {
public:
    // Opens the default audio device at 44100 Hz; without one a single log line says sound is
    // off, and no sound or track is loaded or started afterwards.
    SoundSystem();
    // The same, registered with the given singleton registry and serving as the instance
    // until it is destroyed (tests build their own).
    explicit SoundSystem(base::SingletoneRegistry& registry);
    // Frees the music and deletes the sounds in mSounds. The audio library is not shut down.
    ~SoundSystem() override;

    static SoundSystem* Create() { return &Instance(); }
    // The resource manager: sounds hold samples from its registry.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Deletes the sound when it is in mSounds.
    void RemoveSound(Sound* sound) override;

    // Applies at once to the music.
    void SetMusicVolume(float volume);
    // Applies to the sounds in mSounds at once, and to the named sounds when next played.
    void SetSoundVolume(float volume);
    float GetMusicVolume() const { return mMusicVolume; }
    float GetSoundVolume() const { return mSoundVolume; }

    // A new sound (the caller owns it) of the sample mPrefix + name; a sample that does not
    // load gives a sound that plays nothing.
    Sound* CreateSound(const std::string& name);

    // Starts the track (a path for the file manager), fades the playing one out first, or
    // stops the music for the empty name. The playing track is not restarted; an ended one is.
    void PlayMusic(const std::string& name);
    // Replaces the playlist and starts its first track (unless it is playing already).
    void SetMusicList(const std::vector<std::string>& list);
    // The track that follows at the next end of track or end of fade.
    std::string GetNextMusic();

    // The sync procedure of the music stream (any thread): marks the step for Update.
    static void OnMusicSync(bass::HSYNC sync, bass::DWORD channel, bass::DWORD data, void* user);
    // Main thread, once a turn: after a marked end of track or end of fade of the current
    // stream, stops it and starts the next track.
    void Update();

    std::string mPrefix;
    std::vector<std::string> mPlaylist;
    std::string mCurrentMusic;
    std::string mNextMusic;
    bass::HSTREAM mMusicStream = 0;
    // The stream the music is read from; owned.
    base::Stream* mMusicData = nullptr;
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
    // Owned; nothing in the game adds to it.
    std::vector<Sound*> mSounds;
    // The audio device is open: false for the whole run when it could not be.
    bool mAudioOn = false;

private:
    void InitAudio();
    void PlayMusicLocked(const std::string& name);
    void FreeMusic();
    void StartMusic(const std::string& name);

    app::CriticalSection mMusicLock;
    // A fade-out was asked for and has not ended: its end starts mNextMusic.
    bool mFadePending = false;
    // This instance opened the audio device (another may have had it open already).
    bool mOpenedAudio = false;
    // The slide sync set by the latest fade-out; its delivery is the fade's end.
    bass::HSYNC mFadeSync = 0;
    // mNextMusic as it was when the current track started (a cancelled fade restores it).
    std::string mTrackSuccessor;

    // The stream whose end and the slide sync whose slide end the syncs reported; static so
    // that a late sync never touches a sound system that is gone.
    static inline std::atomic<bass::DWORD> sEndedStream{0};
    static inline std::atomic<bass::HSYNC> sFadedSync{0};
};
