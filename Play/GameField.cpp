/*
 * Builds a level from its record, advances it frame by frame and answers the dialogs laid over it.
 * StartLevel resets what the last run left and BuildLevel replaces the parts one by one; Update
 * then moves the effects, parts and fades and acts on mState and mWait. The menu and the tutorial
 * are tracked in LevelHolds, and play is unpaused through ResumeIfFree only when neither holds it.
 * Work that cannot run at once is noted in mWait and picked up by a later frame or by OnResume.
 * Init has to succeed before a level can start.
 */
#include "Play/GameField.h"

#include "Core/Animation/LoadAnimData.h"
#include "Core/Base/Log.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Font.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Core/Widget/Frame.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Kit/UpgradesTable.h"
#include "Play/GameScreen.h"
#include "Play/PlayScreens.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/ShapePanel.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "Play/TimeLine.h"

#include <algorithm>

namespace {

// Where the three ambient "fly" effects float over the level.
constexpr float kFlyPoints[3][2] = {{300.0f, 300.0f}, {800.0f, 350.0f}, {500.0f, 650.0f}};

BRResultEnum LoadMoveSet(const wchar_t* name, RefCountedPtr<animation::AnimData>& out) {
    const BRResultEnum result = LoadAnimData(name, out);
    if (result != BR_OK) BR_LOG_ERROR(L"the play screen's motion %s does not load\n") % name;
    return result;
}

}  // namespace

GameField::GameField() = default;

// The dialogs are let go first, because they were opened with this controller as their listener
// and must not call it once it is gone. The four root layers are members, so they are taken off
// the screen's layer before their memory goes.
GameField::~GameField() {
    CloseMenu();
    CloseTutorial();
    StopFinale();
    if (mMenuButton != nullptr) {
        if (mScreen != nullptr) mScreen->RemoveChild(static_cast<widget::Button*>(mMenuButton.get()));
        mMenuButton.reset();
    }
    DeleteLevelObjects();
    DestroyTypedLayer(mChessboard);
    mFieldRoot.RemoveChild(&mFieldParticles);
    RemoveBanner();
    layer::Layer* const roots[] = {&mMovies, &mScreenParticles, &mPanelRoot, &mFieldRoot};
    for (layer::Layer* layer : roots) {
        if (layer->GetParent() != nullptr) layer->GetParent()->RemoveChild(layer);
    }
}

// Also copes with a controller that never built a level or got its parts through the Use methods:
// a board that was never put on a screen has no widget parent and is not removed from one.
void GameField::DeleteLevelObjects() {
    DestroyTypedLayer(mQuestPanel);
    DestroyTypedLayer(mScorePanel);
    DestroyTypedLayer(mBar);
    DestroyTypedLayer(mShapePanel);
    if (mBoard != nullptr) {
        if (mScreen != nullptr && mBoard->widget::Widget::GetParent() != nullptr) mScreen->RemoveChild(mBoard.get());
        // Has to run before the reset, since it walks the chips of the board that is about to be
        // deleted.
        StopChipEffects();
        mBoard.reset();
    }
    DeleteSlotMachine();
}

