#pragma once
// Sound building blocks: oscillators, envelopes, noise and filters over float samples, and the
// WAV and OGG Vorbis writers.

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

constexpr int kSampleRate = 44100;

// Interleaved float samples in [-1, 1].
struct Pcm {
    int channels = 1;
    std::vector<float> samples;
    std::size_t Frames() const { return samples.size() / channels; }
};

// A fast sine of a phase in turns (1.0 = one period), from a table.
float SineTurns(double turns);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 1) {}
    float Next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return static_cast<float>(static_cast<std::int32_t>(mState) / 2147483648.0);
    }

private:
    std::uint32_t mState;
};

// A state-variable filter (low- and band-pass outputs).
class Filter {
public:
    // cutoff in Hz, resonance damping 0.1 (sharp) .. 1.4 (soft).
    void Set(double cutoff, double damping);
    void Process(float in);
    float low = 0, band = 0, high = 0;

private:
    float mF = 0.1f, mQ = 1.0f;
};

double NoteHz(double midi);

// Peak-normalises to peak (a silent buffer stays silent).
void Normalize(Pcm& pcm, float peak);
bool WriteWav(const std::string& path, const Pcm& pcm);
// OGG Vorbis at the given quality (-0.1 .. 1.0).
bool WriteOgg(const std::string& path, const Pcm& pcm, float quality);

}  // namespace contentgen
