/*
 * Turns the game's level and upgrade tables into English sentences and adds them to a language
 * file. WriteLanguageWithDescriptions drives it: both sheets are read from the same levels
 * document, each level is described once as it stands and once for each time upgrade, each bonus
 * kind is described at each of its levels, and the resulting Text lines are inserted before the
 * closing GUI tag. The readers report failure through a false result and an error text, which the
 * driver prints. The quest table fixes which attributes count as quests, their wording and their
 * order in a sentence.
 */
#include "tools/contentgen/Descriptions.h"

#include "Core/Base/NumberText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace contentgen {

namespace {

// What a quest asks for: the verb of its clause and the thing counted, singular and plural.
struct QuestWords {
    // The attribute name on a level element, and also the key stored in a level's quests.
    const char* key;
    const char* verb;
    const char* one;
    const char* many;
};

// The order matters twice: ReadLevelSpecs collects quests in this order, whatever the order of the
// attributes, and DescribeLevel merges neighbours that share a verb. Rows with the same verb
// therefore have to stay together.
constexpr QuestWords kQuestWords[] = {
    {"AA", "collect", "chip", "chips"},
    {"A1", "collect", "red chip", "red chips"},
    {"A2", "collect", "blue chip", "blue chips"},
    {"A3", "collect", "green chip", "green chips"},
    {"A4", "collect", "yellow chip", "yellow chips"},
    {"FF", "make", "figure", "figures"},
    {"F1", "make", "hook figure", "hook figures"},
    {"F2", "make", "line figure", "line figures"},
    {"F3", "make", "zigzag figure", "zigzag figures"},
    {"F4", "make", "square figure", "square figures"},
    {"BB", "set off", "bonus chip", "bonus chips"},
    {"B1", "set off", "bomb", "bombs"},
    {"B2", "set off", "lightning", "lightnings"},
    {"B3", "set off", "chain bomb", "chain bombs"},
    {"B4", "set off", "chain lightning", "chain lightnings"},
    {"S1", "score", "point", "points"},
    {"C1", "spin the slot machine", "time", "times"},
};

// Eight groups of 20 levels, as DescriptionId counts them: level 160 becomes
// "Level_8_20_Description".
constexpr std::int32_t kMaxLevel = 160;

// Null for a key outside the table; DescribeLevel then leaves that quest out.
const QuestWords* WordsOf(const std::string& key) {
    for (const QuestWords& words : kQuestWords) {
        if (key == words.key) return &words;
    }
    return nullptr;
}

// Exactly 1 takes the singular, so 0 gives "0 chips".
std::string Amount(std::int32_t amount, const char* one, const char* many) {
    return std::to_string(amount) + " " + (amount == 1 ? one : many);
}

// Seconds as the level sets them: whole numbers without a fraction.
std::string Seconds(float time) {
    // The bound keeps the cast within range: infinity equals its own floor and would otherwise
    // reach it. So 90.0 gives "90", while 7.5 goes to FloatToText.
    if (std::floor(time) == time && std::fabs(time) < 1e9f) return std::to_string(static_cast<long long>(time));
    return base::FloatToText(time);
}

// Handles each character once, so the ampersand of a replacement is not escaped again. The result
// is used as element content, where an apostrophe may stand as it is.
std::string EscapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Binary mode keeps the line ends as they are, so the language file's own text passes through
// unchanged. An empty file counts as read and leaves bytes empty; it is the callers' next step,
// the parse or the search for the GUI tag, that turns it down.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

// Looks at direct children of the root and returns the first with a matching id. The element
// belongs to the document, which has to outlive it.
const tinyxml2::XMLElement* FindSheet(const tinyxml2::XMLDocument& document, const char* name) {
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) return nullptr;
    for (const auto* at = root->FirstChildElement("DataSheet"); at != nullptr; at = at->NextSiblingElement("DataSheet")) {
        if (const char* id = at->Attribute("id"); id != nullptr && std::string(id) == name) return at;
    }
    return nullptr;
}