// Sets up what stays from level to level and starts none. It stops at the first failure and leaves
// the layers added so far attached; the destructor asks each root for its parent and so handles
// either case.
BRResultEnum GameField::Init(GameScreen* screen) {
    mScreen = screen;
    layer::Layer* root = screen != nullptr ? screen->GetLayer() : nullptr;
    if (root == nullptr || screen->mInterfaceLayout == nullptr) {
        BR_LOG_ERROR(L"the level controller needs its screen and the interface layout\n");
        return BR_FAIL;
    }
    // The order of these four calls is the stacking order: the screen particles and the movies
    // have to come after the play area to be drawn over it.
    root->AddChild(&mFieldRoot);
    root->AddChild(&mPanelRoot);
    root->AddChild(&mScreenParticles);
    root->AddChild(&mMovies);
    file::ImageContainer* layout = screen->mInterfaceLayout.get();
    layer::ImageLayer* chessboard = nullptr;
    const BRResultEnum chessboardResult =
        gui::CreateImageLayer(gRender, L"field/chess/chees", layout, chessboard, true, nullptr);
    // Ownership is taken before the result is looked at, so whatever the call left in the pointer
    // is released with the controller.
    mChessboard.reset(chessboard);
    if (chessboardResult != BR_OK) {
        BR_LOG_ERROR(L"the interface layout has no chessboard field/chess/chees\n");
        return chessboardResult;
    }
    mChessboard->mHitTestable = false;
    mFieldRoot.AddChild(mChessboard.get());
    // Added before any level adds its board to this root, which keeps the chip crusts beneath the
    // board.
    mFieldRoot.AddChild(&mFieldParticles);

    mMenuButton = std::make_unique<TavrinButton>();
    if (const BRResultEnum result = mMenuButton->Init(layout, L"menu/in", L"menu/ac", L"menu/sh"); result != BR_OK) {
        BR_LOG_ERROR(L"the interface layout has no menu button menu/in, menu/ac, menu/sh\n");
        return result;
    }
    mMenuButton->mButtonListener = this;
    layer::TextLayer* caption = nullptr;
    if (const BRResultEnum result =
            CreateButtonCaption(*mMenuButton, GetGameFont(L"data/font/32"),
                                L"InGameMenu", &caption);
        result != BR_OK) {
        BR_LOG_ERROR(L"the menu button's caption cannot be made\n");
        return result;
    }
    caption->mTextStyle.mExtraAdvance = 2.0f;
    CentreTextLayer(caption);
    caption->SnapToPixels();
    // As a widget the button belongs to the screen, but its layer hangs under mPanelRoot, so it
    // slides in and out with the panels.
    if (const BRResultEnum result = screen->AddChild(static_cast<widget::Button*>(mMenuButton.get()), &mPanelRoot);
        result != BR_OK) {
        return result;
    }

    for (const auto& point : kFlyPoints) {
        layer::ParticlesLayer* fly = nullptr;
        if (ParticlesController::Spawn(&mScreenParticles, point[0], point[1], "fly", &fly) != BR_OK) {
            BR_LOG_ERROR(L"the ambient effect fly is missing: the level plays without it\n");
            // All three points use the same effect, so once it is missing the others are not
            // tried. Init goes on, as the effect is only decoration.
            break;
        }
        fly->GetEmitter()->SetRandomMode(1);
        fly->GetEmitter()->SetLoopMode(1);
    }

    if (const BRResultEnum result = LoadMoveSet(L"data/scene/l_move.scn", mPanelMove); result != BR_OK) return result;
    if (const BRResultEnum result = LoadMoveSet(L"data/scene/r_move.scn", mFieldMove); result != BR_OK) return result;
    return LoadMoveSet(L"data/scene/text_move.scn", mBannerMove);
}

