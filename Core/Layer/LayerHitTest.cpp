// The hit-test walk of Layer: front to back through planar layers, half-open boxes, delivery
// to the nearest listener and the bubbled forms for the enclosing listeners that ask for them.

#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/Layer.h"

namespace layer {

namespace {

// One visited layer: the pointer in its own space and the nearest enclosing layer that has a
// listener.
struct HitTestNode {
    const math::Vector3* mPoint = nullptr;
    Layer* mLayer = nullptr;
    HitTestListener* mListener = nullptr;
    // The next layer outward that has a listener; layers without one are left out. Nodes live on
    // the stack of the walk, so the link holds only while the outer calls are still running.
    const HitTestNode* mEnclosing = nullptr;
};

// Shared by the whole walk of one event. mState steers it: Walk reads it after each child, and
// what is left in it at the end decides whether the event counts as handled.
template <class Event>
struct HitTestState {
    const Event* mEvent = nullptr;
    HitTestDelegate<Event>* mDelegate = nullptr;
    std::uint32_t mState = kHitTestPassOn;
    const math::Vector3* mHitPoint = nullptr;
    Layer* mHitLayer = nullptr;
    // The layer a hand-back unwinds to.
    Layer* mTarget = nullptr;
};

// Half-open in x and y: a box from 0 to 100 takes 0 but not 100, so of two boxes side by side only
// one takes a point on the shared edge. In depth only the lower bound is tested.
bool InParentBox(const math::AABB& box, const math::Vector3& p) {
    return box.min.x <= p.x && p.x < box.max.x && box.min.y <= p.y && p.y < box.max.y && box.min.z <= p.z;
}

// Depth is tested the other way round from InParentBox: the point must lie at or below the box's
// lower z.
bool InContentBox(const math::AABB& box, const math::Vector3& p) {
    return box.min.x <= p.x && p.x < box.max.x && box.min.y <= p.y && p.y < box.max.y && p.z <= box.min.z;
}

// Invokes the delegate for one listener and keeps the state it leaves, then does the same for the
// enclosing listeners whose mask has this event's bit. Those calls are marked bubbled and return
// before the loop, so the recursion is one level deep.
template <class Event>
BRResultEnum Deliver(HitTestState<Event>& state, const HitTestNode& node, bool bubbled, bool consumedBelow) {
    HitTestParam param;
    param.mHitLayer = state.mHitLayer;
    param.mHitPoint = *state.mHitPoint;
    param.mLayer = node.mLayer;
    param.mLocalPoint = *node.mPoint;
    param.mListener = node.mListener;
    // The delegate starts from the current state, so a listener that leaves it alone after a
    // content hit keeps the event consumed.
    param.mState = state.mState;
    param.mBubbled = bubbled;
    param.mConsumedBelow = consumedBelow;
    if (state.mDelegate != nullptr) {
        const BRResultEnum result = state.mDelegate->Invoke(param, *state.mEvent);
        if (result != BR_OK) return result;
    }
    // A bubbled listener that merely leaves a hand-back in place does not take it over:
    // the hand-back still unwinds to the layer whose listener asked for it.
    const bool handsBack = param.mState == kHitTestHandBack && !(bubbled && state.mState == kHitTestHandBack);
    state.mState = param.mState;
    if (handsBack) state.mTarget = node.mLayer;
    if (bubbled) return BR_OK;
    bool consumed = consumedBelow;
    for (const HitTestNode* outer = node.mEnclosing; outer != nullptr; outer = outer->mEnclosing) {
        if (outer->mListener == nullptr || (outer->mListener->mBubbleMask & Event::kBubbleBit) == 0) continue;
        // Once true it stays true further out. If the inner listener passes the event on, the
        // first outer one is told false; if that one consumes it, the next is told true.
        if (state.mState == kHitTestConsumed) consumed = true;
        // A bubbled handler's result does not stop the event.
        (void)Deliver(state, *outer, true, consumed);
    }
    return BR_OK;
}

template <class Event>
BRResultEnum Walk(HitTestState<Event>& state, Layer* layer, const HitTestNode& parent) {
    if (!layer->mVisible || !layer->mHitTestable) return BR_OK;
    if (!InParentBox(layer->mParentBox, *parent.mPoint)) return BR_OK;
    math::Vector3 local;
    HitTestNode node;
    node.mPoint = &local;
    node.mLayer = layer;
    node.mListener = layer->mHitTestListener;
    node.mEnclosing = parent.mListener != nullptr ? &parent : parent.mEnclosing;
    if (layer->IsPlanar()) {
        layer->ToLocal(*parent.mPoint, local);
        // Goes from the last child to the first. A child that passes the event on lets the loop
        // try the one behind it.
        for (auto child = layer->ChildrenRBegin(); child != layer->ChildrenREnd(); ++child) {
            const BRResultEnum result = Walk(state, *child, node);
            if (result != BR_OK) return result;
            if (state.mState == kHitTestHandBack) {
                // Say C lies in B and B in A, and only A has a listener, which hands back a hit on
                // C. B is not the target and returns with the state kept; A clears it, skips its
                // remaining children and tests its own content.
                if (state.mTarget != layer) return BR_OK;
                state.mState = kHitTestPassOn;
                state.mTarget = nullptr;
                break;
            }
            if (state.mState == kHitTestConsumed) return BR_OK;
        }
    }
    // With no listener here or further out there is nobody to deliver to, so the content is not
    // tested and layers behind can still be hit.
    if (node.mListener == nullptr && node.mEnclosing == nullptr) return BR_OK;
    if (!layer->mHasContentBox) return BR_OK;
    if (!InContentBox(layer->mContentBox, local)) return BR_OK;
    if (!layer->HitTestContent(local)) return BR_OK;
    state.mState = kHitTestConsumed;
    // Points into this call's own frame, which holds because the delivery below ends before the
    // call returns.
    state.mHitPoint = &local;
    state.mHitLayer = layer;
    state.mTarget = nullptr;
    if (node.mListener != nullptr) return Deliver(state, node, false, false);
    return Deliver(state, *node.mEnclosing, false, false);
}

template <class Event>
BRResultEnum RunHitTest(Layer* root, const math::Vector3& point, const Event& event, bool& handled) {
    const RefCountedPtr<HitTestDelegate<Event>>& handle = GetHitTestDelegate<Event>();
    // Without a delegate, and after a failed walk, handled keeps the caller's value, so the caller
    // has to set it beforehand.
    if (!handle) return BR_OK;
    // The walk rejects layers by their boxes, so these have to be current before it starts.
    root->UpdateBounds();
    HitTestState<Event> state;
    state.mEvent = &event;
    state.mDelegate = handle.Get();
    HitTestNode rootNode;
    rootNode.mPoint = &point;
    rootNode.mLayer = root;
    const BRResultEnum result = Walk(state, root, rootNode);
    if (result != BR_OK) return result;
    handled = state.mState == kHitTestConsumed;
    return BR_OK;
}

}  // namespace

BRResultEnum Layer::HitTest(const math::Vector3& point, const layer::OnMouseDown& event, bool& handled) {
    return RunHitTest(this, point, event, handled);
}

BRResultEnum Layer::HitTest(const math::Vector3& point, const layer::OnMouseUp& event, bool& handled) {
    return RunHitTest(this, point, event, handled);
}

BRResultEnum Layer::HitTest(const math::Vector3& point, const layer::OnMouseDoubleClick& event, bool& handled) {
    return RunHitTest(this, point, event, handled);
}

BRResultEnum Layer::HitTest(const math::Vector3& point, const layer::OnMouseMove& event, bool& handled) {
    return RunHitTest(this, point, event, handled);
}

BRResultEnum Layer::HitTest(const math::Vector3& point, const layer::OnMouseDrag& event, bool& handled) {
    return RunHitTest(this, point, event, handled);
}

BRResultEnum Layer::HitTest(const math::Vector3& point, const layer::OnMouseWheel& event, bool& handled) {
    return RunHitTest(this, point, event, handled);
}

// Returns whether this layer's parent box was computed anew, which tells the parent to rebuild its
// own subtree box.
bool Layer::UpdateBounds() {
    bool unchanged = true;
    if (mHasContentBox && !mContentBoxValid) {
        UpdateContentBox();
        mContentBoxValid = true;
        unchanged = false;
    }
    // The children are all visited even after one has changed; stopping early would leave the
    // boxes of the later ones stale.
    for (Layer* child : mChildren) {
        if (child->UpdateBounds()) unchanged = false;
    }
    if (!unchanged) {
        // Merged again from an empty box, so that it can shrink as well as grow.
        mSubtreeBox = math::AABB();
        for (Layer* child : mChildren) mSubtreeBox.Merge(child->mParentBox);
        if (mHasContentBox) mSubtreeBox.Merge(mContentBox);
    } else if (mParentBoxValid) {
        return false;
    }
    UpdateParentBox();
    mParentBoxValid = true;
    return true;
}

// Recurses up to the root first, then converts the point downwards one layer at a time. A layer
// that is not planar hands its parent's point through unchanged.
void Layer::ToLayerSpace(const math::Vector3& point, math::Vector3& out) const {
    math::Vector3 parentPoint = point;
    if (mParent != nullptr) mParent->ToLayerSpace(point, parentPoint);
    if (IsPlanar()) {
        ToLocal(parentPoint, out);
    } else {
        out = parentPoint;
    }
}

}  // namespace layer
