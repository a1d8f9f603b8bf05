#pragma once
// The level descriptions "Level_<chapter>_<place>_Description": written from data/levels.xml
// into the built data/lang.xml, one sentence per level that names every quest with its amount
// and then the moves or seconds ("Collect 20 yellow chips and make 3 line figures in 24 moves.").

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

// One level as the game reads it: the numbers parse as the engine's getters parse them.
struct LevelSpec {
    std::int32_t num = 0;
    std::int32_t moves = 0;
    float time = 0.0f;
    // Quest keys ("AA", "A1", ... "C1") with their amounts, in the game's key order.
    std::vector<std::pair<std::string, std::int32_t>> quests;
};

// The quest keys in the order the game lists a level's quests.
const std::vector<std::string>& QuestKeyOrder();

// Reads the sheet "levels" of a levels document. False with a message naming the file and the
// element when the document does not parse, has no such sheet, or an element lacks "num",
// "moves", "time" or "chips" or has a number outside 1 to 160.
bool ReadLevelSpecs(const std::string& path, std::vector<LevelSpec>& levels, std::string& error);

// The sentence of one level.
std::string DescribeLevel(const LevelSpec& level);

// The text id of a level number (from 1): "Level_2_6_Description" for 26. With a level of the
// time upgrade above 0 the id of the text that names the limit it gives: "Level_2_6_Description_3".
std::string DescriptionId(std::int32_t num, std::int32_t timeUpgrade = 0);

// The sheet "upgrades" as the shop and the level start read it, six values a row (level 0 to 5).
struct UpgradeSheet {
    static constexpr std::int32_t kLevels = 6;
    float seconds[kLevels] = {};
    std::int32_t moves[kLevels] = {};
    std::int32_t lightning[kLevels] = {};
    std::vector<std::int32_t> chainedLightning[kLevels];
    std::int32_t bomb[kLevels] = {};
    std::vector<std::int32_t> chainedBomb[kLevels];
    std::int32_t slotMachine[kLevels] = {};
    float luck[kLevels] = {};
};

// Reads the sheet "upgrades" of a levels document; a row the sheet lacks stays 0 (or empty). False
// with a message naming the file when it does not parse or has no such sheet, or a value row
// lacks one of "base" and "up1" to "up5".
bool ReadUpgradeSheet(const std::string& path, UpgradeSheet& sheet, std::string& error);

// The shop's text of one upgrade kind (0 time ... 6 luck) at one level: what that level gives.
std::string DescribeUpgrade(const UpgradeSheet& sheet, std::int32_t kind, std::int32_t level);

// The text id of that text: "LevelSelectBonus2_4".
std::string UpgradeTextId(std::int32_t kind, std::int32_t level);

// A level as the time upgrade at that level lets it start: its moves or seconds grown.
LevelSpec WithTimeUpgrade(const LevelSpec& level, const UpgradeSheet& sheet, std::int32_t timeUpgrade);

// Writes outLang: sourceLang with one description per level of the levels document and level of
// the time upgrade, and the upgrade texts of the document's upgrades, added at the end of its
// "GUI" section. The file appears whole or not at all: on any failure (reported
// on stderr, naming the file and element) a file at outLang is removed.
bool WriteLanguageWithDescriptions(const std::string& sourceLang, const std::string& levelsPath,
                                   const std::string& outLang);

}  // namespace contentgen
