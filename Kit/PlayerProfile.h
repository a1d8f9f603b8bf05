#pragma once
// The player's progress between runs, kept in the "GameProfile" element of the current
// profile of the profile store (profiles.xml): stars per level, crystals, upgrade levels,
// bought slots, finished tutorials and the chapter last shown.

#include "Core/Base/Result.h"
#include "Kit/UpgradesTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class PlayerProfile {
public:
    // Stars of a level, 0 to 3.
    static constexpr std::int32_t kMaxStars = 3;
    // Chapters 0 to 7.
    static constexpr std::int32_t kMaxChapter = 7;

    // Reads the current profile's "GameProfile" element. Never fails on its content: what
    // cannot be understood is logged and skipped, values out of range are clamped (and saved
    // clamped), so one bad entry never costs the rest of the progress.
    BRResultEnum Load();
    // Rebuilds the element and has the store write profiles.xml; the store's result (logged
    // there when it fails). Nothing is written without a current profile.
    BRResultEnum Save();

    // 0 for a level beyond mStars.
    std::int32_t GetLevelStars(std::int32_t level) const;
    // Records the stars of a level and saves; refuses (1, logged) a level the content lacks.
    BRResultEnum SetLevelStars(std::int32_t level, std::int32_t stars);
    // The recorded complete flag; false for a level without an entry.
    bool IsTutorialComplete(std::int32_t level) const;
    // The player's level of an upgrade kind; 0 for a kind outside 0 to 6.
    std::int32_t GetUpgradeLevel(std::int32_t kind) const;
    // One level more of an upgrade kind (0 to 6); the caller saves.
    void RaiseUpgradeLevel(std::int32_t kind);
    // The tutorial of a level (0: the shop's) has been shown; the caller saves.
    void MarkTutorialShown(std::int32_t level) { mTutorials[level] = true; }
    // The slot machine's fifth slot is the player's on that level; the caller saves.
    void MarkSlotBought(std::int32_t level) { mBoughtSlots.insert(level); }
    // The chapter the level select screen shows next time; the caller saves.
    void SetLastCluster(std::int32_t chapter) { mLastCluster = chapter; }

    // Stars of each level by level index; its size is the number of levels reached.
    std::vector<std::int32_t> mStars;
    // Levels on which the slot machine's fifth slot was bought.
    std::set<std::int32_t> mBoughtSlots;
    // Tutorials already shown, by level (0 for the shop's).
    std::map<std::int32_t, bool> mTutorials;
    std::int32_t mUpgradeLevels[kUpgradeKindCount] = {};
    std::uint32_t mCrystals = 0;
    // Adds delta crystals (negative: a payment), saturating at 0 and at the largest count (the
    // count never wraps), and logs the change made with its source as
    // "crystals <change> by <source>: <count>", the one line every change of the count writes.
    // The caller saves.
    void ChangeCrystals(std::int64_t delta, const wchar_t* source);
    // The chapter last shown on the level select screen.
    std::int32_t mLastCluster = 0;

    // Tells the window mode to save as "is_windowed"; unset, the mode read at load is kept.
    std::function<bool()> mIsWindowed;

    // Stars of levels the content does not have (a content set with fewer levels), written
    // back as they were so that no progress is erased.
    std::map<std::int32_t, std::int32_t> mStarsBeyondContent;
    // "is_windowed" as read; a first start runs full screen.
    bool mWindowedAtLoad = false;
};

// Crystals earned by a finished level with the given stars: the increase of 5 + 10 + ... + 5s
// over the best recorded result, which it replaces (in memory; the caller adds the crystals
// and saves once). 0, and nothing recorded, for a result that does not beat the best one.
std::int32_t AwardLevelStars(std::int32_t level, std::int32_t stars);

// A stored number as the profile reads it: the whole text is an optional sign and digits (for
// a decimal, with an optional point and fraction); anything else ("abc", "", "0x10", "15.9" as
// a whole number, "1e3") is not a number. A whole number beyond 64 bits saturates.
bool ParseWholeNumber(const char* text, std::int64_t& value);
bool ParseDecimalNumber(const char* text, double& value);

extern PlayerProfile* gPlayerProfile;
