#pragma once
// Animations applied at a time: one object of an animation set written into one drawable, a
// clock, and a list of animations applied together at the clock's time.

#include "Core/Base/Result.h"

#include <vector>

namespace layer {
class Drawable;
}

namespace animation {

class AnimObject;

class Anim {
public:
    virtual ~Anim() = default;
    virtual BRResultEnum Apply(float time) = 0;
};

// Writes the object's evaluated channels into the target: position, rotation (pitch about x,
// heading about y, bank about z) and scale only when they change, opacity from the dissolve
// and, for objects with colour, colour and tint amount every time. Knows no clock; neither
// pointer is owned, and both must outlive it.
class LayerAnim : public Anim {
public:
    LayerAnim(layer::Drawable* target, AnimObject* object) : mTarget(target), mObject(object) {}
    // Always 0.
    BRResultEnum Apply(float time) override;

    layer::Drawable* mTarget;
    AnimObject* mObject;
};

// A clock in seconds.
class TimeController {
public:
    virtual ~TimeController() = default;
    virtual void SetTime(float time) { mTime = time; }
    virtual float GetTime() { return mTime; }
    // dt may be negative.
    virtual void AddTime(float dt) { mTime += dt; }

    float mTime = 0.0f;
};

// Animations applied in list order at the time source's time. Holds the animations without
// owning them: an owner that wants them gone calls DeleteAnims before the destructor.
class AnimController {
public:
    virtual ~AnimController() = default;
    // Reads the clock once; the first non-zero result stops the walk and is returned.
    virtual BRResultEnum Update();

    void AddAnim(Anim* anim) { mAnims.push_back(anim); }
    // Deletes every animation of the list and empties it.
    void DeleteAnims();

    std::vector<Anim*> mAnims;
    // Not owned; an update without one fails.
    TimeController* mTimeSource = nullptr;
};

}  // namespace animation
