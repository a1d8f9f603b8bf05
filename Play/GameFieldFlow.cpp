// The level controller's run through its states: the end check, the banners and their
// completions, the slides in and out, the end of the level and its result.
#include "Play/GameField.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Font.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/LayoutHelpers.h"
#include "Play/GameScreen.h"
#include "Play/PlayScreens.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "Play/TimeLine.h"

#include <algorithm>

// Moves the level through mState by callbacks: a slide or banner is started with a completion, and
// that completion enters the next state. The start runs from Started through Appearing and
// StartBanner to Playing. CheckLevelEnd then chooses between the quests' banner, the limit banner,
// a shuffle and further play. The banner and shuffle handlers ignore a call that arrives in
// another state than theirs. What cannot go on yet, because of an open menu or a spinning slot
// machine, is noted in mWait. The end goes through Finish and FadeOut to EndLevel, which shows the
// results or hands over to a restart.
LevelEndDecision GameField::CheckLevelEnd() {
    constexpr LevelEndDecision kLocked{BR_OK, BoardInputLock::Locked};
    // Banners, the finale and the blast keep the board locked: only play unlocks it.
    if (mState != GameFieldState::Playing) return {};
    if (mHolds.IsMenuOpen()) {
        // The player paused before the level's course was decided: it is decided at the resume,
        // so nothing of the level's end opens under the menu.
        mWait = LevelWait::ResumeThenEndCheck;
        return kLocked;
    }
    if (!mTimeMode) {
        // Tested before the moves, so a last move that completes the quests wins the level.
        if (mQuestPanel != nullptr && mQuestPanel->AllComplete()) {
            mState = GameFieldState::QuestsDoneBanner;
            // Only a running level becomes Over; an ending already recorded is kept.
            if (mEnding == LevelEnding::Running) mEnding = LevelEnding::Over;
            ShowBanner(GetGuiText(L"QuestsDone"), MakeDelegate(&GameField::OnQuestsDoneShown));
            return kLocked;
        }
        if (mBar != nullptr && mBar->IsOutOfMoves()) {
            // The last move's banner, or the wait for the spin, holds the input either way.
            if (IsSlotMachineIdle()) return {OnMovesGone(), BoardInputLock::Locked};
            mWait = LevelWait::SpinThenEndCheck;
            return kLocked;
        }
    }
    // A timed level comes straight here, since its quests and moves do not end it in this check.
    if (mBoard != nullptr && !mBoard->HasMove()) {
        mState = GameFieldState::ShuffleBanner;
        ShowBanner(GetGuiText(L"ShuffleMessage"), MakeDelegate(&GameField::OnShuffleMessageShown));
        return kLocked;
    }
    return {BR_OK, BoardInputLock::Free};
}

BRResultEnum GameField::OnFadeInDone() {
    if (mState != GameFieldState::Started) return BR_OK;
    mState = GameFieldState::Appearing;
    if (mBoard == nullptr) return BR_OK;
    mBoard->StartAppearing();
    return BR_OK;
}

void GameField::ShowStartText() {
    if (mState != GameFieldState::Appearing) return;
    mState = GameFieldState::StartBanner;
    ShowBanner(GetGuiText(L"StartText"), MakeDelegate(&GameField::OnStartTextDone));
}

// Playing is set before ResumeIfFree, which is called at the end, once the banner is gone and the
// tutorial has had its chance to open.
BRResultEnum GameField::OnStartTextDone() {
    if (mState != GameFieldState::StartBanner) return BR_OK;
    mState = GameFieldState::Playing;
    if (mBoard != nullptr) BR_LOG(L"level %d is in play, its board by rows %s\n") % (mLevel + 1) % mBoard->DescribeRows();
    RemoveBanner();
    if (mBar != nullptr) mBar->StartEffect();
    OpenTutorial();
    ResumeIfFree();
    return BR_OK;
}

BRResultEnum GameField::OnShuffleMessageShown() {
    if (mState != GameFieldState::ShuffleBanner) return BR_OK;
    // Set before the shuffle starts, because OnShuffleDone ignores any state but Shuffling.
    mState = GameFieldState::Shuffling;
    if (mBoard != nullptr) mBoard->ShuffleChips();
    mWait = LevelWait::PlayThenMoveCheck;
    RemoveBanner();
    return BR_OK;
}

void GameField::OnShuffleDone() {
    if (mState != GameFieldState::Shuffling) return;
    mState = GameFieldState::Playing;
    // A resume from the menu during the banner or the shuffle found the level out of play.
    ResumeIfFree();
}

// Reached from CheckLevelEnd when the moves are used up; the text also serves a timed level. The
// mEnding test lets the limit banner appear once, however often this is called.
BRResultEnum GameField::OnMovesGone() {
    if (mEnding == LevelEnding::LimitBannerShown || mState != GameFieldState::Playing) return BR_OK;
    mEnding = LevelEnding::LimitBannerShown;
    if (mBoard != nullptr) {
        mBoard->ApplyInputLock(BoardInputLock::Locked);
        mBoard->SetBoardDisabled(true);
    }
    mState = GameFieldState::LimitBanner;
    ShowBanner(GetGuiText(mTimeMode ? L"TimeGone" : L"MovesGone"), MakeDelegate(&GameField::OnMovesGoneShown));
    return BR_OK;
}

