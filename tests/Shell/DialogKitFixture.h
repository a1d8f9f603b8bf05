#pragma once
// The game's dialogs on the GUI kit's renderer and frames: layouts of solid pictures written
// from element tables, the game's queue on the kit's frame manager, a dialog effects manager
// without effects (dialogs show and hide at once), level data and a profile store in the
// scratch folder, and the profile's saves counted.

#include "Core/Base/Singletone.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Kit/DialogQueue.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "tests/Kit/GuiKitFixture.h"
#include "tests/Kit/GameDataFixture.h"
#include "tests/Support/LayersXml.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace shelltest {

struct Element {
    std::string name;
    int x, y, width, height;
};

// The map: the grid area (100, 200, 800, 400), the first button place (150, 230, 80, 80) whose
// stars end at y 320, small pictures for the rest.
inline const std::vector<Element> kMapLayout = {
    {"back", 0, 0, 64, 48},         {"pictures/chapter_1", 100, 200, 64, 32}, {"pictures/chapter_2", 100, 200, 64, 32},
    {"pictures/chapter_3", 100, 200, 64, 32}, {"pictures/chapter_4", 100, 200, 64, 32},
    {"pictures/chapter_5", 100, 200, 64, 32}, {"pictures/chapter_6", 100, 200, 64, 32},
    {"pictures/chapter_7", 100, 200, 64, 32}, {"pictures/chapter_8", 100, 200, 64, 32},
    {"title", 300, 10, 400, 80},    {"chapter_title", 320, 20, 361, 60},   {"stars", 40, 40, 40, 40},
    {"1_60", 90, 41, 100, 41},      {"money_ico", 800, 40, 40, 40},        {"12800", 850, 40, 140, 40},
    {"menu/sh", 22, 684, 160, 60},  {"menu/in", 20, 680, 160, 60},         {"menu/ac", 20, 680, 160, 60},
    {"upgrades/sh", 842, 684, 160, 60}, {"upgrades/in", 840, 680, 160, 60}, {"upgrades/ac", 840, 680, 160, 60},
    {"arrow_left/sh", 12, 352, 60, 100}, {"arrow_left/in", 10, 350, 60, 100}, {"arrow_left/ac", 10, 350, 60, 100},
    {"arrow_right/sh", 952, 352, 60, 100}, {"arrow_right/in", 950, 350, 60, 100},
    {"arrow_right/ac", 950, 350, 60, 100},
    {"lock_back", 100, 200, 800, 400}, {"unlock_txt", 300, 350, 400, 100},
    {"level/sh", 154, 236, 80, 80}, {"level/in", 150, 230, 80, 80},        {"level/ac", 146, 226, 88, 88},
    {"level/locked", 150, 230, 80, 80}, {"level/lock", 200, 220, 30, 30},
    {"level/star_back", 150, 300, 80, 20}, {"level/star1", 150, 300, 26, 20}, {"level/star2", 177, 300, 26, 20},
    {"level/star3", 204, 300, 26, 20},
};

// The options and the in-game menu: sliders as the kit's (bars 200 wide, knobs of 21) at height y.
inline std::vector<Element> SliderElements(const std::string& prefix, const std::string& kind, int y) {
    const std::string base = prefix + kind + "/" + kind;
    return {{base + "_back", 90, y - 10, 220, 40},
            {base + "_bar", 100, y, 200, 20},
            {base + "_frame", 96, y - 4, 208, 28},
            {base + "_begunok", 100, y - 10, 21, 41}};
}

inline std::vector<Element> OptionsLayout() {
    std::vector<Element> elements = {
        {"title", 0, 0, 64, 48},
        {"main_options/quests_2", 0, 0, 32, 32},
        {"main_options/quests_4", 0, 0, 32, 32},
        {"main_options/options_title", 300, 20, 400, 60},
        {"main_options/sound_music", 300, 100, 400, 40},
        {"main_options/window_type", 300, 400, 400, 40},
        {"buttons/menu/sh", 402, 604, 200, 80},
        {"buttons/menu/in", 400, 600, 200, 80},
        {"buttons/menu/ac", 400, 600, 200, 80},
    };
    for (const char* kind : {"window", "fullscreen"}) {
        const int x = std::string(kind) == "window" ? 300 : 560;
        for (const char* state : {"sh", "in", "nonsel", "ac"})
            elements.push_back({std::string("main_options/") + kind + "/" + state, x, 460, 200, 90});
    }
    for (const auto& e : SliderElements("main_options/", "sound", 200)) elements.push_back(e);
    for (const auto& e : SliderElements("main_options/", "music", 300)) elements.push_back(e);
    return elements;
}

