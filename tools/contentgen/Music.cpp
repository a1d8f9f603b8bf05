/*
 * Turns each track plan into a finished stereo recording. MakeTrack walks the bars of a plan,
 * picks notes as scale degrees, converts them with ScaleNote and lets the instrument functions add
 * their sound into one shared Mixer buffer. Chance comes from one Rng and one Noise seeded by the
 * plan, so the order of draws is part of the tune: one extra draw changes the random choices after
 * it. Once the bars are laid down, the whole buffer gets echo, soft limiting and a final level
 * before it is encoded.
 */
#include "tools/contentgen/Music.h"

#include "tools/contentgen/Audio.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Rounds the octave down for negative degrees too, because plain division would round towards zero
// and give a negative table index. Degree -1 gives octave -1 and entry 6, so key - 12 + 11; degree
// 9 gives octave 1 and entry 2, so key + 16.
int ScaleNote(int key, int degree) {
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return key + 12 * octave + kMajor[degree - 7 * octave];
}

class Rng {
public:
    explicit Rng(unsigned seed) : mState(seed * 2654435761u + 1) {}
    unsigned Next(unsigned range) {
        mState = mState * 1103515245u + 12345u;
        // The high bits are used because the low bits of this kind of generator repeat after short
        // cycles. The range must not be zero.
        return (mState >> 16) % range;
    }

private:
    unsigned mState;
};

struct Mixer {
    Pcm pcm;
    void Add(std::size_t frame, float left, float right) {
        // Notes may ring past the end of the buffer; their surplus frames are dropped here, so the
        // instruments need no length check of their own.
        if (frame * 2 + 1 >= pcm.samples.size()) return;
        pcm.samples[frame * 2] += left;
        pcm.samples[frame * 2 + 1] += right;
    }
};

double Decay(double t, double rate) { return std::exp(-t * rate); }

// A soft pad chord: detuned sine pairs with slow attack and release.
void Pad(Mixer& mix, double start, double length, const std::vector<int>& notes, float gain) {
    const double release = 0.8;
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>((length + release) * kSampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Half a second of attack, then a release that runs 0.8 s beyond the length, so one bar's
        // chord fades out under the start of the next.
        double envelope = std::min(1.0, t / 0.5);
        if (t > length) envelope *= std::max(0.0, 1 - (t - length) / release);
        float left = 0, right = 0;
        for (std::size_t n = 0; n < notes.size(); ++n) {
            const double hz = NoteHz(notes[n]);
            // The left voice is tuned 0.3% sharp and the right 0.3% flat, which makes the sound
            // drift slowly between the channels.
            const float a = SineTurns(hz * 1.003 * t) + 0.3f * SineTurns(hz * 2 * t);
            const float b = SineTurns(hz * 0.997 * t + 0.25) + 0.2f * SineTurns(hz * 3 * t);
            left += a * (n % 2 ? 0.8f : 1.0f);
            right += b * (n % 2 ? 1.0f : 0.8f);
        }
        const auto g = static_cast<float>(envelope) * gain;
        mix.Add(first + i, left * g, right * g);
    }
}

// A plucked note: a bell-like FM tone with a quick decay.
void Pluck(Mixer& mix, double start, int note, float gain, float pan, double decay) {
    const double hz = NoteHz(note);
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    // Stops after six decay times, when the level is down to about 0.25%, or after 3 s if that is
    // sooner. A decay of 4.5 rings for 1.33 s.
    const auto count = static_cast<std::size_t>(std::min(3.0, 6.0 / decay) * kSampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The modulation fades 2.5 times as fast as the loudness, so a note starts bright and ends
        // as nearly a pure sine.
        const double index = 1.6 * Decay(t, decay * 2.5);
        const float modulator = SineTurns(hz * 2 * t);
        // The index is in radians while the phase is counted in turns, hence the division by 2 pi.
        const float tone = SineTurns(hz * t + index * modulator / (2 * M_PI));
        const auto v = static_cast<float>(Decay(t, decay) * std::min(1.0, t * 400)) * tone * gain;
        mix.Add(first + i, v * (1 - pan), v * (1 + pan));
    }
}

