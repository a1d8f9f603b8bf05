/*
 * Keeps the player's progress in memory and moves it to and from the "GameProfile" element of the
 * current profile. Load reads the first such element, clamping numbers that are out of range and
 * skipping entries it cannot use; Save builds a new element from the fields and puts it in the old
 * one's place. Stars are split by the number of levels in the content, so the level data should be
 * in place before Load runs. Some changes save at once, while others stay in memory until Save is
 * called.
 */
#include "Kit/PlayerProfile.h"

#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/Sound/SoundSystem.h"
#include "Kit/LevelData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// While this is null, AwardLevelStars awards nothing.
PlayerProfile* gPlayerProfile = nullptr;

namespace {

// Load and Save must use the same name, or saved progress would not be found again.
constexpr char kElement[] = "GameProfile";

// The number of levels the content holds; without level data any index counts.
std::int32_t ContentLevelCount() {
    return gLevelData != nullptr ? std::int32_t(gLevelData->mLevels.size()) : std::numeric_limits<std::int32_t>::max();
}

// What an attribute that must be a number holds.
enum class Number { kMissing, kGarbage, kRead };

// The attribute as a whole number: an optional sign and digits, nothing else. A number beyond
// 64 bits saturates, so a huge count clamps instead of wrapping. Text that is not a number is
// logged with its element and attribute.
Number ReadNumber(const tinyxml2::XMLElement& element, const char* name, std::int64_t& value) {
    // The value is written only for kRead; in the other two cases it keeps what it held before, so
    // callers test the result first.
    const char* text = element.Attribute(name);
    if (text == nullptr) return Number::kMissing;
    if (ParseWholeNumber(text, value)) return Number::kRead;
    BR_LOG_ERROR(L"profile: %s \"%s\" is \"%s\", not a whole number\n") % element.Name() % name % text;
    return Number::kGarbage;
}

// Takes 64 bits so that a saturated number is compared before it is narrowed. With limits 0 to 3,
// for example, -2 becomes 0 and is logged.
std::int32_t Clamp(std::int64_t value, std::int32_t low, std::int32_t high, const char* what) {
    if (value >= low && value <= high) return std::int32_t(value);
    const std::int32_t clamped = std::int32_t(std::clamp<std::int64_t>(value, low, high));
    BR_LOG_ERROR(L"profile: %s %d is outside %d to %d and counts as %d\n") % what % std::int64_t(value) % low % high %
        clamped;
    return clamped;
}

// The index counts the entries of one element name from 0, including the skipped ones.
void LogSkipped(const char* child, std::int32_t index, const char* why) {
    BR_LOG_ERROR(L"profile: %s entry %d %s; it is skipped\n") % child % index % why;
}

// False, with the entry logged as skipped, for a number that no index of the game can be.
bool InIndexRange(const char* child, std::int32_t index, const char* attribute, std::int64_t value,
                  std::int64_t low) {
    // The upper end is that of a 32-bit index, so callers may narrow the value once this returned
    // true. The lower end differs: 0 for levels, the smallest 32-bit number for tutorials.
    const std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (value >= low && value <= high) return true;
    BR_LOG_ERROR(L"profile: %s entry %d has \"%s\" %d, outside %d to %d; it is skipped\n") % child % index %
        attribute % value % low % high;
    return false;
}

// "%f" whatever the user's locale: six digits after a "." point.
std::string FixedSix(float value) {
    // Room for any finite float: the largest has 39 digits before the point, which with sign,
    // point and six decimals makes 47 characters. to_chars writes no terminator, hence the string
    // from two pointers; 0.5 gives "0.500000".
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, double(value), std::chars_format::fixed, 6);
    return std::string(text, written.ptr);
}

tinyxml2::XMLElement* CurrentProfile() {
    // Null means there is no profile to work on, which Load and Save treat as success with nothing
    // to do.
    file::Profiles* store = file::Profiles::Peek();
    return store != nullptr ? store->mCurrentProfile : nullptr;
}

}  // namespace

