// The slot machine's generator, charging, timing and reels on a recording listener.

#include "SlotFixture.h"

#include "Core/Layer/Layer.h"
#include "Play/SlotBuy.h"
#include "Play/SlotReels.h"

#include <array>

using slottest::SlotTest;

namespace {

std::array<std::int32_t, 5> DrawSpin() {
    std::array<std::int32_t, 5> drawn{};
    for (std::int32_t& d : drawn) d = DrawSlotIndex();
    return drawn;
}

}  // namespace

TEST(SlotRandom, EveryGameDrawsTheSameSpinsFromStateOne) {
    ResetSlotRandom();
    EXPECT_EQ(DrawSpin(), (std::array<std::int32_t, 5>{8, 21, 12, 27, 21}));
    EXPECT_EQ(DrawSpin(), (std::array<std::int32_t, 5>{19, 16, 29, 27, 25}));
    EXPECT_EQ(DrawSpin(), (std::array<std::int32_t, 5>{12, 28, 24, 20, 15}));
    ResetSlotRandom();
    EXPECT_EQ(DrawSpin(), (std::array<std::int32_t, 5>{8, 21, 12, 27, 21}));
    // Every index lies in 8 to 31.
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t d = DrawSlotIndex();
        ASSERT_GE(d, 8);
        ASSERT_LE(d, 31);
    }
    ResetSlotRandom();
}

TEST_F(SlotTest, TheMachineSpinsTheDrawnColumnsOnTheStripsAndPaysTheirSymbols) {
    SlotMachine& machine = Make();
    ASSERT_EQ(machine.mBars.size(), 4u);
    const std::int32_t order[] = {3, 4, 2, 1};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(machine.mBars[i].colour, order[i]);
    // Fills at half their element position; the purple reel is not there until bought.
    EXPECT_FLOAT_EQ(machine.mBars[0].Fill()->mPosition.x, 37.0f);
    EXPECT_FLOAT_EQ(machine.mBars[0].Fill()->mPosition.y, 295.0f);
    EXPECT_EQ(machine.mAnimators.size(), 4u);
    EXPECT_FALSE(machine.mMiddleFrame.layer->mVisible);
    FillBars();
    EXPECT_FALSE(machine.IsIdle());
    EXPECT_EQ(Sounds().back(), L"shuffle_start");
    EXPECT_TRUE(machine.mMiddleFrame.layer->mVisible);
    Run(6.0f);
    ASSERT_EQ(mListener.mResults.size(), 1u);
    EXPECT_EQ(mListener.mResults[0], (std::vector<std::int32_t>{0, 1, 0, 3}));
    EXPECT_TRUE(machine.IsIdle());
    EXPECT_FALSE(machine.mMiddleFrame.layer->mVisible);
    for (const auto& animator : machine.mAnimators) EXPECT_FALSE(animator->mWindow.layer->mVisible);
}

TEST_F(SlotTest, ChargingFillsBarsInAnyOrderAndTheLastChipStartsTheSpin) {
    SlotMachine& machine = Make();
    const std::uint32_t maximum = machine.mBars[0].Fill()->mMaximum;
    ASSERT_EQ(maximum, 12u);
    // Colour 0 (a bonus chip) and colours without a bar charge nothing.
    machine.AddCharge(0);
    machine.AddCharge(5);
    for (const SlotColorBar& bar : machine.mBars) EXPECT_EQ(bar.Fill()->mValue, 0u);
    // Yellow full first, with more yellow ignored; then red, green and all but one blue.
    for (std::uint32_t i = 0; i < maximum + 5; ++i) machine.AddCharge(4);
    EXPECT_EQ(machine.mBars[1].Fill()->mValue, maximum);
    for (std::uint32_t i = 0; i < maximum; ++i) machine.AddCharge(1);
    for (std::uint32_t i = 0; i < maximum; ++i) machine.AddCharge(3);
    for (std::uint32_t i = 0; i + 1 < maximum; ++i) machine.AddCharge(2);
    EXPECT_TRUE(machine.IsIdle());
    machine.AddCharge(2);
    EXPECT_FALSE(machine.IsIdle());
    // The bars start empty, hidden, and chips during the spin count for the next one.
    for (const SlotColorBar& bar : machine.mBars) {
        EXPECT_EQ(bar.Fill()->mValue, 0u);
        EXPECT_FALSE(bar.Fill()->mVisible);
    }
    machine.AddCharge(3);
    EXPECT_EQ(machine.mBars[0].Fill()->mValue, 1u);
    // The maximum follows the player's slot upgrade at every spin's start.
    gvtest::RaiseUpgradeTo(mProfile, kUpgradeSlotMachine, 5);
    EXPECT_EQ(machine.mBars[0].Fill()->mMaximum, 12u);
    Run(0.5f);
    const std::int32_t firstTargets = static_cast<std::int32_t>(machine.mAnimators[0]->mTarget);
    // Four full bars mid-spin start it over: new targets, counts from 0, the 7-chip bars.
    for (std::uint32_t i = 0; i < 12; ++i) {
        for (std::uint32_t colour = 1; colour <= 4; ++colour) machine.AddCharge(colour);
    }
    EXPECT_EQ(machine.mBars[0].Fill()->mMaximum, 7u);
    EXPECT_EQ(machine.mStoppedReels, 0u);
    EXPECT_NE(static_cast<std::int32_t>(machine.mAnimators[0]->mTarget), firstTargets);
    Run(6.0f);
    ASSERT_EQ(mListener.mResults.size(), 1u);
    // The second spin of the game.
    EXPECT_EQ(mListener.mResults[0], (std::vector<std::int32_t>{19 % 4, 16 % 4, 29 % 4, 27 % 4}));
}

