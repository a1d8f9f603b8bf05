// Level data: the level records as play reads them, and the content that is refused.
#include "tests/AllocationLimit.h"
#include "tests/Kit/GameDataFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using gvtest::LevelsDocument;
using gvtest::PlainLevels;

// Joins the figures without a separator, so 1 followed by 2 reads "12". The loop stops at
// figureCount, because that count and not the size of the array says how many entries are valid.
std::string Figures(const LevelRecord& level) {
    std::string text;
    for (int i = 0; i < level.figureCount; ++i) text += std::to_string(level.figures[i]);
    return text;
}

// One digit per chip colour, in record order: colours forced by A1 and A3 read "13", while a level
// with chips 4 and no colour quest reads "0000".
std::string Colors(const LevelRecord& level) {
    std::string text;
    for (std::int32_t color : level.colors) text += std::to_string(color);
    return text;
}

// Adds nothing of its own. LoadLevels, mLevelData, mLog and mGameDocument come from the base
// fixture, and the tests below work on those.
class LevelDataTest : public gvtest::GameDataTest {};

TEST_F(LevelDataTest, RecordsTakeColoursQuestsAndFiguresInKeyOrder) {
    // Level 2 lists A3 before A1, level 4 repeats in a later element, level 3 comes first.
    ASSERT_EQ(LoadLevels(LevelsDocument(
                  "<Element num=\"3\" moves=\"0\" time=\"60.5\" chips=\"4\" AA=\"10\"/>\n"
                  "<Element num=\"1\" moves=\"20\" time=\"0\" chips=\"1\" A1=\"5\" A2=\"6\"/>\n"
                  "<Element num=\"2\" moves=\"20\" time=\"0\" chips=\"2\" A3=\"7\" A1=\"8\"/>\n"
                  "<Element num=\"4\" moves=\"20\" time=\"0\" chips=\"3\" FF=\"1\"/>\n"
                  "<Element num=\"5\" moves=\"25\" time=\"0\" chips=\"3\" F2=\"2\" S1=\"900\"/>\n"
                  "<Element num=\"6\" moves=\"25\" time=\"0\" chips=\"4\" C1=\"1\"/>\n"
                  "<Element num=\"7\" moves=\"25\" time=\"0\" chips=\"4\" F1=\"1\" B4=\"1\"/>\n"
                  "<Element num=\"4\" moves=\"21\" time=\"0\" chips=\"3\" FF=\"2\"/>\n")),
              BR_OK)
        << testing::PrintToString(mLog);
    // Eight elements make seven records, because the second element for level 4 replaces the first
    // one and does not add a record.
    ASSERT_EQ(mLevelData.mLevels.size(), 7u);
    struct Row {
        const char* name;
        int index;
        std::int32_t moves;
        float time;
        const char* colors;
        std::vector<std::pair<QuestKind, std::int32_t>> quests;
        const char* figures;
    };
    // Level 1 asks for chips "1" but has quests A1 and A2, so it gets both colours, "12". Figures
    // accumulate over the levels: F2 in level 5 unlocks 2, level 6 inherits it, and F1 in level 7
    // adds 1, which is sorted in front to give "12".
    const Row rows[] = {
        {"forced colours are never cut to chips", 0, 20, 0.0f, "12", {{kQuestRedChip, 5}, {kQuestBlueChip, 6}}, ""},
        {"forced colours follow A1 to A4, not the document", 1, 20, 0.0f, "13", {{kQuestRedChip, 8}, {kQuestGreenChip, 7}}, ""},
        {"a time level without colour quests", 2, 0, 60.5f, "0000", {{kQuestAnyChips, 10}}, ""},
        {"any figures unlocks nothing; the later element wins", 3, 21, 0.0f, "000", {{kQuestAnyFigures, 2}}, ""},
        {"F2 unlocks the line figure from here on", 4, 25, 0.0f, "000", {{kQuestLineFigure, 2}, {kQuestScores, 900}}, "2"},
        {"later levels keep it without F2", 5, 25, 0.0f, "0000", {{kQuestSlot, 1}}, "2"},
        {"figures stay ascending", 6, 25, 0.0f, "0000", {{kQuestGFigure, 1}, {kQuestChainLight, 1}}, "12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LevelRecord& level = mLevelData.mLevels[row.index];
        // The document counts levels from 1 and the record from 0, so num="1" is stored as 0. The
        // same number is the position in mLevels, whatever the order of the elements.
        EXPECT_EQ(level.num, row.index);
        EXPECT_EQ(level.moves, row.moves);
        // An exact comparison works here because 60.5 has an exact binary form.
        EXPECT_EQ(level.time, row.time);
        EXPECT_EQ(Colors(level), row.colors);
        // The loop below indexes both lists, so unequal sizes must end the test before it.
        ASSERT_EQ(level.quests.size(), row.quests.size());
        for (std::size_t i = 0; i < row.quests.size(); ++i) {
            EXPECT_EQ(level.quests[i].kind, row.quests[i].first);
            EXPECT_EQ(level.quests[i].target, row.quests[i].second);
        }
        EXPECT_EQ(Figures(level), row.figures);
    }
    // This value is read from the game document's stars_count_to_unlock_cluster attribute and not
    // from the levels file.
    EXPECT_EQ(mLevelData.mStarsToUnlockCluster, 35);
    EXPECT_EQ(SlotRewardValue(mLevelData.mSlotRewards, L"score", 4), 1000);
    // A reward name or a count that the table does not have is worth 0 and is not an error. The
    // counts run from eq1 to eq5, so 6 lies past the end.
    EXPECT_EQ(SlotRewardValue(mLevelData.mSlotRewards, L"luck", 1), 0);
    EXPECT_EQ(SlotRewardValue(mLevelData.mSlotRewards, L"score", 6), 0);
}

TEST_F(LevelDataTest, ContentThatPlayCannotRunFailsNamingTheLevelOrRow) {
    // Levels 1 to 3 are valid, so the element a row adds as level 4 is the one thing wrong with
    // its document, and the message has to name that level.
    const std::string good = PlainLevels(3);
    struct Row {
        const char* name;
        std::string document;
        bool withTavrin;
        const wchar_t* logged;
    };
    // Each row breaks one rule and gives a part of the message expected for it. The gap row has
    // levels 1 to 3 and 5, and the message names the absent 4. Rows about upgrades append a
    // damaged row after the good ones, so checks must also cover entries that arrive later in the
    // sheet.
    const Row rows[] = {
        {"no levels sheet", "<Data><DataSheet id=\"upgrades\">" + gvtest::UpgradeRows() + "</DataSheet></Data>", true,
         L"no sheet \"levels\""},
        {"a level without moves", LevelsDocument(good + "<Element num=\"4\" time=\"0\" chips=\"3\" AA=\"3\"/>\n"), true,
         L"level element 4 lacks"},
        {"a number below 1", LevelsDocument("<Element num=\"0\" moves=\"5\" time=\"0\" chips=\"3\" AA=\"3\"/>\n"), true,
         L"outside 1 to 160"},
        {"more than 160 levels", LevelsDocument("<Element num=\"161\" moves=\"5\" time=\"0\" chips=\"3\" AA=\"3\"/>\n"), true,
         L"161, outside 1 to 160"},
        {"a gap", LevelsDocument(good + "<Element num=\"5\" moves=\"5\" time=\"0\" chips=\"3\" AA=\"3\"/>\n"), true,
         L"level 4 is missing"},
        {"negative moves", LevelsDocument(good + "<Element num=\"4\" moves=\"-1\" time=\"0\" chips=\"3\" AA=\"3\"/>\n"), true,
         L"level 4 has a negative move limit"},
        {"chips 5", LevelsDocument(good + "<Element num=\"4\" moves=\"5\" time=\"0\" chips=\"5\" AA=\"3\"/>\n"), true,
         L"level 4 has chips 5"},
        {"chips far beyond the colours", LevelsDocument(good + "<Element num=\"4\" moves=\"5\" time=\"0\" chips=\"2000000000\" AA=\"3\"/>\n"),
         true, L"level 4 has chips 2000000000"},
        {"chips 0", LevelsDocument(good + "<Element num=\"4\" moves=\"5\" time=\"0\" chips=\"0\" AA=\"3\"/>\n"), true,
         L"level 4 has chips 0"},
        {"four quests",
         LevelsDocument(good + "<Element num=\"4\" moves=\"5\" time=\"0\" chips=\"3\" AA=\"3\" A1=\"1\" A2=\"1\" S1=\"1\"/>\n"),
         true, L"level 4 has 4 quests"},
        {"a quest of target 0", LevelsDocument(good + "<Element num=\"4\" moves=\"5\" time=\"0\" chips=\"3\" S1=\"0\"/>\n"),
         true, L"level 4 has a quest of kind 15 with the target 0"},
        {"a level without quests", LevelsDocument(good + "<Element num=\"4\" moves=\"5\" time=\"0\" chips=\"3\"/>\n"), true,
         L"level 4 has no quest"},
        {"a time level of no time", LevelsDocument(good + "<Element num=\"4\" moves=\"0\" time=\"0\" chips=\"3\" AA=\"3\"/>\n"),
         true, L"level 4 has neither moves nor a time"},
        {"an upgrade row without up3",
         LevelsDocument(good, gvtest::UpgradeRows() + "<Element name=\"time_val\" base=\"0\" up1=\"1\" up2=\"2\" up4=\"4\" up5=\"5\"/>\n"),
         true, L"row \"time_val\" has no \"up3\""},
        {"an upgrade row missing", LevelsDocument(good, ""), true, L"row \"time_cost\" is missing"},
        {"a negative price",
         LevelsDocument(good, gvtest::UpgradeRows() + "<Element name=\"bomb_cost\" base=\"0\" up1=\"-5\" up2=\"1\" up3=\"1\" up4=\"1\" up5=\"1\"/>\n"),
         true, L"row \"bomb_cost\" has the negative price -5"},
        {"a slot-machine bar of no chips",
         LevelsDocument(good, gvtest::UpgradeRows() + "<Element name=\"slot_machine_val\" base=\"0\" up1=\"1\" up2=\"1\" up3=\"1\" up4=\"1\" up5=\"1\"/>\n"),
         true, L"row \"slot_machine_val\" needs at least 1 chip at \"base\""},
        {"a chained strike of no cells",
         LevelsDocument(good, gvtest::UpgradeRows() + "<Element name=\"chained_bomb_val\" base=\"\" up1=\"1\" up2=\"1\" up3=\"1\" up4=\"1\" up5=\"1\"/>\n"),
         true, L"row \"chained_bomb_val\" needs strikes of at least 1 cell at \"base\""},
        {"a reward without eq5", LevelsDocument(good, gvtest::UpgradeRows(), "<Element name=\"score\" eq1=\"1\" eq2=\"1\" eq3=\"1\" eq4=\"1\"/>\n"),
         true, L"reward \"score\" has no \"eq5\""},
        {"a negative reward", LevelsDocument(good, gvtest::UpgradeRows(), "<Element name=\"crystall\" eq1=\"-1\" eq2=\"1\" eq3=\"1\" eq4=\"1\" eq5=\"1\"/>\n"),
         true, L"reward \"crystall\" has the negative value -1"},
        {"no Tavrin element", LevelsDocument(good), false, L"no \"Tavrin\" element"},
        {"not XML", "<Data><DataSheet", true, L"data/levels.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, a message left by the previous row could satisfy the search below.
        mLog.clear();
        // LevelData reads the threshold from this same document object, so replacing its content
        // is enough to take the element away. The end of the loop puts it back for the next row.
        if (!row.withTavrin) mGameDocument.Parse("<Game/>");
        {
            // A count is checked before it sizes anything: no request near the count's size.
            gvtest::AllocationLimit limit(std::size_t(64) << 20);
            EXPECT_NE(LoadLevels(row.document), BR_OK);
            // A refused allocation could also make the load fail, and the check above would then
            // pass for the wrong reason. Zero refusals show that the content check did the work.
            EXPECT_EQ(limit.Refused(), 0u);
        }
        EXPECT_NE(mLog.find(row.logged), std::wstring::npos) << testing::PrintToString(mLog);
        mGameDocument.Parse("<Game><Tavrin stars_count_to_unlock_cluster=\"35\"/></Game>");
    }
    Remove("data/levels.xml");
    mLog.clear();
    // A fresh object on the same game document, so nothing from the rows above can stand in for
    // the file just removed. The load must fail and name the path.
    mLevelData = LevelData(&mGameDocument);
    EXPECT_NE(mLevelData.Load(), BR_OK);
    EXPECT_NE(mLog.find(L"data/levels.xml"), std::wstring::npos);
}

// A threshold no chapter's 60 stars can reach, or one that is not a number, would lock chapters 2
// to 8 for good: start-up stops with the value named.
TEST_F(LevelDataTest, AChapterThresholdOutsideZeroToSixtyStopsTheStartUpNamingIt) {
    // The bounds 0 and 60 are accepted, and -1 and 61 lie one step outside. The whole attribute
    // has to be a number: "35.5" is refused and not cut to 35. The threshold of a refused row is
    // not compared.
    const struct {
        const char* value;
        bool accepted;
        std::int32_t threshold;
    } rows[] = {{"0", true, 0}, {"60", true, 60}, {"35", true, 35}, {"-1", false, 0},
                {"61", false, 0}, {"abc", false, 0}, {"", false, 0}, {"35.5", false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // The joined string is a temporary that lives until the end of this statement, so its
        // c_str() stays valid throughout the Parse call.
        mGameDocument.Parse(("<Game><Tavrin stars_count_to_unlock_cluster=\"" + std::string(row.value) + "\"/></Game>").c_str());
        mLog.clear();
        // The levels themselves are valid, so the threshold alone decides the result.
        const BRResultEnum result = LoadLevels(LevelsDocument(PlainLevels(2)));
        if (row.accepted) {
            EXPECT_EQ(result, BR_OK);
            EXPECT_EQ(mLevelData.mStarsToUnlockCluster, row.threshold);
        } else {
            EXPECT_NE(result, BR_OK);
            // The message must quote the attribute as written, "35.5" or "abc", so that whoever
            // edits the file can find it.
            const std::wstring line = L"\"stars_count_to_unlock_cluster\" is \"" + win32::Utf8ToWide(row.value) + L"\"";
            EXPECT_NE(mLog.find(line), std::wstring::npos) << testing::PrintToString(mLog);
        }
    }
}

TEST_F(LevelDataTest, QuestsThatCanNeverBeFinishedAreWarnedAbout) {
    // These levels load with BR_OK, since an unreachable quest costs a warning and not the
    // start-up. The order matters: a figure unlocked by F2 stays unlocked for later levels, so
    // level 2 has to come before level 3 to lack it.
    ASSERT_EQ(LoadLevels(LevelsDocument("<Element num=\"1\" moves=\"5\" time=\"0\" chips=\"3\" C1=\"1\"/>\n"
                                        "<Element num=\"2\" moves=\"5\" time=\"0\" chips=\"3\" B2=\"1\"/>\n"
                                        "<Element num=\"3\" moves=\"5\" time=\"0\" chips=\"3\" F2=\"1\" B2=\"1\"/>\n")),
              BR_OK);
    // Level 1 has three colours because of chips 3 and no colour quests, and a slot quest needs
    // four.
    EXPECT_NE(mLog.find(L"level 1 has a slot quest but not four colours"), std::wstring::npos) << testing::PrintToString(mLog);
    EXPECT_NE(mLog.find(L"level 2 has a quest of kind 12 that no figure"), std::wstring::npos);
    // Level 3 has the same B2 quest as level 2, but its own F2 unlocks the figure. Unlocking must
    // therefore be taken into account before the quests of the same level are checked.
    EXPECT_EQ(mLog.find(L"level 3 has a quest"), std::wstring::npos);
}

TEST_F(LevelDataTest, UpgradeRowsByKindAndLevel) {
    // The added rows repeat two names that UpgradeRows already has and bring one unknown name,
    // which is passed over even though it has no values.
    ASSERT_EQ(LoadLevels(LevelsDocument(PlainLevels(1), gvtest::UpgradeRows() +
                                        // A list row read twice appends; a number row keeps the later values.
                                        "<Element name=\"chained_bomb_val\" base=\"7\" up1=\"7\" up2=\"7\" up3=\"7\" up4=\"7\" up5=\"7\"/>\n"
                                        "<Element name=\"lightning_val\" base=\"1\" up1=\"2\" up2=\"3\" up3=\"4\" up4=\"5\" up5=\"6\"/>\n"
                                        "<Element name=\"unknown_row\"/>\n")),
              BR_OK);
    const UpgradesTable& table = mLevelData.mUpgrades;
    // The index is the upgrade level: base is level 0 and up1 to up5 are levels 1 to 5. The
    // lightning row above therefore has its up3 value, 4, at intValue[3].
    EXPECT_EQ(table.GetEntry(kUpgradeTime).floatValue[5], 30.0f);
    EXPECT_EQ(table.GetEntry(kUpgradeTime).moves[2], 2);
    EXPECT_EQ(table.GetEntry(kUpgradeLightning).intValue[3], 4);
    // The first row gave 2 and 2, and the repeated row appended its 7 behind them. Number rows
    // such as lightning are overwritten instead.
    EXPECT_EQ(table.GetEntry(kUpgradeChainedBomb).listValue[0], (std::vector<std::int32_t>{2, 2, 7}));
    EXPECT_EQ(table.GetEntry(kUpgradeLuck).floatValue[1], 0.1f);
    EXPECT_EQ(table.GetEntry(kUpgradeSlotMachine).cost[5], 160u);
    // The addresses are compared, so a kind outside the table must return the time entry itself.
    // Callers always get a usable reference, but a wrong kind shows up as time values and not as
    // an error.
    for (std::int32_t kind : {-1, 7, 100}) EXPECT_EQ(&table.GetEntry(kind), &table.GetEntry(kUpgradeTime)) << kind;
    EXPECT_EQ(table.GetEntry(kUpgradeBomb).kind, kUpgradeBomb);
}

TEST(SplitIntList, EveryPieceCountsAndNoDigitsGiveZero) {
    EXPECT_EQ(SplitIntList(""), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(SplitIntList("2;3"), (std::vector<std::int32_t>{2, 3}));
    // A closing semicolon starts one more piece, which has no digits and counts as 0. Content
    // written as "2;3;" thus has three entries.
    EXPECT_EQ(SplitIntList("2;3;"), (std::vector<std::int32_t>{2, 3, 0}));
    // Reading skips leading spaces, accepts a minus sign and stops at the first character that is
    // no digit, so " 4x" gives 4.
    EXPECT_EQ(SplitIntList(" 4x; -2;"), (std::vector<std::int32_t>{4, -2, 0}));
}

TEST_F(LevelDataTest, NextCostAndAffordabilityByLevelAndCrystals) {
    ASSERT_EQ(LoadLevels(LevelsDocument(PlainLevels(1))), BR_OK);
    // GetNextCost and CanBuyUpgrade receive neither table nor player as an argument. They find
    // them through these two globals, which must be set before the calls.
    gLevelData = &mLevelData;
    PlayerProfile profile;
    gPlayerProfile = &profile;
    const UpgradeEntry& bomb = mLevelData.mUpgrades.GetEntry(kUpgradeBomb);
    struct Row {
        std::int32_t level;
        std::uint32_t nextCost;
    };
    // The cost at a level is the price of the following one: 20 leads from 0 to 1 and 160 from 4
    // to 5. Level 5 is the last, and its next cost of 0 means that nothing is left to buy, not
    // that it is free.
    for (const Row& row : {Row{0, 20}, Row{4, 160}, Row{5, 0}}) {
        SCOPED_TRACE(row.level);
        // One crystal short of the price, 19 or 159. At the last level a million is used instead,
        // to show that no shortage of crystals is what blocks the purchase.
        const std::uint32_t tooFew = row.nextCost == 0 ? 1000000 : row.nextCost - 1;
        ASSERT_EQ(gvtest::LoadStoredProfile({.crystals = std::to_string(tooFew), .upgrades = {{kUpgradeBomb, row.level}}},
                                            profile),
                  BR_OK);
        EXPECT_EQ(bomb.GetNextCost(), row.nextCost);
        EXPECT_FALSE(CanBuyUpgrade(kUpgradeBomb));
        // Holding exactly the price is enough to buy. At level 5 this sets 0 crystals, which
        // equals the next cost, and the purchase must still be refused.
        gvtest::SetCrystals(profile, row.nextCost);
        EXPECT_EQ(CanBuyUpgrade(kUpgradeBomb), row.level != 5);
    }
}

// Every use of an upgrade in play reads the table at the player's level of it, kept within the
// table's levels; without a player at level 0, without a table nothing.
TEST_F(LevelDataTest, UpgradeValueIsTheTableAtThePlayersLevel) {
    ASSERT_EQ(LoadLevels(LevelsDocument(PlainLevels(1))), BR_OK);
    gLevelData = &mLevelData;
    PlayerProfile profile;
    gPlayerProfile = &profile;
    const struct {
        std::int32_t stored, used;
    } rows[] = {{-3, 0}, {0, 0}, {3, 3}, {5, 5}, {9, 5}};
    // The level passed in is the one play is expected to use, already within 0 to 5, because it
    // also indexes the table directly. All the value fields are compared, since different kinds
    // keep their numbers in different ones.
    const auto expectTableAt = [&](std::int32_t kind, std::int32_t level) {
        const UpgradeEntry& entry = mLevelData.mUpgrades.GetEntry(kind);
        const auto at = static_cast<std::size_t>(level);
        const UpgradeValueAtLevel value = UpgradeValue(kind);
        EXPECT_EQ(value.level, level);
        EXPECT_EQ(value.floatValue, entry.floatValue[at]);
        EXPECT_EQ(value.intValue, entry.intValue[at]);
        EXPECT_EQ(value.listValue, entry.listValue[at]);
        EXPECT_EQ(value.moves, entry.moves[at]);
    };
    // One stored profile per row, every kind at the row's level. The profile's load keeps a
    // stored level within 0 to 5 itself (-3 reads as 0, 9 as 5), so those two rows check the load
    // and UpgradeValue together. The row 9 then raises each kind on to 9 through the profile's
    // own raise (the shop stops at 5, the raise does not), so UpgradeValue's own bound above the
    // table is checked as well; no call lowers a level below 0, so the row -3 reaches
    // UpgradeValue at 0.
    for (const auto& row : rows) {
        gvtest::StoredProfile stored;
        for (std::int32_t kind = 0; kind < kUpgradeKindCount; ++kind) stored.upgrades[kind] = row.stored;
        ASSERT_EQ(gvtest::LoadStoredProfile(stored, profile), BR_OK);
        for (std::int32_t kind = 0; kind < kUpgradeKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " stored level " << row.stored);
            gvtest::RaiseUpgradeTo(profile, kind, row.stored);
            expectTableAt(kind, row.used);
        }
    }
    // The last row left this kind raised to 9, so the entry at 5 is the one in use.
    EXPECT_EQ(UpgradeValue(kUpgradeTime).moves, mLevelData.mUpgrades.GetEntry(kUpgradeTime).moves[5]);
    // If the table held the same number at both levels, the comparison above would pass even for a
    // wrong level.
    EXPECT_NE(UpgradeValue(kUpgradeTime).moves, mLevelData.mUpgrades.GetEntry(kUpgradeTime).moves[0]) << "levels differ";

    // The table is still set, so without a player the values are those of level 0 and not zeros.
    gPlayerProfile = nullptr;
    for (std::int32_t kind = 0; kind < kUpgradeKindCount; ++kind) expectTableAt(kind, 0);

    gPlayerProfile = &profile;
    gLevelData = nullptr;
    const UpgradeValueAtLevel bare = UpgradeValue(kUpgradeChainedBomb);
    // The level comes from the player and is bounded even without a table: the profile is at 9 and
    // 5 is reported. The values have no source and stay zero or empty.
    EXPECT_EQ(bare.level, 5);
    EXPECT_EQ(bare.floatValue, 0.0f);
    EXPECT_EQ(bare.intValue, 0);
    EXPECT_TRUE(bare.listValue.empty());
    EXPECT_EQ(bare.moves, 0);
}

}  // namespace

namespace {

TEST_F(LevelDataTest, TheDefaultContentLoadsWithoutWarnings) {
    // Opened as binary so that the bytes reach the parser without any line-end conversion.
    std::ifstream in(GV_CONTENT_DIR "/data/levels.xml", std::ios::binary);
    ASSERT_TRUE(in) << GV_CONTENT_DIR;
    // The extra parentheses around the first iterator are needed. Without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(LoadLevels(text), BR_OK) << testing::PrintToString(mLog);
    // BR_OK alone is not enough, because quests that can never be finished load with a warning. An
    // empty log rules those out too.
    EXPECT_EQ(mLog, L"");
    // Chapters have 20 levels, which at 3 stars a level gives the 60 stars of a chapter. A
    // remainder would mean a chapter that is not full.
    EXPECT_EQ(mLevelData.mLevels.size() % 20, 0u);
}

}  // namespace
