#pragma once
// The hash-based random generator over one process-wide seed. The seed starts at 0 and
// nothing seeds it from the clock, so every run draws the same sequence.

#include <cstdint>

namespace math {

// The process seed; game code may increment it and hash it itself (the same as Random).
std::uint32_t& GetRandomSeed();

std::uint32_t Hash(std::uint32_t x);

// Increments the seed and returns the hash of the new seed.
std::uint32_t Random();

// min + (max - min) * hash(seed) / 2^32. The seed used is the given one, or the process
// seed + 1 when it is 0; either way it becomes the process seed.
float RandomRange(float min, float max, std::uint32_t seed = 0);

}  // namespace math
