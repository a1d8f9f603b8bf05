#pragma once
// One input of an audio decoder's fuzz target (WavDecoder or VorbisDecoder): a file it opens
// decodes to its end, rewinds and decodes to the same number of frames, and the whole file
// through the output converter stays within its frame cap.
#include "Platform/Bass/Decoder.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace gvtest {

// Frames decoded to the end, at most kCap (a long file is cut, never read to the end here).
constexpr std::size_t kCap = 1 << 16;

inline std::size_t DecodeToEnd(bass::Decoder& decoder) {
    std::vector<float> buffer(1024 * 2);
    std::size_t total = 0;
    while (total < kCap) {
        const std::size_t got = decoder.Read(buffer.data(), 1024);
        if (got == 0) break;
        if (got > 1024) std::abort();
        total += got;
    }
    return total;
}

template <class Kind>
void RunDecoderFuzzCase(const std::uint8_t* data, std::size_t size) {
    auto decoder = Kind::Open(std::make_unique<bass::MemorySource>(data, size));
    if (decoder) {
        if (decoder->Channels() != 1 && decoder->Channels() != 2) std::abort();
        if (decoder->Rate() <= 0) std::abort();
        const std::size_t first = DecodeToEnd(*decoder);
        if (decoder->Rewind() && first < kCap && DecodeToEnd(*decoder) != first) std::abort();
    }
    std::vector<float> pcm;
    if (bass::DecodeAll(std::make_unique<bass::MemorySource>(data, size), kCap, pcm) && pcm.size() > 2 * kCap)
        std::abort();
}

}  // namespace gvtest
