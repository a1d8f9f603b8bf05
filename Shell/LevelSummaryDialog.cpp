/*
 * Credits a finished level to the profile, shows the outcome in an animated dialog and then leads
 * the player on. Show credits and saves before the dialog exists; Init later builds pictures,
 * texts, buttons, quest cells and stars from the layout. OnShown starts the animations, and
 * OnUpdate then advances the counters, sums their shares so far and spreads the sum over the
 * stars, so the stars follow the counters and keep no clock of their own. Menu and play again only
 * record a choice and hide the dialog, and Close carries the choice out; next asks for the
 * following level's start dialog directly.
 */
#include "Shell/LevelSummaryDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/ParticleEmitter.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Kit/Progression.h"
#include "Kit/QuestCells.h"
#include "Play/ScorePanel.h"
#include "Shell/LevelStartDialog.h"

#include <algorithm>
#include <cmath>

namespace {

const wchar_t* const kLabel = L"level summary";
// Units of fill of one star.
constexpr std::uint32_t kStarUnits = 7;
// A star on its way is filled in a dim, cool silver (the gold fill multiplied by it); only an
// earned star shows the fill's own gold, under its glow and sparkle.
const math::Vector4 kUnearnedFill{0.5f, 0.61f, 1.0f, 1.0f};
const math::Vector4 kEarnedFill{1.0f, 1.0f, 1.0f, 1.0f};

using Places = SlidePositions;

}  // namespace

// Levels are counted from 0, hence the + 1: if a chapter had ten levels, index 9 would give 10 %
// 10 == 0 and be its last, while index 10 would open the next chapter.
bool IsLastLevelOfChapter(std::int32_t level) { return (level + 1) % kLevelsPerChapter == 0; }

// Every call awards and saves again, so callers must make it once per result; the dialog guards
// this with mCredited. Without a profile nothing is recorded and 0 is returned, which the dialog
// then shows as the crystals earned. The log lines add 1 to the level because players count from
// 1.
std::int32_t CreditLevelResult(std::int32_t level, std::uint32_t stars) {
    if (gPlayerProfile == nullptr) {
        BR_LOG_ERROR(L"level %d ended without a profile to credit\n") % (level + 1);
        return 0;
    }
    const std::int32_t crystals = AwardLevelStars(level, static_cast<std::int32_t>(stars));
    gPlayerProfile->ChangeCrystals(crystals, L"level result");
    if (gPlayerProfile->Save() != BR_OK) {
        BR_LOG_ERROR(L"level %d: the result (%u stars, %d crystals) is kept for the next save\n") % (level + 1) %
            stars % crystals;
    }
    return crystals;
}

// Each star opens the layout for itself and picks its elements by index: index 0 reads
// end/star0/in for the outline and end/star0/ac for the fill.
SummaryStar::SummaryStar(layer::Layer* parent, std::int32_t index) : mParent(parent) {
    mLayout.reset(file::FileManager::Instance().OpenImageContainer(kStartEndLayout));
    const std::wstring base = L"end/star" + std::to_wstring(index) + L"/";
    LogMissingElements(mLayout.get(), kLabel, {(base + L"in").c_str(), (base + L"ac").c_str()});
    mOutline = CreateLayoutImage(mLayout.get(), base + L"in", parent);
    mFill = CreateLayoutProgress(mLayout.get(), base + L"ac", parent);
    // The fill draws itself at its position once more.
    layer::Layer* fill = mFill.layer;
    // Halving makes up for the position being applied twice: a fill meant for x = 40 is set to 20
    // and appears at 20 + 20. The effect layers are children of the fill and take the same half as
    // their own offset, so they meet it at 40.
    const math::Vector3 half(fill->mPosition.x * 0.5f, fill->mPosition.y * 0.5f, 0.0f);
    fill->SetPosition(half);
    const float cx = mFill.info->mWidth * 0.5f;
    const float cy = mFill.info->mHeight * 0.5f;
    mGlow = CreateDialogEffect("star", 1, cx, cy, mGlowLayer, kLabel);
    mSparkle = CreateDialogEffect("btn_over_2", 2, cx, cy, mSparkleLayer, kLabel);
    for (layer::ParticlesLayer* layer : {mSparkleLayer.get(), mGlowLayer.get()}) {
        // An effect that could not be created leaves no layer, and the star works without it.
        if (layer == nullptr) continue;
        layer->SetPosition(half);
        fill->AddChild(layer);
    }
    Fill()->SetRange(0, kStarUnits);
    Fill()->SetValue(0);
    fill->mColor = kUnearnedFill;
}

