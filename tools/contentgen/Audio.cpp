/*
 * Supplies the arithmetic for making sounds (a table sine, a per-sample filter, note pitches, a
 * peak scaler) and turns finished sample buffers into WAV or OGG Vorbis files. The sine table and
 * the filter's fields are the state that outlives a call; the writers keep theirs local. Both
 * writers return false with a line on stderr when the file cannot be created or written. Normalize
 * changes the buffer in place, so it has to run before a writer.
 */
#include "tools/contentgen/Audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace contentgen {

namespace {

constexpr int kTableSize = 4096;

// Built on the first call, then shared. It holds 4097 values, one more than a period needs, so
// that interpolating from entry 4095 still has a right-hand neighbour.
const std::vector<float>& SineTable() {
    static const std::vector<float> table = [] {
        std::vector<float> values(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i) values[i] = static_cast<float>(std::sin(2 * M_PI * i / kTableSize));
        return values;
    }();
    return table;
}

void PutU32(std::FILE* file, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

void PutU16(std::FILE* file, std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

}  // namespace

float SineTurns(double turns) {
    const std::vector<float>& table = SineTable();
    // Subtracting the floor keeps the part within one turn, for negative phases too: 1.25 gives
    // position 1024 (sine 1), -0.25 becomes 0.75 and position 3072 (sine -1).
    const double position = (turns - std::floor(turns)) * kTableSize;
    const int index = static_cast<int>(position);
    const float fraction = static_cast<float>(position - index);
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

void Filter::Set(double cutoff, double damping) {
    // The cap at a sixth of the sample rate, 7350 Hz, limits mF to 2 * sin(pi / 6) = 1. The
    // running outputs stay untouched, so the cutoff can move in the middle of a sound.
    mF = static_cast<float>(2 * std::sin(M_PI * std::min(cutoff, kSampleRate / 6.0) / kSampleRate));
    mQ = static_cast<float>(damping);
}

void Filter::Process(float in) {
    // The order matters: low takes the band of the previous sample, high takes the new low, and
    // band takes the new high. Call once per sample and read the outputs afterwards.
    low += mF * band;
    high = in - low - mQ * band;
    band += mF * high;
}

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880.
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Normalize(Pcm& pcm, float peak) {
    float top = 0;
    // One gain for every channel keeps the balance between them.
    for (float s : pcm.samples) top = std::max(top, std::fabs(s));
    if (top <= 0) return;
    const float gain = peak / top;
    for (float& s : pcm.samples) s *= gain;
}

bool WriteWav(const std::string& path, const Pcm& pcm) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "contentgen: cannot create %s\n", path.c_str());
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's head make 36.
    PutU32(file, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    PutU32(file, 16);
    PutU16(file, 1);  // PCM
    PutU16(file, static_cast<std::uint16_t>(pcm.channels));
    PutU32(file, kSampleRate);
    PutU32(file, kSampleRate * pcm.channels * 2);
    PutU16(file, static_cast<std::uint16_t>(pcm.channels * 2));
    PutU16(file, 16);
    std::fwrite("data", 1, 4, file);
    PutU32(file, dataBytes);
    // Clamping first keeps loud samples from wrapping around in 16 bits; 1.0 becomes 32767 and
    // -1.0 becomes -32767.
    for (float s : pcm.samples)
        PutU16(file, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    const bool ok = std::ferror(file) == 0;
    // Closing flushes the last buffered bytes and can fail by itself, so both results count.
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteOgg(const std::string& path, const Pcm& pcm, float quality) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "contentgen: cannot create %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, pcm.channels, kSampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        std::fprintf(stderr, "contentgen: the encoder refuses the settings for %s\n", path.c_str());
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "contentgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x47564C31);  // a fixed serial keeps the output reproducible
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, so that audio starts on a new page as
    // Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }
    const std::size_t frames = pcm.Frames();
    constexpr std::size_t kChunk = 4096;
    // The loop runs once more after the last samples: 10000 frames go in as 4096, 4096, 1808 and
    // 0.
    for (std::size_t at = 0;; at += kChunk) {
        const std::size_t count = at < frames ? std::min(kChunk, frames - at) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i)
                for (int c = 0; c < pcm.channels; ++c) buffer[c][i] = pcm.samples[(at + i) * pcm.channels + c];
        }
        // A count of 0 tells the encoder that the stream ends, which makes it release its
        // remaining blocks and mark the last page.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        bool ended = false;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    std::fwrite(page.header, 1, page.header_len, file);
                    std::fwrite(page.body, 1, page.body_len, file);
                    if (ogg_page_eos(&page) != 0) ended = true;
                }
            }
        }
        if (count == 0 || ended) break;
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    const bool ok = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace contentgen
