/*
 * Keeps a tree of layers and draws it from the top down. Each layer, when its turn comes, works
 * out its world transform and opacity from its parent's finished values, draws itself, then its
 * children, directly or through its cache. A transform change travels down as a flag that a parent
 * sets on its direct children, so ancestors have to be updated first. Child lists hold plain
 * pointers: adding a child hands over no ownership, and layers are deleted here just by
 * DeleteChildren and DestroyLayer.
 */
#include "Core/Layer/Layer.h"

#include "Core/Layer/LayerCache.h"

#include <algorithm>
#include <typeinfo>

namespace layer {

Layer::Layer() = default;

Layer::~Layer() {
    mPostDrawDelegate.Release();
    mPreDrawDelegate.Release();
    if (mParent != nullptr) mParent->RemoveChild(this);
    for (Layer* child : mChildren) child->mParent = nullptr;
}

BRResultEnum Layer::DoDraw(render::Graphics*) { return BR_OK; }

// Compares the exact dynamic type, so a derived class answers false until it overrides this.
bool Layer::DrawsAsPlainLayer() const { return typeid(*this) == typeid(Layer); }

bool Layer::HitTestContent(const math::Vector3&) { return false; }

Layer::ReverseIterator Layer::ChildrenRBegin() { return mChildren.rbegin(); }

Layer::ReverseIterator Layer::ChildrenREnd() { return mChildren.rend(); }

BRResultEnum Layer::Draw(render::Graphics* graphics) {
    if (!mVisible) return BR_OK;
    if (mPreDrawDelegate) {
        // The hook runs ahead of the updates, so an alpha it sets counts in this same draw. Any
        // result but BR_OK skips the layer, its children and the post-draw hook.
        const BRResultEnum result = mPreDrawDelegate->Invoke(graphics, this);
        if (result != BR_OK) return result;
    }
    UpdateTransform();
    UpdateOpacity();
    const BRResultEnum result = mCache != nullptr ? mCache->Draw(graphics, *this) : DrawContent(graphics);
    if (result != BR_OK) return result;
    if (mPostDrawDelegate) return mPostDrawDelegate->Invoke(graphics, this);
    return BR_OK;
}

BRResultEnum Layer::DrawContent(render::Graphics* graphics) {
    BRResultEnum result = DoDraw(graphics);
    if (result != BR_OK) return result;
    for (Layer* child : mChildren) {
        result = child->Draw(graphics);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

void Layer::SetCached(bool cached, const std::wstring& name) {
    if (!cached) {
        mCache.reset();
    } else if (mCache == nullptr) {
        mCache = std::make_unique<LayerCache>(name);
    }
}

void Layer::Detach(Layer* child) {
    if (child->mParent != nullptr) child->mParent->RemoveChild(child);
    // Without the flag, a child whose own transform was never set would return early from
    // UpdateTransform and miss this layer's world transform.
    if (mTransformSet) child->mParentChanged = true;
    // Its box joins this subtree at the next hit test, even when it was computed before.
    child->mParentBoxValid = false;
}

void Layer::AddChild(Layer* child) {
    Detach(child);
    mChildren.push_back(child);
    child->mParent = this;
}

void Layer::InsertChild(Layer* child, std::uint32_t index) {
    Detach(child);
    // Counted after the detach: with children a, b, c, inserting a at 2 first leaves b, c and ends
    // as b, c, a.
    const std::size_t position = std::min<std::size_t>(index, mChildren.size());
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(position), child);
    child->mParent = this;
}

void Layer::RemoveChild(Layer* child) {
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) return;
    child->mParent = nullptr;
    mChildren.erase(found);
}

void Layer::DeleteChildren(bool recursive) {
    // Taken out first: the children's destructors would otherwise leave this list under the loop.
    ChildList children;
    children.swap(mChildren);
    for (Layer* child : children) {
        child->mParent = nullptr;
        // Without recursive the grandchildren live on; the child's destructor just clears their
        // parent pointer.
        if (recursive) child->DeleteChildren(true);
        delete child;
    }
}

void Layer::SetPreDrawDelegate(const DrawDelegateHandle& handle) {
    // The handle may be a reference to the very member released below, so a copy holds the
    // delegate until it is assigned.
    DrawDelegateHandle taken = handle;
    mPreDrawDelegate.Release();
    mPreDrawDelegate = taken;
}

void Layer::SetPostDrawDelegate(const DrawDelegateHandle& handle) {
    DrawDelegateHandle taken = handle;
    mPostDrawDelegate.Release();
    mPostDrawDelegate = taken;
}

// Applies scale, rotation, position, then the parent's world: x = 10 with scale 2 and position 5
// gives 25, and a parent moved by 100 makes it 125.
void Layer::UpdateTransform() {
    if (!mTransformSet && !mParentChanged) return;
    math::Transform parent;
    if (mParent != nullptr) parent = mParent->mWorldTransform;
    mWorldTransform.Reset();
    if (mScale.x != 1.0f || mScale.y != 1.0f || mScale.z != 1.0f) mWorldTransform.Scale(mScale);
    if (mRotation.x != 0.0f || mRotation.y != 0.0f || mRotation.z != 0.0f) mWorldTransform.Rotate(mRotation);
    if (mPosition.x != 0.0f || mPosition.y != 0.0f || mPosition.z != 0.0f) mWorldTransform.Translate(mPosition);
    mWorldTransform.Append(parent);
    mTransformSet = true;
    // Reaches one level only; each child flags its own children when it is updated. A hidden child
    // keeps the flag until it is next updated.
    for (Layer* child : mChildren) child->mParentChanged = true;
    mParentChanged = false;
}

// Example: a root of alpha 0.5 has an inheriting child of alpha 0.8, which gets effective 0.4 and
// passes on 0.8. Below it, alpha 0.5 gives 0.2 when inheriting and 0.8 * 0.5 = 0.4 when not.
void Layer::UpdateOpacity() {
    if (mInheritsOpacity) {
        mPassedOpacity = mAlpha;
        mEffectiveOpacity = (mParent != nullptr ? mParent->mEffectiveOpacity : 1.0f) * mAlpha;
    } else {
        mPassedOpacity = mParent != nullptr ? mParent->mPassedOpacity : 1.0f;
        mEffectiveOpacity = mPassedOpacity * mAlpha;
    }
}

void Layer::UpdateTransformFromRoot() {
    if (mParent != nullptr) mParent->UpdateTransformFromRoot();
    UpdateTransform();
}

void Layer::UpdateOpacityFromRoot() {
    if (mParent != nullptr) mParent->UpdateOpacityFromRoot();
    UpdateOpacity();
}

void Layer::UpdateTransformTree() {
    UpdateTransform();
    for (Layer* child : mChildren) child->UpdateTransformTree();
}

void Layer::UpdateOpacityTree() {
    UpdateOpacity();
    for (Layer* child : mChildren) child->UpdateOpacityTree();
}

void Layer::UpdateTransforms(bool withChildren) {
    UpdateTransformFromRoot();
    if (!withChildren) return;
    for (Layer* child : mChildren) child->UpdateTransformTree();
}

void Layer::UpdateOpacities(bool withChildren) {
    UpdateOpacityFromRoot();
    if (!withChildren) return;
    for (Layer* child : mChildren) child->UpdateOpacityTree();
}

// Reads the world transforms as they stand, so both layers must be up to date. Equal depths
// compare false both ways, as a sort needs.
bool CompareDepth(Layer* a, Layer* b) {
    math::Vector3 depthA;
    math::Vector3 depthB;
    a->mWorldTransform.TransformPoint(math::Vector3(), depthA);
    b->mWorldTransform.TransformPoint(math::Vector3(), depthB);
    return depthA.z < depthB.z;
}

void DestroyLayer(Layer*& layer) {
    if (layer == nullptr) return;
    DetachLayer(layer);
    delete layer;
    layer = nullptr;
}

void DetachLayer(Layer* layer) {
    if (layer != nullptr && layer->GetParent() != nullptr) layer->GetParent()->RemoveChild(layer);
}

}  // namespace layer
