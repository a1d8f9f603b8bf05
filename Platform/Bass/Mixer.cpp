/*
 * Mixes sample and stream channels into SDL's audio callback and reports ended channels and slides
 * through sync procedures. Three kinds of thread meet here: callers, SDL's audio thread running
 * Mix, and the sync thread running RunSyncs; mLock guards the tables they share. The mixer only
 * queues syncs in mDue, and the sync thread calls them with the lock released. Freeing a channel
 * removes it from the tables first and then waits for a delivery already under way. Slow work such
 * as decoding, closing the device or ending stream threads is done without mLock, so that mixing
 * can go on.
 */
#include "Platform/Bass/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>

namespace bass {

namespace {

// Also the length of mGains and the frame capacity of mScratch, so MixChannel must not be given
// more frames than this at once.
constexpr std::size_t kBlockFrames = 1024;
// Ten minutes of output, 26,460,000 frames; SampleLoad refuses anything longer.
constexpr std::size_t kMaxSampleFrames = static_cast<std::size_t>(kOutputRate) * 600;

float ClampVolume(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value < 1.0f ? value : 1.0f;
}

}  // namespace

Mixer& Mixer::Get() {
    // Never deleted, so no destructor runs at process exit under threads that still use the mixer.
    static Mixer* mixer = new Mixer;
    return *mixer;
}

// Needs mLock held. Samples, channels, streams and syncs draw from this one counter, so a sample's
// handle is not mistaken for a channel's.
DWORD Mixer::NewHandle() {
    if (mNextHandle == 0) mNextHandle = 1;  // 0 is never a handle
    return mNextHandle++;
}

// Needs mLock held, and the pointer is good only until the channel is erased. While mReady is
// false nothing is found, which makes calls fail during a shutdown even before the tables are
// cleared.
Mixer::Channel* Mixer::FindChannel(DWORD handle) {
    if (!mReady) return nullptr;
    const auto found = mChannels.find(handle);
    return found != mChannels.end() ? &found->second : nullptr;
}

BOOL Mixer::Init() {
    {
        std::lock_guard lock(mLock);
        if (mReady) {
            mInitError = BASS_ERROR_ALREADY;
            return FALSE;
        }
        // Set in advance, so that each failing return below already reports the driver error; only
        // the end of the function changes it to BASS_OK.
        mInitError = BASS_ERROR_DRIVER;
        if (mNoDevice) return FALSE;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FALSE;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kOutputRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(kOutputChannels);
    wanted.samples = static_cast<Uint16>(kBlockFrames);
    wanted.callback = &Mixer::AudioCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The last argument allows no changes to the format, so SDL converts if the device differs and
    // the callback gets stereo float at 44100 Hz.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return FALSE;
    }
    {
        std::lock_guard lock(mLock);
        mDevice = device;
        // The device is still paused here, so the flags are set and the buffers sized before the
        // first callback.
        mReady = true;
        mSyncQuit = false;
        mMixedFrames = 0;
        mGains.resize(kBlockFrames);
        mScratch.resize(kBlockFrames * kOutputChannels);
    }
    try {
        mSyncThread = std::thread([this] { RunSyncs(); });
        std::lock_guard lock(mLock);
        mSyncThreadId = mSyncThread.get_id();
    } catch (const std::system_error&) {
        // mReady is already true, so Shutdown does the full cleanup: it closes the device and
        // leaves the SDL subsystem.
        Shutdown();
        return FALSE;
    }
    // SDL opens devices paused; mixing starts with this call.
    SDL_PauseAudioDevice(device, 0);
    mInitError = BASS_OK;
    return TRUE;
}

BOOL Mixer::SetConfig(DWORD option, DWORD value) {
    std::lock_guard lock(mLock);
    mConfig[option] = value;
    return TRUE;
}

HSAMPLE Mixer::SampleLoad(const void* data, std::size_t length, DWORD max) {
    {
        std::lock_guard lock(mLock);
        if (!mReady) return 0;
    }
    if (data == nullptr || length == 0 || max == 0) return 0;
    // Decoded outside the lock: the audio thread keeps mixing meanwhile.
    auto pcm = std::make_shared<Pcm>();
    if (!DecodeAll(std::make_unique<MemorySource>(data, length), kMaxSampleFrames, *pcm)) return 0;
    std::lock_guard lock(mLock);
    // Asked again because a shutdown may have run while the lock was released for decoding.
    if (!mReady) return 0;
    const HSAMPLE handle = NewHandle();
    Sample& sample = mSamples[handle];
    sample.pcm = std::move(pcm);
    sample.max = max;
    return handle;
}

BOOL Mixer::SampleFree(HSAMPLE handle) {
    std::unique_lock lock(mLock);
    const auto found = mSamples.find(handle);
    if (!mReady || found == mSamples.end()) return FALSE;
    // Queued syncs of these channels are dropped when their turn comes.
    const std::vector<HCHANNEL> channels = std::move(found->second.channels);
    for (const HCHANNEL channel : channels) mChannels.erase(channel);
    mSamples.erase(found);
    // The channels are gone from the table, so no new delivery for them can begin; only one
    // already running has to be waited for.
    WaitForDelivery(lock, [&](DWORD handle) {
        return std::find(channels.begin(), channels.end(), handle) != channels.end();
    });
    return TRUE;
}

HCHANNEL Mixer::SampleGetChannel(HSAMPLE handle) {
    std::lock_guard lock(mLock);
    const auto found = mSamples.find(handle);
    if (!mReady || found == mSamples.end()) return 0;
    Sample& sample = found->second;
    // Channels that ended or were stopped still count, since they leave this list only when the
    // sample is freed.
    if (sample.channels.size() >= sample.max) return 0;
    const HCHANNEL channel = NewHandle();
    mChannels[channel].sample = handle;
    // The PCM is shared, not copied, so each further channel of a sample costs little memory.
    mChannels[channel].pcm = sample.pcm;
    sample.channels.push_back(channel);
    return channel;
}

HSTREAM Mixer::StreamCreate(const BASS_FILEPROCS& procs, void* user) {
    {
        std::lock_guard lock(mLock);
        if (!mReady) return 0;
    }
    if (procs.close == nullptr || procs.length == nullptr || procs.read == nullptr ||
        procs.seek == nullptr)
        return 0;
    // Probing calls the file procedures on this thread, without mLock, so slow reads do not hold
    // up the mixer.
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::make_unique<FileProcsSource>(procs, user));
    if (decoder == nullptr) {
        procs.close(user);
        return 0;
    }
    auto stream = std::make_unique<MusicStream>(std::move(decoder), procs, user);
    if (!stream->Start()) return 0;
    std::unique_lock lock(mLock);
    // A shutdown may have happened since the first test. The lock is released before Stop so that
    // ending the stream's thread does not block other users of the mixer.
    if (!mReady) {
        lock.unlock();
        stream->Stop();
        return 0;
    }
    const HSTREAM handle = NewHandle();
    mChannels[handle].stream = std::move(stream);
    return handle;
}

