/*
 * Steps a board of identical chips in frames of a hundredth of a second and measures how long the
 * animations of one chip take. The tests start an effect directly on that chip, run board updates
 * until one of its fields reaches a value, and compare the elapsed time with the effect's
 * duration. Time is counted afresh in each wait, so a later phase is checked by adding up the
 * waits before it. The chip belongs to the board, which may delete it during a test; the fixture's
 * pointer to it then dangles.
 */
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "tests/Play/BoardFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using math::Point;
using math::Vector3;

constexpr float kFrame = 0.01f;
// A channel ends in the frame its value arrives, give or take a frame of rounding.
constexpr float kSlack = 0.011f;
// Two phases in a row: a frame each.
constexpr float kSlack2 = 0.021f;

class ChipAnimation : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeBoard(Filled('r'));
        // No idle sparkles in the way.
        mBoard->SetBoardDisabled(true);
        mChip = mBoard->ChipAt(3, 4);
    }
    // Board frames until the condition holds; the time it took, or -1 past the limit.
    float Until(const std::function<bool()>& condition, float limit = 3.0f) {
        // The condition is tested before each update, so one that already holds gives 0, and one
        // that turns true in the twelfth update gives 0.12. A condition that is false throughout
        // simply runs the board for the limit, and its -1 is then ignored.
        for (float t = 0.0f; t < limit; t += kFrame) {
            if (condition()) return t;
            EXPECT_EQ(mBoard->OnUpdate(kFrame), BR_OK);
        }
        return condition() ? limit : -1.0f;
    }
    // The bounce, pop, wave and shake are measured by how far they move the picture from its rest
    // place inside the chip.
    Vector3 ImageOffset() const { return mChip->mImage->mPosition - mChip->mImageBasePosition; }

    TavrinChip* mChip = nullptr;
};

TEST_F(ChipAnimation, AppearHiddenUntilItsDelayThenGrowsAndSettles) {
    // The wait below looks for alpha above zero; a chip that started visible would end it at once
    // with 0.
    mChip->mAlpha = 0.0f;
    mChip->StartAppear((3 + 4) * 0.07f);
    const float shown = Until([&] { return mChip->mAlpha > 0.0f; });
    // The delay is (3 + 4) * 0.07 = 0.49 s, from the chip's column and row, and the chip shows in
    // the update after it.
    EXPECT_NEAR(shown, 0.49f + kFrame, kSlack);
    // The scale gains 0.4 in 0.14 s, about 0.03 a frame, so the tolerance covers a frame of
    // growth.
    EXPECT_NEAR(mChip->mScale.x, 0.8f, 0.05f);
    const float grown = Until([&] { return mChip->mScale.x >= 1.2f - 1e-4f; });
    EXPECT_NEAR(grown, 0.14f, kSlack);
    EXPECT_FLOAT_EQ(mChip->mAlpha, 1.0f);
    const float settled = Until([&] { return !mChip->mAppearOn; });
    EXPECT_NEAR(grown + settled, 0.2f, kSlack2);
    EXPECT_FLOAT_EQ(mChip->mScale.x, 1.0f);
    EXPECT_FLOAT_EQ(mChip->mScale.y, 1.0f);
    // The arrival sparkles once.
    EXPECT_EQ(mField.ScreenParticles().mRecords.size(), 1u);
}

