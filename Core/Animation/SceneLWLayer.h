#pragma once
// A layer that plays a whole animation set as a small 3D scene: one object layer per object
// (a mesh layer for objects with a mesh, a plain layer otherwise), parented as the set says,
// animated together by one clock and drawn nearest-last by the z of their origins.

#include "Core/Animation/AnimData.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Layer/Layer.h"

#include <vector>

namespace animation {
class AnimController;
class TimeController;
}  // namespace animation

namespace layer {

class SceneLWLayer : public Layer {
public:
    SceneLWLayer();
    // Deletes the object layers it made that are still below it (an owner may have deleted
    // them through DeleteChildren first), their animations, the clock and the controller.
    ~SceneLWLayer() override;

    // Builds the object layers of the set at time 0; layers and animations of an earlier set
    // are deleted first, as the destructor does. An empty handle leaves the scene without objects. Always 0.
    BRResultEnum SetAnimData(const RefCountedPtr<animation::AnimData>& set);
    // Sets the clock and applies every animation at that time.
    BRResultEnum SetTime(float time);
    float GetTime() const;
    // While playing, advances the clock by dt (neither clamped nor wrapped) and applies every
    // animation; otherwise nothing, 0.
    BRResultEnum Update(float dt);
    // The set's times; 0 without a set.
    float GetStartTime() const;
    float GetEndTime() const;

    // Brings the subtree's transforms and opacities up to date, sorts the object layers by
    // depth and draws each alone that is visible (opacity above 0) and not behind the eye
    // (origin z not above 0). Ignores visible flags, draw hooks and other children.
    BRResultEnum Draw(render::Graphics* graphics) override;

    RefCountedPtr<animation::AnimData> mSet;
    animation::TimeController* mClock;
    animation::AnimController* mController;
    // Set and cleared by the owner.
    bool mPlaying = false;
    // One per object; object order until the first draw sorts them by depth.
    std::vector<Layer*> mObjectLayers;

private:
    void DeleteObjectLayers();
};

}  // namespace layer
