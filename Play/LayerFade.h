#pragma once
// One object of an animation set played on one layer, forward or backward, calling its
// completion once when it ends: the play area's slides and the banners' crossing.

#include "Core/Animation/AnimData.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"

#include <memory>

namespace animation {
class LayerAnim;
}
namespace layer {
class Drawable;
}

using FadeDoneDelegate = base::Delegate0<BRResultEnum>;

class LayerFade {
public:
    LayerFade();
    ~LayerFade();
    LayerFade(const LayerFade&) = delete;
    LayerFade& operator=(const LayerFade&) = delete;

    // Replaces the completion (even when the start then fails), then applies object 0 of the
    // set to the layer at its first time. A missing set or object logs and returns 1; the fade
    // then completes at its next Step, never inside this call.
    BRResultEnum Start(const RefCountedPtr<FadeDoneDelegate>& completion, const RefCountedPtr<animation::AnimData>& set,
                       layer::Drawable* layer, bool backward);
    // Advances a running motion; at its end the completion runs once and the fade is idle.
    void Step(float dt);
    // Idle: no motion and no failed start waiting to complete.
    bool IsIdle() const { return mAnimation == nullptr && !mFailed; }
    // Drops the motion and the completion without calling it.
    void Cancel();

    RefCountedPtr<FadeDoneDelegate> mCompletion;
    std::unique_ptr<animation::LayerAnim> mAnimation;
    bool mBackward = false;
    float mEndTime = 0.0f;
    float mCurrentTime = 0.0f;
    // A start that failed: the next Step completes.
    bool mFailed = false;
};
