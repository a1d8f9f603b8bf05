// The hash-based generator, its process seed and the stepping function.
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"

#include <gtest/gtest.h>

namespace {

// Pins the exact output of the hash-based generator, the way draws move the process-wide seed, and
// the stepping and tolerance rules of the math helpers. The seed is shared state reached by
// reference, so the fixture zeroes it before and after each of its tests; otherwise one test's
// draws would shift the next one's. Random steps the seed and then hashes it, which is why the
// hash vectors reappear in the sequence test.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { math::GetRandomSeed() = 0; }
    void TearDown() override { math::GetRandomSeed() = 0; }
};

TEST_F(RandomTest, HashVectors) {
    EXPECT_EQ(math::Hash(0), 0x09449553u);
    EXPECT_EQ(math::Hash(1), 0x20B1B623u);
    EXPECT_EQ(math::Hash(2), 0x71CABD6Fu);
}

TEST_F(RandomTest, SequenceFromTheStartSeed) {
    // From seed 0 the first draw is Hash(1), not Hash(0), because the seed is stepped before it is
    // hashed.
    EXPECT_EQ(math::Random(), 0x20B1B623u);
    EXPECT_EQ(math::Random(), 0x71CABD6Fu);
    EXPECT_EQ(math::GetRandomSeed(), 2u);
    // Game code that increments and hashes the seed itself draws the same sequence.
    math::GetRandomSeed() = 0;
    EXPECT_EQ(math::Hash(++math::GetRandomSeed()), 0x20B1B623u);
}

TEST_F(RandomTest, RandomRangeSeeds) {
    const float a = math::RandomRange(0.0f, 1.0f, 7);
    // A seed passed in is stored and hashed without a step, so the same arguments repeat the same
    // value and the seed stays 7.
    EXPECT_EQ(math::GetRandomSeed(), 7u);
    const float b = math::RandomRange(0.0f, 1.0f, 7);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(a, float(double(math::Hash(7)) / 4294967296.0));

    math::GetRandomSeed() = 0;
    const float c = math::RandomRange(0.0f, 1.0f);
    const float d = math::RandomRange(0.0f, 1.0f);
    EXPECT_NE(c, d);
    EXPECT_EQ(math::GetRandomSeed(), 2u);
    // hash(1) / 2^32 scaled into [20, 40].
    math::GetRandomSeed() = 0;
    EXPECT_FLOAT_EQ(math::RandomRange(20.0f, 40.0f), 20.0f + 20.0f * (0x20B1B623u / 4294967296.0f));
    for (int i = 0; i < 1000; ++i) {
        const float value = math::RandomRange(1.0f, 2.0f);
        EXPECT_GE(value, 1.0f);
        // The upper bound is inclusive because a hash close to 2^32 can round up to 2^32 in float,
        // which makes the ratio 1.
        EXPECT_LE(value, 2.0f);
    }
}

TEST(Approach, StepsThenSnapsToTheTarget) {
    float value = 0.0f;
    EXPECT_FALSE(math::Approach(value, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_FALSE(math::Approach(value, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(value, 0.6f);
    EXPECT_FALSE(math::Approach(value, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(value, 0.9f);
    // Only about 0.1 is left, less than the step of 0.3, so the value is set to the target itself
    // and can be compared exactly.
    EXPECT_TRUE(math::Approach(value, 0.3f, 1.0f));
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(math::Approach(value, 0.3f, 1.0f));
    EXPECT_EQ(value, 1.0f);

    // Downward, and a step equal to the distance moves by the step but reports false.
    float down = 1.0f;
    EXPECT_FALSE(math::Approach(down, 0.5f, 0.0f));
    EXPECT_EQ(down, 0.5f);
    EXPECT_FALSE(math::Approach(down, 0.5f, 0.0f));
    EXPECT_EQ(down, 0.0f);
    // Arrival is reported one call after the value reached 0, so a caller waiting for true needs
    // this extra call.
    EXPECT_TRUE(math::Approach(down, 0.5f, 0.0f));
}

TEST(MathUtil, ConstantsAndNearZero) {
    // The literal differs from pi / 180 in the ninth decimal, so a factor computed from pi would
    // fail this exact comparison.
    EXPECT_EQ(math::kDegToRadD, 0.017453293005625408);
    EXPECT_EQ(math::kRadToDegD, 1.0 / 0.017453293005625408);
    EXPECT_FLOAT_EQ(math::kTwoPi * math::kInvTwoPi, 1.0f);
    EXPECT_TRUE(math::IsNearZero(0.001f, 0.001f));
    EXPECT_TRUE(math::IsNearZero(-0.001f, 0.001f));
    EXPECT_FALSE(math::IsNearZero(0.0011f, 0.001f));
    EXPECT_FLOAT_EQ(math::Atan2(1.0f, 0.0f), math::kHalfPi);
}

}  // namespace
