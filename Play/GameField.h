#pragma once
// The controller of one level on the play screen: it owns the level's board, bar and panels and
// the play screen's effect holders, and runs the level through its states (the play area
// slides in, the chips appear, the start banner, play, the end banners, the finale, the slide
// out and the level summary). It answers the menu button, the in-game menu, the level summary
// and the slot machine.

#include "Core/Animation/AnimData.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Button.h"
#include "Kit/EffectHolders.h"
#include "Kit/LevelResult.h"
#include "Play/BoardEvents.h"
#include "Play/LayerFade.h"
#include "Play/MoviesToBonuses.h"
#include "Play/PlayScreens.h"
// The scoring (Play/GameFieldScore.cpp) reaches the panels through the members below.
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/ShapePanel.h"
#include "Play/ShuffleListener.h"
// The level owns its slot machine; the generator's reset comes with it.
#include "Play/SlotMachine.h"
#include "Play/LevelView.h"
#include "Play/TimeLine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layer {
class ImageLayer;
class ParticlesLayer;
}  // namespace layer

class GameScreen;
class TavrinBoard;
class TavrinButton;
struct LevelRecord;

// Where the level is in its run. What outlives a state or crosses several stands beside it in
// GameField: the dialogs that hold the level (LevelHolds), how far its end has come
// (LevelEnding) and what its course waits for (LevelWait). A restart asked for is the state
// RestartRequested itself, which holds until the fade-out's end. Only the controller writes
// the state and what stands beside it: the board asks BoardEvents::IsInPlay and reports the
// rest as events; readers see it through LevelView.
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

// The dialogs that hold a level in play: the in-game menu and the tutorial this controller
// opened. The tutorial is either open (its dialog known) or waiting for the menu to close,
// never both; "open" is the dialog itself, so the two cannot disagree.
class LevelHolds {
public:
    bool IsMenuOpen() const { return mMenuOpen; }
    IngameDialog* Menu() const { return mMenu; }
    bool IsTutorialOpen() const { return mTutorial != nullptr; }
    bool IsTutorialWaiting() const { return mTutorialWaiting; }
    TutorialDialog* Tutorial() const { return mTutorial; }
    // The menu or the tutorial is over the level.
    bool HoldPlay() const { return mMenuOpen || mTutorial != nullptr; }

    // The menu is up (its dialog, once made) or has been answered (the dialog stays known
    // until it is deleted or let go).
    void OpenMenu() { mMenuOpen = true; }
    void MenuShown(IngameDialog* menu) { mMenu = menu; }
    void MenuAnswered() { mMenuOpen = false; }
    // Forgets the menu's dialog and returns it.
    IngameDialog* LetMenuGo();
    void MenuGone(IngameDialog* menu);
    // The tutorial waits for the menu; an open one (or none) comes next.
    void TutorialWaits();
    void TutorialOpened(TutorialDialog* tutorial);
    // The open tutorial is done or gone: nothing of it holds the level any more.
    void TutorialClosed() { mTutorial = nullptr; }
    // Forgets the tutorial, open or waiting, and returns its dialog.
    TutorialDialog* LetTutorialGo();

private:
    bool mMenuOpen = false;
    IngameDialog* mMenu = nullptr;
    bool mTutorialWaiting = false;
    TutorialDialog* mTutorial = nullptr;
};

// How far the level's end has come: it runs; it is over (the quests' banner, the finale, the
// slide-out, the summary, a restart) and the menu button does nothing until the next start; or
// it is over with its limit banner ("MovesGone", "TimeGone") shown, which is shown once.
enum class LevelEnding : std::uint8_t {
    Running = 0,
    Over = 1,
    LimitBannerShown = 2,
};

