// Progression: which chapters and level buttons are open for a given record of stars.
#include "Kit/Progression.h"
#include "tests/Kit/GameDataFixture.h"

#include <gtest/gtest.h>

namespace {

class ProgressionTest : public gvtest::GameDataTest {
protected:
    void SetUp() override {
        gvtest::GameDataTest::SetUp();
        ASSERT_EQ(LoadLevels(gvtest::LevelsDocument(gvtest::PlainLevels(160))), BR_OK);
        gLevelData = &mLevelData;
        gPlayerProfile = &mProfile;
    }
    // R levels reached, with the chapter-0 stars spread over them (at most 3 a level).
    // The record is a stored profile, loaded as at start; the last level reached can be given
    // its own stars.
    void Reach(std::int32_t reached, std::int32_t chapterZeroStars, int lastLevelStars = 0) {
        std::vector<int> stars(std::size_t(reached), 0);
        for (std::int32_t level = 0; level < reached && level < 20 && chapterZeroStars > 0; ++level) {
            stars[std::size_t(level)] = std::min(3, chapterZeroStars);
            chapterZeroStars -= stars[std::size_t(level)];
        }
        if (lastLevelStars != 0) stars.back() = lastLevelStars;
        ASSERT_EQ(gvtest::LoadStoredProfile({.stars = stars}, mProfile), BR_OK);
    }
    // The content's chapter threshold, read from the game's document with the levels.
    void UseThreshold(std::int32_t stars) {
        mGameDocument.Parse(("<Game><Tavrin stars_count_to_unlock_cluster=\"" + std::to_string(stars) + "\"/></Game>").c_str());
        ASSERT_EQ(LoadLevels(gvtest::LevelsDocument(gvtest::PlainLevels(160))), BR_OK);
    }
    // One letter per button of the chapter: L locked, N next, 0-3 the stars of a won level.
    std::string Map(std::uint32_t chapter) {
        std::string map;
        for (std::int32_t b = std::int32_t(chapter) * 20; b < std::int32_t(chapter) * 20 + 20; ++b) {
            std::int32_t stars = -1;
            switch (GetLevelButtonState(chapter, b, &stars)) {
                case LevelButtonState::kLocked: map += 'L'; break;
                case LevelButtonState::kNext: map += 'N'; break;
                case LevelButtonState::kWon: map += char('0' + stars); break;
            }
        }
        return map;
    }

    PlayerProfile mProfile;
};

TEST_F(ProgressionTest, ChaptersAndButtonsByLevelsReachedAndStars) {
    struct Row {
        const char* name;
        std::int32_t reached;
        std::int32_t chapterZeroStars;
        std::int32_t threshold;
        bool chapterOneLocked;
        std::uint32_t chapterZeroSum;
        const char* chapterZero;
        const char* chapterOne;
    };
    const Row rows[] = {
        {"a new player", 0, 0, 35, true, 0, "NLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLL"},
        {"chapter 0 done, one star short", 20, 34, 35, true, 34, "33333333333100000000", "LLLLLLLLLLLLLLLLLLLL"},
        {"chapter 0 done with the threshold", 20, 35, 35, false, 35, "33333333333200000000", "NLLLLLLLLLLLLLLLLLLL"},
        {"five levels won past a locked chapter", 25, 30, 35, true, 30, "33333333330000000000", "LLLLLLLLLLLLLLLLLLLL"},
        {"a lower threshold from the content", 20, 10, 10, false, 10, "33310000000000000000", "NLLLLLLLLLLLLLLLLLLL"},
        {"partly reached chapter 0 counts reached levels", 3, 9, 35, true, 9, "333NLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UseThreshold(row.threshold);
        Reach(row.reached, row.chapterZeroStars);
        EXPECT_FALSE(IsClusterLocked(0));
        EXPECT_EQ(IsClusterLocked(1), row.chapterOneLocked);
        EXPECT_EQ(StarsInCluster(0), row.chapterZeroSum);
        EXPECT_EQ(StarsInCluster(2), 0u);
        EXPECT_EQ(Map(0), row.chapterZero);
        EXPECT_EQ(Map(1), row.chapterOne);
    }
    for (std::uint32_t chapter : {8u, 9u, 0xFFFFFFFFu}) {
        Reach(160, 60);
        EXPECT_TRUE(IsClusterLocked(chapter)) << chapter;
    }
}

TEST_F(ProgressionTest, LevelsTheContentLacksStayLocked) {
    mLevelData.mLevels.resize(21);
    Reach(21, 60, 2);
    EXPECT_EQ(Map(1), "2LLLLLLLLLLLLLLLLLLL");
    mLevelData.mLevels.resize(20);
    mProfile.mStars.resize(20);
    EXPECT_EQ(Map(1), "LLLLLLLLLLLLLLLLLLLL");  // the next button would open a level that does not exist
}

TEST(LevelToChapter, ChapterAndNumberCountFromOne) {
    EXPECT_EQ(LevelToChapter(0), (std::pair<std::int32_t, std::int32_t>{1, 1}));
    EXPECT_EQ(LevelToChapter(19), (std::pair<std::int32_t, std::int32_t>{1, 20}));
    EXPECT_EQ(LevelToChapter(39), (std::pair<std::int32_t, std::int32_t>{2, 20}));
    EXPECT_EQ(LevelToChapter(159), (std::pair<std::int32_t, std::int32_t>{8, 20}));
}

}  // namespace
