/*
 * Reads one channel of keys and computes its value at a given time. Evaluate first lets the pre-
 * or post-behaviour move a time outside the key range or answer at once, then finds the two keys
 * around the time and blends them by the shape of the later key. The tangent helpers and
 * HermiteBasis serve the smooth shapes, while Bezier2 first solves a curve for time and then reads
 * the value curve at the same parameter. Evaluation changes no state, so calls do not depend on
 * one another.
 */
#include "Core/Animation/Envelope.h"

#include "Core/LightWave/FieldReader.h"

#include <cmath>
#include <cstddef>

namespace animation {

namespace {

// Key search tolerance: a time this far past a key still belongs to the span ending there.
constexpr float kKeyTolerance = 0.0002f;
// Measured in key time, not in the curve parameter.
constexpr float kBezierTimeTolerance = 0.0001f;
// A 2D Bezier handle this short counts as vertical.
constexpr float kFlatHandle = 0.00001f;
// This is 1 / kFlatHandle, so for a positive handle the slope does not jump where the division
// gives way to this factor.
constexpr float kSteepTangent = 100000.0f;
// Bisection steps before Bezier2Time gives up on a time its curve does not reach; the f32
// interval collapses well before that.
constexpr int kMaxBisectionSteps = 64;

// A whole number of cycles as an integer, saturated (times from a damaged file may be huge).
std::int32_t ToCycleCount(float cycles) {
    // Only a NaN differs from itself. Converting a NaN or an out-of-range float to an integer is
    // undefined, so all such values are caught before the cast.
    if (!(cycles == cycles)) return 0;
    // As an f32 this limit is 2147483648, so any float below it fits the integer.
    if (cycles >= 2147483647.0f) return 2147483647;
    if (cycles <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<std::int32_t>(cycles);
}

}  // namespace

BRResultEnum Envelope::Read(base::Stream& stream) {
    lightwave::FieldReader reader(stream);
    return Read(reader);
}

BRResultEnum Envelope::Read(lightwave::FieldReader& reader) {
    std::uint32_t count = 0;
    if (reader.ReadU32(count, "envelope key count") != BR_OK) return BR_FAIL;
    if (reader.ReadU32(mPreBehaviour, "envelope pre-behaviour") != BR_OK) return BR_FAIL;
    if (reader.ReadU32(mPostBehaviour, "envelope post-behaviour") != BR_OK) return BR_FAIL;
    // The count is checked before the key list is sized, so a bad count cannot ask for a huge
    // allocation.
    if (reader.CheckCount(count, kEnvelopeKeySize, "envelope key") != BR_OK) return BR_FAIL;
    // Every key starts from its defaults, so nothing of an earlier read survives; after a failure
    // part-way the list still has its full length.
    mKeys.assign(count, EnvelopeKey());
    for (EnvelopeKey& key : mKeys) {
        // A key that is not a finite number would make every value of the envelope one.
        if (reader.ReadFiniteF32(key.mValue, "key value") != BR_OK ||
            reader.ReadFiniteF32(key.mTime, "key time") != BR_OK ||
            reader.ReadU32(key.mShape, "key shape") != BR_OK) {
            return BR_FAIL;
        }
        for (float& param : key.mParams) {
            if (reader.ReadF32(param, "key parameter") != BR_OK) return BR_FAIL;
        }
        for (std::uint32_t& extra : key.mExtra) {
            if (reader.ReadU32(extra, "key extra word") != BR_OK) return BR_FAIL;
        }
    }
    return BR_OK;
}

// With lo 0 and hi 3, a v of 7 gives 1 and a count of 2, and a v of -1 gives 2 and a count of -1.
// An empty range gives lo and 0, which avoids dividing by zero.
float EnvelopeRange(float v, float lo, float hi, std::int32_t* count) {
    const float range = hi - lo;
    if (range == 0.0f) {
        if (count != nullptr) *count = 0;
        return lo;
    }
    const float wrapped = v - std::floor((v - lo) / range) * range;
    if (count != nullptr) {
        // The half has the sign of the quotient, so truncation rounds to the nearest whole cycle;
        // without it a quotient of -1.9999 would count as one cycle instead of two.
        const float half = v < wrapped ? 0.5f : -0.5f;
        *count = ToCycleCount(-std::trunc((wrapped - v) / range + half));
    }
    return wrapped;
}

// h1 and h2 weigh the start and end values and add up to 1; h3 and h4 weigh the start and end
// tangents. At t = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
void HermiteBasis(float t, float& h1, float& h2, float& h3, float& h4) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    h2 = 3.0f * t2 - t3 - t3;
    h1 = 1.0f - h2;
    h4 = t3 - t2;
    h3 = h4 - t2 + t;
}

// Cubic in power form: x0 and x3 are the ends, reached at t = 0 and t = 1, and x1 and x2 the
// control points. Points 0, 1, 2, 3 give a = b = 0 and c = 3, a straight line.
float Bezier(float x0, float x1, float x2, float x3, float t) {
    const float c = 3.0f * (x1 - x0);
    const float b = 3.0f * (x2 - x1) - c;
    const float a = x3 - x0 - c - b;
    return a * t * t * t + b * t * t + c * t + x0;
}

// Halves the interval on the assumption that the curve rises with t. For points 0, 1, 2, 3 and
// time 0.75, t = 0.5 gives 1.5, which is too late, so the upper end moves down and t = 0.25 gives
// 0.75.
float Bezier2Time(float x0, float x1, float x2, float x3, float time, float t0, float t1) {
    float t = t0 + (t1 - t0) * 0.5f;
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        t = t0 + (t1 - t0) * 0.5f;
        const float v = Bezier(x0, x1, x2, x3, t);
        if (std::fabs(time - v) <= kBezierTimeTolerance) return t;
        // Once the midpoint is one of the ends the interval cannot shrink any more.
        if (t == t0 || t == t1) return t;
        if (v > time) {
            t1 = t;
        } else {
            t0 = t;
        }
    }
    return t;
}