// What the level's course waits for before it goes on: one thing at a time.
enum class LevelWait : std::uint8_t {
    None = 0,
    // The moves ran out while the slot machine spun, or a spin's prize finished the quests with
    // the board at rest: the end check runs once the machine is idle.
    SpinThenEndCheck = 1,
    // The slide-out was asked for while the machine spun: it starts once it is idle.
    SpinThenFadeOut = 2,
    // An end check came under the in-game menu: it runs when the player resumes.
    ResumeThenEndCheck = 3,
    // A shuffle has run: once play resumes, a board without a move ends the level.
    PlayThenMoveCheck = 4,
};

// The last phase of the finale: every bonus chip fires, one at a time, until none is left.
struct BonusBlast {
    // The controller and room for every cell of the board.
    BRResultEnum Init(GameField* field);
    // Fires the next bonus chip once the board has no execution running.
    void Update();
    static void FireChip(TavrinBoard* board, const math::Point& cell);

    GameField* mField = nullptr;
    std::vector<math::Point> mCells;
    bool mDone = false;
};

// The board and its chips report through BoardEvents, the bar and the figure panel through
// their listeners; none of them reaches the fields below.
class GameField : public BoardEvents,
                  public TimeLineListener,
                  public ShapePanelListener,
                  public ShuffleListener,
                  public widget::ButtonListener,
                  public IngameDialogListener,
                  public LevelSummaryDialogListener,
                  public TutorialListener {
public:
    GameField();
    ~GameField() override;
    GameField(const GameField&) = delete;
    GameField& operator=(const GameField&) = delete;

    // The permanent layers on the screen's root layer: the two roots, the chessboard, the
    // menu button, the three "fly" effects and the three move sets. The first failure is
    // logged and returned.
    BRResultEnum Init(GameScreen* screen);
    // Builds and starts the level (also a restart): colours, figures, the figure panel, the
    // board, the bar, the quest and score panels, the slot machine, then the slide-in. An index
    // outside the levels is refused (1, logged).
    BRResultEnum StartLevel(std::int32_t level);
    // One frame: effects, panels, the slot machine, the fades, the banner's trail, the restart,
    // the finale. The first failing result of what it starts.
    BRResultEnum Update(float dt);

    // The board's events.
    // Its last chain execution has ended: decides whether the level ends, the board is shuffled
    // or play goes on. In play the board's input is free, or locked while a banner runs; in any
    // other state the lock is left as it is. Under the open in-game menu the decision waits, the
    // input locked, until the player resumes.
    LevelEndDecision CheckLevelEnd() override;
    // The end check outside the board's own frame, its decision applied to the board's lock.
    BRResultEnum CheckBoardLevelEnd();
    // No chip is appearing any more.
    void ShowStartText() override;
    // Its shuffle has ended: play goes on, and the level unpauses unless the menu or the
    // tutorial holds it. A restart asked for meanwhile keeps its state.
    void OnShuffleDone() override;
    // The state is Playing.
    bool IsInPlay() const override { return mState == GameFieldState::Playing; }
    // The bar uses a move; the chain's chip count starts again.
    void OnChainPlayed() override;
    // The quest panel counts the bonus chip or the figure.
    void CountBonus(std::uint32_t bonusKind) override;
    void CountFigure(std::uint32_t figure) override;
    // The field particles under the board, the screen particles over it.
    ParticlesController* GetEffectHolder(BoardEffectLayer layer) override;
    MoviesController* GetMovies() override { return &mMovies; }
    // The figures go to the figure panel; nothing without one.
    bool HasFigurePanel() const override { return mShapePanel != nullptr; }
    std::int32_t AdvanceFigure(std::int32_t figure, std::uint32_t& counter) override;
    bool GetFlightTarget(std::int32_t figure, const Shape& shape, math::Vector3& target, float& scale) const override;
    void OnShapeArrived(std::int32_t figure) override;
    // The limit was reached: the "MovesGone" or "TimeGone" banner, once per level.
    BRResultEnum OnMovesGone();
    // The bar's clock has reached 0; called again on every later frame at 0.
    void OnTimeUp() override;
    // The holder of the screen's effects, which outlives every panel.
    ParticlesController* GetScreenParticles() override { return &mScreenParticles; }
    void SetPaused(bool paused);
    BRResultEnum EndLevel();
    BRResultEnum ShowResults();
    // The level's result as the summary receives it.
    LevelResult MakeResult() const;

    // Scores one collected chip of the colour (0 for a bonus chip) of the current chain.
    void AddChipScore(std::uint32_t colour) override;
    // The points of the n-th chip scored in a chain (from 1).
    static std::uint32_t ChipPoints(std::uint32_t chainCount);
    BRResultEnum OnSlotResult(const std::vector<std::int32_t>& symbols) override;

    BRResultEnum OnButtonClick(widget::Button* button) override;
    BRResultEnum OnRestart() override;
    BRResultEnum OnMainMenu() override;
    BRResultEnum OnResume() override;
    void OnMenuGone(IngameDialog* menu) override;
    BRResultEnum OnPlayAgain() override;
    // The tutorial's last page was left: play starts unless the menu holds the level.
    BRResultEnum OnTutorialDone() override;
    void OnTutorialGone(TutorialDialog* tutorial) override;

    // Banners and fades.
    BRResultEnum ShowBanner(const std::wstring& text, const RefCountedPtr<FadeDoneDelegate>& completion);
    void RemoveBanner();
    BRResultEnum FadeIn();
    BRResultEnum FadeOut();
    RefCountedPtr<FadeDoneDelegate> MakeDelegate(BRResultEnum (GameField::*method)());

    // The finale.
    void StartFinale();
    void ConvertToRandomBonus(const math::Point& cell);
    // Stops the meteors in flight and forgets them (a restart, the main menu, the end).
    void StopFinale();
    // Every chip's looping sparkle stops; the chips forget their emitters.
    void StopChipEffects();

    // Figure numbers 1 to 4 the level has unlocked.
    bool IsFigureUnlocked(std::int32_t figure) const override;

    // The colours of a level: the listed ones in order, then one random colour of those left
    // for each 0. At most four entries.
    static void MakeColorList(const std::vector<std::int32_t>& colors, std::vector<std::int32_t>& out);
    // The stars of a result: 3 with no quest or every quest complete, else the sum of the shares
    // truncated, at most 2.
    static std::uint32_t ComputeStars(std::vector<QuestResult>& quests);

    // What tools, tests and benches read of the level.
    LevelView View() const;

    // The level's parts for those that drive them: the finale, and the tools and tests that
    // play the level through its board, its bar and its button.
    TavrinBoard* GetBoard() { return mBoard.get(); }
    TimeLine* GetBar() { return mBar.get(); }
    QuestPanel* GetQuestPanel() { return mQuestPanel.get(); }
    ScorePanel* GetScorePanel() { return mScorePanel.get(); }
    ShapePanel* GetShapePanel() { return mShapePanel.get(); }
    SlotMachine* GetSlotMachine() { return mSlotMachine.get(); }
    TavrinButton* GetMenuButton() { return mMenuButton.get(); }
    // The Escape key: the menu button is pressed as if clicked (nothing without the button).
    BRResultEnum PressMenuButton();

protected:
    // A level put together from parts, without a play screen: the parts a subclass hands over
    // replace the level's own, and the state is the one it names.
    void UseBar(std::unique_ptr<TimeLine> bar, bool timeMode);
    void UseScorePanel(std::unique_ptr<ScorePanel> panel);
    void UseQuestPanel(std::unique_ptr<QuestPanel> panel);
    void UseShapePanel(std::unique_ptr<ShapePanel> panel);
    void UseSlotMachine(std::unique_ptr<SlotMachine> machine);
    void UseBoard(std::unique_ptr<TavrinBoard> board);
    void UnlockFigures(const LevelRecord& record);
    void EnterState(GameFieldState state) { mState = state; }
    layer::Layer* PanelRoot() { return &mPanelRoot; }
    LayerFade& BannerFade() { return mBannerFade; }
    RefCountedPtr<animation::AnimData>& BannerMove() { return mBannerMove; }
    MoviesToBonuses& Finale() { return mFinale; }

private:
    BRResultEnum OnFadeInDone();
    BRResultEnum OnStartTextDone();
    BRResultEnum OnMovesGoneShown();
    BRResultEnum OnQuestsDoneShown();
    BRResultEnum OnShuffleMessageShown();
    BRResultEnum OnEndOfFadeOut();
    BRResultEnum ShowIngameMenu();
    // Hides the menu this controller opened, if it is still up, and lets it go: its buttons no
    // longer reach the controller.
    void CloseMenu();
    // The level's tutorial, unless the profile has it: it waits while the menu is open.
    void OpenTutorial();
    // Hides the tutorial this controller opened, if it is still up, and lets it go; a waiting
    // one is dropped.
    void CloseTutorial();
    // The fade-out now, or once the slot machine is idle.
    BRResultEnum RequestFadeOut();
    // Disables the board (both flags) and requests the fade-out: state 5.
    BRResultEnum Finish();
    void OnBannerParticlesFinished(layer::ParticlesLayer* layer);
    BRResultEnum BuildLevel(const LevelRecord& record);
    void DeleteLevelObjects();
    // The unpause of a level in play with nothing over it.
    void ResumeIfFree();
    // The slot machine's seams (Play/GameFieldSlot.cpp).
    bool IsSlotMachineIdle() const;
    void UpdateSlotMachine(float dt);
    BRResultEnum CreateSlotMachine();
    void DeleteSlotMachine();

    friend class LevelView;

    GameScreen* mScreen = nullptr;
    // The level is limited by time, not by moves.
    bool mTimeMode = false;
    // The quest and score panels, the slot machine and the menu button ("data/scene/l_move.scn").
    layer::Layer mPanelRoot;
    // The chessboard, the field particles, the figure panel, the board and the bar
    // ("data/scene/r_move.scn").
    layer::Layer mFieldRoot;
    // The chip crusts, under the board.
    ParticlesController mFieldParticles;
    // Every other effect of the level, above the play area.
    ParticlesController mScreenParticles;
    MoviesController mMovies;
    MoviesToBonuses mFinale;
    BonusBlast mBonusBlast;
    std::unique_ptr<layer::ImageLayer> mChessboard;
    std::unique_ptr<ShapePanel> mShapePanel;
    std::unique_ptr<TavrinBoard> mBoard;
    std::unique_ptr<TimeLine> mBar;
    std::unique_ptr<ScorePanel> mScorePanel;
    std::unique_ptr<QuestPanel> mQuestPanel;
    // Only on four-colour levels; built and deleted with the level.
    std::unique_ptr<SlotMachine> mSlotMachine;
    std::unique_ptr<TavrinButton> mMenuButton;
    // Index of the level being played, from 0.
    std::int32_t mLevel = 0;
    // The board and the bar take no input and do not run: a banner, the menu, the tutorial,
    // the level's end.
    bool mPaused = true;
    GameFieldState mState = GameFieldState::None;
    // The next frame does nothing but clear this (the frame of a restart's start).
    bool mSkipUpdate = false;
    LevelHolds mHolds;
    LevelEnding mEnding = LevelEnding::Running;
    LevelWait mWait = LevelWait::None;

    // Chips scored in the current chain.
    std::uint32_t mChainCounter = 0;

    RefCountedPtr<animation::AnimData> mPanelMove;
    RefCountedPtr<animation::AnimData> mFieldMove;
    RefCountedPtr<animation::AnimData> mBannerMove;
    LayerFade mPanelFade;
    LayerFade mFieldFade;
    LayerFade mBannerFade;
    std::unique_ptr<layer::Layer> mBanner;
    // The banner's trail, held by the screen particles; nulled when they retire it.
    layer::ParticlesLayer* mBannerParticles = nullptr;
    // The figures the level has unlocked (1 to 4).
    std::int32_t mFigures[4] = {};
    std::int32_t mFigureCount = 0;
};