TEST_F(ChipAnimation, CollectedChipDipsSwellsAndIsDeleted) {
    const std::size_t chips = mBoard->mChips.size();
    mChip->StartCollect();
    const float dipped = Until([&] { return mChip->mCollectProgress >= 0.3f - 1e-4f; });
    // Progress 0.3 of a 0.4 s animation is 0.12 s.
    EXPECT_NEAR(dipped, 0.12f, kSlack);
    EXPECT_NEAR(mChip->mScale.x, 0.8f, 1e-3f);
    EXPECT_FLOAT_EQ(mChip->mAlpha, 1.0f);
    // Gone in the frame its progress arrives at 1, at 1.5 times its size and transparent.
    float scale = 0.0f;
    // Both samples start at values the checks below reject, so a chip that vanished unsampled
    // would fail the test.
    float alpha = 1.0f;
    TavrinChip* chip = mChip;
    const float gone = Until([&] {
        // The count has to be looked at before the chip is read, because the pointer dangles once
        // the board has dropped the chip. The samples are therefore from the last frame it
        // existed.
        if (mBoard->mChips.size() < chips) return true;
        scale = chip->mScale.x;
        alpha = chip->mAlpha;
        return false;
    });
    EXPECT_NEAR(dipped + gone, 0.4f, kSlack2);
    EXPECT_NEAR(scale, 1.5f, 0.05f);
    EXPECT_NEAR(alpha, 0.0f, 0.1f);
    // The layer holds plain pointers to the chips, so the deleted one must leave its child list
    // too.
    EXPECT_EQ(mBoard->mChipsLayer.GetChildren().size(), chips - 1);
}

TEST_F(ChipAnimation, ConversionSwapsAtItsTurnAndSettles) {
    mBoard->MakeBonusChip(Point(3, 4), kBonusLightning, true);
    ASSERT_TRUE(mChip->mConversionPending);
    ASSERT_NE(mChip->mPendingImage, nullptr);
    EXPECT_EQ(mChip->mPendingImage->mAlpha, 0.0f);
    const float swapped = Until([&] { return mChip->mBonus; });
    // The swap falls halfway through the 0.8 s conversion. Picture, kind and colour below are read
    // in that same frame, with no update in between.
    EXPECT_NEAR(swapped, 0.4f, kSlack);
    EXPECT_EQ(mChip->mImage->GetImage(), mBoard->mBonusTextures[kBonusLightning]);
    EXPECT_EQ(mChip->mImageBasePosition, mBoard->mBonusOffsets[kBonusLightning]);
    EXPECT_EQ(mChip->mKind, match3::kWildcardKind);
    EXPECT_EQ(mChip->mColour, kColorNone);
    EXPECT_EQ(mChip->mBonusKind, kBonusLightning);
    ASSERT_NE(mChip->mSparkleEmitter, nullptr);
    EXPECT_EQ(mField.ScreenParticles().mRecords.size(), 1u);
    const float settled = Until([&] { return !mChip->mConversionPending; });
    EXPECT_NEAR(swapped + settled, 0.8f, kSlack2);
    EXPECT_FLOAT_EQ(mChip->mScale.x, 1.0f);
    EXPECT_FLOAT_EQ(mChip->mAlpha, 1.0f);
    // The chip stays on the board with one sparkle, which follows it.
    Until([] { return false; }, 0.5f);
    EXPECT_EQ(mBoard->ChipAt(3, 4), mChip);
    EXPECT_EQ(mField.ScreenParticles().mRecords.size(), 1u);
    // A collected chip that keeps its place cannot start a second conversion.
    mChip->StartCollect();
    EXPECT_FALSE(mChip->mCollecting);
}

TEST_F(ChipAnimation, ADeletedBonusChipLeavesItsSparkleToFinishAlone) {
    mBoard->MakeBonusChip(Point(3, 4), kBonusBomb, true);
    Until([&] { return mChip->mSparkleEmitter != nullptr; });
    // Fetched while the chip still exists, since its fields cannot be read after the erase.
    layer::ParticlesLayer* sparkle = mChip->mSparkleEmitter;
    ASSERT_EQ(mField.ScreenParticles().mRecords.size(), 1u);
    // The cell does not own the chip; it is cleared first so that it never points to a deleted
    // one.
    mBoard->GetCell(Point(3, 4)).mChip = nullptr;
    std::erase_if(mBoard->mChips, [&](const auto& chip) { return chip.get() == mChip; });
    EXPECT_FALSE(mField.ScreenParticles().mRecords[0].mOnFinished);
    EXPECT_EQ(sparkle->GetEmitter()->GetState(), 2u);
    // The interrupted effect ends and is retired without reaching the deleted chip.
    ParticlesController& effects = mField.ScreenParticles();
    for (int i = 0; i < 200 && !effects.mRecords.empty(); ++i) effects.Advance(kFrame);
    EXPECT_TRUE(mField.ScreenParticles().mRecords.empty());
}

