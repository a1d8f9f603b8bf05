/*
 * Plays a dialog's show and hide animations as a task and tells the dialog when each has ended.
 * Init has to supply both sets first; PlayShow and PlayHide then put an animator on the dialog's
 * layer, and Update moves it forward to the set's end time. mState records the phase, and Update
 * does nothing unless it is showing or hiding.
 */
#include "Core/Widget/DialogEffects.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Animation/LoadAnimData.h"
#include "Core/Base/Log.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffectsData.h"

namespace widget {

DialogEffects::DialogEffects() : base::Task(true, false, true, false) {}

DialogEffects::~DialogEffects() {
    // Clears the pointer only if it still names this object, so a dialog that has moved on to
    // newer effects keeps them. After StopEffects mDialog is null and the dialog is not touched at
    // all.
    if (mDialog != nullptr && mDialog->mEffects == this) mDialog->mEffects = nullptr;
}

BRResultEnum DialogEffects::Update(float) { return BR_OK; }

BRResultEnum DialogEffects::SetDialog(Dialog* dialog) {
    mDialog = dialog;
    return BR_OK;
}

bool DialogEffects::IsPlaying() const { return false; }

BRResultEnum DialogEffects::StopEffects() {
    Finish();
    mDialog = nullptr;
    return BR_OK;
}

DialogAnimEffects::DialogAnimEffects() = default;

DialogAnimEffects::~DialogAnimEffects() {
    delete mAnimator;
    mAnimator = nullptr;
    mShowSet.Release();
    mHideSet.Release();
}

BRResultEnum DialogAnimEffects::SetDialog(Dialog*) { return BR_FAIL; }

BRResultEnum DialogAnimEffects::Init(Dialog* dialog, DialogAnimEffectsData* data) {
    mDialog = dialog;
    if (data->mPreload) {
        mShowSet = data->mShowSet;
        mHideSet = data->mHideSet;
    } else {
        BRResultEnum result = LoadAnimData(data->mShowSetName, mShowSet);
        if (result != BR_OK) return result;
        result = LoadAnimData(data->mHideSetName, mHideSet);
        if (result != BR_OK) return result;
    }
    // Both sets pass the same check, whether they were preloaded or just loaded. Play uses object
    // 0 alone, so a set with two objects is refused here; otherwise its second object would
    // silently stay still.
    const RefCountedPtr<animation::AnimData>* sets[] = {&mShowSet, &mHideSet};
    const std::wstring* names[] = {&data->mShowSetName, &data->mHideSetName};
    for (int index = 0; index < 2; ++index) {
        const RefCountedPtr<animation::AnimData>& set = *sets[index];
        if (!set) {
            BR_LOG_ERROR(L"dialog effects: animation set %s is missing\n") % *names[index];
            return BR_FAIL;
        }
        if (set->GetObjectCount() != 1) {
            BR_LOG_ERROR(L"dialog effects: animation set %s holds %u objects, a dialog effect plays exactly one\n") %
                *names[index] % set->GetObjectCount();
            return BR_FAIL;
        }
    }
    return BR_OK;
}

BRResultEnum DialogAnimEffects::Play(const RefCountedPtr<animation::AnimData>& set, State state) {
    if (!set || set->GetObjectCount() == 0) {
        BR_LOG_ERROR(L"dialog effects: no animated object to play\n");
        return BR_FAIL;
    }
    if (mDialog == nullptr || mDialog->GetLayer() == nullptr) {
        BR_LOG_ERROR(L"dialog effects: no dialog to play on\n");
        return BR_FAIL;
    }
    // A hide started again while it plays replaces its animator.
    delete mAnimator;
    mAnimator = new animation::LayerAnim(mDialog->GetLayer(), set->GetObject(0));
    mTime = set->mStartTime;
    mEndTime = set->mEndTime;
    // Puts the layer in its starting pose at once, without waiting for the next Update.
    mAnimator->Apply(mTime);
    // Set last, so a Play that fails its checks leaves the state as it was.
    mState = state;
    return BR_OK;
}

BRResultEnum DialogAnimEffects::PlayShow() { return Play(mShowSet, kShowing); }

BRResultEnum DialogAnimEffects::PlayHide() {
    if (mState == kShowing) {
        // Starting the hide now would replace the show's animator, and the dialog would never get
        // its OnShown.
        mHidePending = true;
        return BR_OK;
    }
    return Play(mHideSet, kHiding);
}

BRResultEnum DialogAnimEffects::Update(float dt) {
    if (mState != kShowing && mState != kHiding) return BR_OK;
    mTime += dt;
    const bool ended = mTime >= mEndTime;
    // With an end time of 0.5, a time of 0.48 and a dt of 0.03 give 0.51, which is cut back to
    // 0.5, so the last pose applied is exactly the set's end.
    if (ended) mTime = mEndTime;
    if (mAnimator != nullptr) mAnimator->Apply(mTime);
    if (!ended) return BR_OK;
    // Deleted before the dialog is called: a hide started inside OnShown creates a new animator,
    // which a later delete would destroy.
    delete mAnimator;
    mAnimator = nullptr;
    if (mDialog == nullptr) return BR_OK;
    if (mState == kShowing) {
        // The state moves first, so that a failing OnShown is not called again next tick and a
        // hide asked for inside OnShown starts at once.
        mState = kShown;
        BR_LOG(L"dialog '%s' is shown\n") % mDialog->mName;
        const BRResultEnum result = mDialog->OnShown();
        if (result != BR_OK) return result;
        if (mHidePending) {
            mHidePending = false;
            return PlayHide();
        }
        return BR_OK;
    }
    mState = kHidden;
    BR_LOG(L"dialog '%s' is hidden\n") % mDialog->mName;
    // Finished even when the close fails: a hidden dialog's effects have nothing left to do.
    const BRResultEnum result = mDialog->Close();
    Finish();
    return result;
}

}  // namespace widget
