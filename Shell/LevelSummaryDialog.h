#pragma once
// The dialog that closes every level, won or lost: the title, the quest results sliding in with
// their counters, three stars filling as the counters advance, the score counting up and the
// crystals earned. The result is credited to the profile once, in Show, before the dialog is
// built: a summary that cannot be shown never loses a result.

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Kit/DialogAnimation.h"
#include "Kit/DialogQueue.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelResult.h"
#include "Play/PlayScreens.h"

#include <cstdint>
#include <memory>
#include <vector>

class SummaryQuestCell;
class TavrinButton;
namespace layer {
class Layer;
class ParticlesLayer;
class TextLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

// The next button after this level goes to the main menu: the last level of a chapter.
bool IsLastLevelOfChapter(std::int32_t level);

// Crystals of the result credited to the profile: the stars recorded when they beat the best,
// the crystals added, one save. A failed save is logged and both stay changed in memory, for
// the next save to hold together.
std::int32_t CreditLevelResult(std::int32_t level, std::uint32_t stars);

// One of the three stars: the outline, the fill (a ProgressLayer of 0 to 7) and its glow and
// sparkle effects, which play once the star is full.
class SummaryStar {
public:
    SummaryStar(layer::Layer* parent, std::int32_t index);
    ~SummaryStar();
    SummaryStar(const SummaryStar&) = delete;
    SummaryStar& operator=(const SummaryStar&) = delete;

    ProgressLayer* Fill() const { return static_cast<ProgressLayer*>(mFill.layer); }
    void Update(float dt);
    // Sets both effects playing.
    void Light();

    layer::Layer* mParent;
    std::unique_ptr<file::ImageContainer> mLayout;
    LayoutItem mOutline;
    LayoutItem mFill;
    std::unique_ptr<layer::ParticlesLayer> mGlowLayer;
    std::unique_ptr<layer::ParticlesLayer> mSparkleLayer;
    std::unique_ptr<render::ParticleEmitter> mGlow;
    std::unique_ptr<render::ParticleEmitter> mSparkle;
    // The star has lit (its sound plays once).
    bool mLit = false;
};

class ScoreCounter {
public:
    ScoreCounter(layer::TextLayer* text, std::unique_ptr<Animation> valuePhase)
        : mText(text), mValuePhase(std::move(valuePhase)) {}
    // The count runs from the dialog's next update on.
    void Start() { mActive = true; }

    layer::TextLayer* mText;
    bool mActive = false;
    std::unique_ptr<Animation> mValuePhase;
};

class LevelSummaryDialog : public TavrinDialog, public widget::ButtonListener {
public:
    enum Action : std::int32_t { kNone = 0, kPlayAgain = 1, kMainMenu = 2 };

    // Credits the result (once, saved), then builds and shows the dialog through the queue.
    static BRResultEnum Show(std::int32_t level, const LevelResult& result, LevelSummaryDialogListener* listener);

    LevelSummaryDialog(std::int32_t level, const LevelResult& result);
    ~LevelSummaryDialog() override;

    // Fails (logged) when the menu or play-again button cannot be built; missing pictures and
    // texts are logged and drawn empty.
    BRResultEnum Init() override;
    BRResultEnum OnShown() override;
    BRResultEnum Close() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses menu; Enter and Space press next, else play again.
    widget::Button* GetCancelButton() const override;
    widget::Button* GetDefaultButton() const override;

    // The stars' fill of a sum of quest shares: 21 units over the three stars.
    void FillStars(float shares);
    // Shows the crystals credited in Show.
    void SetCredited(std::int32_t crystals);
    // Told of the player's choice; not owned.
    void SetListener(LevelSummaryDialogListener* listener) { mListener = listener; }
    static CellPlan PlanOf(std::size_t index, std::size_t count);

    std::int32_t mAction = kNone;
    LevelSummaryDialogListener* mListener = nullptr;
    std::int32_t mLevel;
    LevelResult mResult;
    LayoutItem mBackImage;
    LayoutItem mTitleImage;
    LayoutItem mTitleText;
    LayoutItem mStarsImage;
    LayoutItem mScoreImage;
    LayoutItem mGemsImage;
    LayoutItem mGemsLabel;
    LayoutItem mGemsCount;
    LayoutItem mGoalsImage;
    LayoutItem mScoreLabel;
    LayoutItem mScoreCount;
    LayoutItem mQuestsCaption;
    std::unique_ptr<TavrinButton> mMenuButton;
    std::unique_ptr<TavrinButton> mPlayAgainButton;
    std::unique_ptr<TavrinButton> mNextButton;
    std::vector<std::unique_ptr<SummaryQuestCell>> mCells;
    std::vector<std::unique_ptr<SummaryStar>> mStars;
    bool mCredited = false;
    std::int32_t mCrystals = 0;
    std::vector<std::unique_ptr<QuestCellAnimation>> mCellAnimations;
    std::vector<std::unique_ptr<QuestCounter>> mCounters;
    std::unique_ptr<ScoreCounter> mScoreCounter;
    SlidePositions mPlaces;
    // Next asked the start dialog of the next level to take this one's place.
    bool mNextAsked = false;

private:
    BRResultEnum BindButton(std::unique_ptr<TavrinButton>& button, const std::wstring& folder,
                            const std::wstring& name);
    void BuildTexts();
    void BuildCells();
};
