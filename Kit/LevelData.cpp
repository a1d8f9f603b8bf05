/*
 * Turns the sheets of data/levels.xml and one attribute of data/game.xml into the tables that play
 * reads. Load drives the work: the level elements are parsed into records stored under their
 * numbers, the finished list is validated, and then figures are unlocked along the levels. The
 * order matters, since unlocking walks a list without gaps and the search for unfinishable quests
 * compares against the figures handed out before it. A broken rule ends the load with an error,
 * while an unfinishable quest is only logged.
 */
#include "Kit/LevelData.h"

#include "Core/Base/Log.h"
#include "Core/Data/DataValue.h"
#include "Core/Data/GameDataXml.h"
#include "Kit/PlayerProfile.h"
#include "Kit/Progression.h"

#include <tinyxml2.h>

#include <memory>
#include <string>

// Starts as null, which the player profile takes as content without a level limit.
LevelData* gLevelData = nullptr;

namespace {

struct QuestKey {
    const wchar_t* key;
    QuestKind kind;
    // The colour the quest forces onto the level, 0 for none.
    std::int32_t color;
};

// The order in which a level's quests and forced colours are listed.
constexpr QuestKey kQuestKeys[] = {
    {L"AA", kQuestAnyChips, 0},     {L"A1", kQuestRedChip, 1},      {L"A2", kQuestBlueChip, 2},
    {L"A3", kQuestGreenChip, 3},    {L"A4", kQuestYellowChip, 4},   {L"FF", kQuestAnyFigures, 0},
    {L"F1", kQuestGFigure, 0},      {L"F2", kQuestLineFigure, 0},   {L"F3", kQuestZFigure, 0},
    {L"F4", kQuestBombFigure, 0},   {L"BB", kQuestAnyBonus, 0},     {L"B1", kQuestBomb, 0},
    {L"B2", kQuestLightning, 0},    {L"B3", kQuestChainBomb, 0},    {L"B4", kQuestChainLight, 0},
    {L"S1", kQuestScores, 0},       {L"C1", kQuestSlot, 0},
};
// Catches a quest kind added without a row here, since ParseLevel finds quests only through this
// table. It compares counts alone, so a kind listed twice in place of another would pass.
static_assert(std::size(kQuestKeys) == kQuestKindCount);

// The quest panel has three places.
constexpr std::size_t kMaxQuests = 3;
// ValidateLevels spells this 4 and the 3 of kMaxQuests out in its log texts, so they have to
// change together.
constexpr std::int32_t kMaxColors = 4;

// The figure whose bonus chip a bonus quest collects (figure g makes chained lightnings, line
// lightnings, z chained bombs, bomb bombs); 0 for other quests.
std::int32_t FigureOfBonusQuest(QuestKind kind) {
    // These numbers must agree with the UnlockFigure calls in Load, because FindUnfinishableQuests
    // looks them up among a level's figures. A B1 quest, for example, gives 4, the figure unlocked
    // by the first F4 quest.
    switch (kind) {
        case kQuestBomb: return 4;
        case kQuestLightning: return 2;
        case kQuestChainBomb: return 3;
        case kQuestChainLight: return 1;
        default: return 0;
    }
}

// The rule completes the sentence the format begins, as in "level 7 has no quest", and brings no
// line end of its own.
void LogLevel(std::int32_t number, const std::wstring& rule) {
    BR_LOG_ERROR(L"data/levels.xml: level %d %s\n") % number % rule;
}

}  // namespace

// The pointer is only stored here; Load follows it in its last step, so the document has to live
// until then.
LevelData::LevelData(const tinyxml2::XMLDocument* gameDocument) : mGameDocument(gameDocument) {}

