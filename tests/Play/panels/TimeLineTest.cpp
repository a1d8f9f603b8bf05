// The moves and time bar: the badge's place for the amount left, the clock and its last ten
// seconds, the effect's life, the fill drawn below the badge, and a layout without its pictures.
#include "PanelFixture.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Play/TimeLine.h"
#include "tests/Core/Render/DrawFixture.h"

#include <cmath>
#include <memory>

namespace paneltest {
namespace {

// The badge's y for a fraction: back y + (back height - badge height) x (1 - f).
float BadgeY(float f) { return 50.0f + 260.0f * (1.0f - f); }

class TimeLineTest : public PanelTest {
protected:
    std::unique_ptr<TimeLine> Moves(std::uint32_t moves) {
        auto bar = std::make_unique<TimeLine>();
        EXPECT_EQ(bar->InitMoves(&mController, moves, mInterface.get()), BR_OK);
        return bar;
    }
    std::unique_ptr<TimeLine> Time(float seconds) {
        auto bar = std::make_unique<TimeLine>();
        EXPECT_EQ(bar->InitTime(&mController, mInterface.get(), seconds), BR_OK);
        return bar;
    }
    static void Run(TimeLine& bar, float seconds, float dt) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) bar.Update(dt);
    }
};

TEST_F(TimeLineTest, TheBadgeStandsForTheMovesLeftAndGlidesThereAt100UnitsASecond) {
    auto bar = Moves(10);
    EXPECT_EQ(bar->mCounterY, 50.0f) << "starts at the top";
    EXPECT_EQ(bar->mCounterText->GetText(), L"10");
    EXPECT_FALSE(bar->mHitTestable);
    const std::vector<layer::Layer*> order(bar->GetChildren().begin(), bar->GetChildren().end());
    EXPECT_EQ(order, (std::vector<layer::Layer*>{bar->mBack, &bar->mEffectLayer, bar->mCounter, bar->mFrame}));
    EXPECT_EQ(bar->mEffectLayer.mPosition, math::Vector3(104, 60, 0));
    // The text in the badge's middle, one unit up.
    EXPECT_EQ(bar->mCounterText->GetParent(), bar->mCounter);

    const struct {
        std::uint32_t used;
        float targetY;
        const wchar_t* text;
    } rows[] = {{1, BadgeY(0.9f), L"9"}, {5, BadgeY(0.5f), L"5"}, {10, BadgeY(0.0f), L"0"}, {12, BadgeY(0.0f), L"0"}};
    for (const auto& row : rows) {
        auto fresh = Moves(10);
        for (std::uint32_t i = 0; i < row.used; ++i) fresh->UseMove();
        EXPECT_FLOAT_EQ(fresh->mCounterTargetY, row.targetY) << row.used;
        EXPECT_EQ(fresh->mCounterText->GetText(), row.text) << row.used;
        EXPECT_EQ(fresh->GetMovesLeft(), row.used >= 10 ? 0u : 10u - row.used);
        EXPECT_EQ(fresh->IsOutOfMoves(), row.used >= 10);
    }

    bar->UseMove();
    bar->Update(0.125f);
    EXPECT_FLOAT_EQ(bar->mCounterY, 62.5f);
    EXPECT_FLOAT_EQ(bar->mCounter->mPosition.y, 62.5f);
    bar->Update(0.25f);
    EXPECT_FLOAT_EQ(bar->mCounterY, BadgeY(0.9f)) << "arrives, not past";

    // More moves than the bar held make the new amount the full bar.
    bar->AddMoves(6);
    EXPECT_EQ(bar->mMovesMax, 15u);
    EXPECT_FLOAT_EQ(bar->mCounterTargetY, BadgeY(1.0f));
    EXPECT_EQ(bar->mCounterText->GetText(), L"15");
    bar->AddTime(5.0f);
    EXPECT_EQ(bar->mTimeLeft, 0.0f) << "no time in moves mode";
}

TEST_F(TimeLineTest, AnEmptyMaximumGivesAnEmptyBarNotANumberThatIsNone) {
    auto moves = Moves(0);
    moves->UseMove();
    moves->AddMoves(0);
    EXPECT_EQ(moves->mCounterTargetY, BadgeY(0.0f));
    EXPECT_EQ(moves->mCounterText->GetText(), L"0");

    auto time = Time(0.0f);
    time->Update(0.1f);
    EXPECT_EQ(time->mCounterTargetY, BadgeY(0.0f));
    time->Update(0.1f);
    EXPECT_EQ(mController.mTimeUps, 2) << "told again on every frame at 0";
    EXPECT_EQ(time->GetMovesLeft(), 0u);
    EXPECT_FALSE(time->IsOutOfMoves()) << "a timed level has no moves to run out of";
}