// Listed colours keep their order and the random ones follow, wherever the zeros stood. From {0,
// 3, 0} the 3 comes first, then two different colours drawn from 1, 2 and 4.
void GameField::MakeColorList(const std::vector<std::int32_t>& colors, std::vector<std::int32_t>& out) {
    out.clear();
    std::vector<std::int32_t> pool = {1, 2, 3, 4};
    std::uint32_t zeros = 0;
    for (const std::int32_t colour : colors) {
        if (colour == 0) {
            ++zeros;
            continue;
        }
        out.push_back(colour);
        // A listed colour leaves the pool, so a zero can never draw it a second time.
        pool.erase(std::remove(pool.begin(), pool.end(), colour), pool.end());
    }
    // More random colours than the pool holds cannot be drawn: the list stops at four colours.
    for (std::uint32_t i = 0; i < zeros && !pool.empty(); ++i) {
        const std::size_t index = math::Random() % pool.size();
        out.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// The index counts from 0 while the log messages print it from 1. All refusals come before the
// first change, so a refused call leaves the running level as it was.
BRResultEnum GameField::StartLevel(std::int32_t level) {
    if (gLevelData == nullptr || level < 0 || static_cast<std::size_t>(level) >= gLevelData->mLevels.size()) {
        BR_LOG_ERROR(L"level %d does not exist and cannot start\n") % (level + 1);
        return BR_FAIL;
    }
    if (mScreen == nullptr || mScreen->mInterfaceLayout == nullptr || mScreen->mQuestIconLayout == nullptr) {
        BR_LOG_ERROR(L"level %d cannot start without the play screen's layouts\n") % (level + 1);
        return BR_FAIL;
    }
    mLevel = level;
    mEnding = LevelEnding::Running;
    mWait = LevelWait::None;
    // Only the menu's own close clears its flag: a level started under it stays paused. The
    // tutorial of the level before goes, or one still waiting for the menu.
    CloseTutorial();
    StopFinale();
    // A fresh value drops the cells and the done flag of the last run's blast.
    mBonusBlast = BonusBlast();
    RemoveBanner();
    mBannerFade.Cancel();
    const BRResultEnum result = BuildLevel(gLevelData->mLevels[static_cast<std::size_t>(level)]);
    if (result != BR_OK) BR_LOG_ERROR(L"level %d could not be built\n") % (level + 1);
    return result;
}

// Each old part is destroyed just before its successor is made, and the first failure returns at
// once. The colours are worked out first because both the board and the choice of a slot machine
// depend on them.
BRResultEnum GameField::BuildLevel(const LevelRecord& record) {
    file::ImageContainer* layout = mScreen->mInterfaceLayout.get();
    std::vector<std::int32_t> colours;
    MakeColorList(record.colors, colours);
    // The board is given this controller and asks it which figures count, so the list has to be
    // that of the new level before the board exists.
    UnlockFigures(record);

    DestroyTypedLayer(mShapePanel);
    mShapePanel = std::make_unique<ShapePanel>();
    if (const BRResultEnum result = mShapePanel->Init(this, layout); result != BR_OK) return result;
    mFieldRoot.AddChild(mShapePanel.get());

    if (mBoard != nullptr) {
        // The screen may still remember the old board as the widget under the mouse, and that
        // board is deleted a few lines below.
        mScreen->SetMouseOverWidget(nullptr);
        if (const BRResultEnum result = mScreen->RemoveChild(mBoard.get()); result != BR_OK) return result;
        StopChipEffects();
        mBoard.reset();
    }
    mBoard = std::make_unique<TavrinBoard>();
    if (const BRResultEnum result = mBoard->Init(layout, 8, 8, this, colours); result != BR_OK) return result;
    if (const BRResultEnum result = mScreen->AddChild(mBoard.get(), &mFieldRoot); result != BR_OK) return result;

    DestroyTypedLayer(mBar);
    mBar = std::make_unique<TimeLine>();
    // A record with no moves is a level against the clock. The same upgrade then adds its
    // floatValue to the time; otherwise its moves field is added to the moves.
    mTimeMode = record.moves == 0;
    const UpgradeValueAtLevel time = UpgradeValue(kUpgradeTime);
    if (mTimeMode) {
        const float extra = time.floatValue;
        if (const BRResultEnum result = mBar->InitTime(this, layout, record.time + extra); result != BR_OK) return result;
    } else {
        const std::int32_t extra = time.moves;
        // The sum is clamped while still signed: a total of -1 cast directly would become more
        // than four billion moves. A record of 20 with 3 extra gives 23.
        const auto moves = static_cast<std::uint32_t>(std::max(0, record.moves + extra));
        if (const BRResultEnum result = mBar->InitMoves(this, moves, layout); result != BR_OK) return result;
    }
    mFieldRoot.AddChild(mBar.get());

    DestroyTypedLayer(mQuestPanel);
    mQuestPanel = std::make_unique<QuestPanel>();
    if (const BRResultEnum result = mQuestPanel->Init(layout, mScreen->mQuestIconLayout.get(), record.quests);
        result != BR_OK) {
        return result;
    }
    mPanelRoot.AddChild(mQuestPanel.get());

    DestroyTypedLayer(mScorePanel);
    mScorePanel = std::make_unique<ScorePanel>();
    if (const BRResultEnum result = mScorePanel->Init(layout); result != BR_OK) return result;
    mPanelRoot.AddChild(mScorePanel.get());

    DeleteSlotMachine();
    // A level with fewer colours ends up with no machine, as the previous one has just been
    // deleted.
    if (colours.size() == 4) {
        if (const BRResultEnum result = CreateSlotMachine(); result != BR_OK) return result;
    }
    // Comes after the bar and the board are made, because SetPaused hands the flag to the parts
    // that exist at that moment.
    SetPaused(true);
    const BRResultEnum result = FadeIn();
    mState = GameFieldState::Started;
    return result;
}

void GameField::UnlockFigures(const LevelRecord& record) {
    // mFigures has four slots, so the record's count is clamped before it is used as a bound. With
    // a count of 2 the last two slots are zeroed and nothing of the level before remains.
    mFigureCount = std::clamp(record.figureCount, 0, 4);
    for (std::int32_t i = 0; i < 4; ++i) mFigures[i] = i < mFigureCount ? record.figures[i] : 0;
}

void GameField::UseBar(std::unique_ptr<TimeLine> bar, bool timeMode) {
    mBar = std::move(bar);
    mTimeMode = timeMode;
}

void GameField::UseScorePanel(std::unique_ptr<ScorePanel> panel) { mScorePanel = std::move(panel); }
void GameField::UseQuestPanel(std::unique_ptr<QuestPanel> panel) { mQuestPanel = std::move(panel); }
void GameField::UseShapePanel(std::unique_ptr<ShapePanel> panel) { mShapePanel = std::move(panel); }
void GameField::UseSlotMachine(std::unique_ptr<SlotMachine> machine) { mSlotMachine = std::move(machine); }
void GameField::UseBoard(std::unique_ptr<TavrinBoard> board) { mBoard = std::move(board); }

// Sets the flag without asking whether a dialog is open; ResumeIfFree is the call that checks. The
// bar and the board may both be missing.
void GameField::SetPaused(bool paused) {
    mPaused = paused;
    if (mBar != nullptr) mBar->SetPaused(paused);
    if (mBoard != nullptr) mBoard->SetBoardDisabled(paused);
}

// Callers clear their own hold first. If the menu closes while the tutorial is still open, nothing
// happens here and the tutorial's end calls again.
void GameField::ResumeIfFree() {
    if (mState == GameFieldState::Playing && !mHolds.HoldPlay()) SetPaused(false);
}

bool GameField::IsFigureUnlocked(std::int32_t figure) const {
    for (std::int32_t i = 0; i < mFigureCount && i < 4; ++i) {
        if (mFigures[i] == figure) return true;
    }
    return false;
}

// Repeated calls while the clock stands at 0 are harmless because OnMovesGone shows its banner
// once per level. In a level limited by moves the call is ignored.
void GameField::OnTimeUp() {
    if (mTimeMode) OnMovesGone();
}

// The cast relies on every entry of the board's mChips being a TavrinChip.
void GameField::StopChipEffects() {
    if (mBoard == nullptr) return;
    for (const auto& chip : mBoard->mChips) {
        static_cast<TavrinChip*>(chip.get())->StopBonusSparkle();
    }
}

// The parts advance first, then the waits are tested, then the fades step, and the state's own
// work comes last. A state changed by a wait or a fade is therefore acted on in the same frame.
BRResultEnum GameField::Update(float dt) {
    // Set after a restart has rebuilt the level. The next frame's dt is dropped whole, so no new
    // part moves by it.
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return BR_OK;
    }
    mScreenParticles.Advance(dt);
    mFieldParticles.Advance(dt);
    mMovies.Advance(dt);
    if (mShapePanel != nullptr) mShapePanel->Update(dt);
    if (mBar != nullptr) mBar->Update(dt);
    if (mQuestPanel != nullptr) mQuestPanel->Update(dt);
    // A level on its way to a restart no longer runs its slot machine.
    if (mState != GameFieldState::RestartRequested && mState != GameFieldState::Restarting) UpdateSlotMachine(dt);
    if (mState == GameFieldState::Playing && mWait == LevelWait::SpinThenEndCheck && IsSlotMachineIdle()) {
        // The spin has paid: after the last move its prize may have added moves or finished the
        // quests, which then win over "MovesGone" as on a last move; in play it finished them.
        mWait = LevelWait::None;
        // The wait was cleared before this check because the check may set one of its own, such as
        // ResumeThenEndCheck under the menu. Without a board only the bar can tell that the level
        // is over.
        if (mBoard != nullptr) {
            if (const BRResultEnum result = CheckBoardLevelEnd(); result != BR_OK) return result;
        } else if (mBar != nullptr && mBar->IsOutOfMoves()) {
            if (const BRResultEnum result = OnMovesGone(); result != BR_OK) return result;
        }
    }
    // The state is not tested, since the slide-out is asked for when play is already over.
    if (mWait == LevelWait::SpinThenFadeOut && IsSlotMachineIdle()) {
        mWait = LevelWait::None;
        if (const BRResultEnum result = FadeOut(); result != BR_OK) return result;
    }
    // Under the menu the level's end waits for the resume.
    if (mState == GameFieldState::Playing && mWait == LevelWait::PlayThenMoveCheck && !mHolds.IsMenuOpen() &&
        mBoard != nullptr && mBoard->mExecutions.empty()) {
        // No execution is running, so HasMove judges a settled board. Clearing the wait makes this
        // a single check per shuffle.
        mWait = LevelWait::None;
        if (!mBoard->HasMove()) {
            BR_LOG_ERROR(L"level %d: the shuffle left no move on the board; the level ends out of moves\n") %
                (mLevel + 1);
            if (const BRResultEnum result = OnMovesGone(); result != BR_OK) return result;
        }
    }
    mPanelFade.Step(dt);
    mFieldFade.Step(dt);
    mBannerFade.Step(dt);
    // Done after the banner's fade has stepped, so the trail starts from this frame's position.
    // The particles pointer is tested because it is nulled when the trail is retired before the
    // banner.
    if (mBanner != nullptr && mBannerParticles != nullptr && mBannerParticles->GetEmitter() != nullptr) {
        mBannerParticles->GetEmitter()->SetPosition(mBanner->mPosition.x, mBanner->mPosition.y, 0);
    }
    switch (mState) {
    case GameFieldState::Restarting:
        // StartLevel deletes the board and the panels; at this point they have all had their
        // update for the frame.
        if (const BRResultEnum result = StartLevel(mLevel); result != BR_OK) {
            BR_LOG_ERROR(L"level %d cannot start again: back to the main menu\n") % (mLevel + 1);
            // Leaving Restarting keeps the next frame from trying the build again. The failure has
            // been answered by the main menu, so the frame itself reports success.
            mState = GameFieldState::None;
            ShowMainMenuScreen();
            return BR_OK;
        }
        mSkipUpdate = true;
        break;
    case GameFieldState::Finale:
        mFinale.Update(dt);
        if (mFinale.mDone) {
            if (const BRResultEnum result = mBonusBlast.Init(this); result != BR_OK) return result;
            mState = GameFieldState::BonusBlast;
        }
        break;
    case GameFieldState::BonusBlast:
        mBonusBlast.Update();
        if (mBonusBlast.mDone) {
            // Without the change of state the next frame would find mDone still set and finish a
            // second time.
            mState = GameFieldState::Finishing;
            return Finish();
        }
        break;
    default:
        break;
    }
    return BR_OK;
}

BRResultEnum GameField::OnButtonClick(widget::Button* button) {
    if (button == nullptr || button != static_cast<widget::Button*>(mMenuButton.get())) return BR_OK;
    // Once the end has begun the button does nothing, so no menu can open over the end banners,
    // the finale or the slide-out.
    if (mHolds.IsMenuOpen() || mEnding != LevelEnding::Running) return BR_OK;
    BR_LOG(L"the level is paused: the in-game menu opens\n");
    SetPaused(true);
    return ShowIngameMenu();
}

BRResultEnum GameField::PressMenuButton() {
    return mMenuButton != nullptr ? mMenuButton->Press() : BR_OK;
}

BRResultEnum GameField::ShowIngameMenu() {
    // The hold is set before the dialog is made, so the level counts as held while the opener
    // runs. If no dialog comes back, the hold is taken away again and the pause set by
    // OnButtonClick is undone.
    mHolds.OpenMenu();
    const PlayScreens& screens = GetPlayScreens();
    IngameDialog* menu = screens.openIngameMenu ? screens.openIngameMenu(this) : nullptr;
    if (menu == nullptr) {
        BR_LOG_ERROR(L"the in-game menu cannot open: the level goes on\n");
        mHolds.MenuAnswered();
        ResumeIfFree();
        return BR_OK;
    }
    mHolds.MenuShown(menu);
    return BR_OK;
}

// The pointer is forgotten before the dialog is closed, so a report of its deletion arriving
// during the close no longer matches anything.
void GameField::CloseMenu() {
    IngameDialog* menu = mHolds.LetMenuGo();
    if (menu == nullptr) return;
    // A menu still waiting to be shown comes up answering nobody, and its buttons close it.
    if (const PlayScreens& screens = GetPlayScreens(); screens.closeIngameMenu) screens.closeIngameMenu(menu);
}

void GameField::OnMenuGone(IngameDialog* menu) { mHolds.MenuGone(menu); }

// Under the menu only the wish is noted, and OnResume calls again. If no dialog is shown, a null
// pointer is stored, which means nothing holds the level.
void GameField::OpenTutorial() {
    if (mHolds.IsMenuOpen()) {
        mHolds.TutorialWaits();
        return;
    }
    const PlayScreens& screens = GetPlayScreens();
    mHolds.TutorialOpened(screens.showTutorial ? screens.showTutorial(mLevel, this) : nullptr);
}

void GameField::CloseTutorial() {
    TutorialDialog* tutorial = mHolds.LetTutorialGo();
    if (tutorial == nullptr) return;
    if (const PlayScreens& screens = GetPlayScreens(); screens.closeTutorial) screens.closeTutorial(tutorial);
}

BRResultEnum GameField::OnTutorialDone() {
    mHolds.TutorialClosed();
    ResumeIfFree();
    return BR_OK;
}

void GameField::OnTutorialGone(TutorialDialog* tutorial) {
    // After OnTutorialDone or CloseTutorial no tutorial is known, so the later deletion of that
    // dialog ends here and cannot unpause the level.
    if (tutorial != mHolds.Tutorial()) return;
    // Deleted without its last page: nothing holds the level any more.
    mHolds.TutorialClosed();
    ResumeIfFree();
}

// Needs a board; both Update and OnResume test for one before calling.
BRResultEnum GameField::CheckBoardLevelEnd() {
    const LevelEndDecision decision = CheckLevelEnd();
    mBoard->ApplyInputLock(decision.lock);
    return decision.result;
}

// The wait is dropped and the state set before the slide-out starts; the rebuild itself happens in
// Update once the state is Restarting.
BRResultEnum GameField::OnRestart() {
    mHolds.MenuAnswered();
    CloseTutorial();
    // Nothing the level waited for runs after a restart; its end is the fade-out's.
    mWait = LevelWait::None;
    // Makes the menu button dead during the slide-out. An ending that already showed its limit
    // banner keeps that value.
    if (mEnding == LevelEnding::Running) mEnding = LevelEnding::Over;
    RemoveBanner();
    mBannerFade.Cancel();
    StopFinale();
    mState = GameFieldState::RestartRequested;
    if (mBar != nullptr) mBar->StopEffect();
    // Calls FadeOut directly rather than RequestFadeOut, so a spinning slot machine does not delay
    // the restart.
    return FadeOut();
}

BRResultEnum GameField::OnMainMenu() {
    mHolds.MenuAnswered();
    CloseTutorial();
    StopFinale();
    return ShowMainMenuScreen();
}

BRResultEnum GameField::OnResume() {
    BR_LOG(L"the level goes on\n");
    // Has to come first: both the end check and OpenTutorial test for an open menu and would put
    // themselves off again.
    mHolds.MenuAnswered();
    if (mWait == LevelWait::ResumeThenEndCheck) {
        mWait = LevelWait::None;
        if (mBoard != nullptr && CheckBoardLevelEnd() != BR_OK) BR_LOG_ERROR(L"the level's end check failed\n");
    }
    // Tested after the end check, so a level which that check has just ended shows no tutorial. If
    // one opens here, ResumeIfFree below sees it and leaves the level paused.
    if (mHolds.IsTutorialWaiting() && mState == GameFieldState::Playing && mEnding == LevelEnding::Running) {
        OpenTutorial();
    }
    ResumeIfFree();
    return BR_OK;
}

// A failed start is answered by the main menu, so the summary that called gets success either way.
BRResultEnum GameField::OnPlayAgain() {
    if (StartLevel(mLevel) == BR_OK) return BR_OK;
    BR_LOG_ERROR(L"level %d cannot be played again: back to the main menu\n") % (mLevel + 1);
    ShowMainMenuScreen();
    return BR_OK;
}

LevelView GameField::View() const { return LevelView(*this); }

IngameDialog* LevelHolds::LetMenuGo() {
    mMenuOpen = false;
    IngameDialog* menu = mMenu;
    mMenu = nullptr;
    return menu;
}

// The comparison keeps a late report about an earlier menu from clearing the current one.
// mMenuOpen is left alone; MenuAnswered and LetMenuGo are what clear it.
void LevelHolds::MenuGone(IngameDialog* menu) {
    if (menu == mMenu) mMenu = nullptr;
}

void LevelHolds::TutorialWaits() {
    // An open tutorial is not waiting for anything.
    if (mTutorial == nullptr) mTutorialWaiting = true;
}

// Ends the waiting even when the pointer is null, so a tutorial that was not shown is not asked
// for again at the next resume.
void LevelHolds::TutorialOpened(TutorialDialog* tutorial) {
    mTutorialWaiting = false;
    mTutorial = tutorial;
}

TutorialDialog* LevelHolds::LetTutorialGo() {
    mTutorialWaiting = false;
    TutorialDialog* tutorial = mTutorial;
    mTutorial = nullptr;
    return tutorial;
}

// The delegate is bound to this controller by plain pointer, so it must not be called after the
// controller is gone.
RefCountedPtr<FadeDoneDelegate> GameField::MakeDelegate(BRResultEnum (GameField::*method)()) {
    return RefCountedPtr<FadeDoneDelegate>(new base::MemberDelegate0<GameField, BRResultEnum>(this, method));
}
