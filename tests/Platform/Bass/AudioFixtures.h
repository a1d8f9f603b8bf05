#pragma once
// Sound files made in the tests, and readers of what SDL's disk driver wrote.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bass::fixture {

// Interleaved float frames of a sine tone (every channel the same).
std::vector<float> Tone(double hertz, double amplitude, double seconds, int rate, int channels);
// Frames of one constant value.
std::vector<float> Constant(float value, double seconds, int rate, int channels);

struct WavFormat {
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    bool isFloat = false;
    bool extensible = false;
};
// A RIFF WAVE file of the samples (in [-1, 1]) in the given format.
std::vector<std::uint8_t> MakeWav(const std::vector<float>& samples, const WavFormat& format);
// An OGG Vorbis file of the samples.
std::vector<std::uint8_t> MakeOgg(const std::vector<float>& samples, int channels, int rate);

// SDL's dummy driver unless the environment names one (the test scripts choose it too).
void UseDummyDriverUnlessSet();

// Routes audio into a file of raw float stereo frames for the life of the object.
class DiskOutput {
public:
    explicit DiskOutput(const std::string& name);
    ~DiskOutput();
    // The left channel of everything written so far (call after bass::test::Shutdown).
    std::vector<float> Left() const;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Polls until done() holds or seconds pass; returns done().
bool WaitUntil(const std::function<bool()>& done, double seconds = 10.0);

// Root mean square of samples[start, start + count).
double Rms(const std::vector<float>& samples, std::size_t start, std::size_t count);
// Index of the first sample whose magnitude exceeds threshold at or after start; npos if none.
std::size_t FirstAbove(const std::vector<float>& samples, float threshold, std::size_t start = 0);
// Index of the first sample at or after start from which count samples stay at or below threshold.
std::size_t FirstQuiet(const std::vector<float>& samples, float threshold, std::size_t count,
                       std::size_t start);

}  // namespace bass::fixture
