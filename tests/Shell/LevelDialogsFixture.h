/*
 * Builds the surroundings in which the level start and summary dialogs can run without the real
 * game. The layout helpers make the list of pictures, whole or with some left out, and the fixture
 * writes it to the scratch folder with the curves and effects before it loads the effects and the
 * texts. The dialogs reach the game through a set of replaceable actions, and the fixture's
 * versions append to one list, so a test can check the order of different actions. Those actions
 * hold a pointer to the fixture, and the emitters and curves sit in process-wide registries, so
 * TearDown has to undo them before the next test.
 */
#pragma once
// The level start and summary dialogs on the dialog kit: a "data/gui/start_end" layout of solid
// pictures whose quests area (x 100, width 600) and cells (150 wide) give the row places 550,
// 325, 225, 175, 425 and 475; straight "phase_1" and "phase_2" curves; the three effects the
// dialogs play; a few interface texts; and the game's actions recorded.

#include "Core/Animation/AnimData.h"
#include "Core/Data/Lang.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Resource/ResourceManager.h"
#include "Shell/LevelStartDialog.h"
#include "tests/Shell/DialogKitFixture.h"
#include "tools/SceneWriter/SceneWriter.h"

#include <string>
#include <vector>

namespace shelltest {

inline std::vector<Element> StartEndLayout() {
    std::vector<Element> elements = {
        {"back", 0, 0, 64, 48},
        {"title", 312, 20, 400, 80},
        {"start/title_txt", 332, 30, 360, 60},
        {"start/tale", 112, 110, 800, 120},
        {"start/level_txt", 132, 120, 760, 100},
        {"start/quests", 100, 280, 600, 220},
        {"start/level_quest", 300, 284, 200, 40},
        {"start/cell", 442, 330, 150, 150},
        {"start/upgrades", 720, 610, 160, 60},
        {"end/stars", 300, 100, 424, 140},
        {"end/score", 300, 500, 200, 40},
        {"end/gems", 520, 500, 200, 40},
        {"end/goals", 100, 270, 620, 220},
        {"end/gems_txt", 520, 550, 100, 40},
        {"end/gems_count", 630, 550, 80, 40},
        {"end/score_txt", 300, 550, 100, 40},
        {"end/score_count", 410, 550, 100, 40},
        {"end/quests_competed", 300, 240, 400, 30},
        {"end/cells", 442, 330, 150, 150},
        {"end/complete", 562, 450, 30, 30},
    };
    // The prefix runs right up to the state, because the two dialogs name their files differently:
    // "start/menu/" gives "start/menu/sh", while "end/menu/menu_" gives "end/menu/menu_sh". All
    // three states of a button share one rectangle.
    const struct {
        const char* prefix;
        int x;
        int y;
    } buttons[] = {{"start/menu/", 100, 600},         {"start/done/", 400, 600},
                   {"start/upgrades/", 700, 600},     {"end/menu/menu_", 100, 660},
                   {"end/restart/restart_", 400, 660}, {"end/next/next_", 700, 660}};
    for (const auto& b : buttons)
        for (const char* state : {"sh", "in", "ac"}) elements.push_back({std::string(b.prefix) + state, b.x, b.y, 200, 80});
    // The stars start at x 320, 452 and 584. The "in" and "ac" pictures of a star cover each other
    // exactly.
    for (int i = 0; i < 3; ++i)
        for (const char* part : {"in", "ac"})
            elements.push_back({"end/star" + std::to_string(i) + "/" + part, 320 + 132 * i, 110, 120, 120});
    return elements;
}

// The layout without the named elements.
inline std::vector<Element> StartEndLayoutWithout(const std::vector<std::string>& names) {
    std::vector<Element> elements;
    for (const Element& e : StartEndLayout()) {
        bool dropped = false;
        // Names are compared whole: leaving out "start/upgrades" keeps "start/upgrades/in" and its
        // other states. A name that is not in the layout changes nothing.
        for (const std::string& name : names) dropped = dropped || e.name == name;
        if (!dropped) elements.push_back(e);
    }
    return elements;
}

// TearDown removes these emitters by name, so one added here must be added to its list as well.
inline const char* const kLevelDialogEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="btn_ef_0" duration="1" step_ms="10" interpolation="1"><Type rate="40" life="0.2"/></Emitter>
  <Emitter name="star" duration="1" step_ms="10" interpolation="1"><Type rate="40" life="0.2"/></Emitter>
  <Emitter name="btn_over_2" duration="1" step_ms="10" interpolation="1"><Type rate="40" life="0.2"/></Emitter>
</Particles>)";