BRResultEnum LevelData::Load() {
    data::GameData* loaded = nullptr;
    if (BRResultEnum result = data::LoadGameData(L"levels", &loaded); result != BR_OK || loaded == nullptr) {
        BR_LOG_ERROR(L"the level data data/levels.xml cannot be loaded\n");
        // A call that reports BR_OK but hands out no document still counts as a failure.
        return result != BR_OK ? result : BR_FAIL;
    }
    std::unique_ptr<data::GameData> document(loaded);
    if (BRResultEnum result = LoadLevels(*document); result != BR_OK) return result;
    // Runs after validation, on the complete list. Each call appends to the levels' figures, so
    // calling with 1 to 4 in turn is what keeps them ascending.
    UnlockFigure(1, kQuestGFigure);
    UnlockFigure(2, kQuestLineFigure);
    UnlockFigure(3, kQuestZFigure);
    UnlockFigure(4, kQuestBombFigure);
    // Has to follow the four unlocks: before them no level has a figure, and every bonus quest
    // would be reported.
    WarnUnfinishableQuests();
    if (BRResultEnum result = LoadUpgrades(*document, mUpgrades); result != BR_OK) return result;
    if (BRResultEnum result = LoadSlotMachine(*document, mSlotRewards); result != BR_OK) return result;
    // The levels document is no longer needed; the threshold comes from the other document, which
    // the caller owns.
    document.reset();
    return LoadThreshold();
}

BRResultEnum LevelData::LoadUpgrades(data::GameData& document, UpgradesTable& table) {
    return ReadUpgradesTable(document, table);
}

BRResultEnum LevelData::LoadSlotMachine(data::GameData& document, SlotRewards& rewards) {
    return ReadSlotRewards(document, rewards);
}

BRResultEnum LevelData::LoadLevels(data::GameData& document) {
    data::GameDataSheet* found = nullptr;
    if (BRResultEnum result = document.FindSheet(L"levels", &found); result != BR_OK || found == nullptr) {
        BR_LOG_ERROR(L"data/levels.xml has no sheet \"levels\"\n");
        return result != BR_OK ? result : BR_FAIL;
    }
    // Sheet and record are owned here. The record is declared later and so is destroyed first, and
    // both go before the document that Load holds.
    std::unique_ptr<data::GameDataSheet> sheet(found);
    data::GameDataRecord* cursor = nullptr;
    if (BRResultEnum result = sheet->GetRecords(&cursor); result != BR_OK || cursor == nullptr) {
        BR_LOG_ERROR(L"data/levels.xml: the records of sheet \"levels\" cannot be read\n");
        return result != BR_OK ? result : BR_FAIL;
    }
    std::unique_ptr<data::GameDataRecord> record(cursor);
    // Per level index: the "chips" value (validated once the later duplicates have won) and
    // whether an element gave the level at all.
    std::vector<std::int32_t> chips;
    std::vector<bool> present;
    for (std::uint32_t element = 1; record->IsValid(); record->Next(), ++element) {
        // A fresh record per element, so a later duplicate replaces the earlier level whole
        // instead of mixing with its quests or colours.
        LevelRecord level;
        if (BRResultEnum result = ParseLevel(*record, level); result != BR_OK) {
            BR_LOG_ERROR(L"data/levels.xml: level element %u lacks one of \"num\", \"moves\", \"time\", \"chips\"\n") %
                element;
            return result;
        }
        // The record holds an index from 0, the message the number from 1: "num" 160 gives 159 and
        // passes, 161 gives 160 and is refused. The check also bounds the resize below.
        if (level.num < 0 || level.num >= kMaxLevels) {
            BR_LOG_ERROR(L"data/levels.xml: level element %u has the number %d, outside 1 to %d\n") % element %
                (level.num + 1) % kMaxLevels;
            return BR_FAIL;
        }
        const std::size_t index = std::size_t(level.num);
        // The three lists grow together so that one index fits them all. If the first element is
        // level 3, they get size 3, and places 0 and 1 stay marked absent until an element fills
        // them.
        if (mLevels.size() <= index) {
            mLevels.resize(index + 1);
            chips.resize(index + 1, 0);
            present.resize(index + 1, false);
        }
        // Read again because the record keeps the number only as colour padding. With "chips" 9,
        // ParseLevel stops at four colours, which would look valid; ValidateLevels needs the 9 to
        // refuse it.
        chips[index] = record->GetInt(L"chips", std::int32_t(0));
        present[index] = true;
        mLevels[index] = std::move(level);
    }
    return ValidateLevels(chips, present);
}

