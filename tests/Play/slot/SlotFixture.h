#pragma once
// The slot machine on the GUI kit's in-memory renderer: a scratch "data/gui/interface" with the
// machine's elements and the three panels its prizes fly to, a particle file with "slot" and
// "slot_flash", level data holding the upgrade and slot reward tables, a profile store with one
// current profile, and a listener that records every result with the time it came.

#include "Core/Base/Random.h"
#include "Core/Data/Lang.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Kit/DialogQueue.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/ShuffleListener.h"
#include "Play/SlotMachine.h"
#include "tests/Play/panels/PanelFixture.h"
#include "tests/Kit/GameDataFixture.h"
#include "tests/Kit/GuiKitFixture.h"
#include "tests/Support/ProfileStore.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace slottest {

using paneltest::Element;

// Bars 36 x 138 at y 586, their fills at even coordinates; the strip window 36 x 138 holds
// 32-high icons; the panels' centres are (984, 384), (235, 238) and (235, 70).
inline const Element kInterface[] = {
    {"slot/frames/frame_5", 40, 572, 390, 166},
    {"slot/frames/middle_frame_5", 50, 578, 340, 154},
    {"slot/colors/green/green_back", 70, 586, 36, 138},
    {"slot/colors/green/green_full", 74, 590, 28, 130},
    {"slot/colors/yellow/yellow_back", 130, 586, 36, 138},
    {"slot/colors/yellow/yellow_full", 134, 590, 28, 130},
    {"slot/colors/blue/blue_back", 190, 586, 36, 138},
    {"slot/colors/blue/blue_full", 194, 590, 28, 130},
    {"slot/colors/red/red_back", 250, 586, 36, 138},
    {"slot/colors/red/red_full", 254, 590, 28, 130},
    {"slot/colors/purple/purple_back", 310, 586, 36, 138},
    {"slot/slot_back/slot_back", 0, 0, 36, 138},
    {"slot/icons/time_ico", 0, 0, 32, 32},
    {"slot/icons/luck_ico", 0, 0, 32, 32},
    {"slot/icons/score_ico", 0, 0, 32, 32},
    {"slot/icons/gem_ico", 0, 0, 32, 32},
    {"slot/buy_slot/slot_buy_back", 306, 586, 44, 138},
    {"slot/buy_slot/slot_buy", 310, 620, 36, 60},
    {"slot/frame_back", 100, 340, 360, 220},
    {"slot/buy/in", 200, 480, 160, 56},
    {"slot/buy/ac", 198, 478, 164, 60},
    {"slot/buy/sh", 202, 484, 160, 56},
    {"slot/gem", 214, 490, 36, 36},
    {"slot/text_on_but", 250, 484, 90, 24},
    {"slot/slot_cost", 250, 508, 90, 24},
    {"slot/buy_txt", 120, 356, 320, 40},
    {"slot/slot_tips_txt", 120, 404, 320, 60},
    {"timer/timer_back", 952, 140, 64, 488},
    {"quests/quests_back", 40, 116, 390, 244},
    {"time_score/score_back", 40, 30, 390, 80},
};

inline const char* const kEffects = R"(<Particles version="1">
  <Atlas file="no_atlas.png"/>
  <Emitter name="slot" duration="1" step_ms="10" interpolation="1"><Type rate="50" life="0.2"/></Emitter>
  <Emitter name="slot_flash" duration="0.5" step_ms="10" interpolation="1"><Type rate="50" life="0.2"/></Emitter>
</Particles>)";

// The machine's rewards for one to five equal symbols.
inline const char* const kSlotRewards = R"(<Element name="moves" eq1="1" eq2="2" eq3="3" eq4="5" eq5="8"/>
<Element name="time" eq1="3" eq2="5" eq3="8" eq4="12" eq5="20"/>
<Element name="luck" eq1="1" eq2="2" eq3="4" eq4="6" eq5="10"/>
<Element name="luck_score" eq1="100" eq2="250" eq3="500" eq4="1000" eq5="2500"/>
<Element name="score" eq1="10" eq2="25" eq3="50" eq4="100" eq5="250"/>
<Element name="crystall" eq1="0" eq2="1" eq3="2" eq4="5" eq5="10"/>
)";

