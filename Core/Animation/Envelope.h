#pragma once
// One animated channel: keys with interpolation shapes, and what happens before the first key
// and after the last. Evaluation follows the LightWave envelope model in f32 throughout.

#include "Core/Base/Result.h"

#include <cstdint>
#include <vector>

namespace base {
class Stream;
}

namespace lightwave {
class FieldReader;
}

namespace animation {

// Shape of the span that ends at a key.
enum EnvelopeShape : std::uint32_t {
    kShapeTCB = 0,      // p0 tension, p1 continuity, p2 bias
    kShapeHermite = 1,  // p0 incoming tangent, p1 outgoing tangent
    kShapeBezier = 2,   // p0 incoming tangent, p1 outgoing tangent
    kShapeLinear = 3,
    kShapeStepped = 4,
    kShapeBezier2 = 5,  // p0, p1 incoming handle time and value offset; p2, p3 outgoing ones
};

// What the channel does outside its key range. Codes above 5 leave the time as it is.
enum EnvelopeBehaviour : std::uint32_t {
    kBehaviourReset = 0,
    kBehaviourConstant = 1,
    kBehaviourRepeat = 2,
    kBehaviourOscillate = 3,
    kBehaviourOffsetRepeat = 4,
    kBehaviourLinear = 5,
};

// The 36-byte key record.
struct EnvelopeKey {
    float mValue = 0.0f;
    // Seconds.
    float mTime = 0.0f;
    std::uint32_t mShape = kShapeTCB;
    float mParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Stored with the key, never read.
    std::uint32_t mExtra[2] = {0, 0};
};

constexpr std::uint32_t kEnvelopeKeySize = 36;
// Key count, pre- and post-behaviour.
constexpr std::uint32_t kEnvelopeHeaderSize = 12;

class Envelope {
public:
    // One envelope record; the key count is checked against the bytes left before the key list
    // is made. 1 on any short read.
    BRResultEnum Read(base::Stream& stream);
    BRResultEnum Read(lightwave::FieldReader& reader);
    // The value at a time. Keys are taken to be in ascending time order.
    float Evaluate(float time) const;

    std::uint32_t mPreBehaviour = kBehaviourReset;
    std::uint32_t mPostBehaviour = kBehaviourReset;
    std::vector<EnvelopeKey> mKeys;
};

// Wraps v into [lo, hi); count (when given) receives the whole cycles between v and the
// result, positive after the range and negative before it.
float EnvelopeRange(float v, float lo, float hi, std::int32_t* count = nullptr);
// The four Hermite factors at t.
void HermiteBasis(float t, float& h1, float& h2, float& h3, float& h4);
float Bezier(float x0, float x1, float x2, float x3, float t);
// The curve parameter in [t0, t1] whose Bezier value is within 0.0001 of time; a time the
// curve never reaches gives the last parameter tried once the interval stops shrinking.
float Bezier2Time(float x0, float x1, float x2, float x3, float time, float t0 = 0.0f, float t1 = 1.0f);
// The value of a 2D Bezier span at time.
float Bezier2(const EnvelopeKey& key0, const EnvelopeKey& key1, float time);
// The tangent leaving key0 towards key1, by key0's shape; prev may be null.
float OutgoingTangent(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* prev);
// The tangent arriving at key1 from key0, by key1's shape; next may be null.
float IncomingTangent(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* next);

}  // namespace animation
