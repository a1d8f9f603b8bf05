#pragma once
// The board fixture with a level controller that scores, the effects the collection and the
// blasts spawn, and helpers to collect cells and run the board until its executions end.

#include "Play/BonusEffect.h"
#include "Play/ChainExecution.h"
#include "Play/ScorePanel.h"
#include "Play/TavrinFallingChips.h"
#include "tests/Play/BoardFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace executiontest {

inline std::string OneShot(const std::string& name) {
    return "  <Emitter name=\"" + name +
           "\" duration=\"0.2\" step_ms=\"10\" interpolation=\"1\"><Type rate=\"50\" life=\"0.1\"/></Emitter>\n";
}

inline std::string PlayEffects() {
    std::string text = "<Particles version=\"1\">\n  <Atlas file=\"no_atlas.png\"/>\n";
    for (const char* colour : {"red", "blue", "green", "yellow"}) {
        text += OneShot(std::string(colour) + "_crust_a") + OneShot(std::string(colour) + "_crust_b");
    }
    for (int i = 1; i <= 6; ++i) text += OneShot(std::to_string(i));
    text += OneShot("la_target2");
    text += "  <Emitter name=\"meteor\" duration=\"1\" step_ms=\"10\" interpolation=\"1\"><Type rate=\"20\" "
            "life=\"0.3\"/></Emitter>\n";
    return text + "</Particles>\n";
}

class ExecutionTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        mScratch.Put("data/fx/play.ptc", PlayEffects());
        render::ParticleSystem::Instance().Load("play", &mRender);
        mScratch.Put("data/fx/lightning.png", shelltest::SolidPng(64, 32));
        mField.WithScorePanel();
    }
    void TearDown() override {
        mField.WithoutScorePanel();
        BoardTest::TearDown();
    }

    // An execution of the cells as a release starts it, owned by the board.
    ChainExecution& Execute(const std::vector<math::Point>& cells) {
        auto execution = std::make_unique<ChainExecution>();
        execution->Init(mBoard.get(), cells.data(), static_cast<std::uint32_t>(cells.size()));
        mBoard->mExecutions.push_back(std::move(execution));
        return *mBoard->mExecutions.back();
    }
    // Frames of dt until no execution is left (at most seconds); the seconds it took.
    float RunUntilIdle(float seconds = 10.0f, float dt = 0.01f) {
        float t = 0.0f;
        while (!mBoard->mExecutions.empty() && t < seconds) {
            EXPECT_EQ(mBoard->OnUpdate(dt), BR_OK);
            t += dt;
        }
        return t;
    }
    std::uint32_t Score() const { return mField.View().Score(); }
    TavrinFallingChips* SegmentAt(std::int32_t column, std::int32_t row) {
        return static_cast<TavrinFallingChips*>(mBoard->GetCell(math::Point(column, row)).mFalling);
    }
};

}  // namespace executiontest