BRResultEnum GameField::OnMovesGoneShown() {
    if (mState != GameFieldState::LimitBanner) return BR_OK;
    mState = GameFieldState::Finishing;
    RemoveBanner();
    return Finish();
}

// With figures on the level the finale follows and the slide out is left for later; without them
// the level finishes right away.
BRResultEnum GameField::OnQuestsDoneShown() {
    if (mState != GameFieldState::QuestsDoneBanner) return BR_OK;
    if (mFigureCount > 0) {
        mState = GameFieldState::Finale;
        // The board stays out of the player's hands for the whole finale.
        if (mBoard != nullptr) mBoard->SetBoardDisabled(true);
        StartFinale();
        RemoveBanner();
        return BR_OK;
    }
    mState = GameFieldState::Finishing;
    const BRResultEnum result = Finish();
    RemoveBanner();
    return result;
}

BRResultEnum GameField::Finish() {
    if (mBoard != nullptr) mBoard->SetBoardDisabled(true);
    return RequestFadeOut();
}

// A spinning slot machine postpones the slide out: the wait is recorded and BR_OK returned, so
// success here does not mean that the slide has begun.
BRResultEnum GameField::RequestFadeOut() {
    if (IsSlotMachineIdle()) return FadeOut();
    mWait = LevelWait::SpinThenFadeOut;
    return BR_OK;
}

BRResultEnum GameField::FadeIn() {
    if (const BRResultEnum result =
            mPanelFade.Start(MakeDelegate(&GameField::OnFadeInDone), mPanelMove, &mPanelRoot, false);
        result != BR_OK) {
        return result;
    }
    // Panel and field slide together, but only the panel's slide carries a completion, so
    // OnFadeInDone is called for one of them and not twice.
    return mFieldFade.Start(RefCountedPtr<FadeDoneDelegate>(), mFieldMove, &mFieldRoot, false);
}

// The same two slides as FadeIn with the last argument reversed. Chip effects and the bar's effect
// are stopped first, and OnEndOfFadeOut again hangs on the panel alone.
BRResultEnum GameField::FadeOut() {
    StopChipEffects();
    if (mBar != nullptr) mBar->StopEffect();
    if (const BRResultEnum result = mPanelFade.Start(MakeDelegate(&GameField::OnEndOfFadeOut), mPanelMove, &mPanelRoot, true);
        result != BR_OK) {
        return result;
    }
    return mFieldFade.Start(RefCountedPtr<FadeDoneDelegate>(), mFieldMove, &mFieldRoot, true);
}

// A failed summary is dealt with here by going to the main menu, so the caller gets BR_OK in
// either case.
BRResultEnum GameField::OnEndOfFadeOut() {
    const BRResultEnum result = EndLevel();
    if (result != BR_OK) {
        BR_LOG_ERROR(L"the summary of level %d cannot be shown: back to the main menu\n") % (mLevel + 1);
        ShowMainMenuScreen();
    }
    return BR_OK;
}

BRResultEnum GameField::EndLevel() {
    // A restart asked for holds its state until here: the level starts again.
    if (mState == GameFieldState::RestartRequested) {
        mState = GameFieldState::Restarting;
        return BR_OK;
    }
    mState = GameFieldState::Playing;
    return ShowResults();
}

// Each quest is worth an equal part of 3 stars, scaled by its progress, and the part is written
// back to its share. Two quests at 5 of 10 and 10 of 10 give 0.75 + 1.5 = 2.25, so 2 stars. An
// empty list earns 3.
std::uint32_t GameField::ComputeStars(std::vector<QuestResult>& quests) {
    if (quests.empty()) return 3;
    const auto count = static_cast<float>(quests.size());
    float sum = 0.0f;
    bool complete = true;
    for (QuestResult& quest : quests) {
        // A target of 0 is reached from the start.
        quest.share = quest.target == 0 ? 3.0f / count
                                        : 3.0f * static_cast<float>(quest.current) /
                                              (static_cast<float>(quest.target) * count);
        sum += quest.share;
        if (quest.current < quest.target) complete = false;
    }
    // Full completion is decided on the integers, because the float shares may add up to slightly
    // less than 3 and would be cut to 2.
    if (complete) return 3;
    // Float rounding can bring an incomplete level's sum up to 3.
    return std::min(2u, static_cast<std::uint32_t>(std::max(0.0f, sum)));
}

