// The player profile: its element written exactly, read back tolerantly, and saved safely.
#include "Core/Sound/SoundSystem.h"
#include "tests/Kit/GameDataFixture.h"
#include "tests/Support/ProfileStore.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>

namespace {

using gvtest::LevelsDocument;
using gvtest::PlainLevels;

// Wraps ready-made XML as the content of the current profile, Ann. The text is inserted as it is,
// without escaping, so a test can pass damaged values or several elements side by side.
std::string Store(const std::string& gameProfile) {
    return "<Profiles currentProfile=\"Ann\">\n    <Profile name=\"Ann\">\n        " + gameProfile +
           "\n    </Profile>\n</Profiles>\n";
}

// SetUp gives the tests a five-level game, and LoadStore puts a stored profile in place and reads
// it as a start of the game would. Tests then change mProfile, save it and compare the text of the
// file.
class PlayerProfileTest : public gvtest::GameDataTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, because loading the levels relies on it.
        gvtest::GameDataTest::SetUp();
        // Five levels mean the indices 0 to 4. Later tests count on this when they treat index 5
        // as refused and index 40 as beyond the content.
        ASSERT_EQ(LoadLevels(LevelsDocument(PlainLevels(5))), BR_OK);
        gLevelData = &mLevelData;
        gPlayerProfile = &mProfile;
        // Both volumes have exact binary forms, so the six decimals in the saved text, 0.500000
        // and 0.250000, are free of rounding.
        SoundSystem::Instance().SetSoundVolume(0.5f);
        SoundSystem::Instance().SetMusicVolume(0.25f);
    }
    void LoadStore(const std::string& text) {
        PutProfiles(text);
        // The file must be in place before Profiles reads it, and Profiles must have read it
        // before mProfile loads its element from there.
        file::Profiles::Instance().Load();
        // Drops whatever an earlier row loaded. The assignment keeps the object's address, so
        // gPlayerProfile still points at it.
        mProfile = PlayerProfile();
        // Cleared between the two loads, so that mLog afterwards holds what the profile's own load
        // reported and nothing from reading the store.
        mLog.clear();
        // Damaged content must still load with BR_OK. A failure here leaves this helper but not
        // the calling test, which goes on after being marked as failed.
        ASSERT_EQ(mProfile.Load(), BR_OK);
    }

    PlayerProfile mProfile;
};

// The element as the game writes it, byte for byte.
const char kGolden[] =
    "<Profiles currentProfile=\"Ann\">\n"
    "    <Profile name=\"Ann\">\n"
    "        <GameProfile crystals=\"12\" last_cluster=\"1\" sounds_volume=\"0.500000\" music_volume=\"0.250000\" is_windowed=\"1\">\n"
    "            <Level num=\"0\" stars=\"3\"/>\n"
    "            <Level num=\"1\" stars=\"0\"/>\n"
    "            <Level num=\"2\" stars=\"2\"/>\n"
    "            <SlotMachine num=\"1\"/>\n"
    "            <SlotMachine num=\"14\"/>\n"
    "            <BonusUpgrade num=\"0\" upgrade=\"2\"/>\n"
    "            <BonusUpgrade num=\"1\" upgrade=\"0\"/>\n"
    "            <BonusUpgrade num=\"2\" upgrade=\"0\"/>\n"
    "            <BonusUpgrade num=\"3\" upgrade=\"5\"/>\n"
    "            <BonusUpgrade num=\"4\" upgrade=\"0\"/>\n"
    "            <BonusUpgrade num=\"5\" upgrade=\"0\"/>\n"
    "            <BonusUpgrade num=\"6\" upgrade=\"1\"/>\n"
    "            <Tutorial level=\"0\" complete=\"1\"/>\n"
    "            <Tutorial level=\"2\" complete=\"0\"/>\n"
    "        </GameProfile>\n"
    "    </Profile>\n"
    "</Profiles>\n";

