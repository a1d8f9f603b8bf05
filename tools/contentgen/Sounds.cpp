/*
 * Computes the game's sound effects from sines, noise and filters and writes them as WAV files.
 * Each recipe describes a sound as a voice, a function from time to one sample, and Render runs it
 * over the whole length into a Pcm buffer. One table pairs file names with recipes and peak
 * levels; both the list of names and the writing of the files read it, so they cannot drift apart.
 * Several voices carry noise, filter or crackle state from sample to sample and depend on being
 * called once per sample in time order.
 */
#include "tools/contentgen/Sounds.h"

#include "tools/contentgen/Audio.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace contentgen {

namespace {

using Voice = std::function<float(double t, double seconds)>;

// Samples the voice at i / kSampleRate, rising from zero, and passes it the full length for
// envelopes that need it. A fraction of a frame at the end is dropped.
Pcm Render(double seconds, const Voice& voice) {
    Pcm pcm;
    const auto frames = static_cast<std::size_t>(seconds * kSampleRate);
    pcm.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) pcm.samples[i] = voice(static_cast<double>(i) / kSampleRate, seconds);
    // A few milliseconds of fade at both ends: no clicks.
    const std::size_t fade = std::min<std::size_t>(frames / 4, kSampleRate / 400);
    // The ramp lasts 2.5 ms, or a quarter of a very short sound, so the two ends never overlap.
    // The first and last samples become zero. With no frames the loop does not run, so nothing is
    // divided by zero.
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / fade;
        pcm.samples[i] *= g;
        pcm.samples[frames - 1 - i] *= g;
    }
    return pcm;
}

// Starts at 1 and falls to about 37 percent after 1 / rate seconds: rate 14 takes some 71 ms.
double Decay(double t, double rate) { return std::exp(-t * rate); }

// A bell partial set (struck metal): inharmonic partials decaying at their own rates.
float Bell(double t, double hz, double decay) {
    // Higher partials fade faster: with decay 5 the four rates are 5, 8.5, 12 and 15.5. The gains
    // add up to 1.94, so the final half keeps one bell within about 0.97.
    static const double ratios[4] = {1.0, 2.01, 3.0, 4.17};
    static const double gains[4] = {1.0, 0.5, 0.28, 0.16};
    float sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += static_cast<float>(gains[i] * Decay(t, decay * (1 + i * 0.7))) * SineTurns(hz * ratios[i] * t);
    return sum * 0.5f;
}

// A soft wooden knock (marimba-like): fundamental plus the fourth harmonic, fast decay.
float Marimba(double t, double hz) {
    return static_cast<float>(Decay(t, 14)) * SineTurns(hz * t) +
           static_cast<float>(0.35 * Decay(t, 40)) * SineTurns(hz * 4 * t);
}

// An arpeggio of bell notes starting every step seconds.
float Arpeggio(double t, const std::vector<double>& notes, double step, double decay) {
    // Started notes keep ringing under the later ones. With a step of 0.07, at 0.1 s the first two
    // sound, the second 0.03 s into its decay. The sum may pass 1; MakeSounds levels it
    // afterwards.
    float sum = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double start = i * step;
        if (t >= start) sum += Bell(t - start, NoteHz(notes[i]), decay);
    }
    return sum;
}

Pcm Click() {
    // Held by reference in the voice, which is fine because Render has finished calling it before
    // this function returns.
    Noise noise(3);
    return Render(0.07, [&](double t, double) {
        return static_cast<float>(Decay(t, 90)) * (0.6f * SineTurns(1900 * t) + 0.25f * noise.Next()) +
               static_cast<float>(Decay(t, 45)) * 0.4f * SineTurns(900 * t);
    });
}

Pcm Over() {
    return Render(0.09, [](double t, double) {
        const double hz = 1300 + 900 * t / 0.09;
        // Half a sine wave as loudness: silent at both ends and loudest at 45 ms.
        return static_cast<float>(std::sin(M_PI * t / 0.09)) * 0.45f * SineTurns(hz * t);
    });
}

