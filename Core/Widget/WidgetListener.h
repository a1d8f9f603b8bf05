#pragma once
// What a widget reports to its one listener. Every default does nothing and returns 0, except
// the captured release, move and drag, which end the capture and keep hover up to date.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/MouseCapture.h"

#include <cstdint>

namespace render {
class Graphics;
}

namespace widget {

class WidgetListener : public layer::LayerAccess {
public:
    virtual ~WidgetListener() = default;

    virtual BRResultEnum OnUpdate(float seconds);
    // The root layer's draw hooks, when the widget installed them.
    virtual BRResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual BRResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer);
    // Whether the two above do anything: a widget asked to install its listener's draw hooks
    // leaves them out when not (a layer with hooks is never kept in a cached picture). True
    // here; a listener that overrides neither may say false.
    virtual bool DrawsInHooks() const;
    // The widget joined or leaves a frame.
    virtual BRResultEnum OnAttach();
    virtual BRResultEnum OnDetach();
    // The frame was shown or hidden, or the widget joined or left a shown frame.
    virtual BRResultEnum OnShow();
    virtual BRResultEnum OnHide();
    // Hover entered or left the widget, or one of its descendants.
    virtual BRResultEnum OnMouseOver(bool over);
    virtual BRResultEnum OnChildMouseOver(bool over);
    // Disabled by an ancestor changed (the second for widgets with the alternate notice).
    virtual BRResultEnum OnDisabledChanged(bool disabled);
    virtual BRResultEnum OnDisabledChangedAlternate(bool disabled);
    // For the frame's key target.
    virtual BRResultEnum OnKeyDown(int keyCode);
    virtual BRResultEnum OnKeyUp(int keyCode);
    virtual BRResultEnum OnChar(char16_t character);
    // Mouse events while the widget holds the capture, point in the capture's space.
    virtual BRResultEnum OnCapturedMouseDown(const MouseCapture& capture, const math::Vector3& point,
                                             std::uint32_t button);
    // Releases the capture with a hover refresh.
    virtual BRResultEnum OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3& point,
                                           std::uint32_t button);
    virtual BRResultEnum OnCapturedMouseDoubleClick(const MouseCapture& capture, const math::Vector3& point,
                                                    std::uint32_t button);
    // When the widget tracks hover while captured: hit-tests its own root layer, so that its
    // hover follows the pointer.
    virtual BRResultEnum OnCapturedMouseMove(const MouseCapture& capture, const math::Vector3& point);
    // The same for drags; a drag off the widget clears its frame's hover.
    virtual BRResultEnum OnCapturedMouseDrag(const MouseCapture& capture, const math::Vector3& point);
    virtual BRResultEnum OnCapturedMouseWheel(const MouseCapture& capture, const math::Vector3& point,
                                              std::int16_t delta);
};

}  // namespace widget
