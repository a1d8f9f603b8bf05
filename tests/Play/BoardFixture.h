#pragma once
// A scratch "gui/interface" layout with the board's pictures (l_t at (100, 80) and r_b at
// (520, 500): 60-unit cells on 8 by 8), the lightning sets "data/scene/2_la.scn" to
// "7_la.scn", a particle file with the chips' sparkles, a level controller with a bar of ten
// moves, and the GUI kit's frame manager with one full-screen frame to put the board in.

#include "Core/Base/Random.h"
#include "Core/File/FileManager.h"
#include "Core/Render/ParticleSystem.h"
#include "Play/GameField.h"
#include "Play/TimeLine.h"
#include "tests/Play/DrawnBoard.h"
#include "tests/Kit/GuiKitFixture.h"
#include "tests/Support/LayersXml.h"
#include "tests/Support/TestLevel.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace boardtest {

struct Element {
    std::string name;
    int x, y, width, height;
};

// Pictures 56 units square whose centre elements sit 28 units in (the bomb's 2 more to the
// right), so every chip picture is drawn at (-28, -28) from its chip (the bomb at (-30, -28)).
inline std::vector<Element> BoardElements() {
    std::vector<Element> elements;
    int x = 0;
    for (const char* name : {"chips/red", "chips/blue", "chips/green", "chips/yellow"}) {
        elements.push_back({std::string("field/") + name + "_chip", x, 600, 56, 56});
        elements.push_back({std::string("field/") + name + "_c", x + 28, 628, 1, 1});
        x += 60;
    }
    for (const char* name : {"bomb", "lightning", "chain_bomb", "chain_light"}) {
        elements.push_back({std::string("field/") + name, x, 600, 56, 56});
        elements.push_back({std::string("field/") + name + "_c", x + (std::string(name) == "bomb" ? 30 : 28), 628, 1, 1});
        x += 60;
    }
    elements.push_back({"field/chips/l_t", 100, 80, 1, 1});
    elements.push_back({"field/chips/r_b", 520, 500, 1, 1});
    elements.push_back({"field/arrow/arrow", 700, 700, 20, 24});
    for (int piece = 1; piece <= 3; ++piece) {
        elements.push_back({"field/figure_chees_" + std::to_string(piece), 800 + 24 * piece, 700, 22, 22});
    }
    for (const char* name : {"timer/timer_back", "timer/timer_effect", "timer/timer_count", "frame/frame__up"}) {
        elements.push_back({name, 960, 100, 40, 40});
    }
    return elements;
}

// The sparkles end by themselves; "bonus_sp" runs until it is stopped.
inline const char* const kBoardEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="red_t" duration="0.2" step_ms="10" interpolation="1"><Type rate="50" life="0.1"/></Emitter>
  <Emitter name="blue_t" duration="0.2" step_ms="10" interpolation="1"><Type rate="50" life="0.1"/></Emitter>
  <Emitter name="green_t" duration="0.2" step_ms="10" interpolation="1"><Type rate="50" life="0.1"/></Emitter>
  <Emitter name="yellow_t" duration="0.2" step_ms="10" interpolation="1"><Type rate="50" life="0.1"/></Emitter>
  <Emitter name="red_t_fast" duration="0.1" step_ms="10" interpolation="1"><Type rate="50" life="0.05"/></Emitter>
  <Emitter name="blue_t_fast" duration="0.1" step_ms="10" interpolation="1"><Type rate="50" life="0.05"/></Emitter>
  <Emitter name="green_t_fast" duration="0.1" step_ms="10" interpolation="1"><Type rate="50" life="0.05"/></Emitter>
  <Emitter name="yellow_t_fast" duration="0.1" step_ms="10" interpolation="1"><Type rate="50" life="0.05"/></Emitter>
  <Emitter name="bonus_sp" duration="1" step_ms="10" interpolation="1"><Type rate="20" life="0.3"/></Emitter>
</Particles>)";

inline std::string LightningSet(std::uint32_t cells) {
    scenewriter::Scene scene;
    scene.header = "lightning";
    scene.endTime = 1.0f;
    scenewriter::Object bolt;
    bolt.name = "bolt";
    bolt.channels[scenewriter::kScaleX] = scenewriter::Constant(static_cast<float>(cells));
    scene.objects.push_back(bolt);
    return scenewriter::WriteScene(scene);
}

// Over the GUI kit's fixture (scratch working folder, renderer, frame manager and frame,
// recorded sounds), with the board's own layout in mLayout.
class BoardTest : public shelltest::GuiKitTest {
protected:
    void SetUp() override {
        GuiKitTest::SetUp();
        WriteLayout(BoardElements());
        for (std::uint32_t i = 2; i <= 7; ++i) {
            mScratch.Put("data/scene/" + std::to_string(i) + "_la.scn", LightningSet(i - 1));
        }
        mScratch.Put("data/fx/board.ptc", kBoardEffects);
        render::ParticleSystem::Instance().Load("board", &mRender);
        OpenLayout();
        ASSERT_EQ(mField.WithMoves(10, mLayout.get()), BR_OK);
        mField.InState(GameFieldState::Playing);
        math::GetRandomSeed() = 0;
    }
    void TearDown() override {
        mFrames.RemoveAllFrames(false, false);
        if (mBoard != nullptr && mBoard->widget::Widget::GetParent() != nullptr) mFrame->RemoveChild(mBoard.get());
        mBoard.reset();
        GuiKitTest::TearDown();
    }

    void WriteLayout(const std::vector<Element>& elements) {
        mScratch.Put("gui/interface/layers.xml", gvtest::LayersXml(elements));
        for (const Element& e : elements) {
            if (e.width > 1) mScratch.Put("gui/interface/" + e.name + ".png", shelltest::SolidPng(e.width, e.height));
        }
    }
    void OpenLayout() {
        mLayout.reset(file::FileManager::Instance().OpenImageContainer(L"gui/interface"));
        ASSERT_NE(mLayout, nullptr);
    }
    // A board over the drawing (or random chips), set up on the layout with the controller; its
    // new chips take the colours given.
    DrawnBoard& MakeBoard(std::vector<std::string> drawing,
                          std::vector<std::int32_t> colours = {kColorRed, kColorBlue, kColorGreen, kColorYellow}) {
        return MakeBoard(std::move(drawing), mField, std::move(colours));
    }
    // The same, reporting to another level.
    DrawnBoard& MakeBoard(std::vector<std::string> drawing, GameField& level,
                          std::vector<std::int32_t> colours = {kColorRed, kColorBlue, kColorGreen, kColorYellow}) {
        mBoard = std::make_unique<DrawnBoard>(std::move(drawing));
        mBoard->mColourList = std::move(colours);
        EXPECT_EQ(mBoard->Init(mLayout.get(), &level), BR_OK);
        return *mBoard;
    }
    // The board in the frame, so the frame manager routes the mouse to it.
    void Show() { ASSERT_EQ(mFrame->AddChild(mBoard.get(), nullptr), BR_OK); }
    // Frames of dt until seconds have passed.
    void Run(float seconds, float dt = 0.01f) {
        for (float t = 0.0f; t < seconds - dt * 0.5f; t += dt) ASSERT_EQ(mBoard->OnUpdate(dt), BR_OK);
    }

    gvtest::TestLevel mField;
    std::unique_ptr<DrawnBoard> mBoard;
};

}  // namespace boardtest
