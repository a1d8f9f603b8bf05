// Layer animation: which channel drives which component of a layer, when a component is
// written, opacity from the dissolve, colour, and the controller's walk over its list.
#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Layer/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace animation {
namespace {

// Replaces whatever keys the envelope held with one, so a second call overrides the first instead
// of adding to it. Number and the dissolve rows below depend on that.
void SetConstant(Envelope& envelope, float value) {
    EnvelopeKey key;
    key.mValue = value;
    envelope.mKeys = {key};
}

// Channel i holds the value i + 1 (scales included), dissolve 0.25.
void Number(AnimObject& object) {
    for (std::uint32_t channel = 0; channel < kChannelCount; ++channel) {
        SetConstant(object.mEnvelopes[channel], static_cast<float>(channel + 1));
    }
    // Has to follow the loop, which has already given this channel its index plus one. A dissolve
    // of 1 or more clamps to opacity 0 and would hide whether the subtraction works.
    SetConstant(object.mEnvelopes[kChannelDissolve], 0.25f);
}

// Every transform channel holds a different value, so two swapped channels cannot cancel out. The
// rotation is where the orders differ: channel 3 (value 4) lands in y and channel 4 (value 5) in
// x.
TEST(LayerAnim, ChannelsDriveTheirComponents) {
    AnimObject object(nullptr);
    Number(object);
    layer::Layer target;
    LayerAnim anim(&target, &object);
    EXPECT_EQ(anim.Apply(0.0f), BR_OK);
    EXPECT_EQ(target.mPosition.x, 1.0f);
    EXPECT_EQ(target.mPosition.y, 2.0f);
    EXPECT_EQ(target.mPosition.z, 3.0f);
    EXPECT_EQ(target.mRotation.x, 5.0f);  // pitch
    EXPECT_EQ(target.mRotation.y, 4.0f);  // heading
    EXPECT_EQ(target.mRotation.z, 6.0f);  // bank
    EXPECT_EQ(target.mScale.x, 7.0f);
    EXPECT_EQ(target.mScale.y, 8.0f);
    EXPECT_EQ(target.mScale.z, 9.0f);
    // 1 - 0.25 is exact in binary, so the exact comparison holds.
    EXPECT_EQ(target.mAlpha, 0.75f);
    EXPECT_TRUE(target.mTransformSet);
    EXPECT_FALSE(target.mParentBoxValid);
}

TEST(LayerAnim, UnchangedComponentsAreNotWrittenButNaNAlwaysIs) {
    AnimObject object(nullptr);
    Number(object);
    layer::Layer target;
    LayerAnim anim(&target, &object);
    anim.Apply(0.0f);
    // Both flags are set to the opposite of what a transform write leaves behind, so the second
    // Apply at the same time shows whether anything was written.
    target.mTransformSet = false;
    target.mParentBoxValid = true;
    target.mAlpha = 0.0f;
    anim.Apply(0.0f);
    EXPECT_FALSE(target.mTransformSet);
    EXPECT_TRUE(target.mParentBoxValid);
    // Opacity is written every time.
    EXPECT_EQ(target.mAlpha, 0.75f);

    // NaN compares unequal even to itself, so a test for change by comparison never settles. The
    // first Apply would write anyway, since bank goes from 6 to NaN; only the second, with NaN
    // already in the layer, proves the rule.
    SetConstant(object.mEnvelopes[kChannelBank], std::numeric_limits<float>::quiet_NaN());
    anim.Apply(0.0f);
    target.mTransformSet = false;
    anim.Apply(0.0f);
    EXPECT_TRUE(target.mTransformSet);
    EXPECT_TRUE(std::isnan(target.mRotation.z));
}

TEST(LayerAnim, OpacityIsOneMinusTheClampedDissolve) {
    const struct {
        float dissolve;
        float alpha;
    } rows[] = {{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.75f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dissolve);
        // Object and layer are new for each row, so no opacity can carry over from the row before.
        AnimObject object(nullptr);
        Number(object);
        SetConstant(object.mEnvelopes[kChannelDissolve], row.dissolve);
        layer::Layer target;
        LayerAnim(&target, &object).Apply(0.0f);
        EXPECT_EQ(target.mAlpha, row.alpha);
    }
}

TEST(LayerAnim, ColourOnlyForObjectsWithColour) {
    AnimObject plain(nullptr);
    Number(plain);
    layer::Layer untouched;
    untouched.mColor = math::Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    untouched.mTintAmount = 0.5f;
    LayerAnim(&untouched, &plain).Apply(0.0f);
    EXPECT_EQ(untouched.mColor.r, 0.1f);
    EXPECT_EQ(untouched.mColor.b, 0.3f);
    EXPECT_EQ(untouched.mTintAmount, 0.5f);

    AnimObject coloured(nullptr);
    Number(coloured);
    coloured.mHasColour = true;
    // The colour envelopes live in a separate array that a plain object does not have, so the flag
    // and the array are set together.
    coloured.mColourEnvelopes = std::make_unique<std::array<Envelope, kColourChannelCount>>();
    SetConstant((*coloured.mColourEnvelopes)[kColourRed], 2.0f);
    SetConstant((*coloured.mColourEnvelopes)[kColourGreen], 0.5f);
    SetConstant((*coloured.mColourEnvelopes)[kColourBlue], -1.0f);
    SetConstant((*coloured.mColourEnvelopes)[kColourTintAmount], 0.25f);
    layer::Layer tinted;
    tinted.mColor = math::Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    LayerAnim(&tinted, &coloured).Apply(0.0f);
    // Colour is clamped to 0..1: red 2.0 becomes 1 and blue -1.0 becomes 0. Alpha stays 0.4
    // because no colour channel drives it.
    EXPECT_EQ(tinted.mColor.r, 1.0f);
    EXPECT_EQ(tinted.mColor.g, 0.5f);
    EXPECT_EQ(tinted.mColor.b, 0.0f);
    EXPECT_EQ(tinted.mColor.a, 0.4f);
    EXPECT_EQ(tinted.mTintAmount, 0.25f);
    // Apply writes the tint amount but not the switch that turns tinting on.
    EXPECT_FALSE(tinted.mTinted);
}

// Records the times it is applied at and answers with a fixed result.
class Probe : public Anim {
public:
    // Keeps a reference to the list and a pointer to the flag, so both must outlive the probe.
    Probe(std::vector<std::string>& calls, std::string name, BRResultEnum result, bool* deleted = nullptr)
        : mCalls(calls), mName(std::move(name)), mResult(result), mDeleted(deleted) {}
    ~Probe() override {
        if (mDeleted != nullptr) *mDeleted = true;
    }
    BRResultEnum Apply(float time) override {
        // std::to_string prints six decimals, so 1.25 gives "1.250000" and the cut leaves "1.25".
        // That suits times with one digit before the point.
        mCalls.push_back(mName + "@" + std::to_string(time).substr(0, 4));
        return mResult;
    }
    std::vector<std::string>& mCalls;
    std::string mName;
    BRResultEnum mResult;
    bool* mDeleted;
};

// Counts reads, which shows that the controller takes the time once per Update and hands the same
// value to each animation.
class CountingClock : public TimeController {
public:
    float GetTime() override {
        ++mReads;
        return TimeController::GetTime();
    }
    int mReads = 0;
};

TEST(AnimController, AppliesInOrderAtOneTimeAndStopsAtTheFirstFailure) {
    std::vector<std::string> calls;
    CountingClock clock;
    AnimController controller;
    controller.mTimeSource = &clock;
    // An empty list succeeds, yet the clock is still read.
    EXPECT_EQ(controller.Update(), BR_OK);
    EXPECT_EQ(clock.mReads, 1);

    bool deleted[3] = {false, false, false};
    controller.AddAnim(new Probe(calls, "a", BR_OK, &deleted[0]));
    controller.AddAnim(new Probe(calls, "b", BR_FAIL, &deleted[1]));
    controller.AddAnim(new Probe(calls, "c", BR_OK, &deleted[2]));
    clock.SetTime(1.5f);
    clock.AddTime(-0.25f);
    // b's failure becomes the result of Update, and c is never reached, so calls holds two
    // entries. The time is 1.5 - 0.25 = 1.25.
    EXPECT_EQ(controller.Update(), BR_FAIL);
    EXPECT_EQ(clock.mReads, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1.25", "b@1.25"}));

    // The controller owns what was added, including c, which never ran. The call is explicit
    // because the deleted array is declared after the controller and goes out of scope before it.
    controller.DeleteAnims();
    EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
    EXPECT_TRUE(controller.mAnims.empty());

    AnimController clockless;
    // Without a time source Update fails, even though the list is empty.
    EXPECT_EQ(clockless.Update(), BR_FAIL);
}

}  // namespace
}  // namespace animation