class LevelDialogsTest : public DialogKitTest {
protected:
    // The base fixture comes first because the scratch folder and the renderer used below belong
    // to it. The files are written before anything that reads them is loaded.
    void SetUp() override {
        DialogKitTest::SetUp();
        PutLayout("data/gui/start_end", StartEndLayout());
        PutLayout("data/gui/level_select", kMapLayout);
        scenewriter::Scene scene;
        scene.endTime = 1.0f;
        for (const char* name : {"phase_1", "phase_2"}) {
            scenewriter::Object object;
            object.name = name;
            // The curve falls from 1 at time 0 to 0 at time 1, so its value is 1 - t, for example
            // 0.75 at 0.25, and a test can work out a position by hand.
            object.channels[scenewriter::kPositionX] = scenewriter::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
            scene.objects.push_back(object);
        }
        mScratch.Put("data/scene/start_level.scn", scenewriter::WriteScene(scene));
        mScratch.Put("data/fx/level.ptc", kLevelDialogEffects);
        render::ParticleSystem::Instance().Load("level", &mRender);
        // The fixture owns this table through a plain pointer, and TearDown deletes it.
        mTable = new lang::Lang(mSingletons);
        lang::Lang* table = mTable;
        table->mMissingText = L"";
        const char text[] = R"(<Lang><GUI><Text id="LevelTitle">Level</Text><Text id="LevelQuests">Quests</Text>
            <Text id="Level_1_1_Description">First steps</Text><Text id="Level_2_6_Description">Sixth</Text>
            <Text id="Level_2_20_Description">Last of two</Text><Text id="WinnerTitle">Well done</Text>
            <Text id="LoserTitle">So close</Text><Text id="LevelSelectUpgrades">Upgrades</Text></GUI></Lang>)";
        // The size leaves out the terminating zero, which is not part of the XML text.
        table->LoadText(text, sizeof text - 1, L"test");
        // This is a reference to the shared actions and not a copy, so the assignments below
        // replace them for every caller until TearDown resets them.
        LevelDialogActions& actions = GetLevelDialogActions();
        // The field is read at the time of the call, so a test can set mInMainMenu after SetUp,
        // and leaveMainMenu changes what the next query returns.
        actions.inMainMenu = [this] { return mInMainMenu; };
        actions.leaveMainMenu = [this] {
            mInMainMenu = false;
            mActions.push_back("leave main menu");
        };
        actions.playMusic = [this](const std::string& context) { mActions.push_back("music " + context); };
        // Only records the level and reports success: no screen is opened, so the dialog under
        // test carries on as if one had been.
        actions.openPlayScreen = [this](std::int32_t level) {
            mActions.push_back("play screen " + std::to_string(level));
            return BR_OK;
        };
        actions.showMainMenu = [this] {
            mActions.push_back("main menu");
            return BR_OK;
        };
    }
    void TearDown() override {
        // Dialogs are closed first, while the actions, emitters and texts they may use are still
        // there. The actions are reset next, because their lambdas hold this fixture's address.
        CloseDialogs();
        ResetLevelDialogActions();
        render::ParticleSystem& particles = render::ParticleSystem::Instance();
        for (const char* name : {"btn_ef_0", "star", "btn_over_2"}) {
            // An emitter may be missing if SetUp stopped early, so that case is skipped. The map
            // holds plain pointers: the emitter is deleted by hand, and its entry is erased at
            // once so that no dangling pointer stays in the shared system.
            auto found = particles.mEmitters.find(name);
            if (found == particles.mEmitters.end()) continue;
            delete found->second;
            particles.mEmitters.erase(found);
        }
        // The registry outlives the scratch folder: the next test loads its own set.
        RefCountedPtr<animation::AnimData> set =
            resource::ResourceManager::GetResource<animation::AnimData>(L"data/scene/start_level.scn");
        if (set && set->IsLoaded()) set->UnLoad();
        // The table goes with its case: only the last one made would still be reachable.
        delete mTable;
        mTable = nullptr;
        DialogKitTest::TearDown();
    }
    // The quests of a level, by kind and target.
    void SetQuests(std::int32_t level, const std::vector<LevelQuest>& quests) {
        // Replaces the level's whole list instead of adding to it. The number is used directly as
        // an index into mLevels, so it must name an existing level, and a negative one would turn
        // into a huge index.
        mLevelData.mLevels[std::size_t(level)].quests = quests;
    }
    void Ticks(int count, float dt) {
        for (int i = 0; i < count; ++i) Tick(dt);
    }

    bool mInMainMenu = true;
    std::vector<std::string> mActions;
    lang::Lang* mTable = nullptr;
};

}  // namespace shelltest