TEST_F(SlotTest, AnUpgradeOfNoChipsStillNeedsOneChipPerBar) {
    mLevelData.mUpgrades.GetEntry(kUpgradeSlotMachine).intValue = {0, 0, 0, 0, 0, 0};
    SlotMachine& machine = Make();
    EXPECT_EQ(machine.mBars[0].Fill()->mMaximum, 1u);
    for (std::uint32_t colour = 1; colour <= 3; ++colour) machine.AddCharge(colour);
    EXPECT_TRUE(machine.IsIdle());
    machine.AddCharge(4);
    EXPECT_FALSE(machine.IsIdle());
}

TEST_F(SlotTest, StripsStopAtTheirDrawnIndexAndTheFirstPrizeToArrivePaysOnce) {
    SlotMachine& machine = Make();
    FillBars();
    // Targets 8, 21, 12, 27: each strip stops at 1 s of fade-in + target x 2/33 s.
    std::vector<float> stops(4, -1.0f);
    while (mClock < 6.0f) {
        Step();
        for (std::size_t k = 0; k < 4; ++k) {
            if (stops[k] < 0.0f && machine.mAnimators[k]->mFinished) stops[k] = mClock;
        }
        // Icons show only inside the window.
        for (const auto& animator : machine.mAnimators) {
            for (std::int32_t i = 0; i < ShuffleAnimator::kIconCount; ++i) {
                const std::int32_t y = animator->IconY(i);
                ASSERT_EQ(animator->mIcons[i].layer->mVisible, y >= 0 && y <= 106) << i << " at " << mClock;
            }
        }
    }
    const std::int32_t targets[] = {8, 21, 12, 27};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(stops[k], 1.0f + static_cast<float>(targets[k]) * 2.0f / 33.0f, 2.5f * kFrame) << k;
    }
    EXPECT_NEAR(stops[0], 1.48f, 2.5f * kFrame);
    ASSERT_EQ(mListener.mTimes.size(), 1u);
    EXPECT_NEAR(mListener.mTimes[0], 1.0f + 27.0f * 2.0f / 33.0f + 0.5f + 1.0f, 2.5f * kFrame);
    EXPECT_NEAR(mListener.mTimes[0], 4.14f, 2.5f * kFrame);
    int ends = 0;
    for (const std::wstring& sound : Sounds()) ends += sound == L"shuffle_end" ? 1 : 0;
    EXPECT_EQ(ends, 4);
}

TEST_F(SlotTest, TheTargetIconEndsCentredInItsWindowAndTheLongestScrollTakesItsTime) {
    ShuffleAnimator strip(mRoot, nullptr);
    for (std::uint32_t target : {8u, 31u}) {
        strip.Layout(target);
        strip.Start();
        float clock = 0.0f;
        float stopped = -1.0f;
        while (clock < 4.0f) {
            clock += kFrame;
            strip.mState->Update(kFrame);
            if (stopped < 0.0f && strip.mFinished) stopped = clock;
        }
        // A 32-high icon in a 138-high window: (138 - 32) / 2.
        EXPECT_EQ(strip.IconY(static_cast<std::int32_t>(target)), 53) << target;
        EXPECT_EQ(static_cast<std::int32_t>(target) % 4, static_cast<std::int32_t>(target % 4));
        EXPECT_NEAR(stopped, 1.0f + static_cast<float>(target) * 2.0f / 33.0f, 2.5f * kFrame) << target;
    }
    EXPECT_NEAR(1.0f + 31.0f * 2.0f / 33.0f, 2.88f, 0.01f);
    // A strip without a scroll time rests at its end.
    strip.Layout(0);
    strip.PlaceStrip();
    EXPECT_EQ(strip.IconY(0), 53);
}