// The emitters go before the layers that show them. Both go in the body, while the fill that is
// the parent of those layers still exists, since members are destroyed only after the body ends.
SummaryStar::~SummaryStar() {
    mSparkle.reset();
    mGlow.reset();
    DestroyTypedLayer(mSparkleLayer);
    DestroyTypedLayer(mGlowLayer);
    // The fill, then the outline, then the layout: the members' reverse order.
}

void SummaryStar::Update(float dt) {
    for (render::ParticleEmitter* emitter : {mGlow.get(), mSparkle.get()})
        if (emitter != nullptr) emitter->Update(dt);
}

// FillStars calls this on every update while the star is full, so it must bear repetition: mLit
// limits the sound to the first call, and an emitter already in state 1 is left alone instead of
// being set again.
void SummaryStar::Light() {
    if (!mLit) PlayGuiSound(L"summary_star");
    mLit = true;
    mFill.layer->mColor = kEarnedFill;
    for (render::ParticleEmitter* emitter : {mGlow.get(), mSparkle.get()})
        if (emitter != nullptr && emitter->GetState() != 1) emitter->SetState(1);
}

// The return value speaks only of showing the dialog; the result is credited even when BR_FAIL
// comes back. The dialog goes to the queue, and only when there is no queue is it deleted here.
BRResultEnum LevelSummaryDialog::Show(std::int32_t level, const LevelResult& result,
                                      LevelSummaryDialogListener* listener) {
    // The result is the player's before anything can fail.
    const std::int32_t crystals = CreditLevelResult(level, result.stars);
    auto* dialog = new LevelSummaryDialog(level, result);
    // The text for the crystals does not exist before Init, so this call only stores the number
    // and sets mCredited. Init calls SetCredited again to write it.
    dialog->SetCredited(crystals);
    dialog->SetListener(listener);
    if (gDialogQueue == nullptr) {
        BR_LOG_ERROR(L"the summary of level %d has no dialog queue\n") % (level + 1);
        delete dialog;
        return BR_FAIL;
    }
    return gDialogQueue->Show(dialog, nullptr);
}

// Only the two buttons that every summary has are made here. The next button stays null until Init
// finds that the level earned a star. Whether the layout opened is checked in Init, through
// GetLayout.
LevelSummaryDialog::LevelSummaryDialog(std::int32_t level, const LevelResult& result)
    : mLevel(level), mResult(result) {
    gui::GameControlHelper::Init(kStartEndLayout, this, this, nullptr, true);
    mMenuButton = std::make_unique<TavrinButton>();
    mPlayAgainButton = std::make_unique<TavrinButton>();
    mName = "LevelSummaryDialog";
}

// Everything that hangs in the dialog's layer is taken down in the body, before the base class is
// destroyed. Buttons and layout items go in the reverse of their declaration order; a new
// LayoutItem member needs a place in this list too.
LevelSummaryDialog::~LevelSummaryDialog() {
    mStars.clear();
    mCells.clear();
    for (std::unique_ptr<TavrinButton>* button : {&mNextButton, &mPlayAgainButton, &mMenuButton})
        ReleaseLevelDialogButton(*this, *button);
    for (LayoutItem* item : {&mQuestsCaption, &mScoreCount, &mScoreLabel, &mGoalsImage, &mGemsCount, &mGemsLabel,
                             &mGemsImage, &mScoreImage, &mStarsImage, &mTitleText, &mTitleImage, &mBackImage})
        LayoutItem::Release(*item);
    mCellAnimations.clear();
    mCounters.clear();
    mScoreCounter.reset();
}