// On a missing attribute it returns at once and leaves the record half filled, so the caller must
// drop it. The figures are not touched; UnlockFigure adds them later.
BRResultEnum LevelData::ParseLevel(data::GameDataRecord& record, LevelRecord& level) {
    level.colors.clear();
    level.quests.clear();
    std::int32_t num = 0;
    std::int32_t chips = 0;
    if (BRResultEnum result = record.ReadInt(L"num", num); result != BR_OK) return result;
    level.num = num - 1;
    if (BRResultEnum result = record.ReadInt(L"moves", level.moves); result != BR_OK) return result;
    if (BRResultEnum result = record.ReadFloat(L"time", level.time); result != BR_OK) return result;
    if (BRResultEnum result = record.ReadInt(L"chips", chips); result != BR_OK) return result;
    // Walking the table, not the attributes, fixes the order. With A3=20, A1=10 and "chips" 3, the
    // quests are red 10 and then green 20, and the colours become 1, 3, 0.
    for (const QuestKey& key : kQuestKeys) {
        bool found = false;
        const std::int32_t target = record.GetInt(key.key, std::int32_t(0), &found);
        // Presence decides, not the value: a quest written with target 0 is still listed, so that
        // ValidateLevels can refuse it.
        if (!found) continue;
        level.quests.push_back({key.kind, target});
        if (key.color != 0) level.colors.push_back(key.color);
    }
    // "chips" is range-checked once the later duplicates of the level have won; until then it
    // never sizes the colour list beyond the colours that exist.
    const std::int32_t padded = chips < kMaxColors ? chips : kMaxColors;
    while (std::int32_t(level.colors.size()) < padded) level.colors.push_back(0);
    return BR_OK;
}

void LevelData::UnlockFigure(std::int32_t figure, QuestKind kind) {
    // Lives outside the loop on purpose: once a level has the quest, the flag stays set for that
    // level and those after it. This relies on mLevels being in playing order.
    bool unlocked = false;
    for (LevelRecord& level : mLevels) {
        for (const LevelQuest& quest : level.quests) unlocked = unlocked || quest.kind == kind;
        if (unlocked && level.figureCount < 4) level.figures[level.figureCount++] = figure;
    }
}

BRResultEnum LevelData::ValidateLevels(const std::vector<std::int32_t>& chips, const std::vector<bool>& present) const {
    if (mLevels.empty()) {
        BR_LOG_ERROR(L"data/levels.xml: the sheet \"levels\" holds no level\n");
        return BR_FAIL;
    }
    for (std::size_t index = 0; index < mLevels.size(); ++index) {
        const LevelRecord& level = mLevels[index];
        const std::int32_t number = std::int32_t(index) + 1;
        // Comes first because a gap holds a default record, which would otherwise be reported as
        // having chips 0.
        if (!present[index]) {
            LogLevel(number, L"is missing: levels are numbered from 1 without gaps");
            return BR_FAIL;
        }
        if (level.moves < 0) {
            LogLevel(number, L"has a negative move limit " + std::to_wstring(level.moves));
            return BR_FAIL;
        }
        if (chips[index] < 1 || chips[index] > kMaxColors) {
            LogLevel(number, L"has chips " + std::to_wstring(chips[index]) + L", outside 1 to 4");
            return BR_FAIL;
        }
        if (std::int32_t(level.colors.size()) > kMaxColors) {
            LogLevel(number, L"forces more than 4 colours");
            return BR_FAIL;
        }
        // Without a quest a level could never be lost: its moves running out would count as a win.
        if (level.quests.empty()) {
            LogLevel(number, L"has no quest");
            return BR_FAIL;
        }
        if (level.quests.size() > kMaxQuests) {
            LogLevel(number, L"has " + std::to_wstring(level.quests.size()) + L" quests, more than 3");
            return BR_FAIL;
        }
        for (const LevelQuest& quest : level.quests) {
            if (quest.target < 1) {
                LogLevel(number, L"has a quest of kind " + std::to_wstring(quest.kind) + L" with the target " +
                                     std::to_wstring(quest.target) + L", below 1");
                return BR_FAIL;
            }
        }
        // Written as a negation so that a time that is not a number fails too. With a move limit
        // above 0 the time is not checked.
        if (level.moves == 0 && !(level.time > 0.0f)) {
            LogLevel(number, L"has neither moves nor a time above 0");
            return BR_FAIL;
        }
    }
    return BR_OK;
}