// Handles are offsets from their keys. When key0 has another shape, its handle is put a third of
// the span along, with a third of its p1 as the rise. The incoming handle is taken from key1
// unchecked, so key1 must be a Bezier2 key, as it is when Evaluate calls this.
float Bezier2(const EnvelopeKey& key0, const EnvelopeKey& key1, float time) {
    const float x = key0.mShape == kShapeBezier2 ? key0.mTime + key0.mParams[2]
                                                 : key0.mTime + (key1.mTime - key0.mTime) / 3.0f;
    const float t = Bezier2Time(key0.mTime, x, key1.mTime + key1.mParams[0], key1.mTime, time, 0.0f, 1.0f);
    const float y = key0.mShape == kShapeBezier2 ? key0.mValue + key0.mParams[3] : key0.mValue + key0.mParams[1] / 3.0f;
    return Bezier(key0.mValue, y, key1.mValue + key1.mParams[1], key1.mValue, t);
}

// The result is the value change over the whole span, not per second, because HermiteBasis runs t
// from 0 to 1. With a previous key it is scaled by this span's share of the time from prev to
// key1, which is one half for evenly spaced keys.
float OutgoingTangent(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* prev) {
    switch (key0.mShape) {
    case kShapeTCB: {
        const float tension = key0.mParams[0];
        const float continuity = key0.mParams[1];
        const float bias = key0.mParams[2];
        const float a = (1.0f - tension) * (1.0f + continuity) * (1.0f + bias);
        const float b = (1.0f - tension) * (1.0f - continuity) * (1.0f - bias);
        // With all three parameters 0, a and b are 1: evenly spaced values 0, 2, 6 give 0.5 * (2 +
        // 4) = 3 at the middle key.
        const float d = key1.mValue - key0.mValue;
        if (prev == nullptr) return b * d;
        return ((key1.mTime - key0.mTime) / (key1.mTime - prev->mTime)) * (a * (key0.mValue - prev->mValue) + b * d);
    }
    case kShapeHermite:
    case kShapeBezier: {
        float out = key0.mParams[1];
        if (prev != nullptr) out *= (key1.mTime - key0.mTime) / (key1.mTime - prev->mTime);
        return out;
    }
    case kShapeLinear: {
        const float d = key1.mValue - key0.mValue;
        if (prev == nullptr) return d;
        return ((key1.mTime - key0.mTime) / (key1.mTime - prev->mTime)) * (key0.mValue - prev->mValue + d);
    }
    case kShapeBezier2: {
        // p3 / p2 is the handle's slope per second, and the span length turns it into a change
        // over the span: a 2 second span with p2 = 0.5 and p3 = 1 gives 4.
        const float out = (key1.mTime - key0.mTime) * key0.mParams[3];
        if (std::fabs(key0.mParams[2]) <= kFlatHandle) return out * kSteepTangent;
        return out / key0.mParams[2];
    }
    default:
        // Stepped, and codes no shape has.
        return 0.0f;
    }
}

// Mirror of OutgoingTangent, with the following key in place of the previous one. Evaluate gets to
// the linear, Bezier2 and default cases only when it extends the channel past its last key, since
// spans ending in those shapes use no tangents.
float IncomingTangent(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* next) {
    switch (key1.mShape) {
    case kShapeTCB: {
        const float tension = key1.mParams[0];
        const float continuity = key1.mParams[1];
        const float bias = key1.mParams[2];
        // Continuity has the opposite sign here. At 1, with tension and bias 0, this side follows
        // only the next difference and the outgoing side only the previous one, which makes a
        // corner at the key.
        const float a = (1.0f - tension) * (1.0f - continuity) * (1.0f + bias);
        const float b = (1.0f - tension) * (1.0f + continuity) * (1.0f - bias);
        const float d = key1.mValue - key0.mValue;
        if (next == nullptr) return a * d;
        return ((key1.mTime - key0.mTime) / (next->mTime - key0.mTime)) * (b * (next->mValue - key1.mValue) + a * d);
    }
    case kShapeHermite:
    case kShapeBezier: {
        float in = key1.mParams[0];
        if (next != nullptr) in *= (key1.mTime - key0.mTime) / (next->mTime - key0.mTime);
        return in;
    }
    case kShapeLinear: {
        const float d = key1.mValue - key0.mValue;
        if (next == nullptr) return d;
        return ((key1.mTime - key0.mTime) / (next->mTime - key0.mTime)) * (next->mValue - key1.mValue + d);
    }
    case kShapeBezier2: {
        const float in = (key1.mTime - key0.mTime) * key1.mParams[1];
        if (std::fabs(key1.mParams[0]) <= kFlatHandle) return in * kSteepTangent;
        return in / key1.mParams[0];
    }
    default:
        return 0.0f;
    }
}

