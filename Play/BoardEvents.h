#pragma once
// What the board, its chips, its chain executions and its bonus effects tell the level they are
// played in, and the little they ask of it. The level controller implements it; nothing on the
// board reaches the controller's fields or its panels: the figures' panel is driven by the level
// from what the board reports here as a figure target.

#include "Core/Base/Result.h"
#include "Play/FigureTarget.h"

#include <cstdint>

// What the level's end check decides for the board's input lock.
enum class BoardInputLock { Unchanged, Locked, Free };
struct LevelEndDecision {
    BRResultEnum result = BR_OK;
    BoardInputLock lock = BoardInputLock::Unchanged;
};

class MoviesController;
class ParticlesController;

// Where an effect of the board is drawn.
enum class BoardEffectLayer : std::int32_t {
    // Under the board: the chips' crusts.
    UnderBoard = 0,
    // Over the whole play area: sparkles, blasts, meteors, the lightning's targets.
    OverBoard = 1,
};

class BoardEvents : public FigureTarget {
public:
    // Scoring. A chip of the colour (0 for a bonus chip) was collected by the current chain.
    virtual void AddChipScore(std::uint32_t colour) = 0;
    // A bonus chip of the kind was collected; the quests count it.
    virtual void CountBonus(std::uint32_t bonusKind) = 0;
    // A figure (1 to 4) left the board for the figure panel; the quests count it.
    virtual void CountFigure(std::uint32_t figure) = 0;
    // The player released a chain that plays: a move is used and the chain's chip count starts
    // again.
    virtual void OnChainPlayed() = 0;

    // Effects wanted: the holder of the board's effects on that layer and the holder of its
    // animated scenes (the lightning bolts). Null while the level has none.
    virtual ParticlesController* GetEffectHolder(BoardEffectLayer layer) = 0;
    virtual MoviesController* GetMovies() = 0;

    // The board's run. No chip is appearing any more.
    virtual void ShowStartText() = 0;
    // The shuffle has ended.
    virtual void OnShuffleDone() = 0;
    // The board's last chain execution has ended; see GameField::CheckLevelEnd for the lock.
    virtual LevelEndDecision CheckLevelEnd() = 0;
    // The level is in play (no banner, finale or shuffle): a press held over a chain may start
    // a new one.
    virtual bool IsInPlay() const = 0;

    // Figures. Whether the level has unlocked the figure (1 to 4), and whether it has a figure
    // panel: without one the board keeps no figure of a released chain. A released chain's
    // figures, their flights and their arrivals are reported as to a figure target.
    virtual bool IsFigureUnlocked(std::int32_t figure) const = 0;
    virtual bool HasFigurePanel() const = 0;

protected:
    ~BoardEvents() = default;
};
