/*
 * Turns hit-test events on a layer into frame activation, hover and the widget's own reaction. A
 * widget's handler runs the frame steps its event needs, if any, then stops for a missing or
 * disabled widget, and last calls the matching OnWidget hook for subclasses to override. The first
 * result other than BR_OK ends that chain and goes back to the caller. The trap listener ends
 * after its frame step, as it has no hook to call.
 */
#include "Core/Widget/WidgetHitTestListener.h"

#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"

namespace widget {

namespace {

// Null for a missing widget, a widget outside a frame or a frame without a manager. Callers take
// null as nothing to do, not as a failure.
FrameManager* ManagerOf(Widget* widget) {
    if (widget == nullptr || widget->GetFrame() == nullptr) return nullptr;
    return widget->GetFrame()->GetFrameManager();
}

}  // namespace

BRResultEnum WidgetHitTestListener::ActivateFrame() {
    FrameManager* manager = ManagerOf(mWidget);
    if (manager == nullptr) return BR_OK;
    // A non-null manager proves that mWidget and its frame exist, so neither is checked again.
    return manager->SetActiveFrame(mWidget->GetFrame());
}

BRResultEnum WidgetHitTestListener::HoverWidget() {
    if (mWidget == nullptr || mWidget->GetFrame() == nullptr) return BR_OK;
    return mWidget->GetFrame()->SetMouseOverWidget(mWidget);
}

BRResultEnum WidgetHitTestListener::OnMouseDown(const math::Vector3& point, std::uint32_t button) {
    BRResultEnum result = ActivateFrame();
    if (result != BR_OK) return result;
    // A press hovers what it lands on, as the move before it would have: a touch comes
    // without one, and a drag off the pressed widget must find it hovered to clear it.
    result = HoverWidget();
    if (result != BR_OK) return result;
    // Tested after activation and hover, so a disabled widget still activates its frame and
    // becomes the hovered one, but takes no capture and gets no hook.
    if (mWidget == nullptr || mWidget->IsDisabled()) return BR_OK;
    if (mWidget->mCapturesOnPress) {
        MouseCapture capture;
        // Virtual, so a subclass can capture with another layer or point. The capture is set
        // before the hook runs; without a manager it is skipped and the hook still runs.
        GetCaptureInfo(point, capture);
        if (FrameManager* manager = ManagerOf(mWidget)) {
            result = manager->SetCapture(capture);
            if (result != BR_OK) return result;
        }
    }
    return OnWidgetMouseDown(point, button);
}

BRResultEnum WidgetHitTestListener::OnMouseUp(const math::Vector3& point, std::uint32_t button) {
    if (mWidget == nullptr || mWidget->IsDisabled()) return BR_OK;
    return OnWidgetMouseUp(point, button);
}

BRResultEnum WidgetHitTestListener::OnMouseDoubleClick(const math::Vector3& point, std::uint32_t button) {
    // Activates the frame as a press does, but neither sets the hover nor takes the capture.
    const BRResultEnum result = ActivateFrame();
    if (result != BR_OK) return result;
    if (mWidget == nullptr || mWidget->IsDisabled()) return BR_OK;
    return OnWidgetMouseDoubleClick(point, button);
}

BRResultEnum WidgetHitTestListener::OnMouseMove(const math::Vector3& point) {
    // Runs before the disabled test, so that moving onto a disabled widget still takes the hover
    // from the previous one.
    const BRResultEnum result = HoverWidget();
    if (result != BR_OK) return result;
    if (mWidget == nullptr || mWidget->IsDisabled()) return BR_OK;
    return OnWidgetMouseMove(point);
}

BRResultEnum WidgetHitTestListener::OnMouseDrag(const math::Vector3& point) {
    const BRResultEnum result = HoverWidget();
    if (result != BR_OK) return result;
    if (mWidget == nullptr || mWidget->IsDisabled()) return BR_OK;
    return OnWidgetMouseDrag(point);
}

BRResultEnum WidgetHitTestListener::OnMouseWheel(const math::Vector3& point, std::int16_t delta) {
    if (mWidget == nullptr || mWidget->IsDisabled()) return BR_OK;
    return OnWidgetMouseWheel(point, delta);
}

BRResultEnum WidgetHitTestListener::OnWidgetMouseDown(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum WidgetHitTestListener::OnWidgetMouseUp(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum WidgetHitTestListener::OnWidgetMouseDoubleClick(const math::Vector3&, std::uint32_t) { return BR_OK; }
BRResultEnum WidgetHitTestListener::OnWidgetMouseMove(const math::Vector3&) { return BR_OK; }
BRResultEnum WidgetHitTestListener::OnWidgetMouseDrag(const math::Vector3&) { return BR_OK; }
BRResultEnum WidgetHitTestListener::OnWidgetMouseWheel(const math::Vector3&, std::int16_t) { return BR_OK; }

void WidgetHitTestListener::GetCaptureInfo(const math::Vector3& point, MouseCapture& capture) {
    capture = MouseCapture(mWidget, mLayer, point, true);
}

BRResultEnum TrapHitTestListener::ActivateFrame() {
    FrameManager* manager = ManagerOf(mOwner);
    if (manager == nullptr) return BR_OK;
    return manager->SetActiveFrame(mOwner->GetFrame());
}

BRResultEnum TrapHitTestListener::ClearHover() {
    if (mOwner == nullptr || mOwner->GetFrame() == nullptr) return BR_OK;
    // Null stands for no hovered widget: a decoration has none of its own to offer.
    return mOwner->GetFrame()->SetMouseOverWidget(nullptr);
}

BRResultEnum TrapHitTestListener::OnMouseDown(const math::Vector3&, std::uint32_t) { return ActivateFrame(); }
BRResultEnum TrapHitTestListener::OnMouseDoubleClick(const math::Vector3&, std::uint32_t) { return ActivateFrame(); }
BRResultEnum TrapHitTestListener::OnMouseMove(const math::Vector3&) { return ClearHover(); }
BRResultEnum TrapHitTestListener::OnMouseDrag(const math::Vector3&) { return ClearHover(); }

}  // namespace widget
