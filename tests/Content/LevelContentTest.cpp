// The shipped levels as the game loads them: 160 levels in whole chapters, every quest one that
// its level can finish, chapter 1 as the tutorial teaches it and chapters 2 to 8 composed by
// the difficulty plan. The table is printed for review.
#include "tests/Content/ContentFixture.h"

#include "Kit/LevelData.h"
#include "tests/CapturedLog.h"
#include "tests/ScratchFolder.h"
#include "tools/levelbot/Plan.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace gvtest {
namespace {

// Indexed by a quest's kind, so the order must match the numbering of the kinds and a kind must
// lie in 0 to 16. B3, for example, stands at index 13, the kind that the warning about level 2
// names in the last test. The same strings are the quest attributes in the levels sheet.
constexpr const char* kKeys[] = {"AA", "A1", "A2", "A3", "A4", "FF", "F1", "F2", "F3",
                                 "F4", "BB", "B1", "B2", "B3", "B4", "S1", "C1"};

// Keys come out in the order the level holds its quests, joined by single spaces, so a comparison
// with "A1 A3" also pins that order. A level without quests gives an empty string.
std::string Keys(const LevelRecord& level) {
    std::string keys;
    for (const LevelQuest& quest : level.quests) keys += std::string(keys.empty() ? "" : " ") + kKeys[quest.kind];
    return keys;
}

// The planned win rate of level n = 20c + p at upgrade level 0 (the level bot's).
using levelbot::PlannedWinRate;

// What the content check refuses: every quest that its level can never finish.
std::vector<std::string> LevelRuleBreaks(const LevelData& levels) {
    // An empty result means that the levels pass. The entry's level already counts from 1, unlike
    // the num of a LevelRecord, so it is printed as it stands.
    std::vector<std::string> breaks;
    for (const UnfinishableQuest& entry : levels.FindUnfinishableQuests())
        breaks.push_back("level " + std::to_string(entry.level) + " " + kKeys[entry.quest.kind]);
    return breaks;
}

// A failed read yields an empty document rather than null. Parse keeps its own copy of the text,
// so bytes may go when the function returns.
std::unique_ptr<tinyxml2::XMLDocument> GameDocument() {
    std::string bytes;
    auto document = std::make_unique<tinyxml2::XMLDocument>();
    if (ContentCheck::Read("data/game.xml", bytes)) document->Parse(bytes.data(), bytes.size());
    return document;
}

TEST_F(ContentCheck, LevelTableFollowsThePlan) {
    // Declared before levels, which gets only the raw pointer, so that the document is destroyed
    // after it.
    const auto game = GameDocument();
    LevelData levels(game.get());
    CapturedLog log;
    ASSERT_EQ(levels.Load(), BR_OK) << base::FromWide(log.mText, base::ENCODING_UTF8);
    // Load also returns BR_OK when it merely warns, so the log has to be checked on its own.
    EXPECT_EQ(log.mText, L"") << "no error or warning";
    // Fatal on a mismatch, because the loops below index up to 7 * 20 + 20 - 1 = 159.
    ASSERT_EQ(levels.mLevels.size(), 160u);
    EXPECT_EQ(LevelRuleBreaks(levels), std::vector<std::string>{});

    std::string table = "level  W     limit  chips  quests\n";
    for (const LevelRecord& level : levels.mLevels) {
        char row[160];
        std::string quests;
        for (const LevelQuest& quest : level.quests)
            quests += std::string(kKeys[quest.kind]) + "=" + std::to_string(quest.target) + " ";
        // Zero moves marks a timed level, whose limit is then its time: the column reads like
        // "20m" for moves and "60s" for time.
        std::snprintf(row, sizeof row, "%5d  %.2f  %4d%s  %5zu  %s\n", level.num + 1, PlannedWinRate(level.num),
                      level.moves != 0 ? level.moves : static_cast<int>(level.time), level.moves != 0 ? "m" : "s",
                      level.colors.size(), quests.c_str());
        table += row;
    }
    std::printf("%s", table.c_str());

    // Chapter 1 as landed: the tutorial levels teach chains (1), colour quests (2), the first
    // figure (5), bonus chips (6), four colours with the slot machine (15) and time (16).
    struct Landed {
        const char* keys;
        bool timed;
        std::size_t colours;
    };
    const Landed chapter1[20] = {
        {"AA", false, 3},       {"A1", false, 3},    {"AA A2", false, 3}, {"A1 A3", false, 3},
        {"F2", false, 3},       {"B2", false, 3},    {"S1", false, 3},    {"A4 F2", false, 3},
        {"F4", false, 3},       {"AA B1", false, 3}, {"BB S1", false, 3}, {"F1", false, 3},
        {"A2 B4", false, 3},    {"FF S1", false, 3}, {"C1", false, 4},    {"AA", true, 3},
        {"F3 C1", false, 4},    {"A1 B3", false, 4}, {"BB S1", true, 4},  {"FF B2 C1", false, 4},
    };
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(Keys(levels.mLevels[i]), chapter1[i].keys);
        EXPECT_EQ(levels.mLevels[i].moves == 0, chapter1[i].timed);
        EXPECT_EQ(levels.mLevels[i].colors.size(), chapter1[i].colours);
    }
    // The figures open where their first quest is: line at 5, bomb at 9, g at 12, z at 17.
    EXPECT_EQ(levels.mLevels[3].figureCount, 0);
    // Indices are one less than level numbers. For the line and the z figure the level just before
    // is checked too, so opening either a level early fails as well.
    EXPECT_EQ(levels.mLevels[4].figureCount, 1);
    EXPECT_EQ(levels.mLevels[8].figureCount, 2);
    EXPECT_EQ(levels.mLevels[11].figureCount, 3);
    EXPECT_EQ(levels.mLevels[15].figureCount, 3);
    EXPECT_EQ(levels.mLevels[16].figureCount, 4);

