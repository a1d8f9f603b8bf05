#pragma once
// The music: gentle menu pieces and livelier game pieces, composed from a chord progression by
// a seeded melody generator, rendered in stereo and encoded as OGG Vorbis.

#include <string>
#include <vector>

namespace contentgen {

struct TrackPlan {
    std::string file;  // under "data/music/"
    double bpm;
    int key;                  // MIDI note of the tonic
    std::vector<int> chords;  // scale degrees (0-based) of one chord per bar, repeated
    bool drums;
    unsigned seed;
};

// The five tracks: two for the menu, three for play.
const std::vector<TrackPlan>& TrackPlans();
// Renders and encodes one track of at least minSeconds; false on a write failure.
bool MakeTrack(const std::string& folder, const TrackPlan& plan, double minSeconds);

}  // namespace contentgen
