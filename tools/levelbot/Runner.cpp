/*
 * Plays one level on a stage from its start to the summary dialog, as a simulated player, and
 * reports what happened. Each turn of the loop looks for the summary, steps frames until the board
 * takes a chain, lets the player's pause pass, then has a path chosen and dragged through the
 * driver. Frames outside the drag run through one lambda, which also notes when the first star
 * came and when the quests were done. A game that ends without a summary returns a failure text
 * instead of a result.
 */
#include "tools/levelbot/Runner.h"

#include "Kit/LevelData.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/TavrinBoard.h"
#include "Play/TimeLine.h"
#include "Shell/LevelSummaryDialog.h"
#include "tools/levelbot/Choice.h"
#include "tools/levelbot/Stage.h"

namespace levelbot {

namespace {

const LevelSummaryDialog* FindSummary(const widget::FrameManager& frames) {
    for (const auto& entry : frames.GetStack()) {
        if (auto* dialog = dynamic_cast<const LevelSummaryDialog*>(entry.mFrame); dialog != nullptr) return dialog;
    }
    return nullptr;
}

// PlayGame dereferences Board() and Field() straight after this returns true, so the null checks
// here guard those uses as well.
bool TakesChain(const playtest::PlayDriverCore& driver) {
    const GameField* field = driver.Field();
    const TavrinBoard* board = driver.Board();
    return field != nullptr && board != nullptr && field->View().IsInPlay() && !field->View().IsPaused() &&
           board->AcceptsChainInput();
}

// Order counts: the same cells drawn backwards are a different path.
bool SamePath(const std::vector<math::Point>& a, const std::vector<math::Point>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

}  // namespace

GameOutcome PlayGame(Stage& stage, std::int32_t level, std::uint32_t seed, std::int32_t upgrades, Player player,
                     std::uint64_t frameCap) {
    Draws draws(seed, level);
    // Pauses draw from their own generator, so the number of draws a pause takes never shifts the
    // draws that choose chains.
    Draws paceDraws = PaceDraws(seed, level);
    const int framesPerCell = PaceOf(player).framesPerCell;
    GameOutcome outcome;
    outcome.level = level;
    outcome.seed = seed;
    outcome.upgrades = upgrades;
    outcome.player = player;
    if (!stage.StartGame(level, seed, upgrades)) {
        outcome.failure = "level " + std::to_string(level + 1) + " seed " + std::to_string(seed) + ": " + stage.mFailure;
        return outcome;
    }
    playtest::PlayDriverCore& driver = stage.Driver();
    if (gLevelData != nullptr && level >= 0 && static_cast<std::size_t>(level) < gLevelData->mLevels.size()) {
        const LevelRecord& record = gLevelData->mLevels[static_cast<std::size_t>(level)];
        outcome.colours = static_cast<std::int32_t>(record.colors.size());
        // A nonzero move count decides; with moves 0 the limit is the record's time.
        outcome.limit = record.moves != 0 ? record.moves : record.time;
    }
    bool questsDone = false;
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (driver.Step() != BR_OK) return false;
            ++outcome.frames;
            const GameField* field = driver.Field();
            if (field == nullptr) continue;
            const LevelView level = field->View();
            if (level.Quests() == nullptr || level.Bar() == nullptr) continue;
            // Taken once, on the first stepped frame in play with all quests complete: a limit of
            // 30 with 8 left gives cleared 22.
            if (!questsDone && level.IsInPlay() && level.AllQuestsComplete()) {
                questsDone = true;
                outcome.timeMode = level.IsTimeMode();
                outcome.left = level.LimitLeft();
                outcome.cleared = outcome.limit - outcome.left;
            }
            // Once play ends this stops updating and keeps the last value seen in play.
            if (level.IsInPlay()) outcome.used = outcome.limit - level.LimitLeft();
            if (outcome.firstStar < 0 && level.Result().stars >= 1) {
                outcome.firstStar = outcome.limit - level.LimitLeft();
            }
        }
        return true;
    };
    // The cap is tested between turns only, so a pause or drag already begun may run past it.
    while (outcome.frames < frameCap) {
        if (const LevelSummaryDialog* summary = FindSummary(driver.mFrames); summary != nullptr) {
            outcome.result = summary->mResult;
            outcome.finished = true;
            break;
        }
        if (const GameField* field = driver.Field(); field != nullptr) outcome.timeMode = field->View().IsTimeMode();
        if (!TakesChain(driver)) {
            if (!step(1)) break;
            continue;
        }
        if (!step(ThinkFrames(player, *driver.Board(), paceDraws))) break;
        // The level may have left play or the board stopped taking chains during the pause, so the
        // test is repeated before a path is chosen.
        if (!TakesChain(driver)) continue;
        const Choice choice = ChooseChain(*driver.Board(), *driver.Field(), player, draws);
        if (choice.path.empty()) {
            // Stepping a frame keeps the loop moving towards the cap when there is no chain to
            // draw.
            if (!step(1)) break;
            continue;
        }
        bool matched = true;
        const BRResultEnum dragged = driver.Drag(choice.path, framesPerCell, [&] {
            // A level that left play during the drag (the clock ran out) took no chain at all.
            const bool playing = driver.InState(GameFieldState::Playing);
            matched = !playing || (driver.Board() != nullptr && SamePath(driver.Board()->mPath.GetCells(), choice.path));
            if (playing) ++outcome.chains;
        });
        // The drag bypasses the lambda, so its frames are added here: 5 cells at 4 frames each add
        // 20. Stars or quests earned meanwhile are noted at the next step.
        outcome.frames += framesPerCell * choice.path.size();
        if (dragged != BR_OK) break;
        if (!matched) ++outcome.mismatches;
        outcome.moves.push_back(choice.path);
    }
    if (!outcome.finished) {
        const GameField* field = driver.Field();
        // State -1 in the failure text means there was no field to ask.
        const std::int32_t state = field != nullptr ? static_cast<std::int32_t>(field->View().State()) : -1;
        outcome.failure = "level " + std::to_string(level + 1) + " seed " + std::to_string(seed) + ": " +
                          (outcome.frames >= frameCap ? "no summary within " + std::to_string(frameCap) + " frames"
                                                      : std::string("a frame failed")) +
                          ", GameFieldState " + std::to_string(state);
    }
    return outcome;
}

}  // namespace levelbot