// Creates the button if it is still null, which is how the next button comes to exist. The folder
// and name form a prefix for the button's elements: "restart" twice gives end/restart/restart_, to
// which a suffix such as "in" is added.
BRResultEnum LevelSummaryDialog::BindButton(std::unique_ptr<TavrinButton>& button, const std::wstring& folder,
                                            const std::wstring& name) {
    if (button == nullptr) button = std::make_unique<TavrinButton>();
    return BindLevelDialogButton(*this, this, button.get(), L"end/" + folder + L"/" + name + L"_", kLabel);
}

BRResultEnum LevelSummaryDialog::Init() {
    file::ImageContainer* layout = GetLayout();
    if (layout == nullptr) {
        BR_LOG_ERROR(L"level summary: %s does not open\n") % std::wstring(kStartEndLayout);
        return BR_FAIL;
    }
    LogMissingElements(layout, kLabel,
                       {L"back", L"title", L"end/stars", L"end/score", L"end/gems", L"end/goals", L"start/title_txt",
                        L"end/gems_txt", L"end/gems_count", L"end/score_txt", L"end/score_count",
                        L"end/quests_competed", L"start/quests", L"end/cells"});
    layer::Layer* root = GetLayer();
    mBackImage = CreateLayoutImage(layout, L"back", root);
    mTitleImage = CreateLayoutImage(layout, L"title", root);
    mStarsImage = CreateLayoutImage(layout, L"end/stars", root);
    mScoreImage = CreateLayoutImage(layout, L"end/score", root);
    mGemsImage = CreateLayoutImage(layout, L"end/gems", root);
    mGoalsImage = CreateLayoutImage(layout, L"end/goals", root);
    BuildTexts();

    BRResultEnum result = BindButton(mMenuButton, L"menu", L"menu");
    // Play again is tried only after the menu button succeeded, and a failure of either ends Init.
    // The next button below is optional and its failure is not passed on.
    if (result == BR_OK) result = BindButton(mPlayAgainButton, L"restart", L"restart");
    if (result != BR_OK) return result;
    if (mResult.stars > 0 && BindButton(mNextButton, L"next", L"next") != BR_OK) {
        // Play again and the menu still lead on.
        mNextButton.reset();
    }
    // Null here means either a level without stars or a next button that failed to bind. In both
    // cases two buttons remain, and they are repositioned using the places of the restart and next
    // pictures.
    if (mNextButton == nullptr) {
        CentreButtonPair(layout, L"end/restart/restart_in", L"end/next/next_in", mMenuButton.get(),
                         mPlayAgainButton.get());
    }
    BuildCells();
    for (std::int32_t i = 0; i < 3; ++i) mStars.push_back(std::make_unique<SummaryStar>(root, i));
    // Now that the text layer exists, the number stored by Show can be written. Without an earlier
    // credit the text stays empty until the first OnUpdate.
    if (mCredited) SetCredited(mCrystals);
    return BR_OK;
}