BOOL Mixer::StreamFree(HSTREAM handle) {
    std::unique_ptr<MusicStream> stream;
    {
        std::unique_lock lock(mLock);
        Channel* channel = FindChannel(handle);
        if (channel == nullptr || channel->stream == nullptr) return FALSE;
        // Ownership leaves the table before the entry is erased; otherwise the erase would destroy
        // the stream while mLock is held.
        stream = std::move(channel->stream);
        mChannels.erase(handle);
        WaitForDelivery(lock, [handle](DWORD delivering) { return delivering == handle; });
    }
    // The mixer no longer sees the stream; ending its thread waits for no lock of ours.
    stream->Stop();
    return TRUE;
}

BOOL Mixer::Play(DWORD handle, bool restart) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr) return FALSE;
    if (channel->stream != nullptr) {
        if (restart) channel->stream->RequestRewind();
    } else if (restart || channel->position >= channel->pcm->size() / kOutputChannels) {
        channel->position = 0;
    }
    channel->playing = true;
    return TRUE;
}

BOOL Mixer::Stop(DWORD handle) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr) return FALSE;
    // The position is kept for a later Play, and no end sync is queued: that happens only when the
    // channel runs out by itself.
    channel->playing = false;
    return TRUE;
}

DWORD Mixer::IsActive(DWORD handle) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    return channel != nullptr && channel->playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

float Mixer::CurrentVolume(const Channel& channel) {
    const Slide& slide = channel.slide;
    if (!slide.active) return channel.volume;
    // An active slide has a total above 0, so the division is sound. From 1 to 0 over 44100
    // frames, 11025 frames done give 0.75.
    const double part = static_cast<double>(slide.done) / static_cast<double>(slide.total);
    return static_cast<float>(slide.from + (slide.to - slide.from) * part);
}

BOOL Mixer::SetVolume(DWORD handle, float value) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr) return FALSE;
    if (channel->slide.active) {
        // A cancelled slide has ended: whoever waits for its end is told.
        channel->slide.active = false;
        QueueSyncs(handle, *channel, BASS_SYNC_SLIDE, BASS_ATTRIB_VOL);
    }
    channel->volume = ClampVolume(value);
    return TRUE;
}

