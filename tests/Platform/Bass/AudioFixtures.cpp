/*
 * Builds test signals as interleaved floats, wraps them into WAV or Ogg Vorbis bytes in memory,
 * and measures sound that SDL's disk driver recorded. A test encodes a signal and decodes or plays
 * the bytes; a recording comes back through DiskOutput::Left as plain samples, which the measuring
 * functions at the end address by index. The driver choice lives in environment variables shared
 * by the whole process, so it must be made before the audio device is opened.
 */
#include "tests/Platform/Bass/AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <thread>
#include <unistd.h>

namespace bass::fixture {

namespace {

// Low byte first, as RIFF wants. Higher bits are dropped, so a negative sample goes out in two's
// complement: -2 becomes FE FF.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Byte by byte: GCC 12 at -O3 misreads a 4-byte range insert into an empty vector as an overflow.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

void PutSample(std::vector<std::uint8_t>& out, float value, const WavFormat& format) {
    // Clamping keeps the integer conversions below in range. A NaN comes out as 1.0, because fmin
    // returns its other argument.
    const double v = std::fmax(-1.0, std::fmin(1.0, value));
    if (format.isFloat) {
        if (format.bits == 32) {
            const float f = static_cast<float>(v);
            std::uint32_t raw;
            std::memcpy(&raw, &f, 4);
            Put32(out, raw);
        } else {
            std::uint64_t raw;
            std::memcpy(&raw, &v, 8);
            Put32(out, static_cast<std::uint32_t>(raw));
            Put32(out, static_cast<std::uint32_t>(raw >> 32));
        }
        return;
    }
    // Scaling by the largest positive value lets 1.0 fit. 8-bit WAV is unsigned around 128: 0.5
    // gives lround(63.5) + 128 = 192, and -1.0 gives 1. A width not listed is written as four
    // bytes.
    switch (format.bits) {
    case 8: out.push_back(static_cast<std::uint8_t>(std::lround(v * 127.0) + 128)); break;
    case 16: Put16(out, static_cast<std::uint16_t>(std::lround(v * 32767.0))); break;
    case 24: {
        const auto s = static_cast<std::uint32_t>(std::lround(v * 8388607.0));
        out.push_back(static_cast<std::uint8_t>(s));
        out.push_back(static_cast<std::uint8_t>(s >> 8));
        out.push_back(static_cast<std::uint8_t>(s >> 16));
        break;
    }
    default: Put32(out, static_cast<std::uint32_t>(std::llround(v * 2147483647.0))); break;
    }
}

}  // namespace

std::vector<float> Tone(double hertz, double amplitude, double seconds, int rate, int channels) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> out(frames * channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hertz * f / rate));
        for (int c = 0; c < channels; ++c) out[f * channels + c] = v;
    }
    return out;
}

std::vector<float> Constant(float value, double seconds, int rate, int channels) {
    return std::vector<float>(static_cast<std::size_t>(seconds * rate) * channels, value);
}

std::vector<std::uint8_t> MakeWav(const std::vector<float>& samples, const WavFormat& format) {
    std::vector<std::uint8_t> data;
    for (const float s : samples) PutSample(data, s, format);
    const std::uint32_t blockAlign = format.channels * format.bits / 8;
    const std::uint32_t fmtSize = format.extensible ? 40 : 16;
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // Counts the bytes after this field: 100 mono 16-bit samples give 4 + 8 + 16 + 8 + 200 = 236
    // in a file of 244. With the 16-byte fmt chunk the samples start at byte 44, which the tests
    // rely on.
    Put32(out, static_cast<std::uint32_t>(4 + 8 + fmtSize + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, fmtSize);
    const std::uint16_t tag = format.isFloat ? 3 : 1;
    Put16(out, format.extensible ? 0xFFFE : tag);
    Put16(out, static_cast<std::uint32_t>(format.channels));
    Put32(out, static_cast<std::uint32_t>(format.rate));
    Put32(out, static_cast<std::uint32_t>(format.rate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, static_cast<std::uint32_t>(format.bits));
    if (format.extensible) {
        // Bytes still to come in this chunk: 2 + 4 + 2 + 14 = 22. With this count itself they
        // extend fmt from 16 to 40.
        Put16(out, 22);
        Put16(out, static_cast<std::uint32_t>(format.bits));
        Put32(out, 0);
        Put16(out, tag);  // sub-format identifier: the tag, then a fixed tail
        const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                       0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        out.insert(out.end(), tail, tail + 14);
    }
    PutTag(out, "data");
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> MakeOgg(const std::vector<float>& samples, int channels, int rate) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.6f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // The headers must come first and in this order. The flush below closes their last page, so
    // that audio starts on a fresh one.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    auto append = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0) append(page);
    // Turns the blocks that are ready into packets and the packets into pages. pageout hands over
    // a page only once enough data has gathered; the rest waits in the stream for the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append(page);
            }
        }
    };
    const std::size_t frames = samples.size() / channels;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min<std::size_t>(1024, frames - done);
        // libvorbis takes one array per channel, so the interleaved samples are split here. The
        // buffer is requested anew for each chunk.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t f = 0; f < count; ++f)
            for (int c = 0; c < channels; ++c) buffer[c][f] = samples[(done + f) * channels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
        done += count;
    }
    // Zero frames mean the end of input: the encoder releases what it held back and marks the true
    // length, which lets a decoder drop the padding. The second drain collects those last packets.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void UseDummyDriverUnlessSet() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }

// The process id keeps test programs running side by side apart. Objects of the same name in one
// process share a path, so the old one must be destroyed first, or its destructor would delete the
// new file and switch the driver back to dummy.
DiskOutput::DiskOutput(const std::string& name)
    : mPath("/tmp/gv_bass_" + name + "_" + std::to_string(::getpid()) + ".raw") {
    std::remove(mPath.c_str());
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", mPath.c_str(), 1);
}

// The recording goes too, so Left has to be called before this.
DiskOutput::~DiskOutput() {
    std::remove(mPath.c_str());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// An incomplete frame at the end fails the read and is dropped; a missing file gives an empty
// result.
std::vector<float> DiskOutput::Left() const {
    std::ifstream file(mPath, std::ios::binary);
    std::vector<float> frames;
    float frame[2];
    while (file.read(reinterpret_cast<char*>(frame), sizeof frame)) frames.push_back(frame[0]);
    return frames;
}

bool WaitUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // One last check, since the condition may have come true during the sleep.
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Samples past the end count as silence, because the sum is still divided by count: two samples of
// 1.0 with a count of 4 give sqrt(2 / 4), about 0.71.
double Rms(const std::vector<float>& samples, std::size_t start, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + count && i < samples.size(); ++i) sum += samples[i] * samples[i];
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

std::size_t FirstAbove(const std::vector<float>& samples, float threshold, std::size_t start) {
    for (std::size_t i = start; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold) return i;
    return std::string::npos;
}

// A louder sample resets the run. With count 3 and quiet samples at 5, 6 and 7, the run is full at
// i = 7 and 7 + 1 - 3 = 5 is returned. A quiet tail shorter than count gives npos, as does a start
// of npos.
std::size_t FirstQuiet(const std::vector<float>& samples, float threshold, std::size_t count,
                       std::size_t start) {
    std::size_t run = 0;
    for (std::size_t i = start; i < samples.size(); ++i) {
        run = std::fabs(samples[i]) <= threshold ? run + 1 : 0;
        if (run == count) return i + 1 - count;
    }
    return std::string::npos;
}

}  // namespace bass::fixture