void LevelSummaryDialog::BuildTexts() {
    file::ImageContainer* layout = GetLayout();
    layer::Layer* root = GetLayer();
    enum Side { kLeft, kRight, kCentre };
    // Creates one text and anchors it to its layout box. For a box at x = 100 that is 60 wide, the
    // anchor is 100 for kLeft, 160 for kRight and 130 for kCentre; vertically it is the middle of
    // the box. Labels use kRight and their numbers kLeft, so a label ends at its box's right edge
    // and the number grows rightwards from its own box's left edge.
    auto text = [&](LayoutItem& item, const wchar_t* element, const std::wstring& content, const wchar_t* font,
                    Side side) {
        item = CreateLayoutText(layout, element, content, root);
        auto* layer = static_cast<layer::TextLayer*>(item.layer);
        const base::ImageInfo& box = *item.info;
        const float x = side == kLeft ? box.mX : (side == kRight ? box.mX + box.mWidth : box.mX + box.mWidth * 0.5f);
        layer->mFont = GetGameFont(font);
        layer->SetPosition(math::Vector3(x, box.mY + box.mHeight * 0.5f, 0.0f));
        if (side == kCentre) {
            CentreTextLayer(layer);
        } else {
            layer->mHorizontalBoxAlign = side == kRight ? render::TEXT_BOX_H_RIGHT : render::TEXT_BOX_H_NONE;
            layer->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
            // The alignment has just changed, so the content box measured earlier no longer holds.
            layer->mContentBoxValid = false;
        }
        return layer;
    };
    text(mTitleText, L"start/title_txt", GetGuiText(mResult.stars > 0 ? L"WinnerTitle" : L"LoserTitle"),
         L"data/font/42", kCentre);
    text(mGemsLabel, L"end/gems_txt", GetGuiText(L"SummaryGemsLabel"), L"data/font/24", kRight);
    text(mGemsCount, L"end/gems_count", L"", L"data/font/24", kLeft);
    text(mScoreLabel, L"end/score_txt", GetGuiText(L"SummaryScoreLabel"), L"data/font/24", kRight);
    layer::TextLayer* caption =
        text(mQuestsCaption, L"end/quests_competed", GetGuiText(L"SummaryQuestComplete"), L"data/font/24", kCentre);
    caption->mTextStyle.mWrapWidth = static_cast<float>(mQuestsCaption.info->mWidth);
    auto* score = text(mScoreCount, L"end/score_count", L"", L"data/font/24", kLeft);
    // The counter keeps a plain pointer to the score text, which mScoreCount holds. The text stays
    // empty until OnShown activates the counter.
    mScoreCounter = std::make_unique<ScoreCounter>(
        score, std::make_unique<Animation>("phase_2", 0.0f, static_cast<float>(mResult.score), 1.0f, 2.0f));
}

// Picks the slide plan by the number of quests, then by the cell. A single cell ends at the
// centre, two at third and twoThirds, three at quarter, centre and threeQuarters. Earlier cells
// move aside for later ones: with three quests, cell 0 goes from entry to centre, then to third,
// then to quarter. There is no range check, so count must be 1 to 3 and index below count.
CellPlan LevelSummaryDialog::PlanOf(std::size_t index, std::size_t count) {
    static const CellPlan kPlans[3][3] = {
        {{{{"phase_1", &Places::entry, &Places::centre, 0.0f}}, 0.0f, 0.4f}},
        {{{{"phase_1", &Places::entry, &Places::centre, 0.0f}, {"phase_2", &Places::centre, &Places::third, 0.5f}},
          0.0f,
          0.4f},
         {{{"phase_1", &Places::entry, &Places::twoThirds, 0.8f}}, 0.8f, 0.9f}},
        {{{{"phase_1", &Places::entry, &Places::centre, 0.0f},
           {"phase_2", &Places::centre, &Places::third, 0.8f},
           {"phase_2", &Places::third, &Places::quarter, 0.8f}},
          0.0f,
          0.4f},
         {{{"phase_1", &Places::entry, &Places::twoThirds, 0.8f}, {"phase_2", &Places::twoThirds, &Places::centre, 0.8f}},
          0.8f,
          0.9f},
         {{{"phase_1", &Places::entry, &Places::threeQuarters, 1.8f}}, 1.8f, 1.9f}},
    };
    return kPlans[count - 1][index];
}

