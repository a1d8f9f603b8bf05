#pragma once
// The running show and hide effects of one dialog: a task below the frame manager's, ticked
// with it, deleted by it once finished. The "Anim" kind plays one animated object of an
// animation set on the dialog's root layer, the show set when the dialog appears and the hide
// set when it goes; a hide asked for during the show waits for the show's end.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Base/Task.h"

#include <cstdint>

namespace animation {
class AnimData;
class LayerAnim;
}  // namespace animation

namespace widget {

class Dialog;
class DialogAnimEffectsData;

class DialogEffects : public base::Task {
public:
    // Deleted by its parent when finished, never finishing by itself, keeping its parent alive.
    DialogEffects();
    // Clears the dialog's effects pointer when the dialog still names these effects.
    ~DialogEffects() override;

    BRResultEnum Init() override { return BR_OK; }
    BRResultEnum Update(float dt) override;

    // Stores the dialog; 0.
    virtual BRResultEnum SetDialog(Dialog* dialog);
    virtual BRResultEnum PlayShow() = 0;
    virtual BRResultEnum PlayHide() = 0;
    // Finishes the task with its children and forgets the dialog; 0. (The task's own Stop is
    // what finishing calls.)
    virtual BRResultEnum StopEffects();

    Dialog* GetDialog() const { return mDialog; }
    // Whether a show or a hide is being played; false here.
    virtual bool IsPlaying() const;

protected:
    Dialog* mDialog = nullptr;
};

class DialogAnimEffects : public DialogEffects {
public:
    enum State : std::uint32_t {
        kIdle = 0,
        kShowing = 1,
        kShown = 2,
        kHiding = 3,
        kHidden = 4,
    };

    DialogAnimEffects();
    // Deletes the animator and releases both sets.
    ~DialogAnimEffects() override;

    // Advances a running animation by dt seconds, clamped to the set's end time. At the show's
    // end: OnShown, then a pending hide. At the hide's end: Close, and the task finishes.
    BRResultEnum Update(float dt) override;
    // 1: the dialog comes with Init.
    BRResultEnum SetDialog(Dialog* dialog) override;
    // Object 0 of the show set on the dialog's root layer from the set's start time.
    BRResultEnum PlayShow() override;
    // During the show: remembered for its end. Otherwise as PlayShow with the hide set.
    BRResultEnum PlayHide() override;

    using DialogEffects::Init;
    // Takes the data's preloaded sets or loads both by name; 1 unless both sets are there and
    // each holds exactly one animated object.
    virtual BRResultEnum Init(Dialog* dialog, DialogAnimEffectsData* data);

    bool IsPlaying() const override { return mState == kShowing || mState == kHiding; }
    State GetState() const { return mState; }
    float GetTime() const { return mTime; }
    bool IsHidePending() const { return mHidePending; }

private:
    BRResultEnum Play(const RefCountedPtr<animation::AnimData>& set, State state);

    RefCountedPtr<animation::AnimData> mShowSet;
    RefCountedPtr<animation::AnimData> mHideSet;
    State mState = kIdle;
    // Applies the playing object to the dialog's root layer; null between animations.
    animation::LayerAnim* mAnimator = nullptr;
    // Seconds on the playing set's clock.
    float mTime = 0.0f;
    float mEndTime = 0.0f;
    bool mHidePending = false;
};

}  // namespace widget