TEST_F(SlotTest, PrizesFlyToTheCentresOfTheirPanelsAndAResetOneNeverReports) {
    file::FileManager::Instance();
    layer::Layer frame;
    frame.SetPosition(math::Vector3(40, 572, 0));
    int shown = 0;
    SlotPrize prize(&frame, 1, [&shown] { ++shown; });
    // Home: red back x 250 - frame x 40 + 32 / 2 + 2; half the frame's height.
    EXPECT_EQ(prize.mHomeX, 228);
    EXPECT_EQ(prize.mHomeY, 83);
    const struct {
        std::int32_t symbol, x, y;
    } rows[] = {{0, 984, 384}, {1, 235, 238}, {2, 235, 70}, {3, 235, 70}};
    for (const auto& row : rows) {
        prize.SetSymbol(row.symbol);
        EXPECT_EQ(prize.mFly->mEndX, row.x - 40) << row.symbol;
        EXPECT_EQ(prize.mFly->mEndY, row.y - 572) << row.symbol;
    }
    prize.Reveal();
    for (int i = 0; i < 40; ++i) prize.Update(kFrame);
    // Grown to 1.4 and on its way.
    EXPECT_NEAR(prize.mGroup->mScale.x, 1.4f, 1e-4f);
    EXPECT_EQ(prize.mCurrent, prize.mFly.get());
    prize.Reset();
    for (int i = 0; i < 120; ++i) prize.Update(kFrame);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(prize.mIcon.layer->mVisible);
    // Revealed again it arrives once, 1.5 s later, at the panel.
    prize.Reveal();
    for (int i = 0; i < 200; ++i) prize.Update(kFrame);
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(prize.mGroup->mPosition.x, 235.0f - 40.0f, 1e-3f);
    EXPECT_NEAR(prize.mGroup->mPosition.y, 70.0f - 572.0f, 1e-3f);
}

// A spin started over during the reveal or the flight: the old prizes never pay, the new spin
// pays once, after its own reels.
TEST_F(SlotTest, ASpinStartedOverDuringTheRevealOrTheFlightPaysOnlyItsOwnResultOnce) {
    for (float into : {0.2f, 0.9f}) {
        ResetSlotRandom();
        mListener.mResults.clear();
        mListener.mTimes.clear();
        mClock = 0.0f;
        SlotMachine& machine = Make();
        FillBars();
        // The last strip (27) stops at about 2.64 s; then 0.5 s of growth and 1 s of flight.
        Run(2.7f + into);
        ASSERT_TRUE(machine.mPrizes[0]->mActive) << into;
        if (into > 0.5f) {
            ASSERT_EQ(machine.mPrizes[0]->mCurrent, machine.mPrizes[0]->mFly.get());
        }
        const float restart = mClock;
        FillBars();
        EXPECT_FALSE(machine.mPrizes[0]->mActive);
        Run(6.0f);
        ASSERT_EQ(mListener.mResults.size(), 1u) << into;
        // The second spin's draws: 19, 16, 29, 27 (the longest 29 stops at 1 + 29 x 2/33).
        EXPECT_EQ(mListener.mResults[0], (std::vector<std::int32_t>{3, 0, 1, 3}));
        EXPECT_NEAR(mListener.mTimes[0] - restart, 1.0f + 29.0f * 2.0f / 33.0f + 1.5f, 2.5f * kFrame);
        mMachine.reset();
    }
}

TEST_F(SlotTest, ABoughtSlotSpinsFiveReelsAndOneBoughtMidSpinJoinsTheNextSpin) {
    mProfile.MarkSlotBought(3);
    {
        SlotMachine& machine = Make(3);
        ASSERT_EQ(machine.mAnimators.size(), 5u);
        EXPECT_TRUE(machine.mBuyButton->PurpleBack()->mVisible);
        FillBars();
        // Four of the five strips have stopped by 2.3 s (targets 8, 21, 12, 21): nothing shows.
        Run(2.4f);
        EXPECT_FALSE(machine.mPrizes[0]->mActive);
        Run(4.0f);
        ASSERT_EQ(mListener.mResults.size(), 1u);
        EXPECT_EQ(mListener.mResults[0], (std::vector<std::int32_t>{0, 1, 0, 3, 1}));
    }
    // Another level is not bought: a purchase during its spin pays after four stops.
    ResetSlotRandom();
    mListener.mResults.clear();
    gvtest::SetCrystals(mProfile, 7);
    SlotMachine& machine = Make(4);
    ASSERT_EQ(machine.mAnimators.size(), 4u);
    FillBars();
    Run(0.5f);
    machine.mBuyButton->Buy();
    EXPECT_EQ(machine.mAnimators.size(), 5u);
    EXPECT_EQ(mProfile.mCrystals, 2u);
    Run(4.0f);
    ASSERT_EQ(mListener.mResults.size(), 1u);
    EXPECT_EQ(mListener.mResults[0].size(), 4u);
    FillBars();
    Run(6.0f);
    ASSERT_EQ(mListener.mResults.size(), 2u);
    EXPECT_EQ(mListener.mResults[1], (std::vector<std::int32_t>{3, 0, 1, 3, 1}));
}

TEST_F(SlotTest, AMachineWithoutItsPicturesStillSpinsAndPays) {
    mScratch.Put("data/gui/interface/layers.xml", "<Layers/>\n");
    Make();
    FillBars();
    Run(6.0f);
    ASSERT_EQ(mListener.mResults.size(), 1u);
    EXPECT_EQ(mListener.mResults[0], (std::vector<std::int32_t>{0, 1, 0, 3}));
}
