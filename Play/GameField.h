#pragma once
// The controller of one level on the play screen: it owns the level's board, bar and panels and
// the play screen's effect holders, and runs the level through its states.

#include "Core/Base/Result.h"
#include "Play/PanelHost.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Shell/EffectHolders.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameScreen;
class TavrinBoard;
class TimeLine;

enum class GameFieldState : std::int32_t {
    None = 0,
    Started = 1,
    Appearing = 2,
    StartBanner = 3,
    LimitBanner = 4,
    Finishing = 5,
    QuestsDoneBanner = 6,
    Finale = 7,
    BonusBlast = 8,
    RestartRequested = 9,
    Restarting = 10,
    ShuffleBanner = 11,
    Shuffling = 12,
    Playing = 13,
};

class GameField : public PanelHost {
public:
    GameField();
    ~GameField();
    GameField(const GameField&) = delete;
    GameField& operator=(const GameField&) = delete;

    // Called by the board when its last chain execution has ended: decides whether the level
    // ends, the board is shuffled or play goes on; inputLock is the board's input lock, cleared
    // first and set again while a banner runs.
    BRResultEnum CheckLevelEnd(bool& inputLock);
    // Called by the board when no chip is appearing any more.
    void ShowStartText();

    ParticlesController* GetScreenParticles() override { return &mScreenParticles; }
    void OnTimeUp() override {}

    GameScreen* mScreen = nullptr;
    // The level is limited by time, not by moves.
    bool mTimeMode = false;
    // The chip crusts, under the board.
    ParticlesController mFieldParticles;
    // Every other effect of the level, above the play area.
    ParticlesController mScreenParticles;
    MoviesController mMovies;
    std::unique_ptr<TavrinBoard> mBoard;
    std::unique_ptr<TimeLine> mBar;
    // Index of the level being played, from 0.
    std::int32_t mLevel = 0;
    bool mPaused = true;
    GameFieldState mState = GameFieldState::None;
    // Chips scored in the current chain.
    std::uint32_t mChainCounter = 0;
    // The figures the level has unlocked (1 to 4).
    std::uint32_t mUnlockedFigures[4] = {};
    std::uint32_t mUnlockedFigureCount = 0;

    // Scoring, in Play/GameFieldScore.cpp: the chain counter's points for one collected chip
    // into the score panel and the quests. The panels go before the effect holders above.
    void AddChipScore(std::uint32_t colour);
    std::unique_ptr<ScorePanel> mScorePanel;
    std::unique_ptr<QuestPanel> mQuestPanel;

    // The slot machine's result, paid into the bar, the panels and the profile.
    void OnSlotResult(const std::vector<std::int32_t>& symbols);
};
