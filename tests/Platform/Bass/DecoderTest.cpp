// Decoding sample data from memory into output-format PCM, and refusing damaged files.

#include "Platform/Bass/Bass.h"
#include "Platform/Bass/Decoder.h"
#include "Platform/Bass/VorbisDecoder.h"
#include "tests/Platform/Bass/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace bass {
namespace {

using fixture::WavFormat;

// The source gets only a pointer and a size, so file must stay alive during the call; a temporary
// passed as the argument does. The result tells whether the file was accepted.
bool Decode(const std::vector<std::uint8_t>& file, std::vector<float>& pcm) {
    return DecodeAll(std::make_unique<MemorySource>(file.data(), file.size()), 1u << 24, pcm);
}

// The tolerance follows the rounding of the format: 0.5 is stored in 8 bits as 64 steps above the
// midpoint, where one step is nearly 0.008, while the float formats hold it exactly.
struct FormatCase {
    const char* name;
    WavFormat format;
    double tolerance;
};

TEST(DecoderTest, WavFormatsDecodeToTheSameStereoValues) {
    const FormatCase cases[] = {
        {"8-bit", {1, 44100, 8, false, false}, 0.01},
        {"16-bit", {1, 44100, 16, false, false}, 1e-4},
        {"24-bit", {1, 44100, 24, false, false}, 1e-6},
        {"32-bit", {1, 44100, 32, false, false}, 1e-6},
        {"float", {1, 44100, 32, true, false}, 1e-7},
        {"double", {1, 44100, 64, true, false}, 1e-7},
        {"extensible 16-bit", {1, 44100, 16, false, true}, 1e-4},
        {"extensible float", {1, 44100, 32, true, true}, 1e-7},
        {"stereo 16-bit", {2, 44100, 16, false, false}, 1e-4},
    };
    for (const FormatCase& row : cases) {
        SCOPED_TRACE(row.name);
        const int channels = row.format.channels;
        std::vector<float> samples;
        // The two sides differ in size and sign, so swapped or mixed channels would show.
        for (int f = 0; f < 100; ++f)
            for (int c = 0; c < channels; ++c) samples.push_back(c == 0 ? 0.5f : -0.25f);
        std::vector<float> pcm;
        ASSERT_TRUE(Decode(fixture::MakeWav(samples, row.format), pcm));
        ASSERT_EQ(pcm.size(), 200u);
        EXPECT_NEAR(pcm[0], 0.5, row.tolerance);
        // Mono plays on both sides; stereo keeps its sides.
        EXPECT_NEAR(pcm[1], channels == 1 ? 0.5 : -0.25, row.tolerance);
        // Left value of the last frame, 2 * 99, which shows that the end is neither lost nor
        // shifted.
        EXPECT_NEAR(pcm[198], 0.5, row.tolerance);
    }
}

TEST(DecoderTest, MoreThanTwoChannelsFoldIntoTheirSides) {
    std::vector<float> samples;
    // Each side is the average of its channels, not the sum: (0.2 + 0.6) / 2 = 0.4 and (0.4 + 0.0)
    // / 2 = 0.2.
    for (int f = 0; f < 10; ++f) samples.insert(samples.end(), {0.2f, 0.4f, 0.6f, 0.0f});
    std::vector<float> pcm;
    ASSERT_TRUE(Decode(fixture::MakeWav(samples, {4, 44100, 32, true, false}), pcm));
    ASSERT_EQ(pcm.size(), 20u);
    EXPECT_FLOAT_EQ(pcm[0], 0.4f);  // channels 0 and 2
    EXPECT_FLOAT_EQ(pcm[1], 0.2f);  // channels 1 and 3
}

TEST(DecoderTest, OtherRatesAreResampledKeepingDurationAndPitch) {
    for (const int rate : {11025, 22050, 48000}) {
        SCOPED_TRACE(rate);
        std::vector<float> pcm;
        ASSERT_TRUE(Decode(fixture::MakeWav(fixture::Tone(441.0, 0.5, 1.0, rate, 1), {1, rate, 16}), pcm));
        const std::size_t frames = pcm.size() / 2;
        EXPECT_NEAR(static_cast<double>(frames), 44100.0, 200.0);
        // 441 Hz over the middle half second: 441 rising zero crossings.
        int crossings = 0;
        // Compares the left values of neighbouring frames, away from both ends of the sound. At
        // 44100 Hz a 441 Hz period is 100 frames, so these 22050 frames hold about 220 rising
        // crossings. A wrong pitch would change that count even if the duration were right.
        for (std::size_t f = 11025; f < 33075; ++f)
            if (pcm[2 * f - 2] < 0.0f && pcm[2 * f] >= 0.0f) ++crossings;
        EXPECT_NEAR(crossings, 220, 2);
    }
}

TEST(DecoderTest, OggVorbisDecodes) {
    const std::vector<float> tone = fixture::Tone(1000.0, 0.5, 0.5, 44100, 2);
    std::vector<float> pcm;
    ASSERT_TRUE(Decode(fixture::MakeOgg(tone, 2, 44100), pcm));
    EXPECT_EQ(pcm.size(), tone.size());
    // Both channels carry the same tone, so the interleaved values can be measured as one signal.
    // A sine's RMS is its amplitude over the square root of 2, here about 0.354; the margin allows
    // for lossy coding.
    EXPECT_NEAR(fixture::Rms(pcm, 2000, 20000), 0.5 / std::sqrt(2.0), 0.02);

    std::vector<float> mono;
    ASSERT_TRUE(Decode(fixture::MakeOgg(fixture::Tone(1000.0, 0.5, 0.5, 22050, 1), 1, 22050), mono));
    // 11025 mono frames become 22050 at the doubled rate, and two sides make 44100 values.
    EXPECT_NEAR(static_cast<double>(mono.size()), 44100.0, 200.0);
}

// A looping track plays the same on every loop: after a rewind, the same samples again, also
// for damaged files that fuzzing found decoding to another length after a seek back.
TEST(DecoderTest, AnOggStreamRewoundDecodesTheSameSamplesAgain) {
    // A file that can't be opened gives an empty vector, which the loop below reports as a
    // failure.
    const auto readFile = [](const std::string& name) {
        std::ifstream in(std::string(GV_OGG_SEEDS) + "/" + name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        // Counts values at the file's own rate, with no resampling: 0.5 s at 22050 Hz in stereo is
        // 11025 * 2 = 22050.
        std::size_t samples;  // decoded on the first pass
    };
    // After a seek back to their start the damaged ones decoded to another length.
    const Case cases[] = {
        {"a sound file", fixture::MakeOgg(fixture::Tone(440.0, 0.5, 0.5, 22050, 2), 2, 22050), 22050},
        {"damaged, found by fuzzing", readFile("rewind_decodes_other_length"), 0},
        {"damaged, found again", readFile("rewind_decodes_other_length_2"), 3200},
    };
    const auto decodeAll = [](Decoder& decoder) {
        std::vector<float> pcm, buffer(1024 * 2);
        // Read counts in frames while the vectors count in values, hence the factor Channels().
        // The buffer has room for 1024 frames of two channels. The size limit ends the loop even
        // if a damaged file kept on decoding.
        for (std::size_t got; (got = decoder.Read(buffer.data(), 1024)) > 0 && pcm.size() < (1u << 22);)
            pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got * decoder.Channels()));
        return pcm;
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.file.empty());
        auto decoder = VorbisDecoder::Open(std::make_unique<MemorySource>(row.file.data(), row.file.size()));
        ASSERT_NE(decoder, nullptr);
        const std::vector<float> first = decodeAll(*decoder);
        EXPECT_EQ(first.size(), row.samples);
        // The second round rewinds a decoder that has already been rewound once.
        for (int loop = 0; loop < 2; ++loop) {
            ASSERT_TRUE(decoder->Rewind());
            EXPECT_EQ(decodeAll(*decoder), first) << "loop " << loop;
        }
    }
}

