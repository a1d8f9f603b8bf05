#pragma once
// A player's profile put together as the game finds it at start: a profile store
// (profiles.xml) written into the user data folder, read by the store and loaded by the
// profile. What a test changes later goes through the profile's own methods, as in play.

#include "Core/Base/Result.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Kit/PlayerProfile.h"

#include <tinyxml2.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gvtest {

// What the current profile of a store holds.
struct StoredProfile {
    // Stars by level index.
    std::vector<int> stars = {};
    // As text, so that a store can hold what is not a count.
    std::string crystals = "0";
    int lastCluster = 0;
    // The player's level of each upgrade kind listed.
    std::map<int, int> upgrades = {};
    std::set<int> boughtSlots = {};
    // Tutorials by level: shown (true) or recorded as not complete.
    std::map<int, bool> tutorials = {};
    // The window mode stored by the last run ("is_windowed").
    bool windowed = true;
};

// The store text of a single current profile "Ann" holding the record.
inline std::string ProfileStoreText(const StoredProfile& record) {
    std::string body;
    for (std::size_t num = 0; num < record.stars.size(); ++num) {
        body += "<Level num=\"" + std::to_string(num) + "\" stars=\"" + std::to_string(record.stars[num]) + "\"/>";
    }
    for (int level : record.boughtSlots) body += "<SlotMachine num=\"" + std::to_string(level) + "\"/>";
    for (const auto& [kind, level] : record.upgrades) {
        body += "<BonusUpgrade num=\"" + std::to_string(kind) + "\" upgrade=\"" + std::to_string(level) + "\"/>";
    }
    for (const auto& [level, complete] : record.tutorials) {
        body += "<Tutorial level=\"" + std::to_string(level) + "\" complete=\"" + (complete ? "1" : "0") + "\"/>";
    }
    return "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"" + record.crystals +
           "\" last_cluster=\"" + std::to_string(record.lastCluster) + "\" is_windowed=\"" +
           (record.windowed ? "1" : "0") + "\">" + body + "</GameProfile></Profile></Profiles>\n";
}

// Drops the store's document without the save its destructor would make.
inline void ForgetProfileStore() {
    file::Profiles& store = file::Profiles::Instance();
    delete store.mDocument;
    store.mDocument = nullptr;
    store.mRootElement = nullptr;
    store.mCurrentProfile = nullptr;
}

// Writes the store text as the user folder's profiles.xml, has the store read it and loads the
// profile afresh from it (the window mode's source is kept): the profile's load result.
inline BRResultEnum LoadProfileStore(const std::string& text, PlayerProfile& profile) {
    ForgetProfileStore();
    {
        const std::filesystem::path folder(file::UserDataFileContainer::Instance().GetRootPath());
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / "profiles.xml", std::ios::binary | std::ios::trunc);
        out << text;
    }
    file::Profiles::Instance().Load();
    auto windowed = profile.mIsWindowed;
    profile = PlayerProfile();
    profile.mIsWindowed = windowed;
    return profile.Load();
}

inline BRResultEnum LoadStoredProfile(const StoredProfile& record, PlayerProfile& profile) {
    return LoadProfileStore(ProfileStoreText(record), profile);
}

// Brings the profile's crystals to the count through the profile's own change (logged as any
// change of the count is).
inline void SetCrystals(PlayerProfile& profile, std::uint32_t count) {
    profile.ChangeCrystals(std::int64_t(count) - std::int64_t(profile.mCrystals), L"test");
}

// Raises an upgrade kind to the level one step at a time, as the shop does; never lowers it.
inline void RaiseUpgradeTo(PlayerProfile& profile, std::int32_t kind, std::int32_t level) {
    while (profile.GetUpgradeLevel(kind) < level) profile.RaiseUpgradeLevel(kind);
}

}  // namespace gvtest
