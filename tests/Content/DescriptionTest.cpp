// The level descriptions: written by the generator from the levels, one for each of the 160
// levels, naming every target and the moves or seconds the game reads; the lock text names the
// stars that game.xml asks for; a levels.xml the generator cannot read stops it.
#include "tests/Content/ContentFixture.h"

#include "Core/Data/Lang.h"
#include "Kit/LevelData.h"
#include "tests/ScratchFolder.h"
#include "tools/contentgen/Descriptions.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

namespace gvtest {
namespace {

// The numbers written in a text, in order.
std::vector<long> Numbers(const std::wstring& text) {
    // Each run of digits becomes one number and everything else separates, so "62.5" reads as 62
    // and 5, and "12 800" as 12 and 800. The outer loop has no step of its own because both of its
    // branches move i.
    std::vector<long> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (!std::iswdigit(text[i])) {
            ++i;
            continue;
        }
        long value = 0;
        for (; i < text.size() && std::iswdigit(text[i]); ++i) value = value * 10 + (text[i] - L'0');
        numbers.push_back(value);
    }
    return numbers;
}

TEST(LevelDescriptions, RecordsToTexts) {
    using contentgen::LevelSpec;
    struct Case {
        LevelSpec level;
        const char* text;
    };
    // The fields are level number, moves, seconds and targets; with 0 moves the text names the
    // seconds. The rows cover the singular forms, such as 1 chip and 1 move, and the joining:
    // targets that share a verb name it once, and a different verb after such a pair follows a
    // comma.
    const Case cases[] = {
        {{8, 24, 0.0f, {{"A4", 20}, {"F2", 3}}}, "Collect 20 yellow chips and make 3 line figures in 24 moves."},
        {{16, 0, 90.0f, {{"AA", 60}}}, "Collect 60 chips in 90 seconds."},
        {{2, 20, 0.0f, {{"A1", 15}}}, "Collect 15 red chips in 20 moves."},
        {{3, 22, 0.0f, {{"AA", 40}, {"A2", 18}}}, "Collect 40 chips and 18 blue chips in 22 moves."},
        {{4, 22, 0.0f, {{"A3", 1}, {"FF", 1}}}, "Collect 1 green chip and make 1 figure in 22 moves."},
        {{5, 1, 0.0f, {{"F1", 2}, {"F3", 4}}}, "Make 2 hook figures and 4 zigzag figures in 1 move."},
        {{6, 25, 0.0f, {{"F4", 2}, {"BB", 3}}}, "Make 2 square figures and set off 3 bonus chips in 25 moves."},
        {{7, 25, 0.0f, {{"B1", 1}, {"B2", 2}}}, "Set off 1 bomb and 2 lightnings in 25 moves."},
        {{9, 0, 62.5f, {{"B3", 2}, {"B4", 1}}}, "Set off 2 chain bombs and 1 chain lightning in 62.5 seconds."},
        {{10, 30, 0.0f, {{"A1", 25}, {"S1", 5000}, {"C1", 2}}},
         "Collect 25 red chips, score 5000 points and spin the slot machine 2 times in 30 moves."},
        {{11, 30, 0.0f, {{"A1", 25}, {"A2", 30}, {"C1", 1}}},
         "Collect 25 red chips and 30 blue chips, and spin the slot machine 1 time in 30 moves."},
    };
    for (const Case& c : cases) EXPECT_EQ(contentgen::DescribeLevel(c.level), c.text);
    // Level numbers count from 1, with 20 to a chapter: 26 is (25 / 20 + 1, 25 % 20 + 1) = 2_6,
    // and 160 is 8_20, the last one.
    EXPECT_EQ(contentgen::DescriptionId(1), "Level_1_1_Description");
    EXPECT_EQ(contentgen::DescriptionId(26), "Level_2_6_Description");
    EXPECT_EQ(contentgen::DescriptionId(160), "Level_8_20_Description");
}

TEST_F(ContentCheck, EveryLevelIsDescribedWithItsTargetsAndLimit) {
    std::string bytes;
    ASSERT_TRUE(Read("data/game.xml", bytes));
    tinyxml2::XMLDocument game;
    ASSERT_EQ(game.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS);
    LevelData levels(&game);
    ASSERT_EQ(levels.Load(), BR_OK);
    ASSERT_EQ(levels.mLevels.size(), 160u);

    base::SingletoneRegistry registry;
    // Nothing here deletes the table. It is tied to the registry, which is cleared at the end of
    // the test, so every lookup has to come before that call.
    auto* table = new lang::Lang(registry);
    table->Load(L"data/lang.xml");
    for (const LevelRecord& level : levels.mLevels) {
        // The loaded records count from 0 and the text ids from 1, so num 25 looks up
        // Level_2_6_Description.
        const std::string id = contentgen::DescriptionId(level.num + 1);
        SCOPED_TRACE(id);
        const std::wstring text = table->GetString(L"GUI", base::ToWide(id, base::ENCODING_UTF8));
        ASSERT_NE(text, table->mMissingText);
        // The numbers a player must find in the text: the targets in the order of the quests, then
        // the limit. "Collect 40 chips and 18 blue chips in 22 moves." has to give exactly 40, 18,
        // 22; an extra number fails as much as a missing one.
        std::vector<long> expected;
        for (const LevelQuest& quest : level.quests) expected.push_back(quest.target);
        expected.push_back(level.moves != 0 ? level.moves : std::lround(level.time));
        EXPECT_EQ(Numbers(text), expected) << base::FromWide(text, base::ENCODING_UTF8);
        // The plural is fixed here, so a level with a limit of a single move would fail this
        // check.
        const std::wstring limit = level.moves != 0 ? L" moves." : L" seconds.";
        EXPECT_EQ(text.substr(text.size() - limit.size()), limit);
    }

    // The lock names the threshold that opens a chapter.
    const std::vector<long> lock = Numbers(table->GetString(L"GUI", L"LevelSelectLock"));
    ASSERT_EQ(lock.size(), 1u);
    EXPECT_EQ(lock[0], levels.mStarsToUnlockCluster);
    // Pins the value itself: changing the threshold in game.xml calls for a change here too, even
    // when the text follows it.
    EXPECT_EQ(levels.mStarsToUnlockCluster, 35);
    registry.DestroySingletons();
}

TEST(UpgradeTexts, SheetValuesToTexts) {
    // The arrays are indexed by upgrade level, and only the entries that the rows below ask for
    // are set. In a chain's list each element is the size of one strike, so its length is the
    // number of strikes.
    contentgen::UpgradeSheet sheet;
    sheet.seconds[1] = 5.0f;
    sheet.moves[1] = 1;
    sheet.seconds[2] = 1.0f;
    sheet.moves[2] = 2;
    sheet.lightning[0] = 4;
    sheet.lightning[1] = 1;
    sheet.chainedLightning[0] = {4, 4};
    sheet.chainedLightning[1] = {6, 4};
    sheet.chainedLightning[2] = {6, 4, 4};
    sheet.chainedLightning[3] = {8};
    sheet.bomb[0] = 4;
    sheet.chainedBomb[0] = {2, 2};
    sheet.chainedBomb[1] = {3, 2};
    sheet.chainedBomb[2] = {4, 3, 2};
    sheet.slotMachine[0] = 12;
    sheet.slotMachine[1] = 1;
    sheet.luck[1] = 0.1f;
    sheet.luck[3] = 0.3f;
    // The first number picks the upgrade and the second its level. Chains have three wordings:
    // equal strikes name the size once with "each", unequal ones list every size "in turn", and a
    // single strike says "once". Luck is a fraction shown as a percentage, 0.1 as 10%.
    const struct {
        std::int32_t kind, level;
        const char* text;
    } rows[] = {
        {0, 0, "No extra time or moves yet."},
        {0, 1, "Time levels start with 5 more seconds, move levels with 1 more move."},
        {0, 2, "Time levels start with 1 more second, move levels with 2 more moves."},
        {1, 0, "Lightning strikes 4 cells along its row and column."},
        {1, 1, "Lightning strikes 1 cell along its row and column."},
        {2, 0, "Chained lightning strikes 2 times, each reaching 4 cells along its row and column."},
        {2, 1, "Chained lightning strikes 2 times, reaching 6 and 4 cells along its row and column in turn."},
        {2, 2, "Chained lightning strikes 3 times, reaching 6, 4 and 4 cells along its row and column in turn."},
        {2, 3, "Chained lightning strikes once, reaching 8 cells along its row and column."},
        {3, 0, "The bomb clears 4 cells around it."},
        {4, 0, "The chained bomb blasts 2 times, each clearing 2 cells around it."},
        {4, 1, "The chained bomb blasts 2 times, clearing 3 and 2 cells around it in turn."},
        {4, 2, "The chained bomb blasts 3 times, clearing 4, 3 and 2 cells around it in turn."},
        {5, 0, "12 chips of a colour fill one bar of the slot machine."},
        {5, 1, "1 chip of a colour fills one bar of the slot machine."},
        {6, 0, "Luck is on its way."},
        {6, 1, "10% more luck from the slot machine."},
        {6, 3, "30% more luck from the slot machine."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(contentgen::DescribeUpgrade(sheet, row.kind, row.level), row.text) << row.kind << "_" << row.level;
    EXPECT_EQ(contentgen::UpgradeTextId(4, 5), "LevelSelectBonus4_5");
    EXPECT_EQ(contentgen::DescriptionId(26, 3), "Level_2_6_Description_3");
}

// The shop's texts in the built language: each level of an upgrade reads differently from the one
// before it and names the sheet's numbers of that level (every strike size of a chain); the start
// dialog's text for each level of the time upgrade names the limit the level then starts with.
TEST_F(ContentCheck, UpgradeTextsAndUpgradedLimitsFollowTheUpgradesSheet) {
    std::string bytes;
    ASSERT_TRUE(Read("data/game.xml", bytes));
    tinyxml2::XMLDocument game;
    ASSERT_EQ(game.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS);
    LevelData data(&game);
    ASSERT_EQ(data.Load(), BR_OK);
    base::SingletoneRegistry registry;
    auto* table = new lang::Lang(registry);
    table->Load(L"data/lang.xml");
    const auto text = [&](const std::string& id) {
        return table->GetString(L"GUI", base::ToWide(id, base::ENCODING_UTF8));
    };
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        const UpgradeEntry& entry = data.mUpgrades.GetEntry(kind);
        for (std::int32_t level = 0; level <= kMaxUpgradeLevel; ++level) {
            const std::string id = contentgen::UpgradeTextId(kind, level);
            SCOPED_TRACE(id);
            const std::wstring words = text(id);
            ASSERT_NE(words, table->mMissingText);
            // Level 0 has no level before it to compare with.
            if (level > 0) {
                EXPECT_NE(words, text(contentgen::UpgradeTextId(kind, level - 1)));
            }
            const std::size_t l = static_cast<std::size_t>(level);
            std::vector<long> numbers;
            switch (kind) {
                case 0:
                    // With neither seconds nor moves added, the text must hold no number at all.
                    // As soon as one of them is set, both are expected, seconds first.
                    if (entry.floatValue[l] != 0.0f || entry.moves[l] != 0)
                        numbers = {std::lround(entry.floatValue[l]), entry.moves[l]};
                    break;
                case 1: case 3: case 5: numbers = {entry.intValue[l]}; break;
                case 2: case 4:
                    // A chain of several strikes starts with their count; a single strike is
                    // worded without a digit. So {4, 4} expects 2, 4, then {6, 4} expects 2, 6, 4,
                    // and {8} expects just 8.
                    if (entry.listValue[l].size() > 1) numbers = {static_cast<long>(entry.listValue[l].size())};
                    // Searching for neighbours that differ and finding none means that all strikes
                    // are equal, and then the size is expected once.
                    if (entry.listValue[l].size() > 1 &&
                        std::adjacent_find(entry.listValue[l].begin(), entry.listValue[l].end(), std::not_equal_to<>()) ==
                            entry.listValue[l].end()) {
                        numbers.push_back(entry.listValue[l].front());
                    } else {
                        numbers.insert(numbers.end(), entry.listValue[l].begin(), entry.listValue[l].end());
                    }
                    break;
                default:
                    // Rounded and not cut off, because a fraction such as 0.3 has no exact binary
                    // form and its product with 100 may miss the whole number slightly.
                    if (entry.floatValue[l] > 0.0f) numbers = {std::lround(entry.floatValue[l] * 100.0f)};
            }
            EXPECT_EQ(Numbers(words), numbers) << base::FromWide(words, base::ENCODING_UTF8);
            EXPECT_EQ(words.find(L"1 more moves"), std::wstring::npos);
        }
    }
    const UpgradeEntry& time = data.mUpgrades.GetEntry(kUpgradeTime);
    for (const LevelRecord& level : data.mLevels) {
        // Starts at 1 because the texts without an upgrade are covered by the test of the plain
        // descriptions.
        for (std::int32_t up = 1; up <= kMaxUpgradeLevel; ++up) {
            const std::string id = contentgen::DescriptionId(level.num + 1, up);
            SCOPED_TRACE(id);
            const std::wstring words = text(id);
            ASSERT_NE(words, table->mMissingText);
            const std::vector<long> numbers = Numbers(words);
            ASSERT_FALSE(numbers.empty());
            const std::size_t l = static_cast<std::size_t>(up);
            // The limit with the upgrade applied: 22 moves with 1 more give 23, and 90 seconds
            // with 5 more give 95. It is compared with the last number of the text, since the
            // limit closes the sentence.
            const long limit = level.moves != 0 ? std::max(0, level.moves + time.moves[l])
                                                : std::lround(level.time + time.floatValue[l]);
            EXPECT_EQ(numbers.back(), limit) << base::FromWide(words, base::ENCODING_UTF8);
        }
    }
    registry.DestroySingletons();
}

// The generator itself on a content folder whose level 30 lacks "moves": it stops with 1,
// naming the file and the element, and leaves no lang.xml behind.
TEST(LevelDescriptions, ContentgenStopsOnALevelWithoutMovesAndWritesNoLanguageFile) {
    ScratchFolder scratch;
    std::string levels = ContentCheck::Loose(fs::path(GV_CONTENT_DIR) / "data/levels.xml");
    // Relies on moves standing directly after num in levels.xml; if the attributes are reordered,
    // the assertion below stops the test.
    const std::size_t at = levels.find("num=\"30\" moves=\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t moves = levels.find("moves=", at);
    // Cuts from the attribute's name through the space after its value, so the element remains
    // well-formed XML and lacks nothing but "moves".
    levels.erase(moves, levels.find(' ', moves) + 1 - moves);
    scratch.Put("content/data/levels.xml", levels);
    scratch.Put("content/data/lang.xml", ContentCheck::Loose(fs::path(GV_CONTENT_DIR) / "data/lang.xml"));
    fs::create_directories(scratch.Root() / "build");
    const fs::path root = scratch.Root();
    // The shell writes the exit code to a file, as the result of std::system would be that of the
    // echo. The quotes keep paths with spaces whole. Leak detection is off for the child process,
    // since a leak report would alter both the exit code and the error text.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(GV_CONTENTGEN) + "' '" +
                                (root / "content").string() + "' '" + (root / "build").string() + "' 2>'" +
                                (root / "stderr.txt").string() + "'; echo $? >'" + (root / "rc.txt").string() + "'";
    std::system(command.c_str());
    // The line break comes from echo.
    EXPECT_EQ(scratch.Get("rc.txt"), "1\n");
    const std::string error = scratch.Get("stderr.txt");
    EXPECT_NE(error.find("content/data/levels.xml: level element 30 (line "), std::string::npos) << error;
    EXPECT_NE(error.find("level 30 lacks \"moves\""), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root / "build/data/lang.xml"));
    // A half-written file under the temporary name must not remain either.
    EXPECT_FALSE(fs::exists(root / "build/data/lang.xml.part"));

    // The same from a lang.xml written before: the stale file goes too.
    scratch.Put("build/old/lang.xml", "<Lang/>");
    // Calls the writer directly with the same damaged levels.xml: it has to return false and also
    // remove the output that was there before, so that an old language file cannot pass for a
    // fresh one.
    EXPECT_FALSE(contentgen::WriteLanguageWithDescriptions((root / "content/data/lang.xml").string(),
                                                           (root / "content/data/levels.xml").string(),
                                                           (root / "build/old/lang.xml").string()));
    EXPECT_FALSE(fs::exists(root / "build/old/lang.xml"));
}

}  // namespace
}  // namespace gvtest