    // Chapters count from 0 here, so the loop starts at chapter 2, whose first place is index 1 *
    // 20 + 1 - 1 = 20, level 21.
    for (int chapter = 1; chapter < 8; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        std::set<std::string> keys;
        int timed = 0;
        int fourColour = 0;
        double stars = 0.0;
        for (int place = 1; place <= 20; ++place) {
            const LevelRecord& level = levels.mLevels[chapter * 20 + place - 1];
            SCOPED_TRACE("place " + std::to_string(place));
            // Repeated keys collapse in the set, so a size of 17 means that each entry of kKeys
            // occurs somewhere in the chapter.
            for (const LevelQuest& quest : level.quests) keys.insert(kKeys[quest.kind]);
            timed += level.moves == 0;
            fourColour += level.colors.size() == 4;
            EXPECT_TRUE(level.colors.size() == 3 || level.colors.size() == 4);
            const std::size_t quests = level.quests.size();
            if (place <= 2) {
                EXPECT_EQ(quests, 1u);
            } else if (place == 10 || place == 20) {
                EXPECT_EQ(quests, 3u);
            } else {
                EXPECT_TRUE(quests == 2 || quests == 3) << quests;
            }
            stars += 3.0 * PlannedWinRate(level.num);
        }
        EXPECT_EQ(keys.size(), 17u) << "every quest key";
        EXPECT_EQ(timed, 4);
        EXPECT_EQ(fourColour, 5);
        // Twenty levels at three stars each make 60, so the mean is again a win rate: 0.81
        // throughout would sum to 48.6 and give 0.81. It depends on the level numbers alone, not
        // on quests or limits.
        const double mean = stars / 60.0;
        const double planned[8] = {0.89, 0.81, 0.75, 0.69, 0.63, 0.57, 0.51, 0.46};
        EXPECT_NEAR(mean, planned[chapter], 0.006);
    }
}

// A small levels document in a folder of its own, loaded as the game loads it.
class LevelRules : public ::testing::Test {
protected:
    // The current directory belongs to the whole process, so the old one is kept for TearDown. The
    // levels are then loaded from data/levels.xml under the scratch folder.
    void SetUp() override {
        mPrevious = fs::current_path();
        fs::current_path(mScratch.Root());
        ContentCheck::Forget();
        mGame.Parse("<Game><Tavrin stars_count_to_unlock_cluster=\"35\"/></Game>");
    }
    void TearDown() override {
        ContentCheck::Forget();
        // Members are destroyed after TearDown, so the process has left the scratch folder before
        // mScratch goes.
        fs::current_path(mPrevious);
    }

    ScratchFolder mScratch;
    fs::path mPrevious;
    tinyxml2::XMLDocument mGame;
};

TEST_F(LevelRules, AChainBombBeforeTheZFigureAndASlotQuestOnThreeColoursAreListedAndRefused) {
    // The shipped upgrades and slot rewards around four levels of its own.
    std::string document = ContentCheck::Loose(fs::path(GV_CONTENT_DIR) / "data/levels.xml");
    const std::size_t begin = document.find("<DataSheet id=\"levels\">");
    // Searching from begin finds the end of the levels sheet, not of an earlier one. If the
    // opening tag is missing, begin is npos and this search fails too, so the single assertion
    // covers both.
    const std::size_t end = document.find("</DataSheet>", begin);
    ASSERT_NE(end, std::string::npos);
    // The replaced range stops short of the closing tag, which therefore still closes the new
    // sheet.
    document.replace(begin, end - begin,
                     "<DataSheet id=\"levels\">\n"
                     "<Element num=\"1\" moves=\"20\" time=\"0\" chips=\"3\" F2=\"2\"/>\n"
                     "<Element num=\"2\" moves=\"20\" time=\"0\" chips=\"4\" B3=\"2\" C1=\"1\"/>\n"
                     "<Element num=\"3\" moves=\"20\" time=\"0\" chips=\"3\" F3=\"2\" B3=\"1\"/>\n"
                     "<Element num=\"4\" moves=\"20\" time=\"0\" chips=\"3\" AA=\"10\" C1=\"1\"/>\n");
    mScratch.Put("data/levels.xml", document);
    LevelData levels(&mGame);
    CapturedLog log;
    ASSERT_EQ(levels.Load(), BR_OK) << "the game itself only warns: " << base::FromWide(log.mText, base::ENCODING_UTF8);
    const std::vector<UnfinishableQuest> found = levels.FindUnfinishableQuests();
    // Level 3 has a B3 quest as well but is not listed, since its own F3 quest comes with the z
    // figure. Level 2 has the four colours its C1 needs, so only its B3 is reported.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].level, 2);
    EXPECT_EQ(found[0].quest.kind, kQuestChainBomb);
    EXPECT_EQ(found[0].quest.target, 2);
    EXPECT_EQ(found[1].level, 4);
    EXPECT_EQ(found[1].quest.kind, kQuestSlot);
    EXPECT_EQ(log.Count(L"level 2 has a quest of kind 13"), 1u);
    EXPECT_EQ(log.Count(L"level 4 has a slot quest"), 1u);
    EXPECT_EQ(LevelRuleBreaks(levels), (std::vector<std::string>{"level 2 B3", "level 4 C1"})) << "the check fails";
}

}  // namespace
}  // namespace gvtest