float Envelope::Evaluate(float time) const {
    const std::size_t count = mKeys.size();
    if (count == 0) return 0.0f;
    // A single key holds for all times; the behaviours are not consulted, and the code below can
    // rely on two keys.
    if (count == 1) return mKeys[0].mValue;

    const EnvelopeKey& first = mKeys.front();
    const EnvelopeKey& last = mKeys.back();
    float offset = 0.0f;

    // Only strictly outside the key range; a time on an end key uses no behaviour.
    const bool before = time < first.mTime;
    const bool after = !before && time > last.mTime;
    if (before || after) {
        const std::uint32_t behaviour = before ? mPreBehaviour : mPostBehaviour;
        const float range = last.mTime - first.mTime;
        std::int32_t cycles = 0;
        switch (behaviour) {
        case kBehaviourReset:
            return 0.0f;
        case kBehaviourConstant:
            return before ? first.mValue : last.mValue;
        case kBehaviourRepeat:
            if (range == 0.0f) {
                time = first.mTime;
            } else {
                // With keys from 1 to 3, a time of 6 is two whole ranges on and becomes 2.
                time = time - std::floor((time - first.mTime) / range) * range;
            }
            break;
        case kBehaviourOscillate:
            time = EnvelopeRange(time, first.mTime, last.mTime, &cycles);
            // The mirror uses the difference of the end times, not their sum.
            if (cycles % 2 != 0) time = (last.mTime - first.mTime) - time;
            break;
        case kBehaviourOffsetRepeat:
            time = EnvelopeRange(time, first.mTime, last.mTime, &cycles);
            // Each cycle adds the channel's net change: values 0 to 10 over times 0 to 4 evaluate
            // time 9 at time 1 with 20 added. Before the first key the count is negative.
            offset = (last.mValue - first.mValue) * static_cast<float>(cycles);
            break;
        case kBehaviourLinear:
            if (before) {
                const EnvelopeKey& second = mKeys[1];
                // Dividing the tangent by the span length gives a slope per second, which is
                // followed in a straight line from the end key.
                return OutgoingTangent(first, second, nullptr) / (second.mTime - first.mTime) * (time - first.mTime) +
                       first.mValue;
            } else {
                const EnvelopeKey& beforeLast = mKeys[count - 2];
                return IncomingTangent(beforeLast, last, nullptr) / (last.mTime - beforeLast.mTime) *
                           (time - last.mTime) +
                       last.mValue;
            }
        default:
            break;
        }
    }

    // Starting at 1 means key0 exists, and the search stops at the last key, so any later time
    // uses the last span.
    std::size_t index1 = 1;
    while (mKeys[index1].mTime + kKeyTolerance < time && index1 + 1 < count) ++index1;
    const EnvelopeKey& key0 = mKeys[index1 - 1];
    const EnvelopeKey& key1 = mKeys[index1];
    const EnvelopeKey* prev = nullptr;
    const EnvelopeKey* next = nullptr;
    // Beyond the last key (no behaviour moved the time back) neither neighbour takes part.
    const bool beyondLast = index1 + 1 == count && key1.mTime + kKeyTolerance < time;
    if (!beyondLast) {
        if (index1 >= 2) prev = &mKeys[index1 - 2];
        if (index1 + 1 < count) next = &mKeys[index1 + 1];
    }

    if (time == key0.mTime) return key0.mValue + offset;
    // Without this exact test a stepped span would still give key0's value at key1's own time.
    if (time == key1.mTime) return key1.mValue + offset;

    // Runs from 0 at key0 to 1 at key1, but leaves that range when an unknown behaviour code kept
    // the time outside the keys.
    const float t = (time - key0.mTime) / (key1.mTime - key0.mTime);
    switch (key1.mShape) {
    case kShapeTCB:
    case kShapeHermite:
    case kShapeBezier: {
        const float out = OutgoingTangent(key0, key1, prev);
        const float in = IncomingTangent(key0, key1, next);
        float h1 = 0.0f;
        float h2 = 0.0f;
        float h3 = 0.0f;
        float h4 = 0.0f;
        HermiteBasis(t, h1, h2, h3, h4);
        return key1.mValue * h2 + key0.mValue * h1 + h3 * out + h4 * in + offset;
    }
    case kShapeLinear:
        return (key1.mValue - key0.mValue) * t + key0.mValue + offset;
    case kShapeStepped:
        return key0.mValue + offset;
    case kShapeBezier2:
        return Bezier2(key0, key1, time) + offset;
    default:
        return offset;
    }
}

}  // namespace animation
