#pragma once
// The widget the frame manager moves with the mouse and draws after every frame.

#include "Core/Widget/Widget.h"

namespace widget {

class CursorWidget : public Widget {
public:
    CursorWidget();
    ~CursorWidget() override;

    const WidgetClassId& GetClassId() const override;
    static WidgetClassId& StaticClassId();
};

}  // namespace widget
