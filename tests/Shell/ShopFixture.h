/*
 * Gives dialog tests a small game world on disk and in memory, so that the dialogs run on a real
 * frame manager. SetUp turns the element tables into pictures and a layers.xml, loads the effects
 * and texts into singletons, then the levels and a profile, and at the end points the game's
 * globals at the fixture's own members. A test may swap the layout or the profile before it opens
 * a dialog, then reads the frame stack and the stored profile file. TearDown goes backwards: the
 * frames go first, while the globals still hold, then the globals, then the singletons.
 */
#pragma once
// The tutorial's and the upgrade shop's fixture: the GUI kit's renderer, particles and frame
// manager, published as the game's; fixture layouts "data/gui/tutorial" and "data/gui/upgrade"
// of solid pictures; the GUI texts as their own keys; plain levels with the default upgrade
// rows; a profile store in a scratch user folder; and a hide effect for the tutorial.

#include "Core/Base/Singletone.h"
#include "Core/Data/Lang.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Kit/DialogQueue.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Platform/Win32/File.h"
#include "tests/Core/Widget/DialogFixture.h"
#include "tests/Support/ProfileStore.h"
#include "tests/Kit/GuiKitFixture.h"
#include "tests/Kit/GameDataFixture.h"
#include "tests/Support/LayersXml.h"

#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

