#pragma once
// What the player may play: chapters of 20 levels; a level opens when the one before it was
// won, a chapter when every level before it was reached and the previous chapter holds enough
// stars. Read from gPlayerProfile and gLevelData.

#include <cstdint>
#include <utility>

constexpr std::int32_t kLevelsPerChapter = 20;
constexpr std::int32_t kChapterCount = 8;
// 20 levels of 3 stars.
constexpr std::int32_t kMaxStarsPerChapter = 60;

bool IsClusterLocked(std::uint32_t chapter);
// The recorded stars of the chapter's reached levels.
std::uint32_t StarsInCluster(std::uint32_t chapter);
// (chapter, number within the chapter), both from 1, for titles.
std::pair<std::int32_t, std::int32_t> LevelToChapter(std::int32_t level);

enum class LevelButtonState {
    kLocked,
    // Open, the next level to play.
    kNext,
    // Open, already won.
    kWon,
};

// The state of the map button of level index level in the given chapter, and the stars it
// shows. A level the content does not have stays locked.
LevelButtonState GetLevelButtonState(std::uint32_t chapter, std::int32_t level, std::int32_t* stars);
