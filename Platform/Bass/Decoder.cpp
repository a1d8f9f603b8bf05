/*
 * Turns WAV or OGG Vorbis bytes into stereo float PCM at the output rate. OpenDecoder picks the
 * format, the decoder yields frames at the source's rate, and PcmConverter resamples them chunk by
 * chunk; DecodeAll runs that whole chain for a source that must fit in memory. The converter has
 * to be opened first, fed with Put in order, and ended with Flush to get its last frames.
 */
#include "Platform/Bass/Decoder.h"

#include "Platform/Bass/Bass.h"
#include "Platform/Bass/VorbisDecoder.h"
#include "Platform/Bass/WavDecoder.h"

#include <algorithm>
#include <cstring>

namespace bass {

MemorySource::MemorySource(const void* data, std::size_t length)
    : mData(static_cast<const std::uint8_t*>(data)), mLength(data != nullptr ? length : 0) {}

std::size_t MemorySource::Read(void* buffer, std::size_t length) {
    // Cannot wrap below zero: Read and Seek both keep mPosition at or below mLength.
    const std::size_t left = mLength - mPosition;
    if (length > left) length = left;
    // Leaves before memcpy, so a null mData, whose length is 0, is never used.
    if (length == 0) return 0;
    std::memcpy(buffer, mData + mPosition, length);
    mPosition += length;
    return length;
}

bool MemorySource::Seek(std::uint64_t position) {
    // Seeking exactly to the end is allowed, and a refused seek leaves the position unchanged.
    if (position > mLength) return false;
    mPosition = static_cast<std::size_t>(position);
    return true;
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source) {
    std::unique_ptr<Decoder> decoder;
    // Whatever the WAV probe refuses goes to the Vorbis decoder, whose Open has the final say.
    if (WavDecoder::Probe(*source)) decoder = WavDecoder::Open(std::move(source));
    else decoder = VorbisDecoder::Open(std::move(source));
    // Resampling multiplies the frames by kOutputRate / rate: a damaged header claiming a few
    // hertz would turn one read of a few kilobytes into gigabytes of output.
    if (decoder != nullptr && decoder->Rate() < kMinRate) return nullptr;
    return decoder;
}

void FoldChannels(const float* in, std::size_t frames, int sourceChannels, float* out) {
    if (sourceChannels <= 2) {
        std::memcpy(out, in, frames * sourceChannels * sizeof(float));
        return;
    }
    // With 5 channels, left averages channels 0, 2 and 4 and right averages 1 and 3, so the
    // divisors are 3 and 2.
    const int left = (sourceChannels + 1) / 2;
    const int right = sourceChannels / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = in + f * sourceChannels;
        float sums[2] = {0.0f, 0.0f};
        for (int c = 0; c < sourceChannels; ++c) sums[c & 1] += frame[c];
        out[2 * f] = sums[0] / left;
        out[2 * f + 1] = sums[1] / right;
    }
}

bool PcmConverter::Open(int channels, int rate) {
    if (channels < 1 || channels > 2 || rate < 1) return false;
    mChannels = channels;
    // A 22050 Hz source gives 0.5, so each input frame yields two output frames.
    mStep = static_cast<double>(rate) / kOutputRate;
    Reset();
    return true;
}

bool PcmConverter::Put(const float* in, std::size_t frames, std::vector<float>& out) {
    for (std::size_t f = 0; f < frames; ++f) {
        const float left = in[f * mChannels];
        mPending.push_back(left);
        mPending.push_back(mChannels == 2 ? in[f * mChannels + 1] : left);
    }
    Drain(out, false);
    return true;
}

void PcmConverter::Flush(std::vector<float>& out) { Drain(out, true); }

void PcmConverter::Reset() {
    mPending.clear();
    mPosition = 0.0;
}

void PcmConverter::Drain(std::vector<float>& out, bool end) {
    const std::size_t frames = mPending.size() / kOutputChannels;
    // Linear interpolation between the two input frames around each output frame; at the end
    // of the input the last frame stands in for the one after it.
    for (;;) {
        const auto index = static_cast<std::size_t>(mPosition);
        // An output frame needs the input frame after it. With a step of 0.5 and 2 pending frames,
        // positions 0 and 0.5 are written and 1.0 waits for more input; a flush then writes 1.0
        // and 1.5 from the last frame alone.
        if (index + 1 >= frames && !(end && index < frames)) break;
        const std::size_t next = index + 1 < frames ? index + 1 : index;
        const auto weight = static_cast<float>(mPosition - static_cast<double>(index));
        for (std::size_t c = 0; c < kOutputChannels; ++c) {
            const float a = mPending[index * kOutputChannels + c];
            const float b = mPending[next * kOutputChannels + c];
            out.push_back(a + (b - a) * weight);
        }
        mPosition += mStep;
    }
    // With a large step the position can pass the pending frames: step 4 and 2 frames leave it at
    // 4. Both frames are dropped and the remaining 2 makes the next call skip two input frames.
    const std::size_t used = std::min(static_cast<std::size_t>(mPosition), frames);
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(used * kOutputChannels));
    mPosition -= static_cast<double>(used);
    if (end) Reset();
}

bool DecodeAll(std::unique_ptr<ByteSource> source, std::size_t maxFrames, std::vector<float>& pcm) {
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(source));
    if (decoder == nullptr) return false;
    PcmConverter converter;
    if (!converter.Open(decoder->Channels(), decoder->Rate())) return false;
    constexpr std::size_t kChunk = 4096;
    std::vector<float> chunk(kChunk * decoder->Channels());
    pcm.clear();
    for (;;) {
        const std::size_t frames = decoder->Read(chunk.data(), kChunk);
        if (frames == 0) break;
        if (!converter.Put(chunk.data(), frames, pcm)) return false;
        // Checked after each chunk, so an overlong source is given up early instead of being
        // decoded whole.
        if (pcm.size() / kOutputChannels > maxFrames) return false;
    }
    converter.Flush(pcm);
    pcm.resize(pcm.size() - pcm.size() % kOutputChannels);
    // Checked again because Flush may have added frames. A source that opens but holds no frames
    // succeeds with empty pcm.
    return pcm.size() / kOutputChannels <= maxFrames;
}

}  // namespace bass