void Bass(Mixer& mix, double start, double length, int note, float gain) {
    const double hz = NoteHz(note);
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>(length * kSampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // A 5 ms rise and a 25 ms fall at the end keep the note from clicking where it starts and
        // is cut.
        const double envelope = std::min(1.0, t * 200) * Decay(t, 2.2) * std::min(1.0, (length - t) * 40);
        const float v = static_cast<float>(envelope) * (SineTurns(hz * t) + 0.25f * SineTurns(hz * 2 * t)) * gain;
        mix.Add(first + i, v, v);
    }
}

void Kick(Mixer& mix, double start, float gain) {
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * kSampleRate); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch drops from 135 Hz towards 45 Hz, so the phase is summed frame by frame;
        // multiplying the current pitch by t would bend it wrongly.
        phase += (45 + 90 * Decay(t, 30)) / kSampleRate;
        const float v = static_cast<float>(Decay(t, 12)) * SineTurns(phase) * gain;
        mix.Add(first + i, v, v);
    }
}

void Hat(Mixer& mix, double start, float gain, Noise& noise, double decay) {
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    Filter filter;
    filter.Set(6000, 0.6);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.15 * kSampleRate); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float n = noise.Next();
        filter.Process(n);
        // Taking the low part away from the noise leaves the hiss.
        const float v = static_cast<float>(Decay(t, decay)) * (n - filter.low) * gain;
        mix.Add(first + i, v * 0.8f, v);
    }
}

void Clap(Mixer& mix, double start, float gain, Noise& noise) {
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    Filter filter;
    filter.Set(1800, 0.7);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.2 * kSampleRate); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        filter.Process(noise.Next());
        const float v = static_cast<float>(Decay(t, 22)) * filter.band * gain;
        mix.Add(first + i, v, v * 0.9f);
    }
}

// A stereo echo a dotted eighth behind, softly fed back.
void Echo(Pcm& pcm, double beat) {
    const auto delay = static_cast<std::size_t>(beat * 0.75 * kSampleRate);
    // Runs forwards in place, so it reads frames that already hold echoes: repeats come back at
    // 0.28, then about 0.08, swapping sides each time.
    for (std::size_t frame = delay; frame < pcm.Frames(); ++frame) {
        pcm.samples[frame * 2] += 0.28f * pcm.samples[(frame - delay) * 2 + 1];
        pcm.samples[frame * 2 + 1] += 0.28f * pcm.samples[(frame - delay) * 2];
    }
}

}  // namespace

const std::vector<TrackPlan>& TrackPlans() {
    static const std::vector<TrackPlan> plans = {
        {"menu_1.ogg", 76, 60, {0, 5, 3, 4}, false, 1},
        {"menu_2.ogg", 70, 65, {0, 3, 5, 4, 0, 3, 1, 4}, false, 2},
        {"game_1.ogg", 104, 62, {0, 4, 5, 3}, true, 3},
        {"game_2.ogg", 110, 57, {5, 3, 0, 4}, true, 4},
        {"game_3.ogg", 98, 64, {0, 3, 4, 3, 5, 1, 4, 4}, true, 5},
    };
    return plans;
}

