#pragma once
// The play screen's panels on the GUI kit's in-memory renderer: a scratch "data/gui/interface"
// with the bar, score and quest elements, the quest icons and the dialogs' quest cells, a
// particle file with the panels' effects, and a level controller that holds the screen
// particles and counts the ends of the clock.

#include "Core/Base/Encoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ParticleSystem.h"
#include "Kit/EffectHolders.h"
#include "Kit/GameButtons.h"
#include "Kit/QuestCells.h"
#include "Play/GameField.h"
#include "tests/CapturedLog.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Kit/GuiKitFixture.h"
#include "tests/Support/FakeGameField.h"
#include "tests/Support/LayersXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace paneltest {

struct Element {
    const char* name;
    int x, y, width, height;
};

// Bar 40 x 300 at (100, 50), badge 50 x 40, fill 32 x 280; score box of odd size; quest marks
// 30 x 30, icons 45 x 45.
inline const Element kInterface[] = {
    {"timer/timer_back", 100, 50, 40, 300},     {"timer/timer_effect", 104, 60, 32, 280},
    {"timer/timer_count", 95, 50, 50, 40},      {"frame/frame__up", 90, 40, 60, 320},
    {"time_score/score_back", 400, 20, 200, 60}, {"time_score/score", 421, 31, 161, 41},
    {"quests/quests_back", 400, 100, 300, 200},  {"quests/quest1/galka", 410, 110, 30, 30},
    {"quests/quest1/90_90", 450, 112, 90, 40},   {"quests/quest2/galka", 410, 170, 30, 30},
    {"quests/quest2/90_90", 450, 172, 90, 40},   {"quests/quest3/galka", 410, 230, 30, 30},
    {"quests/quest3/90_90", 450, 232, 91, 41},
};

inline const Element kStartEnd[] = {
    {"start/cell", 300, 200, 120, 100},
    {"end/cells", 300, 400, 140, 110},
    {"end/complete", 0, 0, 36, 30},
};

// "scroll_t1" runs until stopped, "sq_01" for 2 s; "la_target_3" ends by itself.
inline const char* const kPanelEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="scroll_t1" duration="1" step_ms="10" interpolation="1"><Type rate="50" life="0.2"/></Emitter>
  <Emitter name="sq_01" duration="2" step_ms="10" interpolation="1"><Type rate="100" life="0.1"/></Emitter>
  <Emitter name="la_target_3" duration="0.2" step_ms="10" interpolation="1"><Type rate="100" life="0.1"/></Emitter>
</Particles>)";

using Controller = gvtest::FakeGameField;

class PanelTest : public shelltest::GuiKitTest {
protected:
    void SetUp() override {
        GuiKitTest::SetUp();
        WriteLayout("data/gui/interface", kInterface, std::size(kInterface), 100);
        WriteLayout("data/gui/start_end", kStartEnd, std::size(kStartEnd), 0);
        std::vector<Element> icons;
        mIconNames.clear();
        for (int kind = 0; kind < kQuestKindCount; ++kind) {
            mIconNames.push_back(base::FromWide(QuestIconName(static_cast<QuestKind>(kind)), base::ENCODING_UTF8));
        }
        for (const std::string& name : mIconNames) icons.push_back({name.c_str(), 8, 6, 45, 45});
        WriteLayout("data/gui/quest_icons", icons.data(), icons.size(), 0);
        mScratch.Put("data/fx/panels.ptc", kPanelEffects);
        render::ParticleSystem::Instance().Load("panels", &mRender);
        mInterface.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/interface"));
        mIcons.reset(file::FileManager::Instance().OpenImageContainer(L"data/gui/quest_icons"));
        ASSERT_NE(mInterface, nullptr);
        ASSERT_NE(mIcons, nullptr);
        QuestIcons::Instance().Unload();
    }
    void TearDown() override {
        QuestIcons::Instance().Unload();
        mInterface.reset();
        mIcons.reset();
        GuiKitTest::TearDown();
    }

    void WriteLayout(const std::string& folder, const Element* elements, std::size_t count, int firstIndex) {
        mScratch.Put(folder + "/layers.xml", gvtest::LayersXml(std::span(elements, count), firstIndex));
        for (std::size_t i = 0; i < count; ++i) {
            mScratch.Put(folder + "/" + elements[i].name + ".png",
                         shelltest::SolidPng(elements[i].width, elements[i].height));
        }
    }
    // The layout without one element (its picture stays, the list loses it).
    std::unique_ptr<file::ImageContainer> InterfaceWithout(const std::string& missing) {
        std::vector<Element> kept;
        for (const Element& e : kInterface) {
            if (missing != e.name) kept.push_back(e);
        }
        mScratch.Put("data/gui/broken/layers.xml", gvtest::LayersXml(kept, 100));
        for (const Element& e : kept) mScratch.Put(std::string("data/gui/broken/") + e.name + ".png", shelltest::SolidPng(e.width, e.height));
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance().OpenImageContainer(L"data/gui/broken"));
    }

    Controller mController;
    std::unique_ptr<file::ImageContainer> mInterface;
    std::unique_ptr<file::ImageContainer> mIcons;
    std::vector<std::string> mIconNames;
};

}  // namespace paneltest
