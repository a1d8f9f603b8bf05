/*
 * Supplies the default reactions to a widget's notices, so that a subclass overrides just the ones
 * it needs. The captured handlers find their widget through the MouseCapture passed in, so the
 * listener needs no pointer to it. While the capture lasts, moves and drags are sent back through
 * the widget's own layers, where the usual hit-test listeners update the hover; the release then
 * asks the frame manager to end the capture.
 */
#include "Core/Widget/WidgetListener.h"

#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"

namespace widget {

BRResultEnum WidgetListener::OnUpdate(float) { return BR_OK; }
BRResultEnum WidgetListener::OnPreDraw(render::Graphics*, layer::Layer*) { return BR_OK; }
BRResultEnum WidgetListener::OnPostDraw(render::Graphics*, layer::Layer*) { return BR_OK; }
bool WidgetListener::DrawsInHooks() const { return true; }
BRResultEnum WidgetListener::OnAttach() { return BR_OK; }
BRResultEnum WidgetListener::OnDetach() { return BR_OK; }
BRResultEnum WidgetListener::OnShow() { return BR_OK; }
BRResultEnum WidgetListener::OnHide() { return BR_OK; }
BRResultEnum WidgetListener::OnMouseOver(bool) { return BR_OK; }
BRResultEnum WidgetListener::OnChildMouseOver(bool) { return BR_OK; }
BRResultEnum WidgetListener::OnDisabledChanged(bool) { return BR_OK; }
BRResultEnum WidgetListener::OnDisabledChangedAlternate(bool) { return BR_OK; }
BRResultEnum WidgetListener::OnKeyDown(int) { return BR_OK; }
BRResultEnum WidgetListener::OnKeyUp(int) { return BR_OK; }
BRResultEnum WidgetListener::OnChar(char16_t) { return BR_OK; }

BRResultEnum WidgetListener::OnCapturedMouseDown(const MouseCapture&, const math::Vector3&, std::uint32_t) {
    return BR_OK;
}

// An override that does not call this has to release the capture itself. A widget without a frame
// or manager has nobody to ask, which counts as success.
BRResultEnum WidgetListener::OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3&, std::uint32_t) {
    Widget* widget = capture.mWidget;
    if (widget == nullptr || widget->GetFrame() == nullptr || widget->GetFrame()->GetFrameManager() == nullptr) {
        return BR_OK;
    }
    return widget->GetFrame()->GetFrameManager()->ReleaseCapture(true);
}

BRResultEnum WidgetListener::OnCapturedMouseDoubleClick(const MouseCapture&, const math::Vector3&, std::uint32_t) {
    return BR_OK;
}

BRResultEnum WidgetListener::OnCapturedMouseMove(const MouseCapture& capture, const math::Vector3& point) {
    Widget* widget = capture.mWidget;
    if (widget == nullptr || !widget->mTracksHoverWhileCaptured || widget->GetLayer() == nullptr) return BR_OK;
    // HitTest needs it, but it is not read here: a move that hits nothing takes no further step,
    // unlike a drag.
    bool handled = false;
    return widget->GetLayer()->HitTest(math::Vector3(point.x, point.y, 0.0f), layer::OnMouseMove{}, handled);
}

BRResultEnum WidgetListener::OnCapturedMouseDrag(const MouseCapture& capture, const math::Vector3& point) {
    Widget* widget = capture.mWidget;
    if (widget == nullptr || !widget->mTracksHoverWhileCaptured || widget->GetLayer() == nullptr) return BR_OK;
    Frame* frame = widget->GetFrame();
    // Starts at the frame's layer rather than the widget's, so that layers moved since the last
    // update are tested where they are now.
    if (frame != nullptr && frame->GetLayer() != nullptr) frame->GetLayer()->UpdateBounds();
    bool handled = false;
    const BRResultEnum result =
        widget->GetLayer()->HitTest(math::Vector3(point.x, point.y, 0.0f), layer::OnMouseDrag{}, handled);
    if (result != BR_OK) return result;
    // No layer of the widget took the drag, so the pointer is off it. A hit needs nothing more
    // here, as the layer's listener has already had the event.
    if (!handled && frame != nullptr) return frame->SetMouseOverWidget(nullptr);
    return BR_OK;
}

BRResultEnum WidgetListener::OnCapturedMouseWheel(const MouseCapture&, const math::Vector3&, std::int16_t) {
    return BR_OK;
}

}  // namespace widget