// The length must leave room for the last note to ring: quest_done starts its fifth note at 0.36 s
// of 1.2 s.
Pcm Chime(const std::vector<double>& notes, double step, double seconds) {
    return Render(seconds, [=](double t, double) { return Arpeggio(t, notes, step, 5.0); });
}

Pcm Select() {
    return Render(0.12, [](double t, double) {
        // Starts at 520 and settles quickly towards 780.
        const double hz = 520 + 260 * (1 - Decay(t, 60));
        return static_cast<float>(Decay(t, 30)) * SineTurns(hz * t) * 0.8f;
    });
}

Pcm Collect() {
    Noise noise(9);
    return Render(0.35, [&](double t, double) {
        float shimmer = static_cast<float>(Decay(t, 18)) * 0.08f * noise.Next();
        // The second bell enters 50 ms later and seven semitones higher, over the tail of the
        // first.
        const float second = t > 0.05 ? 0.6f * Bell(t - 0.05, NoteHz(95), 10) : 0.0f;
        return Bell(t, NoteHz(88), 9) + second + shimmer;
    });
}

Pcm Land(double midi, bool bright) {
    return Render(0.22, [=](double t, double) {
        // The extra 12 turns are spent mostly in the first moments, so the pitch drops from about
        // 710 Hz (110 + 12 * 50) to 110 Hz, which gives the impact.
        float thump = static_cast<float>(Decay(t, 35)) * SineTurns(110 * t + 12 * (1 - Decay(t, 50)));
        float knock = Marimba(t, NoteHz(midi)) * 0.6f;
        if (bright) knock += 0.3f * Bell(t, NoteHz(midi + 12), 12);
        return 0.5f * thump + knock;
    });
}

// Layers filtered noise over a falling low tone for each boom. Booms start 0.28 s apart, so three
// begin at 0, 0.28 and 0.56 s and their tails overlap.
Pcm Blast(double seconds, int booms) {
    Noise noise(77);
    Filter filter;
    return Render(seconds, [&, booms](double t, double) {
        float sum = 0;
        for (int b = 0; b < booms; ++b) {
            const double start = b * 0.28;
            if (t < start) continue;
            const double local = t - start;
            filter.Set(3000 * Decay(local, 6) + 120, 0.9);
            filter.Process(noise.Next());
            const double boom = 90 * Decay(local, 4) + 38;
            sum += static_cast<float>(Decay(local, 5)) * (0.9f * filter.low) +
                   static_cast<float>(Decay(local, 3.5)) * 0.8f * SineTurns(boom * local);
        }
        return sum;
    });
}

Pcm Lightning(double seconds, int strikes) {
    Noise noise(31);
    Noise gate(5);
    Filter filter;
    filter.Set(4500, 0.5);
    float crackle = 0;
    return Render(seconds, [&, strikes](double t, double) {
        // A high value from the gate restarts the crackle at full level; otherwise it shrinks by
        // half a percent per sample, halving in about 138 samples. The gate has its own generator,
        // so the triggers do not draw from the hiss.
        if (gate.Next() > 0.93f) crackle = 1.0f;
        crackle *= 0.995f;
        filter.Process(noise.Next());
        float sum = (noise.Next() - filter.low) * crackle * 0.5f * static_cast<float>(Decay(t, 3));
        // Strikes start 0.22 s apart, each a tone that dives as it fades.
        for (int s = 0; s < strikes; ++s) {
            const double start = s * 0.22;
            if (t < start) continue;
            const double local = t - start;
            const double hz = 1800 * Decay(local, 9) + 140;
            sum += static_cast<float>(Decay(local, 7)) * 0.5f * SineTurns(hz * local * 1.3);
        }
        return sum;
    });
}

