/*
 * Decides what is open on the map from the player's star list and the level data, keeping no state
 * of its own. The size of the star list is the number of reached levels; it bounds both the
 * chapter test and the star sum, and a missing profile counts as none reached. A button's state
 * asks the chapter test first.
 */
#include "Kit/Progression.h"

#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"

#include <algorithm>

namespace {

// R: one more than the highest level index ever won.
std::int64_t LevelsReached() { return gPlayerProfile != nullptr ? std::int64_t(gPlayerProfile->mStars.size()) : 0; }

}  // namespace

bool IsClusterLocked(std::uint32_t chapter) {
    if (chapter >= std::uint32_t(kChapterCount)) return true;
    // Chapter 2 begins at level 40, so 39 reached levels keep it locked and 40 pass this test.
    if (std::int64_t(chapter) * kLevelsPerChapter > LevelsReached()) return true;
    if (chapter > 0) {
        const std::int32_t threshold = gLevelData != nullptr ? gLevelData->mStarsToUnlockCluster : 35;
        if (StarsInCluster(chapter - 1) < std::uint32_t(threshold)) return true;
    }
    return false;
}

std::uint32_t StarsInCluster(std::uint32_t chapter) {
    const std::int64_t first = std::int64_t(chapter) * kLevelsPerChapter;
    // Cutting the end at the reached levels keeps the index inside mStars; a chapter not yet begun
    // gives an empty range and 0.
    const std::int64_t end = std::min(first + kLevelsPerChapter, LevelsReached());
    std::uint32_t stars = 0;
    for (std::int64_t level = first; level < end; ++level) stars += std::uint32_t(gPlayerProfile->mStars[std::size_t(level)]);
    return stars;
}

std::pair<std::int32_t, std::int32_t> LevelToChapter(std::int32_t level) {
    // Level 25 gives 25 / 20 + 1 = 2 and 25 % 20 + 1 = 6.
    return {level / kLevelsPerChapter + 1, level % kLevelsPerChapter + 1};
}

LevelButtonState GetLevelButtonState(std::uint32_t chapter, std::int32_t level, std::int32_t* stars) {
    if (stars != nullptr) *stars = 0;
    const std::int64_t reached = LevelsReached();
    const bool inContent = gLevelData == nullptr || (level >= 0 && std::size_t(level) < gLevelData->mLevels.size());
    if (IsClusterLocked(chapter) || level > reached || !inContent) return LevelButtonState::kLocked;
    if (level == reached) return LevelButtonState::kNext;
    if (stars != nullptr) *stars = gPlayerProfile->GetLevelStars(level);
    return LevelButtonState::kWon;
}