TEST_F(TimeLineTest, TheClockShowsWholeSecondsAndPulsesRedInTheLastTen) {
    auto bar = Time(20.0f);
    EXPECT_EQ(bar->mCounterText->GetText(), L"20");
    const math::Vector4 plain = bar->mCounterText->mColor;
    EXPECT_EQ(plain, math::Vector4(1, 1, 1, 1)) << "the number is drawn in its font's own colours";
    Run(*bar, 9.5f, 0.25f);
    EXPECT_EQ(bar->mTimeLeft, 10.5f);
    EXPECT_EQ(bar->mCounterText->GetText(), L"10");
    EXPECT_FALSE(bar->mWarning);
    EXPECT_FALSE(bar->mCounterText->mTinted);
    EXPECT_FLOAT_EQ(bar->mCounterTargetY, BadgeY(10.5f / 20.0f));

    bar->Update(0.25f);
    EXPECT_FALSE(bar->mWarning) << "10.25 s";
    bar->Update(0.25f);
    EXPECT_TRUE(bar->mWarning) << "from 10.0 s";
    EXPECT_TRUE(bar->mCounterText->mTinted);
    EXPECT_EQ(bar->mCounterText->mColor, math::Vector4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(bar->mCounterText->mTintAmount, 0.5f + 0.5f * std::sin(2.5f));
    bar->Update(0.25f);
    EXPECT_FLOAT_EQ(bar->mCounterText->mTintAmount, 0.5f + 0.5f * std::sin(5.0f));

    // The in-game menu stops the clock.
    bar->SetPaused(true);
    bar->Update(3.0f);
    EXPECT_EQ(bar->mTimeLeft, 9.75f);
    bar->SetPaused(false);

    // A reward that brings the time above 10 s ends the pulse; the maximum stays.
    bar->AddTime(0.25f);
    EXPECT_TRUE(bar->mWarning) << "10.0 s is still the last ten";
    bar->AddTime(1.0f);
    EXPECT_FALSE(bar->mWarning);
    EXPECT_FALSE(bar->mCounterText->mTinted);
    EXPECT_EQ(bar->mCounterText->mTintAmount, 0.0f);
    EXPECT_EQ(bar->mCounterText->mColor, plain) << "not a solid red number";
    EXPECT_EQ(bar->mTimeMax, 20.0f);
    // A reward above the start time becomes the full bar.
    bar->AddTime(15.0f);
    EXPECT_EQ(bar->mTimeMax, 26.0f);
    EXPECT_FLOAT_EQ(bar->mCounterTargetY, BadgeY(1.0f));
    bar->AddMoves(3);
    EXPECT_EQ(bar->mMovesLeft, 0u) << "no moves in time mode";
    bar->UseMove();

    auto short_ = Time(10.0f);
    short_->Update(0.01f);
    EXPECT_EQ(short_->mCounterText->GetText(), L"9") << "9.99 s shows 9";
    EXPECT_EQ(mController.mTimeUps, 0);
    Run(*short_, 10.0f, 0.5f);
    EXPECT_EQ(mController.mTimeUps, 1);
}

TEST_F(TimeLineTest, TheEffectRunsDownTheFillAndBackUntilTheLastMoveAndAddedMovesStartAnother) {
    auto bar = Moves(2);
    bar->StartEffect();
    ASSERT_NE(bar->mEffect, nullptr);
    layer::ParticlesLayer* first = bar->mEffect;
    render::ParticleEmitter* emitter = first->GetEmitter();
    float x = 0, y = 0;
    emitter->GetPosition(x, y);
    EXPECT_EQ(x, 120.0f) << "the bar's middle";
    EXPECT_EQ(y, 50.0f) << "at the badge";
    bar->StartEffect();
    EXPECT_EQ(bar->mEffect, first) << "one effect at a time";
    EXPECT_EQ(mController.mParticles.mRecords.size(), 1u);

    // 200 units a second towards the bar's bottom (350), then back up to the badge's bottom.
    bar->Update(1.0f);
    emitter->GetPosition(x, y);
    EXPECT_EQ(y, 250.0f);
    bar->Update(0.75f);
    emitter->GetPosition(x, y);
    EXPECT_EQ(y, 350.0f) << "arrives, not past";
    EXPECT_EQ(bar->mEffectGoingDown, 0.0f);
    bar->Update(2.0f);
    emitter->GetPosition(x, y);
    EXPECT_EQ(y, 90.0f) << "the badge's bottom";
    EXPECT_EQ(bar->mEffectGoingDown, 1.0f);
    EXPECT_EQ(x, 120.0f);

    bar->UseMove();
    EXPECT_EQ(bar->mEffect, first);
    bar->UseMove();
    EXPECT_EQ(bar->mEffect, nullptr) << "the last move ends it";
    EXPECT_EQ(emitter->GetState(), render::PARTICLE_STATE_INTERRUPTED);
    bar->AddMoves(2);
    ASSERT_NE(bar->mEffect, nullptr);
    EXPECT_NE(bar->mEffect, first);
    // The interrupted one finishes in the holder without reaching the bar.
    for (int i = 0; i < 20; ++i) mController.mParticles.Advance(0.1f);
    ASSERT_EQ(mController.mParticles.mRecords.size(), 1u);
    EXPECT_NE(bar->mEffect, nullptr);

    bar->StopEffect();
    EXPECT_EQ(bar->mEffect, nullptr);
    bar->StartEffect();
    ASSERT_NE(bar->mEffect, nullptr);
    // Deleted with its effect running (a restart): the effect is interrupted and its end calls
    // nobody.
    bar.reset();
    for (int i = 0; i < 20; ++i) mController.mParticles.Advance(0.1f);
    EXPECT_TRUE(mController.mParticles.mRecords.empty());

    // The holder retiring an effect by itself tells the bar.
    auto other = Moves(3);
    other->StartEffect();
    ASSERT_NE(other->mEffect, nullptr);
    other->mEffect->GetEmitter()->SetState(render::PARTICLE_STATE_STOPPED);
    mController.mParticles.Advance(0.1f);
    EXPECT_EQ(other->mEffect, nullptr);
    // Without a holder there is no effect.
    mController.mWithParticles = false;
    other->StartEffect();
    EXPECT_EQ(other->mEffect, nullptr);
}

TEST_F(TimeLineTest, TheFillIsDrawnFromTheBadgesMiddleDown) {
    auto bar = Moves(4);
    const struct {
        float counterY;
        float sourceY, height, translateY;
    } rows[] = {
        // The counter's top y; the badge is 40 high, so the fill starts 20 below it.
        {30.0f, 0.0f, 280.0f, 0.0f},    // cut -20 + 20: the whole fill
        {50.0f, 20.0f, 260.0f, 20.0f},  // the badge at the top: the fill's top under it
        {180.0f, 150.0f, 130.0f, 150.0f}, // cut 130 + 20
        {300.0f, 270.0f, 10.0f, 270.0f},
        {320.0f, 280.0f, 0.0f, 0.0f},   // nothing left
        {420.0f, 280.0f, 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.counterY);
        bar->PlaceCounter(row.counterY);
        render::test::DrawFixture draw(mRender);
        ASSERT_EQ(bar->mEffectLayer.DoDraw(draw.mGraphics.get()), BR_OK);
        const std::vector<render::SVertex2D> vertices = draw.Vertices2D();
        if (row.height == 0.0f) {
            EXPECT_TRUE(vertices.empty());
            continue;
        }
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_FLOAT_EQ(vertices[0].x, -0.5f);
        EXPECT_FLOAT_EQ(vertices[0].y, row.translateY - 0.5f);
        EXPECT_FLOAT_EQ(vertices[2].x, 31.5f);
        EXPECT_FLOAT_EQ(vertices[2].y, row.translateY + row.height - 0.5f);
        EXPECT_FLOAT_EQ(vertices[0].v, row.sourceY / 280.0f);
        EXPECT_FLOAT_EQ(vertices[2].v, 1.0f);
        EXPECT_FLOAT_EQ(vertices[2].u, 1.0f);
    }
}

TEST_F(TimeLineTest, AMissingPictureFailsTheBarWithItsNameInTheLog) {
    for (const char* missing : {"timer/timer_back", "timer/timer_effect", "timer/timer_count", "frame/frame__up"}) {
        SCOPED_TRACE(missing);
        auto layout = InterfaceWithout(missing);
        ASSERT_NE(layout, nullptr);
        CapturedLog log;
        TimeLine bar;
        EXPECT_NE(bar.InitMoves(&mController, 5, layout.get()), BR_OK);
        EXPECT_GE(log.Count(base::ToWide(missing, base::ENCODING_UTF8)), 1u) << base::FromWide(log.mText, base::ENCODING_UTF8);
        EXPECT_EQ(bar.mCounterText == nullptr || bar.mCounterText->GetText().empty(), true) << "no text written";
    }
}

}  // namespace
}  // namespace paneltest