LevelResult GameField::MakeResult() const {
    LevelResult result;
    if (mScorePanel != nullptr) result.score = mScorePanel->mScore;
    if (mQuestPanel != nullptr) {
        for (std::uint32_t i = 0; i < mQuestPanel->mCount; ++i) {
            const QuestEntry& entry = mQuestPanel->mEntries[i];
            QuestResult quest;
            quest.target = entry.target;
            // Capped so that an overfilled quest cannot make up for another: 20 of 10 beside 0 of
            // 10 counts as 1.5, giving 1 star, where the raw sum would be 3.
            quest.current = std::min(entry.current, entry.target);
            quest.kind = entry.kind;
            result.quests.push_back(quest);
            result.stars = ComputeStars(result.quests);
        }
    }
    // Run over the full list, so the shares are divided by the final number of quests; a level
    // without a quest panel gets its 3 stars here.
    result.stars = ComputeStars(result.quests);
    return result;
}

BRResultEnum GameField::ShowResults() {
    const PlayScreens& screens = GetPlayScreens();
    // The failure travels through EndLevel to OnEndOfFadeOut, which opens the main menu instead.
    if (!screens.showSummary) return BR_FAIL;
    return screens.showSummary(mLevel, MakeResult(), this);
}

void GameField::OnBannerParticlesFinished(layer::ParticlesLayer* layer) {
    // The comparison keeps the end of some other trail from clearing the current one.
    if (layer == mBannerParticles) mBannerParticles = nullptr;
}

// Replaces any banner still on screen, whose completion is then dropped. Missing art or a missing
// trail is logged and the banner is shown without it, because the level's next state depends on
// the completion given here.
BRResultEnum GameField::ShowBanner(const std::wstring& text, const RefCountedPtr<FadeDoneDelegate>& completion) {
    RemoveBanner();
    mBanner = std::make_unique<layer::Layer>();
    file::ImageContainer* layout = mScreen != nullptr ? mScreen->mInterfaceLayout.get() : nullptr;
    layer::ImageLayer* back = nullptr;
    base::ImageInfo info;
    if (layout == nullptr ||
        gui::CreateImageLayer(gRender, L"start_end/start_txt_back", layout, back, false, &info) != BR_OK) {
        BR_LOG_ERROR(L"the banner back start_end/start_txt_back is missing: the text shows alone\n");
    } else {
        back->mHitTestable = false;
        // Puts the image's middle on the banner's origin, so that the banner's position is its
        // centre: an image of 400 by 100 goes to (-200, -50).
        back->SetPosition(math::Vector3(-static_cast<float>(info.mWidth) / 2.0f,
                                        -static_cast<float>(info.mHeight) / 2.0f, 0.0f));
        mBanner->AddChild(back);
    }
    auto* caption = new layer::TextLayer(GetGameFont(L"data/font/42"), text);
    CentreTextLayer(caption);
    caption->mHitTestable = false;
    caption->SetY(-5.0f);
    mBanner->AddChild(caption);
    mBanner->mHitTestable = false;

    layer::ParticlesLayer* trail = nullptr;
    const RefCountedPtr<ParticleFinishDelegate> onFinished(
        new base::MemberDelegate1<GameField, layer::ParticlesLayer*, void>(this, &GameField::OnBannerParticlesFinished));
    if (ParticlesController::SpawnTimed(&mScreenParticles, 0.0f, 0.0f, "sshh", 0.0f, false, onFinished, &trail) !=
        BR_OK) {
        BR_LOG_ERROR(L"the banner's trail sshh is missing: the banner crosses without it\n");
    } else {
        mBannerParticles = trail;
        trail->GetEmitter()->SetLoopMode(1);
        trail->GetEmitter()->SetRandomMode(1);
    }
    if (mScreen != nullptr && mScreen->GetLayer() != nullptr) mScreen->GetLayer()->AddChild(mBanner.get());
    mBannerFade.Start(completion, mBannerMove, mBanner.get(), false);
    // Read after the fade has started, so the trail begins from whatever position the banner has
    // by then.
    if (mBannerParticles != nullptr) {
        mBannerParticles->GetEmitter()->SetPosition(mBanner->mPosition.x, mBanner->mPosition.y, 1);
    }
    return BR_OK;
}

// Can be called with no banner up, since banner and trail are each tested for. The completion
// handlers use it to clear their own banner.
void GameField::RemoveBanner() {
    if (mBanner != nullptr) {
        // The banner's motion must not reach a deleted layer, nor its completion run.
        mBannerFade.Cancel();
        mBanner->DeleteChildren(true);
        // The parent refers to the banner by plain pointer, so it has to let go before the reset
        // destroys the layer.
        if (mBanner->GetParent() != nullptr) mBanner->GetParent()->RemoveChild(mBanner.get());
        mBanner.reset();
    }
    if (mBannerParticles != nullptr) {
        if (render::ParticleEmitter* emitter = mBannerParticles->GetEmitter(); emitter != nullptr) {
            // The trail is not cut off: it stops looping and plays out by itself, detached from
            // this object.
            emitter->SetLoopMode(0);
        }
        mScreenParticles.ClearDelegate(mBannerParticles);
        mBannerParticles = nullptr;
    }
}
