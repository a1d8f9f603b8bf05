/*
 * Builds the XML texts a level document is made of and gives tests a fixture that writes them to
 * disk and loads them. The row builders supply default sheets, LevelsDocument joins them into one
 * document, and LoadLevels stores that and reads it into the fixture's LevelData. Profile files go
 * through the same scratch folder, under the user root that SetUp sets. Containers, global
 * pointers and the file fault are shared by the whole process, so TearDown has to reset them
 * between tests.
 */
#pragma once
// Level data and profile stores written into a scratch working folder, for the tests of the
// game's data and progress.

#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Platform/Win32/File.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Support/ProfileStore.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace gvtest {

// Every upgrade row, valid, as the default content has them.
inline std::string UpgradeRows() {
    // The chained rows hold lists split by semicolons that grow from two entries at base to four
    // at up5, as in "4;4" to "10;8;6;4". The slot_machine_val row falls, from 12 to 7, where the
    // other value rows rise.
    return R"(<Element name="time_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="time_val" base="0" up1="5" up2="10" up3="15" up4="20" up5="30"/>
<Element name="time_moves" base="0" up1="1" up2="2" up3="3" up4="4" up5="5"/>
<Element name="lightning_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="lightning_val" base="4" up1="6" up2="8" up3="10" up4="12" up5="14"/>
<Element name="chained_lightning_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="chained_lightning_val" base="4;4" up1="6;4" up2="6;4;4" up3="8;6;4" up4="8;6;6;4" up5="10;8;6;4"/>
<Element name="bomb_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="bomb_val" base="4" up1="6" up2="8" up3="12" up4="16" up5="20"/>
<Element name="chained_bomb_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="chained_bomb_val" base="2;2" up1="3;2" up2="3;2;2" up3="4;3;2" up4="4;3;3;2" up5="6;4;3;2"/>
<Element name="slot_machine_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="slot_machine_val" base="12" up1="11" up2="10" up3="9" up4="8" up5="7"/>
<Element name="luck_cost" base="0" up1="20" up2="40" up3="70" up4="110" up5="160"/>
<Element name="luck_val" base="0" up1="0.1" up2="0.2" up3="0.3" up4="0.4" up5="0.5"/>
)";
}

inline std::string SlotRows() {
    return R"(<Element name="moves" eq1="1" eq2="2" eq3="3" eq4="5" eq5="8"/>
<Element name="time" eq1="3" eq2="5" eq3="8" eq4="12" eq5="20"/>
<Element name="score" eq1="100" eq2="250" eq3="500" eq4="1000" eq5="2500"/>
<Element name="crystall" eq1="0" eq2="1" eq3="2" eq4="5" eq5="10"/>
)";
}

// The texts are joined without escaping or checks, so a test can replace a single sheet, even with
// malformed rows, and keep the defaults for the other.
inline std::string LevelsDocument(const std::string& levels, const std::string& upgrades = UpgradeRows(),
                                  const std::string& slots = SlotRows()) {
    return "<Data>\n<DataSheet id=\"levels\">\n" + levels + "</DataSheet>\n<DataSheet id=\"upgrades\">\n" + upgrades +
           "</DataSheet>\n<DataSheet id=\"slotmachine\">\n" + slots + "</DataSheet>\n</Data>\n";
}

// n plain moves levels "num" 1 to n.
inline std::string PlainLevels(int n) {
    // For n = 2 this gives the elements num 1 and num 2; for 0 it gives an empty text and so a
    // levels sheet without rows.
    std::string text;
    for (int num = 1; num <= n; ++num) {
        text += "<Element num=\"" + std::to_string(num) + "\" moves=\"20\" time=\"0\" chips=\"3\" AA=\"30\"/>\n";
    }
    return text;
}

class GameDataTest : public FileLayerTest {
protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        file::UserDataFileContainer::Instance().SetRootPath(mScratch.Path("user/"));
        mGameDocument.Parse("<Game><Tavrin stars_count_to_unlock_cluster=\"35\"/></Game>");
    }
    void TearDown() override {
        // Cleared first, so that a fault set by a test cannot disturb the rest of the teardown or
        // the next test.
        win32::test::SetFileFault(win32::test::FileFault::kNone);
        // These globals outlive the fixture, while an object they may point at, such as
        // mLevelData, does not.
        gLevelData = nullptr;
        gPlayerProfile = nullptr;
        ForgetStore();
        ForgetArchives(file::UserDataFileContainer::Instance());
        FileLayerTest::TearDown();
    }

    static void ForgetStore() { ForgetProfileStore(); }

    BRResultEnum LoadLevels(const std::string& document) {
        Put("data/levels.xml", document);
        // A fresh object each time, so a second load in one test starts without the first one's
        // levels. Its address stays the same.
        mLevelData = LevelData(&mGameDocument);
        return mLevelData.Load();
    }

    // The bytes are written as given, so damaged stores can be set up too.
    void PutProfiles(const std::string& bytes) { Put("user/profiles.xml", bytes); }
    std::string StoredProfiles() { return Get("user/profiles.xml"); }

    // Declared before mLevelData, which is built with its address, and therefore destroyed after
    // it.
    tinyxml2::XMLDocument mGameDocument;
    LevelData mLevelData;
};

}  // namespace gvtest
