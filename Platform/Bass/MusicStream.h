#pragma once
// A stream's decoding side: a thread that reads through the file procedures, decodes and keeps
// a buffer of output-format PCM ahead of the mixer.

#include "Platform/Bass/Bass.h"
#include "Platform/Bass/Decoder.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace bass {

// The file procedures as a byte source; the length is asked once, at construction.
class FileProcsSource : public ByteSource {
public:
    FileProcsSource(const BASS_FILEPROCS& procs, void* user);
    std::size_t Read(void* buffer, std::size_t length) override;
    bool Seek(std::uint64_t position) override;
    std::uint64_t Position() const override { return mPosition; }
    std::uint64_t Length() const override { return mLength; }

private:
    BASS_FILEPROCS mProcs;
    void* mUser;
    std::uint64_t mLength;
    std::uint64_t mPosition = 0;
};

class MusicStream {
public:
    MusicStream(std::unique_ptr<Decoder> decoder, const BASS_FILEPROCS& procs, void* user);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Starts the decoding thread; false (and closed) when it cannot run.
    bool Start();
    // Ends the decoding thread, then calls the close procedure once. No file procedure of the
    // stream runs after it returns.
    void Stop();

    // Mixer side: moves up to frames buffered frames into out and returns their number.
    std::size_t Pull(float* out, std::size_t frames);
    // Decoded to its end and played out.
    bool Ended();
    // The next frames come from the beginning again; what is buffered is dropped.
    void RequestRewind();

private:
    void Run();
    std::size_t Buffered() const { return (mBuffer.size() - mRead) / kOutputChannels; }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<float> mBuffer;  // interleaved output frames; mRead floats of it are consumed
    std::size_t mRead = 0;
    bool mEnd = false;
    bool mRewind = false;
    bool mStarting = true;  // nothing pulled since the start or the last rewind
    bool mQuit = false;
    bool mClosed = false;

    std::unique_ptr<Decoder> mDecoder;  // used by the decoding thread only, once started
    PcmConverter mConverter;
    BASS_FILEPROCS mProcs;
    void* mUser;
    std::thread mThread;
};

}  // namespace bass