BOOL Mixer::GetVolume(DWORD handle, float* value) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr || value == nullptr) return FALSE;
    *value = CurrentVolume(*channel);
    return TRUE;
}

BOOL Mixer::SlideVolume(DWORD handle, float value, DWORD milliseconds) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    if (channel == nullptr) return FALSE;
    Slide& slide = channel->slide;
    // Read before the other fields are overwritten, because the current volume of a running slide
    // is computed from them. The new ramp thus starts without a jump.
    slide.from = CurrentVolume(*channel);
    slide.to = ClampVolume(value);
    // Widened to 64 bits before multiplying so that long times do not overflow. 500 ms make 22050
    // frames.
    slide.total = static_cast<std::uint64_t>(milliseconds) * kOutputRate / 1000;
    slide.done = 0;
    slide.active = slide.total > 0;
    // Only a time of 0 ms comes here, as 1 ms is already 44 frames. The slide ends at once and its
    // syncs are queued as for any other.
    if (!slide.active) {
        channel->volume = slide.to;
        QueueSyncs(handle, *channel, BASS_SYNC_SLIDE, BASS_ATTRIB_VOL);
    }
    return TRUE;
}

HSYNC Mixer::SetSync(DWORD handle, DWORD type, SYNCPROC* proc, void* user) {
    std::lock_guard lock(mLock);
    Channel* channel = FindChannel(handle);
    // The mix-time flag is accepted but changes nothing: such a sync goes through the same queue
    // and thread.
    const DWORD kind = type & ~BASS_SYNC_MIXTIME;
    if (channel == nullptr || proc == nullptr || (kind != BASS_SYNC_END && kind != BASS_SYNC_SLIDE))
        return 0;
    const HSYNC sync = NewHandle();
    channel->syncs.push_back(Sync{sync, kind, proc, user});
    return sync;
}

// Needs mLock held. Procedure and user pointer are copied into the queue, so an entry does not
// refer to a channel that may be erased before its turn.
void Mixer::QueueSyncs(DWORD handle, const Channel& channel, DWORD type, DWORD data) {
    for (const Sync& sync : channel.syncs)
        if (sync.type == type) mDue.push_back(Due{sync.handle, handle, data, sync.proc, sync.user});
    mSyncWake.notify_one();
}

void Mixer::RunSyncs() {
    std::unique_lock lock(mLock);
    for (;;) {
        mSyncWake.wait(lock, [this] { return mSyncQuit || !mDue.empty(); });
        if (mSyncQuit) break;
        const Due due = mDue.front();
        mDue.pop_front();
        // A channel freed since (also by an earlier sync of this batch) gets no more syncs.
        const Channel* channel = FindChannel(due.channel);
        const bool live =
            channel != nullptr && std::any_of(channel->syncs.begin(), channel->syncs.end(),
                                              [&](const Sync& s) { return s.handle == due.sync; });
        if (live) {
            // Marked before the lock is released, so a thread that frees this channel meanwhile
            // sees the delivery and waits for it.
            mDelivering = true;
            mDeliveringChannel = due.channel;
            // Released so that the procedure may itself call the library, which takes mLock.
            lock.unlock();
            due.proc(due.sync, due.channel, due.data, due.user);
            lock.lock();
            mDelivering = false;
            mDeliveringChannel = 0;
        }
        // Wakes WaitForSyncs and a free waiting for this delivery.
        mSyncIdle.notify_all();
    }
    mSyncIdle.notify_all();
}

void Mixer::WaitForDelivery(std::unique_lock<std::mutex>& lock, const std::function<bool(DWORD)>& freed) {
    // A sync may free its own channel: the sync thread never waits for itself.
    if (std::this_thread::get_id() == mSyncThreadId) return;
    // The wait releases mLock, so iterators and channel pointers taken earlier may be stale
    // afterwards. Deliveries for other channels do not hold the caller up.
    mSyncIdle.wait(lock, [&] { return mSyncQuit || !mDelivering || !freed(mDeliveringChannel); });
}

