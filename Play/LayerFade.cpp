/*
 * Plays one animation object on a layer by moving a current time towards an end time and applying
 * it on each Step. Start picks the two times from the set and the direction, Step advances and
 * reports the end, and Cancel drops everything silently. The completion may call Start again, so
 * Step puts its own state in order before calling it.
 */
#include "Play/LayerFade.h"

#include "Core/Animation/LayerAnim.h"
#include "Core/Base/Log.h"

LayerFade::LayerFade() = default;

LayerFade::~LayerFade() = default;

BRResultEnum LayerFade::Start(const RefCountedPtr<FadeDoneDelegate>& completion,
                              const RefCountedPtr<animation::AnimData>& set, layer::Drawable* layer, bool backward) {
    mCompletion = completion;
    mBackward = backward;
    mFailed = false;
    animation::AnimObject* object = nullptr;
    if (set && set->GetObjectCount() > 0) object = set->GetObject(0);
    if (object == nullptr || layer == nullptr) {
        BR_LOG_ERROR(L"a motion cannot start: its animation set or object 0 is missing\n");
        mAnimation.reset();
        mFailed = true;
        return BR_FAIL;
    }
    mAnimation = std::make_unique<animation::LayerAnim>(layer, object);
    mCurrentTime = backward ? set->mEndTime : set->mStartTime;
    mEndTime = backward ? set->mStartTime : set->mEndTime;
    mAnimation->Apply(mCurrentTime);
    return BR_OK;
}

void LayerFade::Step(float dt) {
    if (mFailed) {
        // Cleared before the call: if the completion starts the fade again and that start fails
        // too, the new failure stays set for the next Step.
        mFailed = false;
        RefCountedPtr<FadeDoneDelegate> completion = mCompletion;
        base::CallDelegate(completion);
        return;
    }
    if (mAnimation == nullptr) return;
    bool done = false;
    if (mBackward) {
        mCurrentTime -= dt;
        done = mCurrentTime <= mEndTime;
    } else {
        mCurrentTime += dt;
        done = mCurrentTime >= mEndTime;
    }
    // A long frame can overshoot, so the time is pulled back and the layer ends exactly on the
    // last pose, in either direction.
    if (done) mCurrentTime = mEndTime;
    mAnimation->Apply(mCurrentTime);
    if (!done) return;
    // The completion may start this fade again: the motion it starts must survive.
    std::unique_ptr<animation::LayerAnim> finished = std::move(mAnimation);
    // The local reference keeps the delegate alive while it runs, even if a new Start replaces
    // mCompletion.
    RefCountedPtr<FadeDoneDelegate> completion = mCompletion;
    base::CallDelegate(completion);
    finished.reset();
}

void LayerFade::Cancel() {
    mAnimation.reset();
    mFailed = false;
    mCompletion = RefCountedPtr<FadeDoneDelegate>();
}
