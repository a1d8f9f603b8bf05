#pragma once
// The library's state behind the BASS_ calls: the handle table, the mixer that SDL's audio
// thread runs, and the sync thread.
//
// Lock order: mLock, then a stream's own lock. mLock is never held while a sync procedure or a
// file procedure runs, nor while SDL waits for the audio thread. Freeing a channel waits for a
// sync of that channel that the sync thread is delivering (never for the sync thread itself).

#include "Platform/Bass/Bass.h"
#include "Platform/Bass/MusicStream.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bass {

class Mixer {
public:
    // The one mixer, never destroyed: SDL's thread may still mix while the process exits.
    static Mixer& Get();

    BOOL Init();
    // Why the latest Init failed (BASS_OK after one that succeeded).
    int InitError() const { return mInitError.load(); }
    BOOL SetConfig(DWORD option, DWORD value);
    HSAMPLE SampleLoad(const void* data, std::size_t length, DWORD max);
    BOOL SampleFree(HSAMPLE sample);
    HCHANNEL SampleGetChannel(HSAMPLE sample);
    HSTREAM StreamCreate(const BASS_FILEPROCS& procs, void* user);
    BOOL StreamFree(HSTREAM stream);
    BOOL Play(DWORD handle, bool restart);
    BOOL Stop(DWORD handle);
    DWORD IsActive(DWORD handle);
    BOOL SetVolume(DWORD handle, float value);
    BOOL GetVolume(DWORD handle, float* value);
    BOOL SlideVolume(DWORD handle, float value, DWORD milliseconds);
    HSYNC SetSync(DWORD handle, DWORD type, SYNCPROC* proc, void* user);

    void SetNoDevice(bool noDevice);
    // Closes the device, frees every handle and ends the threads; false when not initialised.
    bool Shutdown();
    void WaitForSyncs();
    std::uint64_t MixedFrames();

    // Mixes frames output frames into out (interleaved stereo).
    void Mix(float* out, std::size_t frames);

private:
    Mixer() = default;

    struct Sync {
        HSYNC handle;
        DWORD type;  // BASS_SYNC_END or BASS_SYNC_SLIDE
        SYNCPROC* proc;
        void* user;
    };
    struct Slide {
        bool active = false;
        float from = 0.0f;
        float to = 0.0f;
        std::uint64_t total = 0;  // frames
        std::uint64_t done = 0;
    };
    using Pcm = std::vector<float>;
    struct Channel {
        HSAMPLE sample = 0;
        std::shared_ptr<const Pcm> pcm;       // a sample's channel
        std::unique_ptr<MusicStream> stream;  // a stream
        std::size_t position = 0;             // next frame of pcm
        bool playing = false;
        float volume = 1.0f;
        Slide slide;
        std::vector<Sync> syncs;
    };
    struct Sample {
        std::shared_ptr<const Pcm> pcm;
        DWORD max = 0;
        std::vector<HCHANNEL> channels;
    };
    struct Due {
        HSYNC sync;
        DWORD channel;
        DWORD data;
        SYNCPROC* proc;
        void* user;
    };

    DWORD NewHandle();
    Channel* FindChannel(DWORD handle);
    static float CurrentVolume(const Channel& channel);
    void QueueSyncs(DWORD handle, const Channel& channel, DWORD type, DWORD data);
    void MixChannel(DWORD handle, Channel& channel, float* out, std::size_t frames);
    void RunSyncs();
    // Returns once no sync of a channel that freed() names is being delivered (at once on the
    // sync thread itself). The channels are gone from the table already, so none starts.
    void WaitForDelivery(std::unique_lock<std::mutex>& lock, const std::function<bool(DWORD)>& freed);
    static void AudioCallback(void* self, std::uint8_t* stream, int length);

    std::mutex mLock;
    bool mReady = false;
    bool mNoDevice = false;
    std::atomic<int> mInitError{BASS_OK};
    std::uint32_t mDevice = 0;
    DWORD mNextHandle = 1;
    std::map<DWORD, DWORD> mConfig;
    std::map<HSAMPLE, Sample> mSamples;
    std::map<DWORD, Channel> mChannels;
    std::vector<float> mGains;
    std::vector<float> mScratch;
    std::uint64_t mMixedFrames = 0;

    std::deque<Due> mDue;
    bool mDelivering = false;
    DWORD mDeliveringChannel = 0;  // the channel of the sync being delivered
    std::thread::id mSyncThreadId;
    bool mSyncQuit = false;
    std::condition_variable mSyncWake;
    std::condition_variable mSyncIdle;
    std::thread mSyncThread;
};

}  // namespace bass