TEST_F(PlayerProfileTest, TheSavedElementIsExactAndStable) {
    // Slots 14, 1 and tutorials 2, 0 are given out of order, and the golden text has them
    // ascending. It also lists all seven upgrade kinds, including those at level 0.
    LoadStore(gvtest::ProfileStoreText({.stars = {3, 0, 2},
                                        .crystals = "12",
                                        .upgrades = {{0, 2}, {3, 5}, {6, 1}},
                                        .boughtSlots = {14, 1},
                                        .tutorials = {{2, false}, {0, true}}}));
    mProfile.SetLastCluster(1);
    // The window state is asked for through this callback and ends up as is_windowed="1". Reading
    // the element back shows it in mWindowedAtLoad.
    mProfile.mIsWindowed = [] { return true; };
    ASSERT_EQ(mProfile.Save(), BR_OK);
    EXPECT_EQ(StoredProfiles(), kGolden);
    // The second save finds an element already there. It must replace it and not add another, so
    // the text stays the same byte for byte.
    ASSERT_EQ(mProfile.Save(), BR_OK);
    EXPECT_EQ(StoredProfiles(), kGolden);

    // Read back, it is the same progress; "true" reads as complete and is written as "1".
    LoadStore(kGolden);
    EXPECT_EQ(mProfile.mCrystals, 12u);
    EXPECT_EQ(mProfile.mStars, (std::vector<std::int32_t>{3, 0, 2}));
    EXPECT_EQ(mProfile.GetLevelStars(2), 2);
    // Index 9 lies past the three recorded levels. An unplayed level has 0 stars, and the lookup
    // must not read beyond the list.
    EXPECT_EQ(mProfile.GetLevelStars(9), 0);
    EXPECT_TRUE(mProfile.IsTutorialComplete(0));
    EXPECT_FALSE(mProfile.IsTutorialComplete(2));
    EXPECT_FALSE(mProfile.IsTutorialComplete(7));
    EXPECT_TRUE(mProfile.mWindowedAtLoad);
    EXPECT_EQ(mLog, L"");
}

TEST_F(PlayerProfileTest, VolumesAreWrittenWithAPointInAnyLocale) {
    LoadStore(Store("<GameProfile crystals=\"0\" last_cluster=\"0\"/>"));
    // Copied into a string at once, because the buffer that setlocale returns may be overwritten
    // by the later calls.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool comma = false;
    // The same locale has different names on different systems, so the first one that can be set
    // is used. All three write a decimal comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            comma = true;
            break;
        }
    }
    if (!comma) GTEST_SKIP() << "no decimal-comma locale is installed";
    ASSERT_EQ(mProfile.Save(), BR_OK);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, before.c_str());
    // A number formatted by the locale would read "0,500000" here.
    EXPECT_NE(StoredProfiles().find("sounds_volume=\"0.500000\" music_volume=\"0.250000\""), std::string::npos)
        << StoredProfiles();
}

