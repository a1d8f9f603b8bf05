#include "Platform/Bass/MusicStream.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace bass {

namespace {

constexpr std::size_t kChunkFrames = 2048;
// About 1 s kept ahead of the mixer (a busy machine may stall the thread), refilled once a
// quarter of it is used; a start or restart waits until half of it (or the whole of a shorter
// track) is there.
constexpr std::size_t kTargetFrames = 44100;
constexpr std::size_t kRefillFrames = kTargetFrames * 3 / 4;
constexpr std::size_t kStartFrames = kTargetFrames / 2;

}  // namespace

FileProcsSource::FileProcsSource(const BASS_FILEPROCS& procs, void* user)
    : mProcs(procs), mUser(user), mLength(procs.length(user)) {}

std::size_t FileProcsSource::Read(void* buffer, std::size_t length) {
    constexpr std::size_t kMaxRead = std::numeric_limits<DWORD>::max();
    if (length > kMaxRead) length = kMaxRead;
    const DWORD got = mProcs.read(buffer, static_cast<DWORD>(length), mUser);
    const std::size_t bytes = got < length ? got : length;
    mPosition += bytes;
    return bytes;
}

bool FileProcsSource::Seek(std::uint64_t position) {
    if (mProcs.seek(position, mUser) == FALSE) return false;
    mPosition = position;
    return true;
}

MusicStream::MusicStream(std::unique_ptr<Decoder> decoder, const BASS_FILEPROCS& procs, void* user)
    : mDecoder(std::move(decoder)), mProcs(procs), mUser(user) {}

MusicStream::~MusicStream() { Stop(); }

bool MusicStream::Start() {
    if (!mConverter.Open(mDecoder->Channels(), mDecoder->Rate())) {
        Stop();
        return false;
    }
    try {
        mThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        Stop();
        return false;
    }
    return true;
}

void MusicStream::Stop() {
    {
        std::lock_guard lock(mMutex);
        mQuit = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
    if (!mClosed) {
        mClosed = true;
        mProcs.close(mUser);
    }
}

std::size_t MusicStream::Pull(float* out, std::size_t frames) {
    std::lock_guard lock(mMutex);
    if (mRewind) return 0;
    // A start waits for a good part of a buffer, so that a decoder slow to get going does not
    // break the track up after its first blocks.
    if (mStarting && Buffered() < std::max(frames, kStartFrames) && !mEnd) return 0;
    mStarting = false;
    const std::size_t count = frames < Buffered() ? frames : Buffered();
    const float* from = mBuffer.data() + mRead;
    std::copy(from, from + count * kOutputChannels, out);
    mRead += count * kOutputChannels;
    if (Buffered() < kRefillFrames) mWake.notify_one();
    return count;
}

bool MusicStream::Ended() {
    std::lock_guard lock(mMutex);
    return mEnd && !mRewind && Buffered() == 0;
}

void MusicStream::RequestRewind() {
    std::lock_guard lock(mMutex);
    mRewind = true;
    mStarting = true;
    mBuffer.clear();
    mRead = 0;
    mWake.notify_one();
}

void MusicStream::Run() {
    std::vector<float> chunk(kChunkFrames * mDecoder->Channels());
    std::vector<float> converted;
    std::unique_lock lock(mMutex);
    while (!mQuit) {
        if (mRewind) {
            mRewind = false;
            mEnd = false;
            mBuffer.clear();
            mRead = 0;
            lock.unlock();
            const bool rewound = mDecoder->Rewind();
            mConverter.Reset();
            lock.lock();
            if (!rewound && !mRewind) mEnd = true;  // a stream that cannot seek plays no more
            continue;
        }
        if (mEnd || Buffered() >= kTargetFrames) {
            mWake.wait(lock);
            continue;
        }
        lock.unlock();
        converted.clear();
        const std::size_t frames = mDecoder->Read(chunk.data(), kChunkFrames);
        bool end = frames == 0;
        if (end) mConverter.Flush(converted);
        else if (!mConverter.Put(chunk.data(), frames, converted)) end = true;
        lock.lock();
        if (mRewind || mQuit) continue;  // decoded before the rewind: dropped
        if (mRead > 0 && mRead >= mBuffer.size() / 2) {
            mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(mRead));
            mRead = 0;
        }
        mBuffer.insert(mBuffer.end(), converted.begin(), converted.end());
        if (end) mEnd = true;
    }
}

}  // namespace bass