// The sheet of that id in the levels document at path, read into document; null with the error
// naming the file when it cannot be read, does not parse or lacks the sheet.
const tinyxml2::XMLElement* OpenSheet(const std::string& path, tinyxml2::XMLDocument& document, const char* id,
                                      std::string& error) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        error = path + ": cannot be read";
        return nullptr;
    }
    // The document keeps its own copy of the text, so bytes may go out of scope while the sheet is
    // still in use.
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = path + ": does not parse (" + std::string(document.ErrorStr()) + ")";
        return nullptr;
    }
    const tinyxml2::XMLElement* sheet = FindSheet(document, id);
    if (sheet == nullptr) error = path + ": has no element DataSheet with the id \"" + id + "\"";
    return sheet;
}

// "8, 6 and 4".
std::string JoinNumbers(const std::vector<std::int32_t>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The last number is joined by "and", the earlier ones by commas: two numbers give "8 and
        // 4", a single one has no joint.
        if (i > 0) text += i + 1 < numbers.size() ? ", " : " and ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::string Times(std::size_t count) { return count == 1 ? "once" : std::to_string(count) + " times"; }

// True for an empty list, since front() is reached only inside the loop.
bool AllEqual(const std::vector<std::int32_t>& numbers) {
    for (std::int32_t n : numbers) {
        if (n != numbers.front()) return false;
    }
    return true;
}

// The strikes of a chained bonus: "once, reaching 8 cells ...", "2 times, each reaching 4 cells ..."
// or "3 times, reaching 8, 6 and 4 cells ... in turn".
std::string Strikes(const std::vector<std::int32_t>& sizes, const char* verb, const char* where) {
    if (sizes.empty()) return "";
    const std::string times = Times(sizes.size()) + ", ";
    // Sizes 8 alone read "once, reaching 8 cells"; 4;4 takes the "each" form below, and 8;6;4 the
    // "in turn" form. The single case has to come first, because AllEqual holds for it too and
    // would word it "once, each reaching".
    if (sizes.size() == 1) return times + verb + " " + Amount(sizes.front(), "cell", "cells") + " " + where;
    if (AllEqual(sizes)) return times + "each " + verb + " " + Amount(sizes.front(), "cell", "cells") + " " + where;
    return times + verb + " " + JoinNumbers(sizes) + " cells " + where + " in turn";
}

}  // namespace

// Built from the table on the first call and kept for the rest of the program, so callers may hold
// on to the reference.
const std::vector<std::string>& QuestKeyOrder() {
    static const std::vector<std::string> order = [] {
        std::vector<std::string> keys;
        for (const QuestWords& words : kQuestWords) keys.push_back(words.key);
        return keys;
    }();
    return order;
}

// The list is cleared first and filled as elements pass their checks. On failure it can hold the
// levels before the faulty one, so it is of use only after true.
bool ReadLevelSpecs(const std::string& path, std::vector<LevelSpec>& levels, std::string& error) {
    levels.clear();
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* sheet = OpenSheet(path, document, "levels", error);
    if (sheet == nullptr) return false;
    std::uint32_t count = 0;
    for (const auto* element = sheet->FirstChildElement("Element"); element != nullptr;
         element = element->NextSiblingElement("Element")) {
        ++count;
        const std::string where = path + ": level element " + std::to_string(count) + " (line " +
                                  std::to_string(element->GetLineNum()) + ")";
        // Presence is checked before anything is parsed, because a missing attribute is a null
        // pointer. "chips" has to be there but is not stored in the level.
        for (const char* required : {"num", "moves", "time", "chips"}) {
            if (element->Attribute(required) == nullptr) {
                // The number may be the very attribute that is missing, so the message names the
                // level only when it can; the element count and line are given either way.
                const char* num = element->Attribute("num");
                error = where + (num != nullptr ? std::string(", level ") + num : std::string()) + " lacks \"" +
                        required + "\"";
                return false;
            }
        }
        LevelSpec level;
        level.num = base::ParseInt(element->Attribute("num"));
        level.moves = base::ParseInt(element->Attribute("moves"));
        level.time = base::ParseFloat(element->Attribute("time"));
        // Keeps DescriptionId within its eight groups of 20; a number of 0 or less would give a
        // malformed id.
        if (level.num < 1 || level.num > kMaxLevel) {
            error = where + " has the number " + std::to_string(level.num) + ", outside 1 to " +
                    std::to_string(kMaxLevel);
            return false;
        }
        // An absent attribute adds no quest, while one that is present adds a quest whatever its
        // amount.
        for (const QuestWords& words : kQuestWords) {
            if (const char* value = element->Attribute(words.key))
                level.quests.emplace_back(words.key, base::ParseInt(value));
        }
        // A later element of the same number replaces the earlier one, as in the game.
        bool replaced = false;
        // Replacing in place keeps the earlier element's position and leaves one entry per number,
        // so no description id is written twice.
        for (LevelSpec& earlier : levels) {
            if (earlier.num == level.num) {
                earlier = level;
                replaced = true;
            }
        }
        if (!replaced) levels.push_back(level);
    }
    return true;
}

