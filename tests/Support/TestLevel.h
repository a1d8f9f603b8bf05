#pragma once
// A level put together from its parts for the tests that run a board, a panel or the
// controller without a play screen: each part is built as the level builds it (a bar of so
// many moves or seconds, a figure panel, a quest panel of the listed quests, a score panel)
// and handed to the controller; the figures come from a level record; the level is put in the
// state a test names. Everything else the test reads through the level's view.

#include "Kit/EffectHolders.h"
#include "Kit/LevelData.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/ShapePanel.h"
#include "Play/SlotMachine.h"
#include "Play/TavrinBoard.h"
#include "Play/TimeLine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace file {
class ImageContainer;
}  // namespace file

namespace gvtest {

class TestLevel : public GameField {
public:
    // A bar of so many moves, or of so many seconds, on the layout.
    BRResultEnum WithMoves(std::uint32_t moves, file::ImageContainer* layout) {
        auto bar = std::make_unique<TimeLine>();
        const BRResultEnum result = bar->InitMoves(this, moves, layout);
        UseBar(std::move(bar), false);
        return result;
    }
    BRResultEnum WithTime(float seconds, file::ImageContainer* layout) {
        auto bar = std::make_unique<TimeLine>();
        const BRResultEnum result = bar->InitTime(this, layout, seconds);
        UseBar(std::move(bar), true);
        return result;
    }
    // A bar that is not drawn: a level limited by moves (or time) whose bar is not initialised.
    void WithBar(std::unique_ptr<TimeLine> bar, bool timeMode = false) { UseBar(std::move(bar), timeMode); }
    // A score panel that counts without showing (or the one given, initialised or not).
    void WithScorePanel(std::unique_ptr<ScorePanel> panel = std::make_unique<ScorePanel>()) {
        UseScorePanel(std::move(panel));
    }
    void WithoutScorePanel() { UseScorePanel(nullptr); }
    BRResultEnum WithQuests(file::ImageContainer* layout, file::ImageContainer* icons,
                            const std::vector<LevelQuest>& quests) {
        auto panel = std::make_unique<QuestPanel>();
        const BRResultEnum result = panel->Init(layout, icons, quests);
        UseQuestPanel(std::move(panel));
        return result;
    }
    void WithQuestPanel(std::unique_ptr<QuestPanel> panel) { UseQuestPanel(std::move(panel)); }
    void WithoutQuests() { UseQuestPanel(nullptr); }
    BRResultEnum WithFigurePanel(file::ImageContainer* layout) {
        auto panel = std::make_unique<ShapePanel>();
        const BRResultEnum result = panel->Init(this, layout);
        UseShapePanel(std::move(panel));
        return result;
    }
    void WithFigurePanel(std::unique_ptr<ShapePanel> panel) { UseShapePanel(std::move(panel)); }
    void WithoutFigurePanel() { UseShapePanel(nullptr); }
    // The figures the record unlocks (its first figureCount entries).
    void WithFigures(const std::vector<std::int32_t>& figures) {
        LevelRecord record;
        record.figureCount = static_cast<std::int32_t>(figures.size());
        for (std::size_t i = 0; i < figures.size() && i < 4; ++i) record.figures[i] = figures[i];
        UnlockFigures(record);
    }
    void WithSlotMachine(std::unique_ptr<SlotMachine> machine) { UseSlotMachine(std::move(machine)); }
    void WithBoard(std::unique_ptr<TavrinBoard> board) { UseBoard(std::move(board)); }
    void InState(GameFieldState state) { EnterState(state); }
    // A running level of the game's own put in a state its course would reach later (a restart
    // from any state, say).
    static void PutInState(GameField& level, GameFieldState state) { (level.*&TestLevel::EnterState)(state); }
    // The current chain scores n chips, as n bonus chips collected score (no bar charges).
    void ScoreChips(std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) AddChipScore(0);
    }

    // The level's own effect holders.
    ParticlesController& ScreenParticles() { return *GetEffectHolder(BoardEffectLayer::OverBoard); }
    const ParticlesController& ScreenParticles() const {
        return *const_cast<TestLevel*>(this)->GetEffectHolder(BoardEffectLayer::OverBoard);
    }
    ParticlesController& FieldParticles() { return *GetEffectHolder(BoardEffectLayer::UnderBoard); }
    MoviesController& Movies() { return *GetMovies(); }

    using GameField::BannerFade;
    using GameField::BannerMove;
    using GameField::Finale;
    using GameField::PanelRoot;
};

// A running level's bar left with so many moves, as play leaves it: moves used one by one, or
// given as a slot prize gives them when it holds fewer.
inline void LeaveMoves(GameField& level, std::uint32_t moves) {
    TimeLine& bar = *level.GetBar();
    while (bar.GetMovesLeft() > moves) bar.UseMove();
    if (bar.GetMovesLeft() < moves) bar.AddMoves(moves - bar.GetMovesLeft());
}
// A running timed level's clock run on to so many seconds left, as one long frame runs it.
inline void LeaveTime(GameField& level, float seconds) {
    const float left = level.View().TimeLeft();
    if (left > seconds) level.GetBar()->Update(left - seconds);
}

}  // namespace gvtest