inline std::vector<Element> IngameLayout() {
    std::vector<Element> elements = {{"ingame_menu/ingame_frame", 0, 0, 64, 48}};
    int y = 500;
    for (const char* name : {"restart", "main_menu", "resume"}) {
        for (const char* state : {"sh", "in", "ac"})
            elements.push_back({std::string("ingame_menu/") + name + "/" + state, 400, y, 200, 60});
        y += 70;
    }
    for (const auto& e : SliderElements("ingame_menu/", "sound", 200)) elements.push_back(e);
    for (const auto& e : SliderElements("ingame_menu/", "music", 300)) elements.push_back(e);
    return elements;
}

class DialogKitTest : public GuiKitTest {
protected:
    void SetUp() override {
        GuiKitTest::SetUp();
        gDialogQueue = &mQueue;
        gFrameManager = &mFrames;
        file::UserDataFileContainer::Instance().SetRootPath(mScratch.Path("user/"));
        mGameDocument.Parse("<Game><Tavrin stars_count_to_unlock_cluster=\"35\"/></Game>");
        LoadLevels(160);
        mProfile.mIsWindowed = [this] {
            ++mSaves;
            return true;
        };
        gPlayerProfile = &mProfile;
    }
    void TearDown() override {
        CloseDialogs();
        gDialogQueue = nullptr;
        gFrameManager = nullptr;
        gPlayerProfile = nullptr;
        gLevelData = nullptr;
        gvtest::ForgetProfileStore();
        gvtest::ForgetArchives(file::UserDataFileContainer::Instance());
        GuiKitTest::TearDown();
    }

    // Deletes every frame but the kit's own and starts the queue afresh.
    void CloseDialogs() {
        std::vector<widget::Frame*> frames;
        for (const auto& entry : mFrames.GetStack()) {
            if (entry.mFrame != mFrame) frames.push_back(entry.mFrame);
        }
        for (widget::Frame* frame : frames) mFrames.HideFrame(frame, true, false);
        // Deletion is queued to the next update.
        mFrames.Tick(0.0f);
        mQueue = DialogQueue();
    }

    // Writes the layout folder and a solid picture of each element's size.
    void PutLayout(const std::string& folder, const std::vector<Element>& elements) {
        for (const Element& e : elements) {
            // Slider frames are rings, so that presses inside reach the bar.
            const bool ring = e.name.size() > 6 && e.name.compare(e.name.size() - 6, 6, "_frame") == 0;
            mScratch.Put(folder + "/" + e.name + ".png", ring ? RingPng(e.width, e.height, 4) : SolidPng(e.width, e.height));
        }
        mScratch.Put(folder + "/layers.xml", gvtest::LayersXml(elements));
    }

    void LoadLevels(int count) {
        mScratch.Put("data/levels.xml", gvtest::LevelsDocument(gvtest::PlainLevels(count)));
        mLevelData = LevelData(&mGameDocument);
        ASSERT_EQ(mLevelData.Load(), BR_OK);
        gLevelData = &mLevelData;
    }

    // A store whose current profile has the stars and values, loaded into the profile.
    void LoadProfile(const std::vector<int>& stars, int lastCluster, const std::string& crystals = "0") {
        ASSERT_EQ(gvtest::LoadStoredProfile({.stars = stars, .crystals = crystals, .lastCluster = lastCluster}, mProfile),
                  BR_OK);
        mSaves = 0;
    }

    std::string Stored() const { return mScratch.Get("user/profiles.xml"); }

    // Shows the dialog through the queue and runs the frame manager's show.
    template <class DialogType>
    DialogType* Open(DialogType* dialog) {
        EXPECT_EQ(mQueue.Show(dialog, nullptr), BR_OK);
        mFrames.Tick(0.0f);
        return Shown<DialogType>();
    }

    template <class DialogType>
    DialogType* Shown() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* found = dynamic_cast<DialogType*>(entry.mFrame)) return found;
        }
        return nullptr;
    }

    base::SingletoneRegistry mSingletons;
    widget::DialogEffectsManager mEffects{mSingletons};
    DialogQueue mQueue;
    tinyxml2::XMLDocument mGameDocument;
    LevelData mLevelData;
    PlayerProfile mProfile;
    int mSaves = 0;
};

}  // namespace shelltest