// Red 15, green 15 and bombs 2 with 20 moves become "Collect 15 red chips and 15 green chips, and
// set off 2 bombs in 20 moves."
std::string DescribeLevel(const LevelSpec& level) {
    // Quests of one verb in a row share their clause: "collect 15 red chips and 15 green chips".
    std::vector<std::string> clauses;
    const char* lastVerb = nullptr;
    // Set once a clause has an "and" of its own; the last clause is then joined with ", and " to
    // keep the two apart. Without it, two clauses read "collect 15 red chips and make 2 figures".
    bool innerAnd = false;
    for (const auto& [key, amount] : level.quests) {
        const QuestWords* words = WordsOf(key);
        if (words == nullptr) continue;
        const std::string thing = Amount(amount, words->one, words->many);
        // Compares the text, not the pointers, since equal string literals need not share an
        // address.
        if (lastVerb != nullptr && std::string(lastVerb) == words->verb) {
            clauses.back() += " and " + thing;
            innerAnd = true;
        } else {
            clauses.push_back(std::string(words->verb) + " " + thing);
        }
        lastVerb = words->verb;
    }
    std::string sentence;
    for (std::size_t i = 0; i < clauses.size(); ++i) {
        if (i > 0) sentence += i + 1 < clauses.size() ? ", " : (innerAnd ? ", and " : " and ");
        sentence += clauses[i];
    }
    // A level without known quests still gets a sentence, such as "Play in 90 seconds." This also
    // guarantees a first character for the capital below.
    if (sentence.empty()) sentence = "play";
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    // A move count other than zero makes it a moves level, and its time is then not mentioned.
    if (level.moves != 0) {
        sentence += " in " + Amount(level.moves, "move", "moves") + ".";
    } else {
        sentence += " in " + Seconds(level.time) + " seconds.";
    }
    return sentence;
}

std::string DescriptionId(std::int32_t num, std::int32_t timeUpgrade) {
    // Counting from zero makes the division fall right at the group ends: level 45 has index 44,
    // so group 3, place 5, "Level_3_5_Description"; level 40 has index 39 and is group 2, place
    // 20. Time upgrade 2 appends "_2", and upgrade 0 appends nothing.
    const std::int32_t index = num - 1;
    return "Level_" + std::to_string(index / 20 + 1) + "_" + std::to_string(index % 20 + 1) + "_Description" +
           (timeUpgrade > 0 ? "_" + std::to_string(timeUpgrade) : std::string());
}

