#pragma once
// Decoders of the audio formats the library plays, over a source of bytes, and the converter
// that brings their PCM to the output format (44100 Hz, stereo, float).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bass {

// Bytes to decode: a memory block or a stream's file procedures.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into buffer; 0 at the end or on failure.
    virtual std::size_t Read(void* buffer, std::size_t length) = 0;
    virtual bool Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Length() const = 0;
};

// A view of memory that the caller keeps alive while it is read.
class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t length);
    std::size_t Read(void* buffer, std::size_t length) override;
    bool Seek(std::uint64_t position) override;
    std::uint64_t Position() const override { return mPosition; }
    std::uint64_t Length() const override { return mLength; }

private:
    const std::uint8_t* mData;
    std::size_t mLength;
    std::size_t mPosition = 0;
};

// Interleaved float PCM of one or two channels at the source's rate.
class Decoder {
public:
    virtual ~Decoder() = default;
    int Channels() const { return mChannels; }
    int Rate() const { return mRate; }
    // Decodes up to frames frames into out (frames * Channels() floats); 0 at the end.
    virtual std::size_t Read(float* out, std::size_t frames) = 0;
    // Back to the first frame.
    virtual bool Rewind() = 0;

protected:
    int mChannels = 0;  // 1 or 2 after the source's channels are folded
    int mRate = 0;
};

// The lowest source rate played: output frames are at most 44.1 times the input frames.
constexpr int kMinRate = 1000;

// Probes the source (WAV, then OGG Vorbis) and returns a decoder that owns it, or null (also
// for a rate below kMinRate).
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source);

// Folds frames of sourceChannels interleaved channels into one (mono) or two (stereo): the
// even channels average into the left, the odd ones into the right.
void FoldChannels(const float* in, std::size_t frames, int sourceChannels, float* out);

// Converts a decoder's PCM to the output format (linear resampling, mono doubled), keeping
// its state across calls.
class PcmConverter {
public:
    bool Open(int channels, int rate);
    // Appends the output of frames input frames to out (what the next input is needed for
    // stays pending).
    bool Put(const float* in, std::size_t frames, std::vector<float>& out);
    // Appends what is still pending: the end of the input.
    void Flush(std::vector<float>& out);
    // Forgets the pending input (after a rewind).
    void Reset();

private:
    void Drain(std::vector<float>& out, bool end);

    int mChannels = 0;
    double mStep = 1.0;              // input frames per output frame
    std::vector<float> mPending;     // stereo input frames not yet passed
    double mPosition = 0.0;          // of the next output frame, in mPending's frames
};

// The whole source as output-format PCM; false when it cannot be decoded or holds more than
// maxFrames output frames.
bool DecodeAll(std::unique_ptr<ByteSource> source, std::size_t maxFrames, std::vector<float>& pcm);

}  // namespace bass
