#pragma once
// The logical GUI element behind a branch of the layer tree: it owns or points to one root
// layer, keeps child widgets whose root layers hang below its own, knows its frame and reports
// to one WidgetListener. Walks over the tree (attach, show, update, disabling) visit a widget
// before its children and stop at the first non-zero result, which they return.

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Result.h"
#include "Core/Widget/WidgetClassId.h"
#include "Core/Widget/WidgetContainer.h"

namespace layer {
class Layer;
}

namespace widget {

class Frame;
class WidgetListener;

class Widget : public WidgetContainer, public base::DeferredDeletable {
public:
    Widget();
    // Deletes an owned root layer (which leaves the layer it hangs in). Children are neither
    // deleted nor told, and the widget does not leave its parent.
    ~Widget() override;

    // Removes the child with its hide, disable and detach notices and takes its root layer out
    // of the layer tree. 1 when it was not a child (after the notices).
    BRResultEnum RemoveChild(Widget* child) override;
    // Adds the child, attaches it to this widget's frame (showing it when the frame is shown),
    // hangs its root layer below parentLayer or this widget's root layer, and passes the
    // disabled state on. The child must have a root layer.
    virtual BRResultEnum AddChild(Widget* child, layer::Layer* parentLayer);
    // The same below this widget's root layer.
    BRResultEnum AddChild(Widget* child) override { return AddChild(child, nullptr); }
    virtual const WidgetClassId& GetClassId() const;
    static WidgetClassId& StaticClassId();

    // With a frame: stores it, then OnAttach; with null: OnDetach, then clears it. The whole
    // subtree.
    BRResultEnum SetFrame(Frame* frame);
    // OnShow or OnHide over the subtree.
    BRResultEnum NotifyShown(bool shown);
    // OnUpdate over the subtree.
    BRResultEnum Update(float seconds);

    // The widget's own state; only descendants hear of it, as disabled by an ancestor.
    BRResultEnum SetDisabled(bool disabled);
    BRResultEnum PropagateDisabled();
    BRResultEnum SetAncestorDisabled(bool disabled);
    bool IsDisabled() const { return mDisabled || mDisabledByAncestor; }

    // Hover on this widget (descendant false) or on one of its descendants.
    BRResultEnum SetMouseOver(bool over, bool descendant);
    BRResultEnum SetPressed(bool pressed);

    // Stores the listener; with draw hooks and a listener the root layer's pre- and post-draw
    // hooks call it, otherwise both hooks are cleared.
    void SetListener(WidgetListener* listener, bool drawHooks);
    // Deletes the previous owned root layer, keeps the new one, then reinstalls the listener.
    void SetLayer(layer::Layer* rootLayer, bool owns, bool drawHooks);
    // A new plain owned root layer with the draw hooks.
    void CreateLayer();

    Widget* GetParent() const { return mParent; }
    Frame* GetFrame() const { return mFrame; }
    WidgetListener* GetListener() const { return mListener; }
    layer::Layer* GetLayer() const { return mRootLayer; }
    // Whether this widget is ancestor or the widget itself.
    bool Contains(const Widget* widget) const;

    // Report changes of disabled-by-ancestor through OnDisabledChangedAlternate.
    bool mAlternateDisableNotice = false;
    // A press on the widget takes the mouse capture.
    bool mCapturesOnPress = false;
    // The default captured move and drag handlers keep hover up to date.
    bool mTracksHoverWhileCaptured = true;
    bool mDisabled = false;
    bool mDisabledByAncestor = false;
    // The pointer is over this widget, or over a descendant.
    bool mMouseOver = false;
    bool mChildMouseOver = false;
    // The widget holds the mouse capture.
    bool mPressed = false;

protected:
    Widget* mParent = nullptr;
    // The frame this widget belongs to; a frame names itself.
    Frame* mFrame = nullptr;
    WidgetListener* mListener = nullptr;
    layer::Layer* mRootLayer = nullptr;
    bool mOwnsRootLayer = false;
};

}  // namespace widget