void Mixer::MixChannel(DWORD handle, Channel& channel, float* out, std::size_t frames) {
    // Volume for each frame of the block; slides run on output time, playing or not.
    Slide& slide = channel.slide;
    bool slideEnded = false;
    if (slide.active) {
        for (std::size_t i = 0; i < frames; ++i) {
            // Capped so that a slide ending inside the block holds its target: with 1000 frames
            // left in a block of 1024, the last 24 use slide.to.
            const std::uint64_t at = std::min(slide.done + i, slide.total);
            mGains[i] = static_cast<float>(slide.from + (slide.to - slide.from) *
                                                            (static_cast<double>(at) / slide.total));
        }
        slide.done += frames;
        if (slide.done >= slide.total) {
            slide.active = false;
            channel.volume = slide.to;
            slideEnded = true;
        }
    } else {
        std::fill(mGains.begin(), mGains.begin() + static_cast<std::ptrdiff_t>(frames), channel.volume);
    }

    if (channel.playing) {
        std::size_t got = 0;
        const float* source = nullptr;
        if (channel.stream != nullptr) {
            got = channel.stream->Pull(mScratch.data(), frames);
            source = mScratch.data();
        } else {
            const std::size_t length = channel.pcm->size() / kOutputChannels;
            // The inner minimum keeps the subtraction from wrapping if the position lies past the
            // end.
            got = std::min(frames, length - std::min(channel.position, length));
            source = channel.pcm->data() + channel.position * kOutputChannels;
            channel.position += got;
        }
        for (std::size_t i = 0; i < got; ++i) {
            // Added, not assigned: out already holds the channels mixed before this one.
            out[2 * i] += source[2 * i] * mGains[i];
            out[2 * i + 1] += source[2 * i + 1] * mGains[i];
        }
        // For a stream, a short pull alone is no proof of the end, so Ended must confirm it. A
        // sample channel ends in the same block that plays its last frame.
        const bool ended = channel.stream != nullptr
                               ? got < frames && channel.stream->Ended()
                               : channel.position >= channel.pcm->size() / kOutputChannels;
        if (ended) {
            channel.playing = false;
            QueueSyncs(handle, channel, BASS_SYNC_END, 0);
        }
    }
    // Queued after the channel's end syncs, and also for a channel that is not playing.
    if (slideEnded) QueueSyncs(handle, channel, BASS_SYNC_SLIDE, BASS_ATTRIB_VOL);
}

void Mixer::Mix(float* out, std::size_t frames) {
    // Cleared before the test of mReady, so a callback during shutdown plays silence.
    std::fill(out, out + frames * kOutputChannels, 0.0f);
    {
        std::lock_guard lock(mLock);
        if (!mReady) return;
        // A request for 2500 frames is mixed as blocks of 1024, 1024 and 452.
        for (std::size_t done = 0; done < frames; done += kBlockFrames) {
            const std::size_t block = std::min(kBlockFrames, frames - done);
            for (auto& [handle, channel] : mChannels)
                MixChannel(handle, channel, out + done * kOutputChannels, block);
        }
        mMixedFrames += frames;
    }
    // Clamped only after all channels are summed, since several loud ones together can exceed 1.
    // The buffer belongs to this callback, so no lock is needed.
    for (std::size_t i = 0; i < frames * kOutputChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::AudioCallback(void* self, std::uint8_t* stream, int length) {
    // SDL gives the length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * kOutputChannels);
    static_cast<Mixer*>(self)->Mix(reinterpret_cast<float*>(stream), frames);
}

void Mixer::SetNoDevice(bool noDevice) {
    std::lock_guard lock(mLock);
    // Read only by Init, so a device that is already open keeps running.
    mNoDevice = noDevice;
}

bool Mixer::Shutdown() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(mLock);
        if (!mReady) return false;
        // Cleared first: from here on other calls fail, and a second Shutdown returns false
        // instead of closing the device twice.
        mReady = false;
        device = mDevice;
        mDevice = 0;
    }
    // Waits for a running audio callback, which takes mLock: not held here.
    SDL_CloseAudioDevice(device);
    std::vector<std::unique_ptr<MusicStream>> streams;
    {
        std::lock_guard lock(mLock);
        // Streams are moved out so that they can be stopped after the lock is released.
        for (auto& entry : mChannels)
            if (entry.second.stream != nullptr) streams.push_back(std::move(entry.second.stream));
        mChannels.clear();
        mSamples.clear();
        mDue.clear();
        // Set under the lock, so the sync thread cannot miss it between testing its condition and
        // going to sleep.
        mSyncQuit = true;
    }
    mSyncWake.notify_all();
    // A sync procedure that is running finishes first; the queued ones were dropped above.
    if (mSyncThread.joinable()) mSyncThread.join();
    for (auto& stream : streams) stream->Stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

void Mixer::WaitForSyncs() {
    std::unique_lock lock(mLock);
    // Not to be called from a sync procedure: mDelivering stays true until that procedure returns.
    mSyncIdle.wait(lock, [this] { return mSyncQuit || !mReady || (mDue.empty() && !mDelivering); });
}

std::uint64_t Mixer::MixedFrames() {
    std::lock_guard lock(mLock);
    // Still readable after a shutdown; the next successful opening of the device sets it back to
    // 0.
    return mMixedFrames;
}

}  // namespace bass