namespace {

// Where the number of a text starts: after one '+' when a digit follows it (from_chars takes
// no '+'); a '-' is read by from_chars.
const char* NumberStart(const char* text) {
    // "+5" starts at the 5, while "+-5" and a lone "+" stay at the sign, which from_chars then
    // refuses. Reading the second character is allowed because a text that starts with '+' has at
    // least its terminator there.
    return text[0] == '+' && text[1] >= '0' && text[1] <= '9' ? text + 1 : text;
}

}  // namespace

// Spaces, a fraction or trailing letters make it return false, and value is then left untouched.
bool ParseWholeNumber(const char* text, std::int64_t& value) {
    const char* end = text + std::strlen(text);
    const char* start = NumberStart(text);
    std::int64_t parsed = 0;
    const auto [stop, error] = std::from_chars(start, end, parsed);
    // Tested before the range error, because from_chars moves past all digits even when the number
    // does not fit. So "99999999999999999999" saturates, while the same digits followed by "x" are
    // refused.
    if (stop != end || start == end) return false;
    if (error == std::errc::result_out_of_range) {
        // from_chars stores nothing for a number out of range, so the sign has to come from the
        // text.
        parsed = *start == '-' ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    } else if (error != std::errc()) {
        return false;
    }
    value = parsed;
    return true;
}

