#pragma once
// The receiver of a layer's mouse events. A handler answers through mState: 0 consumed,
// 1 pass on (the walk goes on behind the hit branch), 2 hand back to the receiving layer (its
// own content is tested next). Every default returns 0 and leaves the state alone.

#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/HitTestEvents.h"

#include <cstdint>

namespace layer {

class HitTestListener;
class Layer;

// What one delivery hands to a listener.
struct HitTestParam {
    // The layer whose content was hit, and the pointer in its own space.
    Layer* mHitLayer = nullptr;
    math::Vector3 mHitPoint;
    // The layer whose listener receives this delivery, and the pointer in its own space.
    Layer* mLayer = nullptr;
    math::Vector3 mLocalPoint;
    HitTestListener* mListener = nullptr;
    std::uint32_t mState = 1;
    // This is the bubbled form of the event.
    bool mBubbled = false;
    // The event had already been consumed when this bubbled delivery was made.
    bool mConsumedBelow = false;
};

// Answers of a handler, in mState.
enum HitTestStateEnum : std::uint32_t {
    kHitTestConsumed = 0,
    kHitTestPassOn = 1,
    kHitTestHandBack = 2,
};

class HitTestListener {
public:
    HitTestListener() = default;
    virtual ~HitTestListener() = default;

    virtual BRResultEnum OnMouseDown(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnMouseUp(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnMouseDoubleClick(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnMouseMove(const math::Vector3& point);
    virtual BRResultEnum OnMouseDrag(const math::Vector3& point);
    virtual BRResultEnum OnMouseWheel(const math::Vector3& point, std::int16_t delta);
    virtual BRResultEnum OnBubbledMouseDown(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnBubbledMouseUp(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnBubbledMouseDoubleClick(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnBubbledMouseMove(const math::Vector3& point);
    virtual BRResultEnum OnBubbledMouseDrag(const math::Vector3& point);
    virtual BRResultEnum OnBubbledMouseWheel(const math::Vector3& point, std::int16_t delta);

    // Copies the delivery's context in, runs the direct or bubbled handler and copies the
    // state back; a non-zero handler result is returned and the state is not copied back.
    BRResultEnum Receive(HitTestParam& param, const layer::OnMouseDown& event);
    BRResultEnum Receive(HitTestParam& param, const layer::OnMouseUp& event);
    BRResultEnum Receive(HitTestParam& param, const layer::OnMouseDoubleClick& event);
    BRResultEnum Receive(HitTestParam& param, const layer::OnMouseMove& event);
    BRResultEnum Receive(HitTestParam& param, const layer::OnMouseDrag& event);
    BRResultEnum Receive(HitTestParam& param, const layer::OnMouseWheel& event);

    // The context of the delivery in progress, overwritten by the next one.
    Layer* mHitLayer = nullptr;
    Layer* mLayer = nullptr;
    math::Vector3 mLocalPoint;
    std::uint32_t mState = 0;
    bool mConsumedBelow = false;
    // Event kinds (the records' kBubbleBit) whose bubbled form this listener wants for events
    // hit below its layer.
    std::uint32_t mBubbleMask = 0;

private:
    void Enter(const HitTestParam& param);
    BRResultEnum Leave(HitTestParam& param, BRResultEnum result);
};

// The delivery delegate of one event kind: one per process, made on first use.
template <class Event>
using HitTestDelegate = base::Delegate2<HitTestParam&, const Event&, BRResultEnum>;

template <class Event>
RefCountedPtr<HitTestDelegate<Event>>& GetHitTestDelegate();

// Hands the event to the param's listener.
template <class Event>
BRResultEnum CallHitTestListener(HitTestParam& param, const Event& event);

}  // namespace layer
