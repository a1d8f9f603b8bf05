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

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gvtest {
namespace {

// The numbers written in a text, in order.
std::vector<long> Numbers(const std::wstring& text) {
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
    auto* table = new lang::Lang(registry);
    table->Load(L"data/lang.xml");
    for (const LevelRecord& level : levels.mLevels) {
        const std::string id = contentgen::DescriptionId(level.num + 1);
        SCOPED_TRACE(id);
        const std::wstring text = table->GetString(L"GUI", base::ToWide(id, base::ENCODING_UTF8));
        ASSERT_NE(text, table->mMissingText);
        std::vector<long> expected;
        for (const LevelQuest& quest : level.quests) expected.push_back(quest.target);
        expected.push_back(level.moves != 0 ? level.moves : std::lround(level.time));
        EXPECT_EQ(Numbers(text), expected) << base::FromWide(text, base::ENCODING_UTF8);
        const std::wstring limit = level.moves != 0 ? L" moves." : L" seconds.";
        EXPECT_EQ(text.substr(text.size() - limit.size()), limit);
    }

    // The lock names the threshold that opens a chapter.
    const std::vector<long> lock = Numbers(table->GetString(L"GUI", L"LevelSelectLock"));
    ASSERT_EQ(lock.size(), 1u);
    EXPECT_EQ(lock[0], levels.mStarsToUnlockCluster);
    EXPECT_EQ(levels.mStarsToUnlockCluster, 35);
    registry.DestroySingletons();
}

// The generator itself on a content folder whose level 30 lacks "moves": it stops with 1,
// naming the file and the element, and leaves no lang.xml behind.
TEST(LevelDescriptions, ContentgenStopsOnALevelWithoutMovesAndWritesNoLanguageFile) {
    ScratchFolder scratch;
    std::string levels = ContentCheck::Loose(fs::path(GV_CONTENT_DIR) / "data/levels.xml");
    const std::size_t at = levels.find("num=\"30\" moves=\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t moves = levels.find("moves=", at);
    levels.erase(moves, levels.find(' ', moves) + 1 - moves);
    scratch.Put("content/data/levels.xml", levels);
    scratch.Put("content/data/lang.xml", ContentCheck::Loose(fs::path(GV_CONTENT_DIR) / "data/lang.xml"));
    fs::create_directories(scratch.Root() / "build");
    const fs::path root = scratch.Root();
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(GV_CONTENTGEN) + "' '" +
                                (root / "content").string() + "' '" + (root / "build").string() + "' 2>'" +
                                (root / "stderr.txt").string() + "'; echo $? >'" + (root / "rc.txt").string() + "'";
    std::system(command.c_str());
    EXPECT_EQ(scratch.Get("rc.txt"), "1\n");
    const std::string error = scratch.Get("stderr.txt");
    EXPECT_NE(error.find("content/data/levels.xml: level element 30 (line "), std::string::npos) << error;
    EXPECT_NE(error.find("level 30 lacks \"moves\""), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root / "build/data/lang.xml"));
    EXPECT_FALSE(fs::exists(root / "build/data/lang.xml.part"));

    // The same from a lang.xml written before: the stale file goes too.
    scratch.Put("build/old/lang.xml", "<Lang/>");
    EXPECT_FALSE(contentgen::WriteLanguageWithDescriptions((root / "content/data/lang.xml").string(),
                                                           (root / "content/data/levels.xml").string(),
                                                           (root / "build/old/lang.xml").string()));
    EXPECT_FALSE(fs::exists(root / "build/old/lang.xml"));
}

}  // namespace
}  // namespace gvtest
