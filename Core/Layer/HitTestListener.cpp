/*
 * Delivers hit-test events to a listener's virtual handlers. CallHitTestListener picks the Receive
 * overload by event type; Receive loads the delivery's context into the listener, runs the direct
 * or bubbled handler, and returns the handler's answer through the param. Handlers therefore read
 * the context from members and answer by setting mState. GetHitTestDelegate wraps the same call in
 * a shared delegate for each event kind.
 */
#include "Core/Layer/HitTestListener.h"

namespace layer {

// The defaults leave mState as Enter loaded it, so a param that arrives with 1 (pass on) goes back
// with 1: a listener that ignores an event does not consume it.
BRResultEnum HitTestListener::OnMouseDown(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum HitTestListener::OnMouseUp(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum HitTestListener::OnMouseDoubleClick(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum HitTestListener::OnMouseMove(const math::Vector3&) { return BR_OK; }
BRResultEnum HitTestListener::OnMouseDrag(const math::Vector3&) { return BR_OK; }
BRResultEnum HitTestListener::OnMouseWheel(const math::Vector3&, std::int16_t) { return BR_OK; }
BRResultEnum HitTestListener::OnBubbledMouseDown(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum HitTestListener::OnBubbledMouseUp(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum HitTestListener::OnBubbledMouseDoubleClick(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum HitTestListener::OnBubbledMouseMove(const math::Vector3&) { return BR_OK; }
BRResultEnum HitTestListener::OnBubbledMouseDrag(const math::Vector3&) { return BR_OK; }
BRResultEnum HitTestListener::OnBubbledMouseWheel(const math::Vector3&, std::int16_t) { return BR_OK; }

// The incoming state becomes the handler's starting answer. mHitPoint is not copied, so handlers
// get the hit layer but only the point in the receiving layer's space.
void HitTestListener::Enter(const HitTestParam& param) {
    mHitLayer = param.mHitLayer;
    mLayer = param.mLayer;
    mLocalPoint = param.mLocalPoint;
    mState = param.mState;
    mConsumedBelow = param.mConsumedBelow;
}

// On a failed handler the param keeps the state it came in with, whatever the handler wrote to
// mState.
BRResultEnum HitTestListener::Leave(HitTestParam& param, BRResultEnum result) {
    if (result != BR_OK) return result;
    param.mState = mState;
    return BR_OK;
}

// The event type needs its layer:: prefix, since inside the class the plain name means the handler
// method.
BRResultEnum HitTestListener::Receive(HitTestParam& param, const layer::OnMouseDown& event) {
    Enter(param);
    // A local copy keeps the handler's reference steady even if a nested delivery overwrites
    // mLocalPoint.
    const math::Vector3 point = param.mLocalPoint;
    // The handler runs while the arguments are evaluated, so Leave already sees the mState it set.
    return Leave(param, param.mBubbled ? OnBubbledMouseDown(point, event.button) : OnMouseDown(point, event.button));
}

BRResultEnum HitTestListener::Receive(HitTestParam& param, const layer::OnMouseUp& event) {
    Enter(param);
    const math::Vector3 point = param.mLocalPoint;
    return Leave(param, param.mBubbled ? OnBubbledMouseUp(point, event.button) : OnMouseUp(point, event.button));
}

BRResultEnum HitTestListener::Receive(HitTestParam& param, const layer::OnMouseDoubleClick& event) {
    Enter(param);
    const math::Vector3 point = param.mLocalPoint;
    return Leave(param, param.mBubbled ? OnBubbledMouseDoubleClick(point, event.button)
                                       : OnMouseDoubleClick(point, event.button));
}

// This event carries no data; its type alone selects the overload.
BRResultEnum HitTestListener::Receive(HitTestParam& param, const layer::OnMouseMove&) {
    Enter(param);
    const math::Vector3 point = param.mLocalPoint;
    return Leave(param, param.mBubbled ? OnBubbledMouseMove(point) : OnMouseMove(point));
}

BRResultEnum HitTestListener::Receive(HitTestParam& param, const layer::OnMouseDrag&) {
    Enter(param);
    const math::Vector3 point = param.mLocalPoint;
    return Leave(param, param.mBubbled ? OnBubbledMouseDrag(point) : OnMouseDrag(point));
}

BRResultEnum HitTestListener::Receive(HitTestParam& param, const layer::OnMouseWheel& event) {
    Enter(param);
    const math::Vector3 point = param.mLocalPoint;
    return Leave(param, param.mBubbled ? OnBubbledMouseWheel(point, event.delta) : OnMouseWheel(point, event.delta));
}

// Without a listener the call succeeds and leaves the param's state untouched, just as a listener
// with default handlers would.
template <class Event>
BRResultEnum CallHitTestListener(HitTestParam& param, const Event& event) {
    if (param.mListener == nullptr) return BR_OK;
    return param.mListener->Receive(param, event);
}

// Each event type gets its own static handle, created on the first call. The handle is returned by
// reference, so assigning to it would replace the delegate for all later callers.
template <class Event>
RefCountedPtr<HitTestDelegate<Event>>& GetHitTestDelegate() {
    // Lives until exit; its last handle goes with the static.
    static RefCountedPtr<HitTestDelegate<Event>> handle(
        new base::StaticDelegate2<HitTestParam&, const Event&, BRResultEnum>(&CallHitTestListener<Event>));
    return handle;
}

// The template bodies are visible only in this source file, so other files can link only to the
// kinds instantiated here. A new event kind needs a line below as well as a Receive overload.
#define GV_HIT_TEST_EVENT(Event)                                                             \
    template BRResultEnum CallHitTestListener<Event>(HitTestParam&, const Event&);           \
    template RefCountedPtr<HitTestDelegate<Event>>& GetHitTestDelegate<Event>();
GV_HIT_TEST_EVENT(OnMouseDown)
GV_HIT_TEST_EVENT(OnMouseUp)
GV_HIT_TEST_EVENT(OnMouseDoubleClick)
GV_HIT_TEST_EVENT(OnMouseMove)
GV_HIT_TEST_EVENT(OnMouseDrag)
GV_HIT_TEST_EVENT(OnMouseWheel)
#undef GV_HIT_TEST_EVENT

}  // namespace layer
