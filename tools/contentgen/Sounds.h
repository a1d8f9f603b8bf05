#pragma once
// The game's short sounds, synthesised: clicks, chimes, collect, land, blasts, lightning, star,
// coin and whooshes.

#include <string>
#include <vector>

namespace contentgen {

// Writes every sound into folder (ending with '/'); false on a write failure.
bool MakeSounds(const std::string& folder);
// The files MakeSounds writes, in order.
const std::vector<std::string>& SoundFiles();

}  // namespace contentgen