TEST_F(ChipAnimation, LandingBounceSinksATenthOfACell) {
    mChip->StartBounce();
    float deepest = 0.0f;
    const float up = Until([&] {
        // The condition doubles as a sampler and sees every frame of the dip. Positive y is down,
        // and 6 units are a tenth of a 60-unit cell.
        deepest = std::max(deepest, ImageOffset().y);
        return !mChip->mBounceDip;
    });
    EXPECT_NEAR(up, 0.17f, kSlack);
    const float back = Until([&] { return !mChip->mBounceOn; });
    EXPECT_NEAR(up + back, 0.34f, kSlack2);
    EXPECT_NEAR(deepest, 6.0f, 0.01f);
    // Compared exactly: the picture must return to its rest place without a rounding remainder.
    EXPECT_EQ(ImageOffset(), Vector3(0, 0, 0));
}

TEST_F(ChipAnimation, PopOutHoldAndBack) {
    // What a blast on the left gives the chip: a fifth of a cell to the right.
    mChip->StartPop(Vector3(12, 0, 0), 0.2f);
    const float out = Until([&] { return ImageOffset().x >= 12.0f - 1e-3f; });
    EXPECT_NEAR(out, 0.2f, kSlack);
    // The phases are 0.2 s out, 0.2 s held and 0.5 s back, 0.9 s together.
    const float held = Until([&] { return !mChip->mPopOut; });
    EXPECT_NEAR(out + held, 0.4f, kSlack2);
    EXPECT_NEAR(ImageOffset().x, 12.0f, 0.2f);
    const float back = Until([&] { return !mChip->mPopOn; });
    EXPECT_NEAR(out + held + back, 0.9f, kSlack2);
    EXPECT_EQ(ImageOffset(), Vector3(0, 0, 0));
}

TEST_F(ChipAnimation, WaveCirclesOrSwingsAndShakeFadesOut) {
    // A bonus chip previewing from the chip's own cell makes it circle; one beside it, swing.
    const match3::Cell* own = &mBoard->GetCell(Point(3, 4));
    const match3::Cell* beside = &mBoard->GetCell(Point(2, 4));
    mChip->AddPreviewSource(own, own->mPosition);
    Until([] { return false; }, 1.0f);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(mBoard->OnUpdate(kFrame), BR_OK);
        EXPECT_NEAR(ImageOffset().Length(), 2.0f, 0.2f);
    }
    mChip->RemovePreviewSource(own);
    // The position passed is the same as before; the source cell alone differs, and it lies in the
    // chip's row, so the swing has no vertical part.
    mChip->AddPreviewSource(beside, own->mPosition);
    Until([] { return false; }, 0.5f);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(mBoard->OnUpdate(kFrame), BR_OK);
        EXPECT_NEAR(ImageOffset().y, 0.0f, 1e-3f);
        EXPECT_LE(std::abs(ImageOffset().x), 2.0f + 1e-3f);
    }
    mChip->RemovePreviewSource(beside);
    Until([&] { return mChip->mWaveFade == 0.0f; });
    EXPECT_EQ(mChip->mWaveTargetOffset, Vector3()) << "the faded wave aims at the rest position";
    Until([] { return false; }, 0.1f);

    mChip->Select();
    Until([] { return false; }, 0.5f);
    EXPECT_FLOAT_EQ(mChip->mShakeFade, 1.0f);
    mChip->Deselect();
    const float faded = Until([&] { return mChip->mShakeFade == 0.0f; });
    EXPECT_NEAR(faded, 0.3f, kSlack);
    EXPECT_EQ(ImageOffset(), Vector3(0, 0, 0));
}

}  // namespace
