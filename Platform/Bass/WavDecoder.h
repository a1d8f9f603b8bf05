#pragma once
// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits, also in the
// extensible form.

#include "Platform/Bass/Decoder.h"

namespace bass {

class WavDecoder : public Decoder {
public:
    // Reads the chunk list up to the data chunk; null when the source is no WAV this plays.
    static std::unique_ptr<WavDecoder> Open(std::unique_ptr<ByteSource> source);
    // True when the source starts like a RIFF WAVE file (the source is left at the start).
    static bool Probe(ByteSource& source);

    std::size_t Read(float* out, std::size_t frames) override;
    bool Rewind() override;

private:
    explicit WavDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}
    bool ReadChunks();

    std::unique_ptr<ByteSource> mSource;
    int mSourceChannels = 0;
    int mBits = 0;
    bool mFloat = false;
    std::uint32_t mBlockAlign = 0;
    std::uint64_t mDataStart = 0;
    std::uint64_t mDataFrames = 0;
    std::uint64_t mFrame = 0;  // next frame to decode
    std::vector<std::uint8_t> mBytes;
    std::vector<float> mSamples;
};

}  // namespace bass