bool MakeTrack(const std::string& folder, const TrackPlan& plan, double minSeconds) {
    const double beat = 60.0 / plan.bpm;
    const double bar = 4 * beat;
    // At 104 bpm a bar lasts 2.31 s, so 60 s needs 26 bars, which round up to 28.
    const int bars = static_cast<int>(std::ceil(minSeconds / bar / 4)) * 4;  // whole phrases
    Mixer mix;
    mix.pcm.channels = 2;
    mix.pcm.samples.assign(static_cast<std::size_t>((bars * bar + 0.5) * kSampleRate) * 2, 0.0f);
    Rng rng(plan.seed);
    Noise noise(plan.seed * 7 + 3);
    const int melodyPattern[8] = {0, 2, 4, 2, 1, 4, 2, 0};
    int previous = 7;  // melody degree relative to the key, kept near the middle
    for (int b = 0; b < bars; ++b) {
        const double start = b * bar;
        // The progression wraps round, and an empty chord list would divide by zero here.
        const int root = plan.chords[b % plan.chords.size()];
        const std::vector<int> chord = {ScaleNote(plan.key - 12, root), ScaleNote(plan.key, root),
                                        ScaleNote(plan.key, root + 2), ScaleNote(plan.key, root + 4)};
        Pad(mix, start, bar, chord, plan.drums ? 0.030f : 0.040f);
        // Bass: root on the beat, the fifth on the off-beats of the second half.
        for (int q = 0; q < 4; ++q) {
            const int degree = q == 3 && plan.drums ? root + 4 : root;
            // Without drums the bass plays beats one and three only, each held for nearly two
            // beats.
            if (!plan.drums && q % 2 == 1) continue;
            Bass(mix, start + q * beat, plan.drums ? beat * 0.9 : beat * 1.9, ScaleNote(plan.key - 24, degree), 0.16f);
        }
        // Melody: eighths in game pieces, quarters in menu pieces, chord tones on strong beats.
        const int steps = plan.drums ? 8 : 4;
        const double step = bar / steps;
        const bool resting = b % 8 == 7;  // phrases breathe
        for (int s = 0; s < steps; ++s) {
            if (resting && s >= steps / 2) break;
            // A skipped step leaves the previous degree alone, so the walk resumes from the last
            // note played.
            if (rng.Next(100) < (plan.drums ? 28u : 18u)) continue;
            int degree;
            if (s % (steps / 2) == 0) {
                degree = root + 2 * static_cast<int>(rng.Next(3)) + 7;
            } else {
                degree = previous + static_cast<int>(rng.Next(5)) - 2;
            }
            degree = std::clamp(degree, 4, 13);
            // Stored after clamping, so the walk of at most two steps cannot drift out of the
            // range 4 to 13.
            previous = degree;
            const float pan = (static_cast<float>(rng.Next(100)) - 50) / 200;
            Pluck(mix, start + s * step, ScaleNote(plan.key, degree), 0.11f, pan, plan.drums ? 4.5 : 2.5);
        }
        // Sparkling arpeggio above, every other bar.
        if (b % 2 == 1) {
            for (int s = 0; s < 8; ++s) {
                // Doubling the pattern climbs in thirds, giving offsets 0, 4, 8, 4, 2, 8, 4, 0
                // from two octaves above the root.
                const int degree = root + 2 * melodyPattern[s] + 14;
                Pluck(mix, start + s * bar / 8, ScaleNote(plan.key, degree), 0.035f, s % 2 ? 0.4f : -0.4f, 6);
            }
        }
        if (plan.drums) {
            for (int q = 0; q < 4; ++q) {
                if (q % 2 == 0) Kick(mix, start + q * beat, 0.45f);
                else Clap(mix, start + q * beat, 0.35f, noise);
                Hat(mix, start + q * beat + beat / 2, 0.06f, noise, 40);
                Hat(mix, start + q * beat, 0.03f, noise, 60);
            }
        }
    }
    Echo(mix.pcm, beat);
    // Follows the echo, so that peaks built up by notes and repeats together are bent smoothly
    // below 1.
    for (float& s : mix.pcm.samples) s = std::tanh(s * 1.2f);
    Normalize(mix.pcm, 0.85f);
    // The names are simply joined, so the folder must end with a separator.
    return WriteOgg(folder + plan.file, mix.pcm, 0.35f);
}

}  // namespace contentgen
