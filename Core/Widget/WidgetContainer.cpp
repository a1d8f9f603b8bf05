/*
 * Keeps child pointers in the order they were added and tears trees down depth first.
 */
#include "Core/Widget/WidgetContainer.h"

#include "Core/Widget/Widget.h"

#include <algorithm>

namespace widget {

BRResultEnum WidgetContainer::AddChild(Widget* child) {
    mChildren.push_back(child);
    return BR_OK;
}

BRResultEnum WidgetContainer::RemoveChild(Widget* child) {
    // Matches the first entry only, so a child added twice stays listed once.
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) return BR_FAIL;
    mChildren.erase(found);
    return BR_OK;
}

BRResultEnum WidgetContainer::ClearChildren(bool deleteChildren, bool recursive) {
    if (deleteChildren || recursive) {
        for (Widget* child : mChildren) {
            if (recursive) {
                // Has to come before the delete below, because the child's own list is gone with
                // the child.
                const BRResultEnum result = child->ClearChildren(deleteChildren, recursive);
                if (result != BR_OK) return result;
            }
            if (deleteChildren) delete child;
        }
    }
    mChildren.clear();
    return BR_OK;
}

}  // namespace widget
