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

// The text id of a level number (from 1): "Level_2_6_Description" for 26.
std::string DescriptionId(std::int32_t num);

// Writes outLang: sourceLang with one description per level of the levels document added at
// the end of its "GUI" section. The file appears whole or not at all: on any failure (reported
// on stderr, naming the file and element) a file at outLang is removed.
bool WriteLanguageWithDescriptions(const std::string& sourceLang, const std::string& levelsPath,
                                   const std::string& outLang);

}  // namespace contentgen
