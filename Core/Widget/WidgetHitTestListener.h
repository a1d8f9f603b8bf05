#pragma once
// The hit-test listener widgets put on their layers: a press activates the widget's frame, sets
// the frame's hovered widget (a touch has no move before it) and takes the capture for widgets
// that capture on press, moves and drags set the frame's hovered widget, and disabled widgets hear nothing further. None of them changes the hit-test state,
// so a widget's layers consume whatever hits them, also while it is disabled.

#include "Core/Layer/HitTestListener.h"
#include "Core/Widget/MouseCapture.h"

namespace widget {

class Widget;

class WidgetHitTestListener : public layer::HitTestListener {
public:
    WidgetHitTestListener() = default;

    BRResultEnum OnMouseDown(const math::Vector3& point, std::uint32_t button) override;
    BRResultEnum OnMouseUp(const math::Vector3& point, std::uint32_t button) override;
    BRResultEnum OnMouseDoubleClick(const math::Vector3& point, std::uint32_t button) override;
    BRResultEnum OnMouseMove(const math::Vector3& point) override;
    BRResultEnum OnMouseDrag(const math::Vector3& point) override;
    BRResultEnum OnMouseWheel(const math::Vector3& point, std::int16_t delta) override;

    // What the widget itself does with the event, once the frame and hover steps ran.
    virtual BRResultEnum OnWidgetMouseDown(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnWidgetMouseUp(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnWidgetMouseDoubleClick(const math::Vector3& point, std::uint32_t button);
    virtual BRResultEnum OnWidgetMouseMove(const math::Vector3& point);
    virtual BRResultEnum OnWidgetMouseDrag(const math::Vector3& point);
    virtual BRResultEnum OnWidgetMouseWheel(const math::Vector3& point, std::int16_t delta);
    // The capture a press takes: (widget, the receiving layer, the local point, parent space).
    virtual void GetCaptureInfo(const math::Vector3& point, MouseCapture& capture);

    Widget* mWidget = nullptr;

private:
    BRResultEnum ActivateFrame();
    BRResultEnum HoverWidget();
};

// Holds the widget it mediates between events and the widget's looks (buttons).
class WidgetMediator {
public:
    WidgetMediator() = default;
    Widget* mMediatedWidget = nullptr;
};

// Makes decoration layers swallow the mouse: presses activate the owner's frame, moves and
// drags clear the frame's hover.
class TrapHitTestListener : public layer::HitTestListener {
public:
    explicit TrapHitTestListener(Widget* owner = nullptr) : mOwner(owner) {}

    BRResultEnum OnMouseDown(const math::Vector3& point, std::uint32_t button) override;
    BRResultEnum OnMouseDoubleClick(const math::Vector3& point, std::uint32_t button) override;
    BRResultEnum OnMouseMove(const math::Vector3& point) override;
    BRResultEnum OnMouseDrag(const math::Vector3& point) override;

    Widget* mOwner = nullptr;

private:
    BRResultEnum ActivateFrame();
    BRResultEnum ClearHover();
};

}  // namespace widget