namespace shelltest {

// The name is both the element's path in the layout and its picture's path under the layout
// folder. Positions are absolute and not relative to the background: a picture at (260, 140) on
// the background at (200, 100) ends up at (60, 40) on it.
struct FixtureElement {
    std::string name;
    int x, y, width, height;
};

// Background at (200, 100); the texts' boxes, the buttons and the pictures on it.
inline const std::vector<FixtureElement>& TutorialElements() {
    static const std::vector<FixtureElement> elements = [] {
        // The "ac" boxes are 4 larger than the "in" boxes and start 2 further up and left, so both
        // share a centre, (280, 560) for the back button. The odd text sizes, 341 by 121 and 150
        // by 31, put centres on half units, which shows how a position is rounded.
        std::vector<FixtureElement> list = {
            {"title", 200, 100, 600, 500},          {"tutor/levels_back", 220, 120, 560, 300},
            {"tutor/tutor_title", 300, 104, 400, 40}, {"tutor/step_1_10", 600, 430, 150, 31},
            {"tutor/tutor_txt", 240, 440, 341, 121},  {"buttons/back/sh", 242, 542, 80, 40},
            {"buttons/back/in", 240, 540, 80, 40},    {"buttons/back/ac", 238, 538, 84, 44},
            {"buttons/next/sh", 682, 542, 80, 40},    {"buttons/next/in", 680, 540, 80, 40},
            {"buttons/next/ac", 678, 538, 84, 44},    {"tutor/step_back", 600, 428, 150, 35},
        };
        static const char* const pictures[] = {"tutor/tutor_pics/pic1", "tutor/tutor_pics/pic2",
                                               "tutor/tutor_pics/pic3", "tutor/tutor_pics/pic4",
                                               "tutor/tutor_pics/pic5", "tutor/tutor_pics/pic6",
                                               "tutor/tutor_pics/pic7", "tutor/tutor_pics/pic8",
                                               "tutor/tutor_pics/pic9", "tutor/tutor_pics/pic10"};
        // The ten pictures share one box, so a test tells the pages apart by the picture's name
        // and not by its place.
        for (const char* picture : pictures) list.push_back({picture, 260, 140, 480, 260});
        return list;
    }();
    return elements;
}

// "tale" 1024 wide at (0, 0); active icons 120 high, inactive 80 (r = 2/3).
inline const std::vector<FixtureElement>& UpgradeElements() {
    static const std::vector<FixtureElement> elements = [] {
        std::vector<FixtureElement> list = {
            {"tale", 0, 0, 1024, 768},
            {"price_icon", 600, 600, 40, 40},
            {"pages/pages_back", 500, 420, 20, 20},
            {"pages/pages_full", 500, 420, 20, 20},
            {"menu_title", 312, 20, 400, 50},
            {"bonus_title_txt", 262, 440, 500, 41},
            {"bonus_txt", 262, 490, 500, 81},
            {"player_coins_txt", 40, 680, 200, 31},
            {"player_coins", 240, 680, 101, 31},
            {"bonus_cost", 650, 600, 100, 41},
            {"bonus_price_txt", 460, 600, 130, 41},
            {"icons/slide_box", 100, 200, 824, 200},
            {"done/sh", 852, 682, 140, 60},
            {"done/in", 850, 680, 140, 60},
            {"done/ac", 848, 678, 144, 64},
            {"level/plus_sh", 782, 582, 60, 60},
            {"level/plus_in", 780, 580, 60, 60},
            {"level/plus_ac", 778, 578, 64, 64},
            {"level/level_back", 400, 650, 160, 30},
            {"level/full", 410, 655, 24, 20},
        };
        static const char* const kinds[] = {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"};
        // Both sizes are centred on y 300, the middle of the slide box (200 to 400): 260 + 40 and
        // 240 + 60. The seven kinds match the kinds 0 to 6 that FixtureTexts writes texts for.
        for (const char* kind : kinds) {
            list.push_back({std::string("icons/inactive/") + kind, 0, 260, 80, 80});
            list.push_back({std::string("icons/activ/") + kind, 0, 240, 120, 120});
        }
        return list;
    }();
    return elements;
}

// Every GUI text is "<its key>", so tests read which key a text came from.
inline std::string FixtureTexts() {
    std::vector<std::string> keys = {"TutorialSteps", "TutorialTitle", "TutorialDescription_bonus",
                                     "LevelSelectUpgrades", "PlayerCoinsText", "BonusPriceText",
                                     "FullBonusPriceText"};
    for (const char* level : {"1_1", "1_2", "2", "5", "6_1", "6_2", "15_1", "15_2", "16"}) {
        keys.push_back(std::string("TutorialDescription_") + level);
    }
    for (int kind = 0; kind < 7; ++kind) {
        keys.push_back("LevelSelectBonusTitle" + std::to_string(kind));
        for (int level = 0; level <= 5; ++level) {
            keys.push_back("LevelSelectBonus" + std::to_string(kind) + "_" + std::to_string(level));
        }
    }
    std::string text = "<Lang><GUI>";
    // The brackets are escaped because raw ones would be parsed as elements. After parsing, the
    // text of TutorialTitle reads <TutorialTitle>.
    for (const std::string& key : keys) text += "<Text id=\"" + key + "\">&lt;" + key + "&gt;</Text>";
    return text + "</GUI></Lang>";
}

// The two scene paths have to match the files SetUp writes. TutorialDialog is the one dialog given
// an effect here.
inline const char* const kShopEffects = R"(<DialogEffects>
    <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
    <Dialogs><TutorialDialog effects="slide"/></Dialogs></DialogEffects>)";

// Both arguments go into the XML as they are, so they must be well formed. Passing attributes
// replaces the default crystals="0", while last_cluster is written in either case.
inline std::string ProfileStore(const std::string& gameProfileBody, const std::string& attributes = "crystals=\"0\"") {
    return "<Profiles currentProfile=\"Ann\">\n    <Profile name=\"Ann\">\n        <GameProfile " + attributes +
           " last_cluster=\"0\">" + gameProfileBody + "</GameProfile>\n    </Profile>\n</Profiles>\n";
}

class ShopTest : public GuiKitTest {
protected:
    void SetUp() override {
        GuiKitTest::SetUp();
        PutLayout("data/gui/tutorial", TutorialElements());
        PutLayout("data/gui/upgrade", UpgradeElements());
        mScratch.Put("scene/show.scn", widgettest::SlideSet(0.5f, -200.0f, 0.0f, 1.0f, 0.0f));
        // The hide lasts 0.375 s, so tests that wait 0.5 s see it finished.
        mScratch.Put("scene/hide.scn", widgettest::SlideSet(0.375f, 0.0f, 300.0f));
        tinyxml2::XMLDocument effects;
        ASSERT_EQ(effects.Parse(kShopEffects), tinyxml2::XML_SUCCESS);
        // The registry deletes both singletons.
        mEffects = new widget::DialogEffectsManager(mSingletons);
        ASSERT_EQ(mEffects->Load(*effects.RootElement()), BR_OK);
        mLang = new lang::Lang(mSingletons);
        mLang->mMissingText = L"";
        const std::string texts = FixtureTexts();
        mLang->LoadText(texts.c_str(), texts.size(), L"test");

        // Set before the first profile is loaded, so that saves land in the scratch folder, where
        // StoredProfiles and ProfilesWritten look.
        file::UserDataFileContainer::Instance().SetRootPath(mScratch.Path("user/"));
        mGameDocument.Parse("<Game><Tavrin stars_count_to_unlock_cluster=\"35\"/></Game>");
        mScratch.Put("data/levels.xml", gvtest::LevelsDocument(gvtest::PlainLevels(20)));
        mLevelData = LevelData(&mGameDocument);
        ASSERT_EQ(mLevelData.Load(), BR_OK);
        gLevelData = &mLevelData;
        LoadProfile(ProfileStore(""));
        gPlayerProfile = &mProfile;
        gFrameManager = &mFrames;
        gDialogQueue = &mQueue;
    }
    void TearDown() override {
        // The dialogs still shown go with their frame manager's stack.
        std::vector<widget::Frame*> shown;
        // The frames are gathered first because hiding one changes the stack being walked. The
        // base fixture's own mFrame is left for the base to deal with.
        for (const auto& entry : mFrames.GetStack()) {
            if (entry.mFrame != mFrame) shown.push_back(entry.mFrame);
        }
        for (widget::Frame* frame : shown) mFrames.HideFrame(frame, true, false);
        mFrames.Tick(0.0f);
        // The fault setting is global, so one armed by a test would otherwise reach the next
        // test's file calls.
        win32::test::SetFileFault(win32::test::FileFault::kNone);
        // The globals point at members of this fixture object, and gtest builds a new one for each
        // test, so they must not outlive it.
        gDialogQueue = nullptr;
        gFrameManager = nullptr;
        gLevelData = nullptr;
        gPlayerProfile = nullptr;
        ForgetStore();
        gvtest::ForgetArchives(file::UserDataFileContainer::Instance());
        mSingletons.DestroySingletons();
        GuiKitTest::TearDown();
    }

