#pragma once
// A node of the layer tree: a drawable with a parent, ordered children, a hit-test listener,
// two draw hooks and inherited opacity. World transforms and opacities are brought up to date
// by the draw walk itself, just before each layer draws.

#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Layer/Drawable.h"
#include "Core/Layer/HitTestEvents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layer {

class HitTestListener;
class Layer;
class LayerCache;

// A draw hook: run with the drawing context and the layer it belongs to.
using DrawDelegate = base::Delegate2<render::Graphics*, Layer*, BRResultEnum>;
using DrawDelegateHandle = RefCountedPtr<DrawDelegate>;

// An empty base for classes that work closely with layers.
class LayerAccess {};

class Layer : public Drawable {
public:
    using ChildList = std::vector<Layer*>;
    using ReverseIterator = ChildList::reverse_iterator;

    Layer();
    // Leaves the parent's child list and orphans the children (they are not deleted), so that
    // no tree keeps a pointer to a deleted layer.
    ~Layer() override;

    BRResultEnum DoDraw(render::Graphics* graphics) override;
    // Whether the layer draws exactly what a plain layer of its fields draws (nothing of its
    // own, then its children), so that the layer cache may keep its picture: true for the
    // plain class; a derived class whose draw is a plain layer's says so.
    virtual bool DrawsAsPlainLayer() const;
    // The draw walk: pre-draw hook, transform and opacity update, own draw, children in list
    // order, post-draw hook. A hidden layer returns 0 at once.
    virtual BRResultEnum Draw(render::Graphics* graphics);
    // DoDraw, then every child in list order: what the draw walk draws between its updates and
    // the post-draw hook.
    BRResultEnum DrawContent(render::Graphics* graphics);
    // Draws this layer and its subtree from a picture kept while nothing in them changes (see
    // LayerCache); name is how the log calls the layer. Off again: drawn live, picture freed.
    void SetCached(bool cached, const std::wstring& name);
    // The picture keeper of a cached layer; null otherwise.
    LayerCache* GetCache() const { return mCache.get(); }
    // Whether a point of the layer's own space lies on its content (inside the content box).
    virtual bool HitTestContent(const math::Vector3& point);
    // Reverse iteration over the children, as the hit test visits them.
    virtual ReverseIterator ChildrenRBegin();
    virtual ReverseIterator ChildrenREnd();

    // Appends the child, detaching it from its old parent first.
    void AddChild(Layer* child);
    // The same, with the child at position index (at most the count after the detach).
    void InsertChild(Layer* child, std::uint32_t index);
    // Ignores a layer that is not a child. The removed layer keeps its transform and flags.
    void RemoveChild(Layer* child);
    // Deletes every child, with recursive first their own children, and empties the list.
    void DeleteChildren(bool recursive);

    void SetPreDrawDelegate(const DrawDelegateHandle& handle);
    void SetPostDrawDelegate(const DrawDelegateHandle& handle);

    // The per-layer steps of the draw walk.
    void UpdateTransform();
    void UpdateOpacity();
    // The step on every ancestor from the root down, then on this layer.
    void UpdateTransformFromRoot();
    void UpdateOpacityFromRoot();
    // The step on this layer, then on every descendant, depth first in list order.
    void UpdateTransformTree();
    void UpdateOpacityTree();
    // From the root down to this layer and then, when asked, this layer's whole subtree.
    void UpdateTransforms(bool withChildren);
    void UpdateOpacities(bool withChildren);

    // Hit test entries, run on a frame's root layer with a point in the root's parent space.
    // handled is written only when the result is 0.
    BRResultEnum HitTest(const math::Vector3& point, const layer::OnMouseDown& event, bool& handled);
    BRResultEnum HitTest(const math::Vector3& point, const layer::OnMouseUp& event, bool& handled);
    BRResultEnum HitTest(const math::Vector3& point, const layer::OnMouseDoubleClick& event, bool& handled);
    BRResultEnum HitTest(const math::Vector3& point, const layer::OnMouseMove& event, bool& handled);
    BRResultEnum HitTest(const math::Vector3& point, const layer::OnMouseDrag& event, bool& handled);
    BRResultEnum HitTest(const math::Vector3& point, const layer::OnMouseWheel& event, bool& handled);
    // Brings the content, subtree and parent boxes of the subtree up to date; true when this
    // layer's parent box was recomputed.
    bool UpdateBounds();
    // A point of the root's parent space (a frame's space) in this layer's own space: the
    // levels are undone from the root down, the exact inverse of the draw transform. A tilted
    // level leaves the point as it is.
    void ToLayerSpace(const math::Vector3& point, math::Vector3& out) const;

    Layer* GetParent() const { return mParent; }
    const ChildList& GetChildren() const { return mChildren; }

    // Receiver of this layer's mouse events; not owned.
    HitTestListener* mHitTestListener = nullptr;
    DrawDelegateHandle mPreDrawDelegate;
    DrawDelegateHandle mPostDrawDelegate;
    // The parent's world transform was recomputed since this layer's last update.
    bool mParentChanged = false;
    // True: multiply the parent's effective opacity; false: only the parent's passed opacity.
    bool mInheritsOpacity = true;
    // What this layer hands to children that do not inherit.
    float mPassedOpacity = 1.0f;
    // The opacity this layer draws with.
    float mEffectiveOpacity = 1.0f;

private:
    void Detach(Layer* child);

    Layer* mParent = nullptr;
    ChildList mChildren;
    std::unique_ptr<LayerCache> mCache;
};

// True when the z of a's origin in its world is less than that of b (the depth order).
bool CompareDepth(Layer* a, Layer* b);
// Detaches a layer that has a parent, deletes it and nulls the pointer; null is left alone.
void DestroyLayer(Layer*& layer);
// Detaches a non-null layer from its parent when it has one.
void DetachLayer(Layer* layer);

}  // namespace layer