std::vector<UnfinishableQuest> LevelData::FindUnfinishableQuests() const {
    std::vector<UnfinishableQuest> found;
    for (const LevelRecord& level : mLevels) {
        for (const LevelQuest& quest : level.quests) {
            // For a bonus quest the level must hold exactly this figure: B1 needs 4, so figures 1
            // and 2 leave it unfinishable. At 0 the first figure in the loop is enough, and a
            // level without figures stays unavailable.
            const std::int32_t figure = FigureOfBonusQuest(quest.kind);
            bool available = false;
            for (std::int32_t i = 0; i < level.figureCount; ++i) {
                available = available || figure == 0 || level.figures[i] == figure;
            }
            // Quests for one particular figure are left out, because UnlockFigure gives that
            // figure to the very level that asks for it.
            const bool needsFigure = figure != 0 || quest.kind == kQuestAnyBonus || quest.kind == kQuestAnyFigures;
            const bool noSlot = quest.kind == kQuestSlot && level.colors.size() != 4;
            if (noSlot || (needsFigure && !available)) found.push_back({level.num + 1, quest});
        }
    }
    return found;
}

// Leaves the load's result alone: such a level is reported but stays in the content.
void LevelData::WarnUnfinishableQuests() const {
    for (const UnfinishableQuest& entry : FindUnfinishableQuests()) {
        if (entry.quest.kind == kQuestSlot) {
            BR_LOG(L"data/levels.xml: level %d has a slot quest but not four colours, so no slot machine\n") % entry.level;
        } else {
            BR_LOG(L"data/levels.xml: level %d has a quest of kind %d that no figure of the level can finish\n") %
                entry.level % std::int32_t(entry.quest.kind);
        }
    }
}

BRResultEnum LevelData::LoadThreshold() {
    // Each step passes null on, so a missing document, root, element or attribute ends in the one
    // error below.
    const tinyxml2::XMLElement* root = mGameDocument != nullptr ? mGameDocument->RootElement() : nullptr;
    const tinyxml2::XMLElement* tavrin = root != nullptr ? root->FirstChildElement("Tavrin") : nullptr;
    const char* stars = tavrin != nullptr ? tavrin->Attribute("stars_count_to_unlock_cluster") : nullptr;
    if (stars == nullptr) {
        BR_LOG_ERROR(L"data/game.xml has no \"Tavrin\" element with \"stars_count_to_unlock_cluster\"\n");
        return BR_FAIL;
    }
    // A threshold no chapter can reach would lock chapters 2 to 8 for good.
    std::int64_t threshold = 0;
    // A number beyond 64 bits arrives saturated and fails the range check, so the narrowing below
    // cannot wrap. On failure the member keeps its earlier value.
    if (!ParseWholeNumber(stars, threshold) || threshold < 0 || threshold > kMaxStarsPerChapter) {
        BR_LOG_ERROR(L"data/game.xml: \"stars_count_to_unlock_cluster\" is \"%s\", not a number of stars from 0 to %d\n") %
            stars % kMaxStarsPerChapter;
        return BR_FAIL;
    }
    mStarsToUnlockCluster = std::int32_t(threshold);
    return BR_OK;
}