TEST(DecoderTest, DamagedFilesAreRefused) {
    const std::vector<std::uint8_t> good = fixture::MakeWav(fixture::Constant(0.5f, 0.01, 44100, 1), {});
    // Overwrites bytes in a fresh copy of the good file, so the damage of one row doesn't reach
    // another. The offsets below assume the plain 44-byte header: fmt begins at 12, its fields at
    // 20 and the data chunk at 36.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    // The rows each break one thing. The cut at 30 leaves 10 of the 16 fmt bytes, and the cut at
    // 36 ends right after them. A block align of 3 contradicts mono 16-bit, which needs 2.
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
        {"cut inside fmt", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"no data chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 36)},
        {"data before fmt", patched(12, {'d', 'a', 't', 'a'})},
        {"fmt too short", patched(16, {10, 0, 0, 0})},
        {"fmt size past the end", patched(16, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"compressed format", patched(20, {2, 0})},
        {"no channels", patched(22, {0, 0})},
        {"rate zero", patched(24, {0, 0, 0, 0})},
        {"block align wrong", patched(32, {3, 0})},
        {"12 bits", patched(34, {12, 0})},
        {"RIFF but not WAVE", patched(8, {'A', 'V', 'I', ' '})},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<float> pcm;
        EXPECT_FALSE(Decode(row.file, pcm));
    }
}

TEST(DecoderTest, RatesTooLowToBeSoundAreRefusedBeforeResampling) {
    // A few kilobytes at 1 Hz would resample to gigabytes; the lowest rate played still opens.
    for (const int rate : {1, 999, 1000}) {
        SCOPED_TRACE(rate);
        const std::vector<std::uint8_t> file =
            fixture::MakeWav(std::vector<float>(100, 0.5f), {1, rate, 16});
        // Only opens the file, as the refusal has to come before any resampling: at 1 Hz these 100
        // samples last 100 s, or 4,410,000 output frames.
        const bool opened = OpenDecoder(std::make_unique<MemorySource>(file.data(), file.size())) != nullptr;
        EXPECT_EQ(opened, rate >= kMinRate);
    }
}

TEST(DecoderTest, DataSizePastTheEndPlaysWhatIsThere) {
    std::vector<std::uint8_t> file = fixture::MakeWav(fixture::Constant(0.5f, 0.01, 44100, 1), {});
    // 44 header bytes, then 2 bytes per mono 16-bit frame: (926 - 44) / 2 = 441.
    const std::size_t frames = (file.size() - 44) / 2;
    file[40] = file[41] = file[42] = file[43] = 0xFF;  // as written by a recorder that never finished
    file.push_back(0x12);  // half a frame at the end is dropped
    std::vector<float> pcm;
    ASSERT_TRUE(Decode(file, pcm));
    EXPECT_EQ(pcm.size(), frames * 2);
}

TEST(DecoderTest, PaddedChunksBeforeTheDataAreSkipped) {
    std::vector<std::uint8_t> file = fixture::MakeWav(fixture::Constant(0.5f, 0.01, 44100, 1), {});
    // The chunk states 3 bytes, but RIFF pads odd sizes to even, so a reader has to skip 4 to find
    // the data chunk. The RIFF size at the front is left as it was.
    const std::vector<std::uint8_t> odd = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    file.insert(file.begin() + 36, odd.begin(), odd.end());
    std::vector<float> pcm;
    ASSERT_TRUE(Decode(file, pcm));
    // Bytes stand in for values here: a mono 16-bit frame takes 2 bytes and decodes to 2 stereo
    // values.
    EXPECT_EQ(pcm.size(), (file.size() - 44 - odd.size()));
}

TEST(DecoderTest, GarbageAndCutFilesNeverCrash) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(1234);
    const std::vector<std::uint8_t> ogg = fixture::MakeOgg(fixture::Tone(500.0, 0.5, 0.3, 44100, 1), 1, 44100);
    const std::vector<std::uint8_t> wav = fixture::MakeWav(fixture::Tone(500.0, 0.5, 0.1, 44100, 1), {});
    for (int round = 0; round < 60; ++round) {
        const std::vector<std::uint8_t>& source = round % 2 == 0 ? ogg : wav;
        // The length is drawn from 0 to size - 1, so at least the last byte is missing and the
        // file may be empty. Up to four bytes are then overwritten; the empty check keeps the
        // modulo from dividing by zero.
        std::vector<std::uint8_t> file(source.begin(),
                                       source.begin() + static_cast<std::ptrdiff_t>(random() % source.size()));
        for (int flips = 0; flips < round % 5 && !file.empty(); ++flips)
            file[random() % file.size()] = static_cast<std::uint8_t>(random());
        std::vector<float> pcm;
        Decode(file, pcm);  // either answer is fine; it must not read out of bounds
        // Holds for refused files too: whatever was decoded consists of whole stereo frames.
        EXPECT_EQ(pcm.size() % 2, 0u);
    }
}

}  // namespace
}  // namespace bass