TEST_F(PlayerProfileTest, DamagedEntriesAreSkippedOrClampedAndTheRestIsKept) {
    struct Row {
        const char* name;
        const char* element;
        const wchar_t* logged;
        const char* saved;  // a part of the saved element
    };
    // Two treatments show in these rows. A number outside its range is moved to the nearest bound:
    // 99999999999 crystals become 4294967295, chapter 8 becomes 7 and stars 9 become 3. An entry
    // that lacks an attribute or names nothing valid is dropped, and its neighbours stay. In the
    // row with a level without stars, level 0 is still written, with 0 stars, because level 1
    // after it is kept.
    const Row rows[] = {
        {"no crystals", "<GameProfile last_cluster=\"0\"><Level num=\"0\" stars=\"2\"/></GameProfile>",
         L"\"crystals\" is missing", "<Level num=\"0\" stars=\"2\"/>"},
        {"negative crystals", "<GameProfile crystals=\"-5\" last_cluster=\"0\"/>", L"crystals -5 are outside",
         "crystals=\"0\""},
        {"crystals beyond 32 bits", "<GameProfile crystals=\"99999999999\" last_cluster=\"0\"/>", L"crystals 99999999999",
         "crystals=\"4294967295\""},
        {"chapter 8", "<GameProfile crystals=\"1\" last_cluster=\"8\"/>", L"last_cluster 8 is outside 0 to 7",
         "last_cluster=\"7\""},
        {"a level without stars, then a good one",
         "<GameProfile crystals=\"1\" last_cluster=\"0\"><Level num=\"0\"/><Level num=\"1\" stars=\"1\"/></GameProfile>",
         L"Level entry 0 lacks", "<Level num=\"0\" stars=\"0\"/>\n            <Level num=\"1\" stars=\"1\"/>"},
        {"a negative level", "<GameProfile crystals=\"1\" last_cluster=\"0\"><Level num=\"-3\" stars=\"1\"/></GameProfile>",
         L"negative \"num\"", "is_windowed=\"0\">\n            <BonusUpgrade"},
        {"stars 9", "<GameProfile crystals=\"1\" last_cluster=\"0\"><Level num=\"0\" stars=\"9\"/></GameProfile>",
         L"stars 9 is outside 0 to 3", "<Level num=\"0\" stars=\"3\"/>"},
        {"a level beyond the content is kept",
         "<GameProfile crystals=\"1\" last_cluster=\"0\"><Level num=\"0\" stars=\"1\"/><Level num=\"40\" stars=\"2\"/></GameProfile>",
         L"", "<Level num=\"0\" stars=\"1\"/>\n            <Level num=\"40\" stars=\"2\"/>"},
        {"upgrade kind 7", "<GameProfile crystals=\"1\" last_cluster=\"0\"><BonusUpgrade num=\"7\" upgrade=\"1\"/><SlotMachine num=\"3\"/></GameProfile>",
         L"names no upgrade kind", "<SlotMachine num=\"3\"/>"},
        {"upgrade level 9", "<GameProfile crystals=\"1\" last_cluster=\"0\"><BonusUpgrade num=\"1\" upgrade=\"9\"/></GameProfile>",
         L"upgrade level 9 is outside 0 to 5", "<BonusUpgrade num=\"1\" upgrade=\"5\"/>"},
        {"a tutorial without its flag", "<GameProfile crystals=\"1\" last_cluster=\"0\"><Tutorial level=\"1\"/><Tutorial level=\"2\" complete=\"true\"/></GameProfile>",
         L"Tutorial entry 0 lacks", "<Tutorial level=\"2\" complete=\"1\"/>\n        </GameProfile>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadStore(Store(row.element));
        // A row without a message has nothing to search for. The level beyond the content is such
        // a case, as it is kept and not damaged.
        if (*row.logged != 0) {
            EXPECT_NE(mLog.find(row.logged), std::wstring::npos) << testing::PrintToString(mLog);
        }
        ASSERT_EQ(mProfile.Save(), BR_OK);
        // Saving is part of the check: what was repaired on reading must also be what the next
        // start finds.
        EXPECT_NE(StoredProfiles().find(row.saved), std::string::npos) << StoredProfiles();
        ForgetStore();
    }
    // The same element as in the row above. There the save kept level 40, and here the list used
    // in play must not grow to 41 entries because of it.
    LoadStore(Store("<GameProfile crystals=\"1\" last_cluster=\"0\"><Level num=\"0\" stars=\"1\"/><Level num=\"40\" stars=\"2\"/></GameProfile>"));
    EXPECT_EQ(mProfile.mStars.size(), 1u);  // level 41 is not reached in a five-level content
}

// Files a player or a tool edited: a value that does not parse is never a number. Its entry is
// logged with element and attribute and skipped, so it changes no progress; a count falls back
// as when it is missing. What the player had is saved back whole.
TEST_F(PlayerProfileTest, HostileValuesAreLoggedAndSkippedAndTheProgressIsSavedWhole) {
    // Level 1 has 3 stars, upgrade kind 0 is at level 4, no slot and no tutorial is recorded.
    const std::string kept = "<Level num=\"0\" stars=\"3\"/><BonusUpgrade num=\"0\" upgrade=\"4\"/>";
    const auto profile = [&kept](const std::string& attributes, const std::string& children) {
        return "<GameProfile " + attributes + ">" + kept + children + "</GameProfile>";
    };
    const std::string counts = "crystals=\"9\" last_cluster=\"2\"";
    // A row checks both sides of the saved text: the parts in saved must be there, and the parts
    // in absent would show that a bad value was turned into an entry.
    struct Row {
        const char* name;
        std::string element;
        const wchar_t* logged;
        std::vector<std::string> saved;   // parts of the saved element
        std::vector<std::string> absent;  // and what must not be there
    };
    const std::vector<std::string> keptSaved = {"<Level num=\"0\" stars=\"3\"/>", "<BonusUpgrade num=\"0\" upgrade=\"4\"/>",
                                                "crystals=\"9\" last_cluster=\"2\""};
    // 99999999999 is a whole number but too large for an index, so its message speaks of the range
    // and not of the form. Entries are counted from 0 per element name, so the bad level after the
    // kept one is "Level entry 1", while the first tutorial is "Tutorial entry 0".
    const Row rows[] = {
        {"a level \"abc\"", profile(counts, "<Level num=\"abc\" stars=\"1\"/>"), L"Level \"num\" is \"abc\", not a whole number",
         keptSaved, {"<Level num=\"1\""}},
        {"a level \"\"", profile(counts, "<Level num=\"\" stars=\"0\"/>"), L"Level \"num\" is \"\", not a whole number", keptSaved,
         {"<Level num=\"1\""}},
        {"a level \"0x10\"", profile(counts, "<Level num=\"0x10\" stars=\"1\"/>"), L"Level \"num\" is \"0x10\"", keptSaved, {}},
        {"stars \"15.9\"", profile(counts, "<Level num=\"0\" stars=\"15.9\"/>"), L"Level \"stars\" is \"15.9\"", keptSaved, {}},
        {"stars \"1e3\"", profile(counts, "<Level num=\"0\" stars=\"1e3\"/>"), L"Level \"stars\" is \"1e3\"", keptSaved, {}},
        {"an upgrade kind \"bomb\"", profile(counts, "<BonusUpgrade num=\"bomb\" upgrade=\"0\"/>"),
         L"BonusUpgrade \"num\" is \"bomb\"", keptSaved, {}},
        {"an upgrade level \"max\"", profile(counts, "<BonusUpgrade num=\"0\" upgrade=\"max\"/>"),
         L"BonusUpgrade \"upgrade\" is \"max\"", keptSaved, {}},
        {"a slot \"yes\"", profile(counts, "<SlotMachine num=\"yes\"/>"), L"SlotMachine \"num\" is \"yes\"", keptSaved,
         {"<SlotMachine"}},
        {"a tutorial \"abc\"", profile(counts, "<Tutorial level=\"abc\" complete=\"1\"/>"), L"Tutorial \"level\" is \"abc\"",
         keptSaved, {"<Tutorial"}},
        {"a level beyond every index", profile(counts, "<Level num=\"99999999999\" stars=\"1\"/>"),
         L"Level entry 1 has \"num\" 99999999999, outside 0 to 2147483647; it is skipped", keptSaved, {"99999999999"}},
        {"a tutorial beyond every index", profile(counts, "<Tutorial level=\"99999999999\" complete=\"1\"/>"),
         L"Tutorial entry 0 has \"level\" 99999999999, outside -2147483648 to 2147483647; it is skipped", keptSaved,
         {"<Tutorial"}},
        {"crystals \"lots\"", profile("crystals=\"lots\" last_cluster=\"2\"", ""), L"GameProfile \"crystals\" is \"lots\"",
         {"<Level num=\"0\" stars=\"3\"/>", "crystals=\"0\" last_cluster=\"2\""}, {}},
        {"a chapter \"1e3\"", profile("crystals=\"9\" last_cluster=\"1e3\"", ""), L"GameProfile \"last_cluster\" is \"1e3\"",
         {"<Level num=\"0\" stars=\"3\"/>", "crystals=\"9\" last_cluster=\"0\""}, {}},
        // The first element is the progress; a second one is dropped, and the save writes one element
        // where the first was, so that every start reads what the last run saved.
        {"two GameProfile elements",
         "<Before/>" + profile(counts, "") + "<Middle/><GameProfile crystals=\"500\" last_cluster=\"0\"/><After/>",
         L"a further \"GameProfile\" element is ignored",
         {"<Before/>\n        <GameProfile crystals=\"9\" last_cluster=\"2\"", "</GameProfile>\n        <Middle/>\n        <After/>"},
         {"crystals=\"500\""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadStore(Store(row.element));
        EXPECT_NE(mLog.find(row.logged), std::wstring::npos) << testing::PrintToString(mLog);
        ASSERT_EQ(mProfile.Save(), BR_OK);
        const std::string stored = StoredProfiles();
        for (const std::string& part : row.saved) EXPECT_NE(stored.find(part), std::string::npos) << part << "\n" << stored;
        for (const std::string& part : row.absent) EXPECT_EQ(stored.find(part), std::string::npos) << part << "\n" << stored;
        // The first and the last match are the same position exactly when the text has one such
        // element. The closing tag does not match because of its slash.
        EXPECT_EQ(stored.find("<GameProfile"), stored.rfind("<GameProfile")) << "one element";
        // No row holds a valid tutorial or slot entry, so either of these being set would come
        // from a misread value.
        EXPECT_FALSE(mProfile.IsTutorialComplete(0));
        EXPECT_TRUE(mProfile.mBoughtSlots.empty());
        // Read back, the next start has the same progress.
        LoadStore(stored);
        EXPECT_EQ(mProfile.GetLevelStars(0), 3);
        EXPECT_EQ(mProfile.GetUpgradeLevel(0), 4);
        // The saved text must need no repair of its own, or the same warning would come back at
        // every start.
        EXPECT_EQ(mLog, L"");
        ForgetStore();
    }
}

TEST_F(PlayerProfileTest, CrystalsSaturateInsteadOfWrapping) {
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    // 4294967290 + 30 would wrap around to 24 and 3 - 5 to 4294967294, so the results must stop at
    // the largest value and at 0. The row most - 30 plus 30 reaches the limit exactly, without
    // passing it.
    const struct {
        std::uint32_t before;
        std::int64_t added;
        std::uint32_t after;
    } rows[] = {{4294967290u, 30, most}, {most, 1, most}, {most - 30, 30, most}, {10, -4, 6}, {3, -5, 0}, {0, 0, 0}};
    for (const auto& row : rows) {
        // The starting amount goes through the store, which also shows that the largest 32-bit
        // count is read back unchanged.
        LoadStore(gvtest::ProfileStoreText({.crystals = std::to_string(row.before)}));
        ASSERT_EQ(mProfile.mCrystals, row.before);
        mProfile.ChangeCrystals(row.added, L"a test");
        EXPECT_EQ(mProfile.mCrystals, row.after) << row.before << " + " << row.added;
        ForgetStore();
    }
}

TEST_F(PlayerProfileTest, AGarbageStoreStartsFreshAndKeepsTheDamagedFile) {
    // The text breaks off inside a tag, so nothing can be recovered from it. Loading the profile
    // must still succeed, with no crystals and no stars.
    LoadStore("<Profiles currentProfile=\"Ann\"><Profile name=");
    EXPECT_EQ(mProfile.mCrystals, 0u);
    EXPECT_TRUE(mProfile.mStars.empty());
    // The damaged text is set aside under this name, because the save below writes a new file in
    // its place.
    EXPECT_TRUE(mScratch.Exists("user/profiles.xml.bad"));
    mProfile.ChangeCrystals(3, L"a test");
    ASSERT_EQ(mProfile.Save(), BR_OK);
    EXPECT_NE(StoredProfiles().find("crystals=\"3\""), std::string::npos);
}

TEST_F(PlayerProfileTest, AFailedWriteFailsTheSaveAndKeepsTheStoredFile) {
    // Two ways for a write to fail: the final rename, and the disk running full while writing. The
    // stored file must survive both.
    for (auto fault : {win32::test::FileFault::kRenameFails, win32::test::FileFault::kDiskFull}) {
        SCOPED_TRACE(int(fault));
        LoadStore(kGolden);
        // The golden file holds 12 crystals. Without a change, a save that did go through could
        // not be told from one that left the file alone.
        gvtest::SetCrystals(mProfile, 500);
        win32::test::SetFileFault(fault);
        EXPECT_EQ(mProfile.Save(), BR_FAIL);
        // The fault is lifted before the file is read back, and before the next row writes its
        // store.
        win32::test::SetFileFault(win32::test::FileFault::kNone);
        EXPECT_EQ(StoredProfiles(), kGolden);
        ForgetStore();
    }
}

TEST_F(PlayerProfileTest, StarsPayTheDifferenceOverTheBestResult) {
    struct Row {
        std::int32_t best;
        std::int32_t stars;
        std::int32_t crystals;
        std::int32_t recorded;
    };
    // The rows imply totals of 5, 15 and 30 crystals for one, two and three stars, and the payment
    // is the difference to the best result so far: from 2 to 3 stars pays 30 - 15 = 15. A weaker
    // result pays nothing and leaves the record as it was.
    const Row rows[] = {{0, 0, 0, 0}, {0, 1, 5, 1}, {0, 3, 30, 3}, {1, 2, 10, 2}, {2, 1, 0, 2}, {3, 3, 0, 3}, {2, 3, 15, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.best << " -> " << row.stars);
        ForgetStore();
        // A best result of 0 is stored as no level entry at all, the state of a level never
        // played.
        const std::string store =
            gvtest::ProfileStoreText({.stars = row.best == 0 ? std::vector<int>{} : std::vector<int>{row.best}});
        LoadStore(store);
        // The award works on the profile behind gPlayerProfile, which is mProfile here.
        EXPECT_EQ(AwardLevelStars(0, row.stars), row.crystals);
        EXPECT_EQ(mProfile.GetLevelStars(0), row.recorded);
        // Recorded in memory only: the caller adds the crystals and saves once.
        EXPECT_EQ(StoredProfiles(), store);
    }
    // Unlike the award, this call writes the store itself, as the next line shows. Index 4 is the
    // last level of the content.
    EXPECT_EQ(mProfile.SetLevelStars(4, 2), BR_OK);
    EXPECT_NE(StoredProfiles().find("<Level num=\"4\" stars=\"2\"/>"), std::string::npos);
    EXPECT_EQ(mProfile.SetLevelStars(5, 2), BR_FAIL);  // the content has five levels
    EXPECT_NE(mLog.find(L"level index 5"), std::wstring::npos);
}

TEST_F(PlayerProfileTest, WithoutACurrentProfileNothingIsReadOrWritten) {
    ForgetStore();
    PlayerProfile profile;
    // Having no current profile is a normal state and not an error, so both calls report BR_OK.
    // The save must not create a file for a player who does not exist.
    EXPECT_EQ(profile.Load(), BR_OK);
    EXPECT_EQ(profile.Save(), BR_OK);
    EXPECT_FALSE(mScratch.Exists("user/profiles.xml"));
}

}  // namespace