Pcm Whoosh(bool rising, double seconds) {
    Noise noise(4);
    Filter filter;
    return Render(seconds, [&, rising](double t, double length) {
        const double phase = t / length;
        // Falling is rising played backwards. Squaring keeps the sweep low for longer: halfway the
        // filter is at 1175, not midway between 300 and 3800.
        const double sweep = rising ? phase : 1 - phase;
        filter.Set(300 + 3500 * sweep * sweep, 0.35);
        filter.Process(noise.Next());
        return static_cast<float>(std::sin(M_PI * phase)) * filter.band * 1.2f;
    });
}

Pcm Coin() {
    return Render(0.45, [](double t, double) {
        float a = Bell(t, NoteHz(95), 8);
        // Five semitones up after 70 ms, while the first bell still rings.
        if (t > 0.07) a += Bell(t - 0.07, NoteHz(100), 7);
        return a;
    });
}

Pcm Star() {
    Noise noise(8);
    return Render(0.9, [&](double t, double) {
        // The slow sine swells the faint hiss 14 times a second, a twinkle over the notes.
        return Arpeggio(t, {84, 88, 91, 96}, 0.06, 4.0) +
               static_cast<float>(Decay(t, 5)) * 0.05f * noise.Next() * SineTurns(7 * t);
    });
}

// One row of the sound table; rows that give no peak get 0.8.
struct Entry {
    const char* file;
    std::function<Pcm()> make;
    float peak = 0.8f;  // pure tones sound louder than noisy ones of the same peak
};

// Built on the first call and kept for the whole run. A new sound needs just a row here.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"button_click.wav", Click},
        {"button_over.wav", Over, 0.4f},
        {"upgrade_increase.wav", [] { return Chime({79, 83, 86, 91}, 0.07, 0.8); }},
        {"chip_select.wav", Select, 0.6f},
        {"chip_collect.wav", Collect},
        {"chip_fall_bonus.wav", [] { return Land(81, true); }},
        {"chip_fall_red.wav", [] { return Land(72, false); }},
        {"chip_fall_blue.wav", [] { return Land(74, false); }},
        {"chip_fall_green.wav", [] { return Land(76, false); }},
        {"chip_fall_yellow.wav", [] { return Land(79, false); }},
        {"bonus_bomb.wav", [] { return Blast(1.0, 1); }},
        {"bonus_chained_bomb.wav", [] { return Blast(1.5, 3); }},
        {"bonus_lightning.wav", [] { return Lightning(0.7, 1); }},
        {"bonus_chained_lightning.wav", [] { return Lightning(1.2, 3); }},
        {"quest_done.wav", [] { return Chime({72, 76, 79, 84, 88}, 0.09, 1.2); }},
        {"shuffle_start.wav", [] { return Whoosh(true, 0.55); }},
        {"shuffle_end.wav", [] { return Whoosh(false, 0.45); }},
        {"dialog_whoosh.wav", [] { return Whoosh(true, 0.3); }},
        {"coin.wav", Coin},
        {"star.wav", Star},
        {"level_win.wav", [] { return Chime({67, 72, 76, 79, 84, 88, 91}, 0.11, 1.8); }},
        {"level_lose.wav", [] { return Chime({76, 72, 69, 64}, 0.18, 1.4); }},
    };
    return entries;
}

}  // namespace

const std::vector<std::string>& SoundFiles() {
    // Copied once from the table in its order; the returned reference stays valid until the
    // program ends.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const Entry& entry : Entries()) names.push_back(entry.file);
        return names;
    }();
    return files;
}

// The folder is joined to the file name as it stands, so it must end with a separator.
bool MakeSounds(const std::string& folder) {
    bool ok = true;
    for (const Entry& entry : Entries()) {
        Pcm pcm = entry.make();
        Normalize(pcm, entry.peak);
        // The write comes before && ok, so one failed file does not stop the rest from being
        // written, yet the result stays false.
        ok = WriteWav(folder + entry.file, pcm) && ok;
    }
    return ok;
}

}  // namespace contentgen
