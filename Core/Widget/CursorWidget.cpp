/*
 * Gives the cursor widget its own class id, derived once from the base widget's id, and adds no
 * other behaviour.
 */
#include "Core/Widget/CursorWidget.h"

namespace widget {

CursorWidget::CursorWidget() = default;

CursorWidget::~CursorWidget() = default;

WidgetClassId& CursorWidget::StaticClassId() {
    static WidgetClassId id = [] {
        WidgetClassId derived;
        derived.InitDerived(Widget::StaticClassId());
        return derived;
    }();
    return id;
}

const WidgetClassId& CursorWidget::GetClassId() const { return StaticClassId(); }

}  // namespace widget
