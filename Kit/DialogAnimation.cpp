/*
 * Turns elapsed seconds into the positions, opacities and counts of a quest cell's entrance. An
 * Animation first uses up its delay, then its duration, and maps the progress onto its range,
 * through a curve when one was found. A cell runs its move and fade queues side by side from one
 * Update, while a counter runs a single value phase. Cells and counters stay still until started.
 */
#include "Kit/DialogAnimation.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LoadAnimData.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"

#include <algorithm>
#include <cmath>

namespace {

const wchar_t* const kCurveSet = L"data/scene/start_level.scn";

}  // namespace

Animation::Animation(const std::string& curve, float from, float to, float duration, float delay)
    : Animation(from, to, duration, delay) {
    // The loader says once a run what failed; the values then move in straight lines.
    if (LoadAnimData(kCurveSet, mAnimData) != BR_OK || !mAnimData) return;
    // Points into the set, which mAnimData keeps alive for as long as this phase exists. A null
    // result means a straight line.
    mCurve = mAnimData->FindObject(curve);
}

Animation::Animation(float from, float to, float duration, float delay)
    : mDelay(delay), mFrom(from), mTo(to), mDuration(duration) {}

Animation::~Animation() = default;

float Animation::Update(float dt) {
    // With a delay of 0.1 and updates of 0.04, the wait goes 0.04, 0.08, 0.1; the third update
    // ends it and already adds 0.04 to the elapsed time.
    mWaited = std::min(mWaited + dt, mDelay);
    if (mWaited < mDelay) return mFrom;
    mElapsed = std::min(mElapsed + dt, mDuration);
    return ValueAt();
}

float Animation::ValueAt() const {
    // Nothing to spread over: the end at once.
    if (!(mDuration > 0.0f)) return mTo;
    const float t = mElapsed / mDuration;
    if (mCurve != nullptr) {
        // The curve falls from 1 to 0, so 1 - e is the progress: from 200 to 100 with e = 0.25
        // gives 200 - 100 * 0.75 = 125.
        const float e = mCurve->mEnvelopes[animation::kChannelPositionX].Evaluate(t);
        return mFrom + (mTo - mFrom) * (1.0f - e);
    }
    return mFrom + (mTo - mFrom) * t;
}

bool Animation::IsFinished() const { return mDuration <= mElapsed; }

QuestCellAnimation::QuestCellAnimation(layer::Layer* layer) : mLayer(layer) {}

void QuestCellAnimation::AddMovePhase(std::unique_ptr<Animation> phase) {
    if (phase != nullptr) mMovePhases.push_back(std::move(phase));
}

void QuestCellAnimation::AddFadePhase(std::unique_ptr<Animation> phase) {
    if (phase != nullptr) mFadePhases.push_back(std::move(phase));
}

namespace {

// Drops a finished front phase, then runs the next one; false when the queue is empty.
bool StepQueue(std::deque<std::unique_ptr<Animation>>& queue, float dt, float& value) {
    // The front phase's end value was applied by the update that finished it. Time left over from
    // that update is not carried into the next phase.
    if (!queue.empty() && queue.front()->IsFinished()) queue.pop_front();
    if (queue.empty()) return false;
    value = queue.front()->Update(dt);
    return true;
}

}  // namespace

void QuestCellAnimation::Update(float dt) {
    if (!mActive || mLayer == nullptr) return;
    float value = 0.0f;
    if (StepQueue(mMovePhases, dt, value)) mLayer->SetX(value);
    if (StepQueue(mFadePhases, dt, value)) mLayer->mAlpha = value;
}

QuestCounter::QuestCounter(layer::TextLayer* text, std::uint32_t current, float share)
    : mText(text), mCurrent(current), mShare(share) {}

void QuestCounter::Update(float dt) {
    if (!mActive || mValuePhase == nullptr) return;
    if (!mValuePhase->IsFinished()) {
        const float value = mValuePhase->Update(dt);
        // With a current of 40 and a share of 0.5, a value of 10 gives 10 / 40 * 0.5 = 0.125. A
        // current of 0 skips the division.
        if (mCurrent != 0) mShareSoFar = value / static_cast<float>(mCurrent) * mShare;
        if (mText != nullptr) {
            mText->SetText(WholeNumberText(value));
            mText->mContentBoxValid = false;
        }
    }
    // Sets the exact share at the end, which also covers a current of 0, where nothing was worked
    // out on the way.
    if (mValuePhase->IsFinished()) mShareSoFar = mShare;
}

// For qx 100, qw 600 and cw 100: entry 600, centre 350, third 250, quarter 200, twoThirds 450,
// threeQuarters 500. Integer division drops fractions before the conversion to float.
SlidePositions::SlidePositions(std::int32_t qx, std::int32_t qw, std::int32_t cw)
    : entry(static_cast<float>(qx + qw - cw)),
      centre(static_cast<float>(qx + (qw - cw) / 2)),
      third(static_cast<float>(qx + qw / 3 - cw / 2)),
      quarter(static_cast<float>(qx + qw / 4 - cw / 2)),
      twoThirds(static_cast<float>(qx + (2 * qw) / 3 - cw / 2)),
      threeQuarters(static_cast<float>(qx + (3 * qw) / 4 - cw / 2)) {}

std::wstring WholeNumberText(float value) {
    // Converting NaN or an infinity to an integer is undefined, so these are shown as 0.
    if (!std::isfinite(value)) return L"0";
    return std::to_wstring(static_cast<long long>(std::trunc(value)));
}

std::unique_ptr<QuestCellAnimation> MakeCellAnimation(const CellPlan& plan, const SlidePositions& places,
                                                      layer::Layer* cell) {
    auto animation = std::make_unique<QuestCellAnimation>(cell);
    // The moves run one after another in the plan's order, so a move's delay starts counting only
    // once it reaches the front of the queue.
    for (const CellMove& move : plan.moves)
        animation->AddMovePhase(std::make_unique<Animation>(move.curve, places.*move.from, places.*move.to, 0.3f, move.delay));
    animation->AddFadePhase(std::make_unique<Animation>("phase_2", 0.0f, 1.0f, 0.3f, plan.fadeDelay));
    return animation;
}

std::unique_ptr<Animation> MakeCountPhase(float end, float delay) {
    return std::make_unique<Animation>("phase_2", 0.0f, end, 0.5f, delay);
}