bool ReadUpgradeSheet(const std::string& path, UpgradeSheet& sheet, std::string& error) {
    // Starts from a fresh sheet, so a row that the document lacks leaves its default values and is
    // not an error.
    sheet = UpgradeSheet();
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* rows = OpenSheet(path, document, "upgrades", error);
    if (rows == nullptr) return false;
    for (const auto* element = rows->FirstChildElement("Element"); element != nullptr;
         element = element->NextSiblingElement("Element")) {
        const char* name = element->Attribute("name");
        if (name == nullptr) continue;
        const std::string row = name;
        for (std::int32_t level = 0; level < UpgradeSheet::kLevels; ++level) {
            // Level 0 is read from "base", level 1 from "up1" and so on.
            const std::string attribute = level == 0 ? "base" : "up" + std::to_string(level);
            const char* text = element->Attribute(attribute.c_str());
            if (text == nullptr) {
                // Cost rows may have gaps, and their values are not kept. In other named rows each
                // level has to be present, even when the row is not one of those stored below.
                if (row.ends_with("_cost")) continue;
                error = path + ": the upgrades row \"" + row + "\" (line " + std::to_string(element->GetLineNum()) +
                        ") lacks \"" + attribute + "\"";
                return false;
            }
            // Splits at semicolons: "8;6;4" gives 8, 6 and 4. The piece after the last semicolon
            // is added after the loop, so a text without any gives one value and the list has at
            // least one entry.
            const auto list = [text] {
                std::vector<std::int32_t> values;
                std::string_view rest = text;
                for (std::size_t cut; (cut = rest.find(';')) != std::string_view::npos; rest.remove_prefix(cut + 1))
                    values.push_back(base::ParseInt(rest.substr(0, cut)));
                values.push_back(base::ParseInt(rest));
                return values;
            };
            if (row == "time_val") sheet.seconds[level] = base::ParseFloat(text);
            if (row == "time_moves") sheet.moves[level] = base::ParseInt(text);
            if (row == "lightning_val") sheet.lightning[level] = base::ParseInt(text);
            if (row == "chained_lightning_val") sheet.chainedLightning[level] = list();
            if (row == "bomb_val") sheet.bomb[level] = base::ParseInt(text);
            if (row == "chained_bomb_val") sheet.chainedBomb[level] = list();
            if (row == "slot_machine_val") sheet.slotMachine[level] = base::ParseInt(text);
            if (row == "luck_val") sheet.luck[level] = base::ParseFloat(text);
        }
    }
    return true;
}

// Kinds 0 to 5 have their own cases and any other number is worded as luck. The level is clamped,
// so one outside the sheet gets the nearest end instead of reading past the arrays.
std::string DescribeUpgrade(const UpgradeSheet& sheet, std::int32_t kind, std::int32_t level) {
    const std::size_t l = static_cast<std::size_t>(std::clamp(level, 0, UpgradeSheet::kLevels - 1));
    switch (kind) {
        case 0: {
            const float seconds = sheet.seconds[l];
            const std::int32_t moves = sheet.moves[l];
            // The "nothing yet" sentence needs both to be zero; if just one is set, both are
            // named, the other as 0.
            if (seconds == 0.0f && moves == 0) return "No extra time or moves yet.";
            return "Time levels start with " + Seconds(seconds) + (seconds == 1.0f ? " more second" : " more seconds") +
                   ", move levels with " + Amount(moves, "more move", "more moves") + ".";
        }
        case 1: return "Lightning strikes " + Amount(sheet.lightning[l], "cell", "cells") + " along its row and column.";
        case 2:
            // Without strike counts Strikes would return nothing and leave a gap in the sentence,
            // so an empty list gets wording without numbers. The chained bomb below does the same.
            if (sheet.chainedLightning[l].empty()) return "Chained lightning strikes along its row and column.";
            return "Chained lightning strikes " + Strikes(sheet.chainedLightning[l], "reaching", "along its row and column") + ".";
        case 3: return "The bomb clears " + Amount(sheet.bomb[l], "cell", "cells") + " around it.";
        case 4:
            if (sheet.chainedBomb[l].empty()) return "The chained bomb clears the cells around it.";
            return "The chained bomb blasts " + Strikes(sheet.chainedBomb[l], "clearing", "around it") + ".";
        case 5: {
            const std::int32_t chips = sheet.slotMachine[l];
            return Amount(chips, "chip", "chips") + " of a colour " + (chips == 1 ? "fills" : "fill") +
                   " one bar of the slot machine.";
        }
        default: {
            // Rounding matters because a float such as 0.29 lies slightly under its decimal value:
            // times 100 it would be cut to 28, but rounds to 29.
            const long percent = std::lround(static_cast<double>(sheet.luck[l]) * 100.0);
            if (percent <= 0) return "Luck is on its way.";
            return std::to_string(percent) + "% more luck from the slot machine.";
        }
    }
}

std::string UpgradeTextId(std::int32_t kind, std::int32_t level) {
    return "LevelSelectBonus" + std::to_string(kind) + "_" + std::to_string(level);
}

