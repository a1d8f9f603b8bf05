#pragma once
// A read-only view of one level as its controller runs it: where it is in its run, what holds
// it, its limit and what is left of it, its quests, its score, its board and its panels. The
// level bot, the monkey, the benches and the tests read the level through it; nothing written
// through it reaches the level.

#include <cstdint>

namespace layer {
class Layer;
}  // namespace layer

class GameField;
class LayerFade;
class MoviesToBonuses;
class QuestPanel;
class ScorePanel;
class ShapePanel;
class SlotMachine;
class TavrinBoard;
class TavrinButton;
class TimeLine;
struct BonusBlast;
struct LevelResult;
enum class GameFieldState : std::int32_t;
enum class LevelEnding : std::uint8_t;
enum class LevelWait : std::uint8_t;

class LevelView {
public:
    explicit LevelView(const GameField& field) : mField(&field) {}

    // The run.
    GameFieldState State() const;
    bool IsInPlay() const;
    // The board and the bar take no input.
    bool IsPaused() const;
    bool IsMenuOpen() const;
    bool IsTutorialOpen() const;
    // Play began under the menu: the tutorial opens once it closes.
    bool IsTutorialWaiting() const;
    LevelEnding Ending() const;
    // Over since its end banner, a restart or its quests' banner, until the next start.
    bool IsOver() const;
    bool LimitBannerShown() const;
    LevelWait Waiting() const;
    bool IsWaitingForSlotMachine() const;
    bool IsFadeOutPending() const;

    // The level (from 0), its limit and what is left of it.
    std::int32_t Level() const;
    bool IsTimeMode() const;
    std::uint32_t MovesLeft() const;
    float TimeLeft() const;
    // Seconds left in time mode, moves left otherwise; 0 without a bar.
    float LimitLeft() const;

    // Quests, score and the chain being scored.
    bool AllQuestsComplete() const;
    std::uint32_t Score() const;
    std::uint32_t ChainCount() const;
    LevelResult Result() const;
    // The figures the level has unlocked (1 to 4), in the level's order.
    std::int32_t FigureCount() const;
    std::int32_t Figure(std::int32_t index) const;
    bool IsFigureUnlocked(std::int32_t figure) const;

    // Its parts, as they are (null before the level is built).
    const TavrinBoard* Board() const;
    const TimeLine* Bar() const;
    const QuestPanel* Quests() const;
    const ScorePanel* Scores() const;
    const ShapePanel* Figures() const;
    const SlotMachine* Slot() const;
    const TavrinButton* MenuButton() const;
    // The banner being shown, or null.
    const layer::Layer* Banner() const;
    const layer::Layer& PanelRoot() const;
    const layer::Layer& FieldRoot() const;
    const LayerFade& PanelFade() const;
    const MoviesToBonuses& Finale() const;
    const BonusBlast& Blast() const;

private:
    const GameField* mField;
};