inline const char* const kTexts = R"(<Lang><GUI><Text id="OnlyText">Only</Text><Text id="BuyThisSlot">Buy this slot</Text><Text id="SlotWithGems">with gems</Text><Text id="SlotNoGems">no gems</Text></GUI></Lang>)";

// Records each result and the machine time it came at.
class Listener : public ShuffleListener {
public:
    BRResultEnum OnSlotResult(const std::vector<std::int32_t>& symbols) override {
        mResults.push_back(symbols);
        mTimes.push_back(*mClock);
        return BR_OK;
    }
    const float* mClock = nullptr;
    std::vector<std::vector<std::int32_t>> mResults;
    std::vector<float> mTimes;
};

class SlotTest : public shelltest::GuiKitTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GuiKitTest::SetUp();
        mScratch.Put("data/gui/interface/layers.xml", gvtest::LayersXml(kInterface, 300));
        for (const Element& e : kInterface) {
            mScratch.Put(std::string("data/gui/interface/") + e.name + ".png", shelltest::SolidPng(e.width, e.height));
        }
        mScratch.Put("data/fx/slot.ptc", kEffects);
        render::ParticleSystem::Instance().Load("slot", &mRender);
        mLang = new lang::Lang(mRegistry);
        mLang->mMissingText = L"";
        mLang->LoadText(kTexts, std::char_traits<char>::length(kTexts), L"test");

        // One level, the content's upgrade rows (a bar of 12 chips at level 0 down to 7 at level
        // 5) and the rewards, read as the game reads data/levels.xml.
        mScratch.Put("data/levels.xml", gvtest::LevelsDocument(gvtest::PlainLevels(1), gvtest::UpgradeRows(), kSlotRewards));
        mGameDocument.Parse("<Game><Tavrin stars_count_to_unlock_cluster=\"35\"/></Game>");
        mLevelData = LevelData(&mGameDocument);
        ASSERT_EQ(mLevelData.Load(), BR_OK);
        gLevelData = &mLevelData;
        file::UserDataFileContainer::Instance().SetRootPath(mScratch.Path("user/"));
        mScratch.Put("user/profiles.xml",
                     "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"0\"/></Profile></Profiles>");
        file::Profiles::Instance().Load();
        ASSERT_EQ(mProfile.Load(), BR_OK);
        gPlayerProfile = &mProfile;
        gFrameManager = &mFrames;
        mListener.mClock = &mClock;
        ResetSlotRandom();
        // Luck goes to an open quest drawn from the process-wide seed: every case starts it
        // where a fresh process does, whatever ran before.
        math::GetRandomSeed() = 0;
        mRoot = new layer::Layer;
    }
    void TearDown() override {
        mMachine.reset();
        delete mRoot;
        gFrameManager = nullptr;
        gPlayerProfile = nullptr;
        gLevelData = nullptr;
        file::Profiles& store = file::Profiles::Instance();
        delete store.mDocument;
        store.mDocument = nullptr;
        store.mRootElement = nullptr;
        store.mCurrentProfile = nullptr;
        mRegistry.DestroySingletons();
        GuiKitTest::TearDown();
    }

    SlotMachine& Make(std::int32_t level = 3) {
        mMachine = std::make_unique<SlotMachine>(&mListener, mRoot, level);
        return *mMachine;
    }
    // One chip of every colour until the bars are full; the last one starts the spin.
    void FillBars() {
        const std::uint32_t maximum = mMachine->mBars[0].Fill()->mMaximum;
        for (std::uint32_t i = 0; i < maximum; ++i) {
            for (std::uint32_t colour = 1; colour <= 4; ++colour) mMachine->AddCharge(colour);
        }
    }
    // Advances the machine frame by frame for the given seconds.
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) Step();
    }
    void Step() {
        mClock += kFrame;
        mMachine->Update(kFrame);
    }
    std::string StoredProfiles() { return mScratch.Get("user/profiles.xml"); }

    base::SingletoneRegistry mRegistry;
    lang::Lang* mLang = nullptr;
    tinyxml2::XMLDocument mGameDocument;
    LevelData mLevelData;
    PlayerProfile mProfile;
    Listener mListener;
    float mClock = 0.0f;
    layer::Layer* mRoot = nullptr;
    std::unique_ptr<SlotMachine> mMachine;
};

}  // namespace slottest
