#pragma once
// An ordered list of child widgets (not owned unless ClearChildren is asked to delete them).

#include "Core/Base/Result.h"

#include <vector>

namespace widget {

class Widget;

class WidgetContainer {
public:
    using WidgetList = std::vector<Widget*>;

    WidgetContainer() = default;
    virtual ~WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Appends; 0.
    virtual BRResultEnum AddChild(Widget* child);
    // 1 when it is not a child; else erases it keeping the order, 0.
    virtual BRResultEnum RemoveChild(Widget* child);
    // With either flag set: each child's own children first when recursive, the child deleted
    // when asked; then the list is emptied. Nothing is notified and no layer detached: it
    // tears a whole tree down.
    virtual BRResultEnum ClearChildren(bool deleteChildren, bool recursive);

    const WidgetList& GetChildren() const { return mChildren; }

protected:
    WidgetList mChildren;
};

}  // namespace widget