// The fixed format takes no exponent: "1e3" stops at the "e" and is refused. "inf" and "nan" do
// parse and are turned away by isfinite. Unlike ParseWholeNumber, a number out of range is
// refused, not saturated.
bool ParseDecimalNumber(const char* text, double& value) {
    const char* end = text + std::strlen(text);
    const char* start = NumberStart(text);
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(start, end, parsed, std::chars_format::fixed);
    if (stop != end || start == end || error != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// Without a profile or the element it returns BR_OK and leaves the fields as they are.
BRResultEnum PlayerProfile::Load() {
    tinyxml2::XMLElement* profile = CurrentProfile();
    if (profile == nullptr) return BR_OK;
    const tinyxml2::XMLElement* game = profile->FirstChildElement(kElement);
    if (game == nullptr) return BR_OK;
    for (const tinyxml2::XMLElement* extra = game->NextSiblingElement(kElement); extra != nullptr;
         extra = extra->NextSiblingElement(kElement)) {
        BR_LOG_ERROR(L"profile: a further \"GameProfile\" element is ignored; the next save keeps only the first\n");
    }
    // tinyxml2 returns the attribute only if its text equals "1", so any other text counts as not
    // windowed. Save falls back on this value.
    mWindowedAtLoad = game->Attribute("is_windowed", "1") != nullptr;

    std::int64_t number = 0;
    switch (ReadNumber(*game, "crystals", number)) {
    case Number::kRead: {
        const std::int64_t most = std::numeric_limits<std::uint32_t>::max();
        // Clamped here rather than by Clamp, whose limits are 32-bit signed: 5000000000 becomes
        // 4294967295, which Clamp could not hold as a limit.
        mCrystals = std::uint32_t(std::clamp<std::int64_t>(number, 0, most));
        if (number < 0 || number > most) {
            BR_LOG_ERROR(L"profile: crystals %d are outside 0 to %u and count as %u\n") % number % std::uint32_t(most) %
                mCrystals;
        }
        break;
    }
    // Only the missing case logs here, since ReadNumber has already logged text that is not a
    // number.
    case Number::kMissing: BR_LOG_ERROR(L"profile: \"crystals\" is missing and counts as 0\n"); [[fallthrough]];
    case Number::kGarbage: mCrystals = 0; break;
    }
    switch (ReadNumber(*game, "last_cluster", number)) {
    case Number::kRead: mLastCluster = Clamp(number, 0, kMaxChapter, "last_cluster"); break;
    case Number::kMissing: BR_LOG_ERROR(L"profile: \"last_cluster\" is missing and counts as 0\n"); [[fallthrough]];
    case Number::kGarbage: mLastCluster = 0; break;
    }

    // An entry changes progress only when every number it needs was read.
    const auto both = [](Number a, Number b) {
        // Garbage outranks missing, so the skip message names the worse of the two. Both
        // attributes are read before this runs, and each bad one gets its own log line.
        return a == Number::kRead && b == Number::kRead ? Number::kRead
               : a == Number::kGarbage || b == Number::kGarbage ? Number::kGarbage
                                                                : Number::kMissing;
    };
    // Divides the entries below: with 40 levels in the content, index 39 goes into mStars and
    // index 40 among those beyond it.
    const std::int32_t levelCount = ContentLevelCount();
    mStars.clear();
    mStarsBeyondContent.clear();
    std::int32_t index = 0;
    for (const tinyxml2::XMLElement* level = game->FirstChildElement("Level"); level != nullptr;
         level = level->NextSiblingElement("Level"), ++index) {
        std::int64_t num = 0;
        std::int64_t stars = 0;
        const Number read = both(ReadNumber(*level, "num", num), ReadNumber(*level, "stars", stars));
        if (read != Number::kRead) {
            LogSkipped("Level", index, read == Number::kMissing ? "lacks \"num\" or \"stars\"" : "holds text that is not a number");
            continue;
        }
        if (num < 0) {
            LogSkipped("Level", index, "has a negative \"num\"");
            continue;
        }
        // Negative numbers are gone by now, so this catches those above the 32-bit range, before
        // the casts below.
        if (!InIndexRange("Level", index, "num", num, 0)) continue;
        const std::int32_t clamped = Clamp(stars, 0, kMaxStars, "stars");
        if (num >= levelCount) {
            // Kept for the save; the content has no such level.
            mStarsBeyondContent[std::int32_t(num)] = clamped;
            continue;
        }
        // Levels skipped over get 0 stars: if the first entry has "num" 4, the list gets size 5
        // and places 0 to 3 read as unplayed. A later entry for the same level wins.
        if (mStars.size() <= std::size_t(num)) mStars.resize(std::size_t(num) + 1, 0);
        mStars[std::size_t(num)] = clamped;
    }

    mBoughtSlots.clear();
    index = 0;
    for (const tinyxml2::XMLElement* slot = game->FirstChildElement("SlotMachine"); slot != nullptr;
         slot = slot->NextSiblingElement("SlotMachine"), ++index) {
        // The number is compared only after a successful read, as it would otherwise be left over
        // from an earlier one. It is not held against the content's level count, so slots of
        // levels beyond it survive a save.
        if (ReadNumber(*slot, "num", number) != Number::kRead || number < 0 ||
            number > std::numeric_limits<std::int32_t>::max()) {
            LogSkipped("SlotMachine", index, "has no level index");
            continue;
        }
        mBoughtSlots.insert(std::int32_t(number));
    }

    index = 0;
    for (const tinyxml2::XMLElement* upgrade = game->FirstChildElement("BonusUpgrade"); upgrade != nullptr;
         upgrade = upgrade->NextSiblingElement("BonusUpgrade"), ++index) {
        std::int64_t kind = 0;
        std::int64_t level = 0;
        const Number read = both(ReadNumber(*upgrade, "num", kind), ReadNumber(*upgrade, "upgrade", level));
        if (read != Number::kRead) {
            LogSkipped("BonusUpgrade", index,
                       read == Number::kMissing ? "lacks \"num\" or \"upgrade\"" : "holds text that is not a number");
            continue;
        }
        // The kind indexes a fixed array below, so it is refused when outside, not clamped onto
        // another kind's upgrade.
        if (kind < 0 || kind >= kUpgradeKindCount) {
            LogSkipped("BonusUpgrade", index, "names no upgrade kind");
            continue;
        }
        mUpgradeLevels[kind] = Clamp(level, 0, kMaxUpgradeLevel, "upgrade level");
    }

    index = 0;
    for (const tinyxml2::XMLElement* tutorial = game->FirstChildElement("Tutorial"); tutorial != nullptr;
         tutorial = tutorial->NextSiblingElement("Tutorial"), ++index) {
        const char* complete = tutorial->Attribute("complete");
        const Number read = ReadNumber(*tutorial, "level", number);
        // The two messages follow the level's state: if the level was read and "complete" is
        // absent, the entry is reported as lacking an attribute.
        if (read != Number::kRead || complete == nullptr) {
            LogSkipped("Tutorial", index,
                       read == Number::kGarbage ? "holds text that is not a number" : "lacks \"level\" or \"complete\"");
            continue;
        }
        if (!InIndexRange("Tutorial", index, "level", number, std::numeric_limits<std::int32_t>::min())) continue;
        // Other texts, "TRUE" among them, record the tutorial as not complete. Save writes "1" or
        // "0", so a "true" does not outlast the next save.
        mTutorials[std::int32_t(number)] = std::string_view(complete) == "1" || std::string_view(complete) == "true";
    }
    return BR_OK;
}

// The element is written anew from the fields, so anything in the old one that is not set below is
// gone afterwards.
BRResultEnum PlayerProfile::Save() {
    tinyxml2::XMLElement* profile = CurrentProfile();
    if (profile == nullptr) return BR_OK;
    // Exactly one element, in the place of the first one read.
    tinyxml2::XMLElement* game = profile->GetDocument()->NewElement(kElement);
    tinyxml2::XMLElement* first = profile->FirstChildElement(kElement);
    if (first != nullptr) {
        // The old element marks the position, so the new one goes in behind it before anything is
        // deleted.
        profile->InsertAfterChild(first, game);
        for (tinyxml2::XMLElement* old = first; old != nullptr;) {
            // The next sibling is fetched before the deletion, since a deleted node can no longer
            // be asked. The new element has the same name and turns up in this walk, hence the
            // test that spares it.
            tinyxml2::XMLElement* next = old->NextSiblingElement(kElement);
            if (old != game) profile->DeleteChild(old);
            old = next;
        }
    } else {
        profile->InsertEndChild(game);
    }

    SoundSystem& sound = SoundSystem::Instance();
    // Without a callback to ask, the setting found at load is written back unchanged.
    const bool windowed = mIsWindowed ? mIsWindowed() : mWindowedAtLoad;
    game->SetAttribute("crystals", std::to_string(mCrystals).c_str());
    game->SetAttribute("last_cluster", std::to_string(std::uint32_t(mLastCluster)).c_str());
    // Both volumes are taken from the sound system at this moment; the profile keeps no copy that
    // is written here.
    game->SetAttribute("sounds_volume", FixedSix(sound.GetSoundVolume()).c_str());
    game->SetAttribute("music_volume", FixedSix(sound.GetMusicVolume()).c_str());
    game->SetAttribute("is_windowed", windowed ? "1" : "0");

    auto appendLevel = [game](std::int32_t num, std::int32_t stars) {
        tinyxml2::XMLElement* level = game->InsertNewChildElement("Level");
        level->SetAttribute("num", std::to_string(num).c_str());
        level->SetAttribute("stars", std::to_string(stars).c_str());
    };
    // The position in the list is the level index, so levels with 0 stars are written as well.
    for (std::size_t num = 0; num < mStars.size(); ++num) appendLevel(std::int32_t(num), mStars[num]);
    // Written back so that stars of levels the present content lacks are not lost by saving.
    for (const auto& [num, stars] : mStarsBeyondContent) appendLevel(num, stars);
    for (std::int32_t num : mBoughtSlots) {
        game->InsertNewChildElement("SlotMachine")->SetAttribute("num", std::to_string(num).c_str());
    }
    for (std::int32_t kind = 0; kind < kUpgradeKindCount; ++kind) {
        tinyxml2::XMLElement* upgrade = game->InsertNewChildElement("BonusUpgrade");
        upgrade->SetAttribute("num", std::to_string(kind).c_str());
        upgrade->SetAttribute("upgrade", std::to_string(mUpgradeLevels[kind]).c_str());
    }
    for (const auto& [level, complete] : mTutorials) {
        tinyxml2::XMLElement* tutorial = game->InsertNewChildElement("Tutorial");
        tutorial->SetAttribute("level", std::to_string(level).c_str());
        tutorial->SetAttribute("complete", complete ? "1" : "0");
    }
    // Up to here only the XML tree has changed; the result returned is that of storing it.
    return file::Profiles::Instance().Save();
}

void PlayerProfile::ChangeCrystals(std::int64_t delta, const wchar_t* source) {
    const std::int64_t most = std::numeric_limits<std::uint32_t>::max();
    const std::int64_t before = mCrystals;
    // The sum is formed in 64 bits and then clamped, so spending too much stops at 0 instead of
    // wrapping. The log shows the change that took effect: 30 crystals and a delta of -50 leave 0
    // and log -30. Nothing is saved here.
    mCrystals = std::uint32_t(std::clamp<std::int64_t>(before + delta, 0, most));
    BR_LOG(L"crystals %d by %s: %u\n") % (std::int64_t(mCrystals) - before) % source % mCrystals;
}

std::int32_t PlayerProfile::GetLevelStars(std::int32_t level) const {
    // The list reaches only as far as the highest level recorded, so a level past its end simply
    // has no stars yet.
    if (level < 0 || std::size_t(level) >= mStars.size()) return 0;
    return mStars[std::size_t(level)];
}

// Overwrites the record even with fewer stars and saves at once, unlike AwardLevelStars, which
// keeps the better result and does not save.
BRResultEnum PlayerProfile::SetLevelStars(std::int32_t level, std::int32_t stars) {
    if (level < 0 || level >= ContentLevelCount()) {
        BR_LOG_ERROR(L"profile: cannot record stars for level index %d, which the content does not have\n") % level;
        return BR_FAIL;
    }
    if (mStars.size() <= std::size_t(level)) mStars.resize(std::size_t(level) + 1, 0);
    mStars[std::size_t(level)] = std::clamp(stars, 0, kMaxStars);
    return Save();
}

bool PlayerProfile::IsTutorialComplete(std::int32_t level) const {
    const auto entry = mTutorials.find(level);
    // A tutorial without an entry counts as not complete.
    return entry != mTutorials.end() && entry->second;
}

std::int32_t PlayerProfile::GetUpgradeLevel(std::int32_t kind) const {
    // One unsigned comparison covers both ends: -1 becomes 4294967295 and fails it like a kind
    // that is too large.
    return std::uint32_t(kind) < std::uint32_t(kUpgradeKindCount) ? mUpgradeLevels[kind] : 0;
}

void PlayerProfile::RaiseUpgradeLevel(std::int32_t kind) {
    // A kind outside the table is ignored. The new level stays in memory until the next Save.
    if (std::uint32_t(kind) < std::uint32_t(kUpgradeKindCount)) mUpgradeLevels[kind] += 1;
}

std::int32_t AwardLevelStars(std::int32_t level, std::int32_t stars) {
    if (gPlayerProfile == nullptr || level < 0 || level >= ContentLevelCount()) return 0;
    // Gives 0, 5, 15 and 30 for 0 to 3 stars. Of n and n + 1 one is even, so the halving leaves no
    // remainder.
    auto triangle = [](std::int32_t n) { return 5 * n * (n + 1) / 2; };
    stars = std::clamp(stars, 0, PlayerProfile::kMaxStars);
    // Pays only the difference to what is recorded: going from 1 star to 3 earns 30 - 5 = 25.
    const std::int32_t earned = triangle(stars) - triangle(gPlayerProfile->GetLevelStars(level));
    // An equal or worse result ends here, before the record is touched, so a replay never lowers
    // the stars.
    if (earned <= 0) return 0;
    std::vector<std::int32_t>& recorded = gPlayerProfile->mStars;
    if (recorded.size() <= std::size_t(level)) recorded.resize(std::size_t(level) + 1, 0);
    // Recording the stars is what stops a second award for them. The crystals are not changed
    // here; the amount is only returned.
    recorded[std::size_t(level)] = stars;
    return earned;
}