// Works on a copy, so the caller can derive each upgrade from the same base level. The same test
// as in DescribeLevel decides whether moves or time grow; the other value stays as it was.
LevelSpec WithTimeUpgrade(const LevelSpec& level, const UpgradeSheet& sheet, std::int32_t timeUpgrade) {
    const std::size_t l = static_cast<std::size_t>(std::clamp(timeUpgrade, 0, UpgradeSheet::kLevels - 1));
    LevelSpec grown = level;
    // As the level starts: a moves level gets the extra moves (never below none), a time level the seconds.
    if (level.moves != 0) {
        grown.moves = std::max(0, level.moves + sheet.moves[l]);
    } else {
        grown.time = level.time + sheet.seconds[l];
    }
    return grown;
}

// The output must be a different file from the source, because a failure removes whatever is at
// outLang.
bool WriteLanguageWithDescriptions(const std::string& sourceLang, const std::string& levelsPath,
                                   const std::string& outLang) {
    std::error_code ignored;
    const std::filesystem::path temporary = outLang + ".part";
    // Removes both the output and the partial file, so that a failed run does not leave an older
    // result behind that could pass for a new one. The removals' own errors are disregarded, as
    // the files may not exist.
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "contentgen: %s\n", message.c_str());
        std::filesystem::remove(outLang, ignored);
        std::filesystem::remove(temporary, ignored);
        return false;
    };
    std::vector<LevelSpec> levels;
    std::string error;
    if (!ReadLevelSpecs(levelsPath, levels, error)) return fail(error);
    UpgradeSheet upgrades;
    if (!ReadUpgradeSheet(levelsPath, upgrades, error)) return fail(error);
    std::string text;
    if (!ReadFile(sourceLang, text)) return fail(sourceLang + ": cannot be read");
    const std::size_t end = text.find("</GUI>");
    if (end == std::string::npos) return fail(sourceLang + ": has no element GUI to add the level descriptions to");
    // Insertion is at the start of the closing tag's line, which keeps that tag's indentation.
    // With no line break before it, rfind returns npos, and adding 1 wraps to 0, the start of the
    // text.
    const std::size_t lineStart = text.rfind('\n', end) + 1;
    std::string lines;
    for (const LevelSpec& level : levels) {
        const std::string id = DescriptionId(level.num);
        // The quotes are part of the search so that a longer id containing this one does not count
        // as a match. A hand-written entry stops the run instead of ending up in the file next to
        // a generated one.
        if (text.find("\"" + id + "\"") != std::string::npos)
            return fail(sourceLang + ": holds " + id + ", which is written from the levels");
        lines += "    <Text id=\"" + id + "\">" + EscapeXml(DescribeLevel(level)) + "</Text>\n";
        // Starts at 1, since upgrade 0 is the plain description added above. A level of 60 seconds
        // with an upgrade of 10 is described as "in 70 seconds" under the id with that upgrade's
        // suffix.
        for (std::int32_t up = 1; up < UpgradeSheet::kLevels; ++up) {
            lines += "    <Text id=\"" + DescriptionId(level.num, up) + "\">" +
                     EscapeXml(DescribeLevel(WithTimeUpgrade(level, upgrades, up))) + "</Text>\n";
        }
    }
    // Seven kinds, 0 to 6, matching the cases of DescribeUpgrade, with luck as the last. Unlike
    // the level texts, level 0 is written here with its number in the id.
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        for (std::int32_t up = 0; up < UpgradeSheet::kLevels; ++up) {
            const std::string id = UpgradeTextId(kind, up);
            if (text.find("\"" + id + "\"") != std::string::npos)
                return fail(sourceLang + ": holds " + id + ", which is written from the upgrades");
            lines += "    <Text id=\"" + id + "\">" + EscapeXml(DescribeUpgrade(upgrades, kind, up)) + "</Text>\n";
        }
    }
    // Inserted in one go after the loops, so the checks for existing ids search the source text
    // alone and not the new lines.
    text.insert(lineStart, lines);
    {
        // Written under a temporary name first, so that an interrupted write does not leave half a
        // file at outLang. The block ends the stream's life, which flushes and closes it before
        // the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.good()) return fail(outLang + ": cannot be written");
    }
    std::filesystem::rename(temporary, outLang, ignored);
    // The rename sets this error afresh, so despite its name it is the result that counts here.
    if (ignored) return fail(outLang + ": cannot be written");
    return true;
}

}  // namespace contentgen