    // Writes one solid picture per element and replaces layers.xml. Pictures from an earlier call
    // stay on disk, so a test that leaves an element out also has to remove its files.
    void PutLayout(const std::string& folder, const std::vector<FixtureElement>& elements) {
        for (const FixtureElement& element : elements) {
            mScratch.Put(folder + "/" + element.name + ".png", SolidPng(element.width, element.height));
        }
        mScratch.Put(folder + "/layers.xml", gvtest::LayersXml(elements));
    }

    void LoadProfile(const std::string& store) {
        // A fresh profile is assigned in place: no record of the former store remains, and
        // gPlayerProfile, which holds this member's address, stays valid when a test loads another
        // store.
        mProfile = PlayerProfile();
        ASSERT_EQ(gvtest::LoadProfileStore(store, mProfile), BR_OK);
    }
    static void ForgetStore() { gvtest::ForgetProfileStore(); }
    std::string StoredProfiles() const { return mScratch.Get("user/profiles.xml"); }
    bool ProfilesWritten() const { return std::filesystem::exists(mScratch.Root() / "user/profiles.xml"); }
    // Forgets the stored file, so that the next save shows as a new one.
    void RemoveProfiles() const { std::filesystem::remove(mScratch.Root() / "user/profiles.xml"); }

    // The shown frames of that type, bottom to top.
    template <class FrameType>
    std::vector<FrameType*> Shown() const {
        std::vector<FrameType*> found;
        for (const auto& entry : mFrames.GetStack()) {
            // The cast also accepts types derived from FrameType. With no match the list is empty,
            // so check that before calling back() for the topmost one.
            if (auto* frame = dynamic_cast<FrameType*>(entry.mFrame)) found.push_back(frame);
        }
        return found;
    }

    base::SingletoneRegistry mSingletons;
    widget::DialogEffectsManager* mEffects = nullptr;
    lang::Lang* mLang = nullptr;
    // Declared before mLevelData, which is built from a pointer to it, so the document is
    // destroyed after it.
    tinyxml2::XMLDocument mGameDocument;
    LevelData mLevelData;
    PlayerProfile mProfile;
    DialogQueue mQueue;
};

}  // namespace shelltest