// The places must be read before the loop, as the animations are built from them. With no quests
// or more than three, no cell or counter is made; the sum of shares then stays 0 and so do the
// stars.
void LevelSummaryDialog::BuildCells() {
    mPlaces = QuestRowPlaces(GetLayout(), L"end/cells");
    const std::size_t count = mResult.quests.size();
    if (count == 0 || count > 3) return;
    for (std::size_t i = 0; i < count; ++i) {
        const QuestResult& quest = mResult.quests[i];
        const CellPlan plan = PlanOf(i, count);
        mCells.push_back(std::make_unique<SummaryQuestCell>(quest, GetLayer()));
        // The cells are held by unique_ptr, so this reference and the layers handed to the
        // animation and the counter stay valid when mCells grows.
        SummaryQuestCell& made = *mCells.back();
        mCellAnimations.push_back(MakeCellAnimation(plan, mPlaces, made.mCell.layer));
        auto counter =
            std::make_unique<QuestCounter>(static_cast<layer::TextLayer*>(made.mCounter.layer), quest.current, quest.share);
        counter->SetValuePhase(MakeCountPhase(static_cast<float>(quest.current), plan.valueDelay));
        mCounters.push_back(std::move(counter));
    }
}

// Setting mCredited is what keeps OnUpdate from crediting the result a second time.
void LevelSummaryDialog::SetCredited(std::int32_t crystals) {
    mCredited = true;
    mCrystals = crystals;
    if (auto* count = static_cast<layer::TextLayer*>(mGemsCount.layer)) {
        count->SetText(std::to_wstring(crystals));
        count->mContentBoxValid = false;
    }
}

// Each quest contributes a share, and 3.0 stands for all stars full. With three stars of 7 units
// the total is 21: shares of 1.5 give 1.5 * 21 / 3 = 10.5, cut to 10, so the first star takes 7
// and lights, the second takes 3 and the third stays at 0. Sums of 3 or more fill everything, and
// negative ones nothing.
void LevelSummaryDialog::FillStars(float shares) {
    std::uint32_t total = 0;
    for (const auto& star : mStars) total += star->Fill()->mMaximum;
    // A share that is not a number (a quest without a target) fills nothing.
    std::uint32_t remainder = 0;
    if (shares >= 3.0f) {
        remainder = total;
    } else if (shares > 0.0f) {
        remainder = static_cast<std::uint32_t>(std::trunc(shares * static_cast<float>(total) / 3.0f));
    }
    for (const auto& star : mStars) {
        ProgressLayer* fill = star->Fill();
        std::uint32_t value = remainder > fill->mMaximum ? fill->mMaximum : remainder;
        if (value < fill->mMinimum) value = fill->mMinimum;
        fill->SetValue(value);
        // The test uses what was left before this star took its part, so a star lights exactly
        // when it can be filled to its maximum.
        if (remainder >= fill->mMaximum) star->Light();
        remainder = remainder > value ? remainder - value : 0;
    }
}

// The counters are advanced before FillStars, so the stars show this update's shares and not those
// of the one before.
BRResultEnum LevelSummaryDialog::OnUpdate(float seconds) {
    for (auto& star : mStars) star->Update(seconds);
    for (auto& animation : mCellAnimations) animation->Update(seconds);
    float shares = 0.0f;
    for (auto& counter : mCounters) {
        counter->Update(seconds);
        shares += counter->mShareSoFar;
    }
    // The update that finishes the phase still writes its text, so the final score stays on screen
    // and later updates skip this block.
    if (mScoreCounter != nullptr && mScoreCounter->mActive && !mScoreCounter->mValuePhase->IsFinished()) {
        // The score reads as on the play screen: its digits in groups of three ("2 670").
        const float counted = mScoreCounter->mValuePhase->Update(seconds);
        // Values below 1 and values that are not finite read "0". The upper limit is the largest
        // float below 2^32, which keeps the conversion to 32 bits defined.
        const bool some = std::isfinite(counted) && counted >= 1.0f;
        mScoreCounter->mText->SetText(
            some ? GroupedScoreText(static_cast<std::uint32_t>(std::min(std::trunc(counted), 4294967040.0f))) : L"0");
        mScoreCounter->mText->mContentBoxValid = false;
    }
    FillStars(shares);
    // A dialog shown without Show credits here, once.
    if (!mCredited) SetCredited(CreditLevelResult(mLevel, mResult.stars));
    return BR_OK;
}

