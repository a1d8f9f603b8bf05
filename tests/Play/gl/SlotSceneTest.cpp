// The slot machine from the generated content on the Direct3D 9 back end on GL, beside the
// panels its prizes fly to: mid-spin (the strips scrolling under the pay line), the reveal (the
// prizes grown and on their way) and the dialog that sells the fifth reel. The back buffers are
// written to slot_spin.png, slot_reveal.png and slot_buy.png in the build folder.

#include "Core/Data/Lang.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/EffectHolders.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Kit/QuestCells.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/SlotBuy.h"
#include "Play/SlotMachine.h"
#include "Play/SlotReels.h"
#include "Play/TimeLine.h"
#include "tests/CairoArt.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/Play/gl/ContentScene.h"
#include "tests/Support/FakeGameField.h"
#include "tests/Support/ProfileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = playtest::ContentScene::kWidth;
constexpr int kHeight = playtest::ContentScene::kHeight;
constexpr float kFrame = 1.0f / 60.0f;

using Level = gvtest::FakeGameField;

class SlotScene : public playtest::ContentScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(L"GleamvaleSlotTest"));
        std::ifstream file(fs::path(GV_BUILD_FOLDER) / "data/lang.xml", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string bytes = text.str();
        ASSERT_FALSE(bytes.empty());
        mLang = new lang::Lang(mRegistry);
        mLang->mMissingText = L"";
        mLang->LoadText(bytes.data(), bytes.size(), L"lang.xml");
        gvtest::SetCrystals(mProfile, 12);
        gPlayerProfile = &mProfile;
        ResetSlotRandom();
    }
    void TearDown() override {
        gPlayerProfile = nullptr;
        mRegistry.DestroySingletons();
        CloseScene();
        ResetSlotRandom();
    }

    base::SingletoneRegistry mRegistry;
    lang::Lang* mLang = nullptr;
    PlayerProfile mProfile;
};

TEST_F(SlotScene, TheReelsMidSpinTheRevealAndTheBuyDialog) {
    Level level;
    layer::Layer root;
    layer::ImageLayer* sky = nullptr;
    ASSERT_EQ(gui::CreateImageLayer(gRender, L"back/back", mMenu.get(), sky, true, nullptr), BR_OK);
    root.AddChild(sky);
    auto* bar = new TimeLine;
    ASSERT_EQ(bar->InitMoves(&level, 30, mInterface.get()), BR_OK);
    root.AddChild(bar);
    auto* quests = new QuestPanel;
    ASSERT_EQ(quests->Init(mInterface.get(), mIcons.get(), {{kQuestSlot, 3}, {kQuestScores, 5000}}), BR_OK);
    root.AddChild(quests);
    auto* score = new ScorePanel;
    ASSERT_EQ(score->Init(mInterface.get()), BR_OK);
    root.AddChild(score);
    score->AddScore(4210);
    layer::Layer panel;
    root.AddChild(&panel);
    auto machine = std::make_unique<SlotMachine>(&level, &panel, 2);
    std::vector<std::uint32_t> pixels;
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };

    // Part-charged bars and the closed fifth slot, with its dialog open above the machine.
    const std::uint32_t charges[4] = {9, 4, 11, 6};
    for (std::uint32_t colour = 1; colour <= 4; ++colour)
        for (std::uint32_t i = 0; i < charges[colour - 1]; ++i) machine->AddCharge(colour);
    BuyBonusDialog& dialog = *machine->mBuyButton->mDialog;
    dialog.ChooseHint();
    dialog.GetLayer()->UpdateTransformTree();
    ASSERT_NO_FATAL_FAILURE(Shot(
        [&](render::Graphics& graphics) {
            ASSERT_EQ(root.Draw(&graphics), BR_OK);
            ASSERT_EQ(dialog.GetLayer()->Draw(&graphics), BR_OK);
        },
        "slot_buy.png", pixels));
    // The buy button is green, the dialog's panel plum.
    const std::uint32_t button = at(200, 500);
    EXPECT_GT(gvtest::Channel(button, 8), gvtest::Channel(button, 16) + 30);

    // Mid-spin: the strips scroll under the pay line.
    for (std::uint32_t i = 0; i < 12; ++i)
        for (std::uint32_t colour = 1; colour <= 4; ++colour) machine->AddCharge(colour);
    ASSERT_FALSE(machine->IsIdle());
    for (int i = 0; i < 100; ++i) machine->Update(kFrame);
    ASSERT_NO_FATAL_FAILURE(Shot([&](render::Graphics& graphics) { ASSERT_EQ(root.Draw(&graphics), BR_OK); },
                                 "slot_spin.png", pixels));
    // The reels are cream under the strips.
    const std::uint32_t strip = at(100, 600);
    EXPECT_GT(gvtest::Channel(strip, 16), 150);

    // The reveal: every reel has stopped and the prizes have grown over their reels.
    for (int i = 0; i < 84; ++i) machine->Update(kFrame);
    ASSERT_TRUE(machine->mPrizes[0]->mActive);
    ASSERT_NO_FATAL_FAILURE(Shot([&](render::Graphics& graphics) { ASSERT_EQ(root.Draw(&graphics), BR_OK); },
                                 "slot_reveal.png", pixels));
    EXPECT_TRUE(level.mSlotResults.empty());
    for (int i = 0; i < 120; ++i) machine->Update(kFrame);
    ASSERT_EQ(level.mSlotResults.size(), 1u);
    EXPECT_EQ(level.mSlotResults[0], (std::vector<std::int32_t>{0, 1, 0, 3}));

    machine.reset();
    root.RemoveChild(&panel);
    delete score;
    delete quests;
    delete bar;
    delete sky;
}

}  // namespace
