#pragma once
// OGG Vorbis through libvorbisfile, reading the source through its callbacks.

#include "Platform/Bass/Decoder.h"

namespace bass {

class VorbisDecoder : public Decoder {
public:
    // Null when the source holds no Vorbis stream.
    static std::unique_ptr<VorbisDecoder> Open(std::unique_ptr<ByteSource> source);
    ~VorbisDecoder() override;

    std::size_t Read(float* out, std::size_t frames) override;
    bool Rewind() override;

private:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}

    std::unique_ptr<ByteSource> mSource;
    void* mFile = nullptr;  // OggVorbis_File, kept out of this header
    int mSourceChannels = 0;
    int mSection = -1;  // logical stream being decoded
    std::vector<float> mSamples;
};

}  // namespace bass