// The sound and the animations wait for the base class to succeed; if it fails, nothing starts and
// the score counter stays inactive.
BRResultEnum LevelSummaryDialog::OnShown() {
    const BRResultEnum result = TavrinDialog::OnShown();
    if (result != BR_OK) return result;
    PlayGuiSound(mResult.stars > 0 ? L"level_win" : L"level_lose");
    for (auto& animation : mCellAnimations) animation->Start();
    for (auto& counter : mCounters) counter->Start();
    if (mScoreCounter != nullptr) mScoreCounter->Start();
    return BR_OK;
}

widget::Button* LevelSummaryDialog::GetCancelButton() const { return mMenuButton.get(); }

widget::Button* LevelSummaryDialog::GetDefaultButton() const {
    return mNextButton != nullptr ? mNextButton.get() : mPlayAgainButton.get();
}

// Clicks from unknown buttons are ignored. For menu and play again the choice goes into mAction
// before Hide, because Close reads it from there.
BRResultEnum LevelSummaryDialog::OnButtonClick(widget::Button* button) {
    if (button == nullptr) return BR_OK;
    if (button == static_cast<widget::Button*>(mMenuButton.get())) {
        mAction = kMainMenu;
        return Hide(true);
    }
    if (button == static_cast<widget::Button*>(mPlayAgainButton.get())) {
        mAction = kPlayAgain;
        return Hide(true);
    }
    if (mNextButton == nullptr || button != static_cast<widget::Button*>(mNextButton.get())) return BR_OK;
    // Without level data the count is 0, so the test below fails and next leads to the main menu.
    // The same happens after a chapter's last level, after the last level of all and when the
    // start dialog cannot be shown.
    const std::int32_t count = gLevelData != nullptr ? static_cast<std::int32_t>(gLevelData->mLevels.size()) : 0;
    if (!IsLastLevelOfChapter(mLevel) && mLevel + 1 < count) {
        // Set first: without a hide effect this dialog closes inside the call.
        mNextAsked = true;
        if (LevelStartDialog::Show(mLevel + 1, this) == BR_OK) return BR_OK;
        // Taken back so that Close follows mAction and not the branch for a dropped start dialog.
        mNextAsked = false;
        BR_LOG_ERROR(L"level summary: the start of level %d does not open; to the main menu\n") % (mLevel + 2);
    }
    mAction = kMainMenu;
    return Hide(true);
}

// Acts on the recorded choice only after the base class has closed the dialog, so mOpenCount is
// read after that step. When next succeeded, mAction is still kNone and nothing more is done here.
// The listener hears only of play again; the main menu is reached through the shared actions.
BRResultEnum LevelSummaryDialog::Close() {
    const BRResultEnum result = TavrinDialog::Close();
    if (result != BR_OK) return result;
    LevelDialogActions& actions = GetLevelDialogActions();
    if (mNextAsked && gDialogQueue != nullptr && gDialogQueue->mOpenCount == 0) {
        // The start dialog could not take this one's place: never back to the ended level.
        BR_LOG_ERROR(L"level summary: the next level's start dialog was dropped; to the main menu\n");
        return actions.showMainMenu();
    }
    if (mAction == kPlayAgain) {
        if (mListener != nullptr) mListener->OnPlayAgain();
        return BR_OK;
    }
    if (mAction == kMainMenu) return actions.showMainMenu();
    return BR_OK;
}
