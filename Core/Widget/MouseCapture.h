#pragma once
// The record of a mouse capture: while a widget holds it, every mouse event goes to that
// widget's captured handlers with the point in the capture layer's space (or its parent's).

#include "Core/Base/Vector.h"

namespace layer {
class Layer;
}

namespace widget {

class Widget;

struct MouseCapture {
    MouseCapture() = default;
    MouseCapture(Widget* widget, layer::Layer* layer, const math::Vector3& grabPoint, bool parentSpace)
        : mWidget(widget), mLayer(layer), mGrabPoint(grabPoint), mParentSpace(parentSpace) {}

    // Clears the widget and the layer only.
    void Reset() {
        mWidget = nullptr;
        mLayer = nullptr;
    }

    // The capturing widget; null: no capture.
    Widget* mWidget = nullptr;
    // The layer whose space captured points are given in.
    layer::Layer* mLayer = nullptr;
    // The local point of the press that took the capture.
    math::Vector3 mGrabPoint;
    // Points in the layer's parent's space (true) or in the layer's own space (false).
    bool mParentSpace = true;
};

}  // namespace widget
