// Envelope evaluation: every key shape and every behaviour before and after the key range, at
// times on keys, between keys and outside the range.
#include "Core/Animation/Envelope.h"
#include "Core/Base/MemoryStream.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace animation {
namespace {

// One key as a table row. The parameters come last and default to 0, so a row lists only those its
// shape needs.
struct K {
    float time;
    float value;
    std::uint32_t shape;
    // The meaning depends on the shape, as the cases show. For TCB p0 is the tension. For Hermite
    // and Bezier p0 is the incoming tangent and p1 the outgoing one. For the 2D Bezier p0 and p1
    // are the incoming time and value offsets, and p2 and p3 the outgoing ones.
    float p0 = 0.0f, p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
};

// Keys are added in the order given and are not sorted, so callers must list them by rising time.
Envelope Make(const std::vector<K>& keys, std::uint32_t pre, std::uint32_t post) {
    Envelope envelope;
    envelope.mPreBehaviour = pre;
    envelope.mPostBehaviour = post;
    for (const K& k : keys) {
        EnvelopeKey key;
        key.mTime = k.time;
        key.mValue = k.value;
        key.mShape = k.shape;
        key.mParams[0] = k.p0;
        key.mParams[1] = k.p1;
        key.mParams[2] = k.p2;
        key.mParams[3] = k.p3;
        envelope.mKeys.push_back(key);
    }
    return envelope;
}

// Keys at 0 s (value 0) and 1 s (value 10), both linear.
std::vector<K> Ramp() { return {{0.0f, 0.0f, kShapeLinear}, {1.0f, 10.0f, kShapeLinear}}; }

struct Case {
    const char* name;
    std::vector<K> keys;
    // Plain numbers rather than an enum, so that a code without a name, such as 7, can be passed.
    std::uint32_t pre;
    std::uint32_t post;
    float time;
    float expected;
};

// A span takes its shape from the key that ends it, which is why the stepped and unknown-shape
// rows set it on the second key only. In the TCB row with three keys, the slopes +10 and -10
// around the middle key average to 0 and the last key's slope is -10, so the middle of the span
// gives 5 + 1.25 = 6.25.
TEST(Envelope, EvaluatesEachShapeAndBehaviour) {
    // Handles a third of the span long make the time curve a straight line, so only the value is
    // eased: a quarter of the way gives 3/16 - 2/64 = 0.15625 of the rise, or 1.5625.
    const float third = 1.0f / 3.0f;
    // Outside the keys, the time is first folded into the range and the cycles are counted. For
    // Ramp at 1.5 that is 0.5 in cycle 1, so repeat gives 5 and offset repeat adds one rise of 10
    // to make 15. At -0.5 the cycle is -1, which gives 5 - 10 = -5. Oscillate mirrors odd cycles:
    // 1.75 folds to 0.75, mirrors to 0.25 and gives 2.5. With the range 1 to 2, 2.25 folds to 1.25
    // and mirrors to -0.25, where the line is at -12.5.
    const std::vector<Case> cases = {
        {"no keys", {}, kBehaviourConstant, kBehaviourConstant, 0.5f, 0.0f},
        {"one key, any time", {{2.0f, 3.0f, kShapeLinear}}, kBehaviourReset, kBehaviourReset, -7.0f, 3.0f},
        {"linear between keys", Ramp(), kBehaviourConstant, kBehaviourConstant, 0.5f, 5.0f},
        {"on the first key", Ramp(), kBehaviourConstant, kBehaviourConstant, 0.0f, 0.0f},
        {"on the last key", Ramp(), kBehaviourConstant, kBehaviourConstant, 1.0f, 10.0f},
        {"pre constant", Ramp(), kBehaviourConstant, kBehaviourConstant, -1.0f, 0.0f},
        {"post constant", Ramp(), kBehaviourConstant, kBehaviourConstant, 2.0f, 10.0f},
        {"pre reset", {{0.0f, 4.0f, kShapeLinear}, {1.0f, 10.0f, kShapeLinear}}, kBehaviourReset, kBehaviourConstant,
         -1.0f, 0.0f},
        {"post reset", Ramp(), kBehaviourConstant, kBehaviourReset, 2.0f, 0.0f},
        {"post repeat", Ramp(), kBehaviourConstant, kBehaviourRepeat, 1.5f, 5.0f},
        {"pre repeat", Ramp(), kBehaviourRepeat, kBehaviourConstant, -0.75f, 2.5f},
        {"post offset repeat", Ramp(), kBehaviourConstant, kBehaviourOffsetRepeat, 1.5f, 15.0f},
        {"post offset repeat on a key", Ramp(), kBehaviourConstant, kBehaviourOffsetRepeat, 2.0f, 20.0f},
        {"pre offset repeat", Ramp(), kBehaviourOffsetRepeat, kBehaviourConstant, -0.5f, -5.0f},
        {"post oscillate, odd cycle at its middle", Ramp(), kBehaviourConstant, kBehaviourOscillate, 1.5f, 5.0f},
        {"post oscillate, odd cycle mirrored", Ramp(), kBehaviourConstant, kBehaviourOscillate, 1.75f, 2.5f},
        {"post oscillate, even cycle", Ramp(), kBehaviourConstant, kBehaviourOscillate, 2.25f, 2.5f},
        {"pre oscillate, odd cycle mirrored", Ramp(), kBehaviourOscillate, kBehaviourConstant, -0.25f, 2.5f},
        // The mirror is (last - first) - t: with the range at 1..2 it lands before the range.
        {"oscillate mirrors by the difference of the end times",
         {{1.0f, 0.0f, kShapeLinear}, {2.0f, 10.0f, kShapeLinear}}, kBehaviourConstant, kBehaviourOscillate, 2.25f,
         -12.5f},
        {"pre linear", Ramp(), kBehaviourLinear, kBehaviourConstant, -1.0f, -10.0f},
        {"post linear", Ramp(), kBehaviourConstant, kBehaviourLinear, 2.0f, 20.0f},
        {"post code 7 extrapolates the last span", Ramp(), kBehaviourConstant, 7, 2.0f, 20.0f},
        {"pre code 7 extrapolates the first span", Ramp(), 7, kBehaviourConstant, -1.0f, -10.0f},
        {"equal end times, repeat", {{1.0f, 5.0f, kShapeLinear}, {1.0f, 7.0f, kShapeLinear}}, kBehaviourConstant,
         kBehaviourRepeat, 3.0f, 5.0f},
        {"equal end times, oscillate", {{1.0f, 5.0f, kShapeLinear}, {1.0f, 7.0f, kShapeLinear}}, kBehaviourConstant,
         kBehaviourOscillate, 3.0f, 5.0f},
        {"equal end times, offset repeat", {{1.0f, 5.0f, kShapeLinear}, {1.0f, 7.0f, kShapeLinear}},
         kBehaviourConstant, kBehaviourOffsetRepeat, 3.0f, 5.0f},
        // Within 0.0002 past a key the span ending there still applies (t slightly above 1).
        {"tolerance keeps the earlier span",
         {{0.0f, 0.0f, kShapeLinear}, {1.0f, 10.0f, kShapeLinear}, {2.0f, 10.0f, kShapeLinear}}, kBehaviourConstant,
         kBehaviourConstant, 1.0001f, 10.001f},
        {"stepped holds the start value", {{0.0f, 2.0f, kShapeLinear}, {1.0f, 10.0f, kShapeStepped}},
         kBehaviourConstant, kBehaviourConstant, 0.999f, 2.0f},
        {"stepped on its key", {{0.0f, 2.0f, kShapeLinear}, {1.0f, 10.0f, kShapeStepped}}, kBehaviourConstant,
         kBehaviourConstant, 1.0f, 10.0f},
        {"TCB with zero parameters on two keys", {{0.0f, 0.0f, kShapeTCB}, {1.0f, 10.0f, kShapeTCB}},
         kBehaviourConstant, kBehaviourConstant, 0.25f, 2.5f},
        {"TCB full tension eases", {{0.0f, 0.0f, kShapeTCB, 1.0f}, {1.0f, 10.0f, kShapeTCB, 1.0f}},
         kBehaviourConstant, kBehaviourConstant, 0.25f, 1.5625f},
        {"TCB uses the key before the span",
         {{0.0f, 0.0f, kShapeTCB}, {1.0f, 10.0f, kShapeTCB}, {2.0f, 0.0f, kShapeTCB}}, kBehaviourConstant,
         kBehaviourConstant, 1.5f, 6.25f},
        {"Hermite tangents", {{0.0f, 0.0f, kShapeHermite, 0.0f, 20.0f}, {1.0f, 10.0f, kShapeHermite}},
         kBehaviourConstant, kBehaviourConstant, 0.5f, 7.5f},
        {"Bezier tangents", {{0.0f, 0.0f, kShapeBezier}, {1.0f, 10.0f, kShapeBezier, 20.0f}}, kBehaviourConstant,
         kBehaviourConstant, 0.5f, 2.5f},
        {"2D Bezier at the middle",
         {{0.0f, 0.0f, kShapeBezier2, 0.0f, 0.0f, third, 0.0f}, {1.0f, 10.0f, kShapeBezier2, -third, 0.0f}},
         kBehaviourConstant, kBehaviourConstant, 0.5f, 5.0f},
        {"2D Bezier eases in",
         {{0.0f, 0.0f, kShapeBezier2, 0.0f, 0.0f, third, 0.0f}, {1.0f, 10.0f, kShapeBezier2, -third, 0.0f}},
         kBehaviourConstant, kBehaviourConstant, 0.25f, 1.5625f},
        {"unknown shape gives the offset", {{0.0f, 0.0f, kShapeLinear}, {1.0f, 10.0f, 9}}, kBehaviourConstant,
         kBehaviourConstant, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with a small tolerance, because thirds are not exact in binary and the 2D
        // Bezier finds its parameter by search.
        EXPECT_NEAR(Make(c.keys, c.pre, c.post).Evaluate(c.time), c.expected, 1e-4f);
    }
}

TEST(Envelope, TangentsOfFlat2DBezierHandlesAreSteep) {
    EnvelopeKey key0;
    key0.mShape = kShapeBezier2;
    key0.mParams[3] = 2.0f;  // outgoing value offset, time offset 0
    EnvelopeKey key1;
    key1.mTime = 0.5f;
    key1.mShape = kShapeBezier2;
    key1.mParams[1] = 3.0f;  // incoming value offset, time offset 0
    // With no time offset the slope would be a division by zero, so the value offset is multiplied
    // by the span's length and a large factor instead: 2 x 0.5 x 100000 = 100000. The null
    // argument means there is no neighbouring key.
    EXPECT_FLOAT_EQ(OutgoingTangent(key0, key1, nullptr), 2.0f * 0.5f * 100000.0f);
    EXPECT_FLOAT_EQ(IncomingTangent(key0, key1, nullptr), 3.0f * 0.5f * 100000.0f);
}

TEST(Envelope, CyclesCountedByTheRangeFunction) {
    // Starts at a value no call here gives, so a count that was never written would show.
    std::int32_t cycles = 99;
    EXPECT_FLOAT_EQ(EnvelopeRange(2.5f, 0.0f, 1.0f, &cycles), 0.5f);
    EXPECT_EQ(cycles, 2);
    // The count rounds down, not towards zero: -1.5 is two cycles below the range with 0.5 left
    // over, so the folded time stays inside the range.
    EXPECT_FLOAT_EQ(EnvelopeRange(-1.5f, 0.0f, 1.0f, &cycles), 0.5f);
    EXPECT_EQ(cycles, -2);
    // A range of no length gives its start and no cycles, which is why keys with equal end times
    // evaluate to the first key's value.
    EXPECT_FLOAT_EQ(EnvelopeRange(3.0f, 1.0f, 1.0f, &cycles), 1.0f);
    EXPECT_EQ(cycles, 0);
    // A range so small that the cycle count leaves the integers saturates.
    EXPECT_EQ((EnvelopeRange(1e30f, 0.0f, 1e-30f, &cycles), cycles), 2147483647);
}

// Times the time curve never reaches used to bisect for ever.
TEST(Envelope, BezierTimeSearchEndsForUnreachableTimes) {
    const float third = 1.0f / 3.0f;
    // The curve covers times 0 to 1 only. A time beyond either end must stop the search close to
    // that end, at parameter 1 here and at 0 below.
    EXPECT_GT(Bezier2Time(0.0f, third, 2.0f * third, 1.0f, 1.5f), 0.999f);
    EXPECT_LT(Bezier2Time(0.0f, third, 2.0f * third, 1.0f, -0.5f), 0.001f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a search that waits for its error to become small would
    // never finish. Any finite result will do.
    EXPECT_TRUE(std::isfinite(Bezier2Time(0.0f, third, 2.0f * third, 1.0f, nan)));
    // An oscillate mirror far outside a 2D Bezier span, and a time just past its end key.
    const Envelope envelope =
        Make({{1.0f, 0.0f, kShapeBezier2, 0.0f, 0.0f, third, 0.0f}, {2.0f, 10.0f, kShapeBezier2, -third, 0.0f}},
             kBehaviourConstant, kBehaviourOscillate);
    // Folds to 1.25 and mirrors to -0.25, well before the span's start at 1, so the search is
    // asked for a time its curve cannot reach.
    EXPECT_TRUE(std::isfinite(envelope.Evaluate(2.25f)));
    EXPECT_TRUE(std::isfinite(envelope.Evaluate(2.00015f)));
    // The result is not checked, as this line only requires that the call returns.
    envelope.Evaluate(nan);
}

TEST(Envelope, ReadsAKeyRecordWholeAndRefusesCountsBeyondTheData) {
    scenewriter::Envelope source;
    source.pre = 3;
    source.post = 4;
    scenewriter::Key key;
    key.value = 1.5f;
    key.time = 0.25f;
    key.shape = 5;
    // The first and last parameters and both extra words differ from one another, so a field read
    // from the wrong place shows up.
    key.params[0] = 1.0f;
    key.params[3] = 4.0f;
    key.extra[0] = 7;
    key.extra[1] = 8;
    // The same key twice: the second one reads correctly only if the first used up its whole
    // record.
    source.keys = {key, key};
    std::string bytes;
    scenewriter::PutEnvelope(bytes, source);
    // Three words come first, namely the key count and the two behaviours. Each key is nine words:
    // value, time, shape, four parameters and two extra.
    ASSERT_EQ(bytes.size(), 12u + 2 * 36u);

    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Envelope envelope;
    ASSERT_EQ(envelope.Read(stream), BR_OK);
    EXPECT_EQ(envelope.mPreBehaviour, 3u);
    EXPECT_EQ(envelope.mPostBehaviour, 4u);
    ASSERT_EQ(envelope.mKeys.size(), 2u);
    EXPECT_EQ(envelope.mKeys[1].mValue, 1.5f);
    EXPECT_EQ(envelope.mKeys[1].mTime, 0.25f);
    EXPECT_EQ(envelope.mKeys[1].mShape, 5u);
    EXPECT_EQ(envelope.mKeys[1].mParams[3], 4.0f);
    EXPECT_EQ(envelope.mKeys[1].mExtra[1], 8u);

    // A key count of 0xFFFFFFFF over two keys' bytes fails without making the list.
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = '\xFF';
    base::MemoryStream huge(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Envelope refused;
    EXPECT_EQ(refused.Read(huge), BR_FAIL);
    // The refused count must not leave a partly filled list behind.
    EXPECT_TRUE(refused.mKeys.empty());
}

}  // namespace
}  // namespace animation
