/*
 * Draws numbers by hashing a counter, so equal seeds give equal results.
 */
#include "Core/Base/Random.h"

#include <bit>

namespace math {

namespace {
std::uint32_t gSeed = 0;
constexpr std::uint32_t kGolden = 0x9E3779B9u;
}  // namespace

std::uint32_t& GetRandomSeed() { return gSeed; }

std::uint32_t Hash(std::uint32_t x) {
    const std::uint32_t a = (x ^ 0x00BC602Fu) * kGolden;
    const std::uint32_t b = (std::rotl(a, 6) ^ a) * kGolden;
    return ((b >> 12) ^ (b << 5)) + b;
}

std::uint32_t Random() { return Hash(++gSeed); }

float RandomRange(float min, float max, std::uint32_t seed) {
    if (seed == 0) seed = gSeed + 1;
    // An explicit seed also redirects later draws: after seed 7, the next Random hashes 8.
    gSeed = seed;
    // Dividing by 2^32 keeps unit below 1, though the final rounding to float can still reach max.
    const long double unit = static_cast<long double>(Hash(seed)) / 4294967296.0L;
    return static_cast<float>(static_cast<long double>(min) +
                              (static_cast<long double>(max) - min) * unit);
}

}  // namespace math
