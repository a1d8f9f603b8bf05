/*
 * Answers questions about a level by reading the controller's fields at the moment of the call;
 * the view keeps no copy, so two calls in different frames may disagree. Parts that can be absent
 * give a neutral answer, such as 0 or false, in the queries that look inside them, while the part
 * getters pass the null on. The view holds a plain pointer to the controller and must not outlive
 * it.
 */
#include "Play/LevelView.h"

#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/TimeLine.h"

GameFieldState LevelView::State() const { return mField->mState; }
bool LevelView::IsInPlay() const { return mField->mState == GameFieldState::Playing; }
bool LevelView::IsPaused() const { return mField->mPaused; }
bool LevelView::IsMenuOpen() const { return mField->mHolds.IsMenuOpen(); }
bool LevelView::IsTutorialOpen() const { return mField->mHolds.IsTutorialOpen(); }
bool LevelView::IsTutorialWaiting() const { return mField->mHolds.IsTutorialWaiting(); }
LevelEnding LevelView::Ending() const { return mField->mEnding; }
// Any ending other than Running counts, so this is also true while LimitBannerShown is.
bool LevelView::IsOver() const { return mField->mEnding != LevelEnding::Running; }
bool LevelView::LimitBannerShown() const { return mField->mEnding == LevelEnding::LimitBannerShown; }
LevelWait LevelView::Waiting() const { return mField->mWait; }
// OnSlotResult sets this wait when a spin completes the last quest of a moves level with no chain
// executing.
bool LevelView::IsWaitingForSlotMachine() const { return mField->mWait == LevelWait::SpinThenEndCheck; }
bool LevelView::IsFadeOutPending() const { return mField->mWait == LevelWait::SpinThenFadeOut; }

std::int32_t LevelView::Level() const { return mField->mLevel; }
bool LevelView::IsTimeMode() const { return mField->mTimeMode; }
std::uint32_t LevelView::MovesLeft() const { return mField->mBar != nullptr ? mField->mBar->GetMovesLeft() : 0; }
float LevelView::TimeLeft() const { return mField->mBar != nullptr ? mField->mBar->mTimeLeft : 0.0f; }
// The unit depends on the mode: 12 moves left give 12.0, and 12 seconds left give the same 12.0,
// so compare values only within one mode.
float LevelView::LimitLeft() const {
    return mField->mTimeMode ? TimeLeft() : static_cast<float>(MovesLeft());
}

bool LevelView::AllQuestsComplete() const {
    return mField->mQuestPanel != nullptr && mField->mQuestPanel->AllComplete();
}
std::uint32_t LevelView::Score() const { return mField->mScorePanel != nullptr ? mField->mScorePanel->mScore : 0; }
// AddChipScore raises the counter with each chip and OnChainPlayed sets it back to 0, so between
// chains this reads 0.
std::uint32_t LevelView::ChainCount() const { return mField->mChainCounter; }
LevelResult LevelView::Result() const { return mField->MakeResult(); }
std::int32_t LevelView::FigureCount() const { return mField->mFigureCount; }
// The index is checked against the four slots of the array, not against FigureCount; an index
// outside 0 to 3 gives 0.
std::int32_t LevelView::Figure(std::int32_t index) const {
    return index >= 0 && index < 4 ? mField->mFigures[index] : 0;
}
bool LevelView::IsFigureUnlocked(std::int32_t figure) const { return mField->IsFigureUnlocked(figure); }

// The pointers below are borrowed from the controller, which may delete or rebuild a part: Slot,
// for one, turns null after DeleteSlotMachine. Fetch them again rather than keeping them.
const TavrinBoard* LevelView::Board() const { return mField->mBoard.get(); }
const TimeLine* LevelView::Bar() const { return mField->mBar.get(); }
const QuestPanel* LevelView::Quests() const { return mField->mQuestPanel.get(); }
const ScorePanel* LevelView::Scores() const { return mField->mScorePanel.get(); }
const ShapePanel* LevelView::Figures() const { return mField->mShapePanel.get(); }
const SlotMachine* LevelView::Slot() const { return mField->mSlotMachine.get(); }
const TavrinButton* LevelView::MenuButton() const { return mField->mMenuButton.get(); }
const layer::Layer* LevelView::Banner() const { return mField->mBanner.get(); }
const layer::Layer& LevelView::PanelRoot() const { return mField->mPanelRoot; }
const layer::Layer& LevelView::FieldRoot() const { return mField->mFieldRoot; }
const LayerFade& LevelView::PanelFade() const { return mField->mPanelFade; }
const MoviesToBonuses& LevelView::Finale() const { return mField->mFinale; }
const BonusBlast& LevelView::Blast() const { return mField->mBonusBlast; }
