/*
 * Keeps a tree of widgets in step with a tree of layers and passes frame, visibility, update and
 * disabled changes down it. Each walk tells a widget's own listener before its children and stops
 * at the first result other than BR_OK, leaving the rest of the walk undone. Adding a child links
 * it, gives it the frame, shows it and then hangs its root layer; removal hides and detaches it
 * before unlinking. A widget needs a root layer, from SetLayer or CreateLayer, before it can be
 * added or take children without an explicit parent layer.
 */
#include "Core/Widget/Widget.h"

#include "Core/Base/Log.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

Widget::Widget() = default;

Widget::~Widget() {
    if (mOwnsRootLayer) delete mRootLayer;
    mRootLayer = nullptr;
}

WidgetClassId& Widget::StaticClassId() {
    static WidgetClassId id;
    return id;
}

const WidgetClassId& Widget::GetClassId() const { return StaticClassId(); }

bool Widget::Contains(const Widget* widget) const {
    // The walk starts at the widget itself, so a widget contains itself; null gives false.
    for (const Widget* level = widget; level != nullptr; level = level->mParent) {
        if (level == this) return true;
    }
    return false;
}

BRResultEnum Widget::AddChild(Widget* child, layer::Layer* parentLayer) {
    layer::Layer* target = parentLayer != nullptr ? parentLayer : mRootLayer;
    if (child == nullptr || child->mRootLayer == nullptr || target == nullptr) {
        BR_LOG_ERROR(L"a widget without a root layer cannot be added\n");
        return BR_FAIL;
    }
    BRResultEnum result = WidgetContainer::AddChild(child);
    if (result != BR_OK) return result;
    child->mParent = this;
    // Without a frame the child is only linked; SetFrame reaches it later, when this widget gets
    // one. The child is shown at once only if the frame already has a manager, and OnAttach runs
    // before OnShow.
    if (mFrame != nullptr) {
        result = child->SetFrame(mFrame);
        if (result != BR_OK) return result;
        if (mFrame->GetFrameManager() != nullptr) {
            result = child->NotifyShown(true);
            if (result != BR_OK) return result;
        }
    }
    target->AddChild(child->mRootLayer);
    // A child added under a disabled widget inherits that state now, since the earlier notice went
    // out before it was linked.
    if (IsDisabled() && !child->mDisabledByAncestor) return child->SetAncestorDisabled(true);
    return BR_OK;
}

BRResultEnum Widget::RemoveChild(Widget* child) {
    // Lifts only the state inherited from above; the child's own mDisabled is untouched.
    if (IsDisabled() && child->mDisabledByAncestor) {
        const BRResultEnum result = child->SetAncestorDisabled(false);
        if (result != BR_OK) return result;
    }
    if (mFrame != nullptr) {
        if (FrameManager* manager = mFrame->GetFrameManager()) {
            const BRResultEnum result = child->NotifyShown(false);
            if (result != BR_OK) return result;
            // The child may be deleted once it is out: no capture or hover may name it.
            manager->Forget(child);
        } else if (child->Contains(mFrame->GetMouseOverWidget())) {
            mFrame->ForgetMouseOverWidget();
        }
        // The detach step's results are not returned.
        if (child->mListener == nullptr || child->mListener->OnDetach() == BR_OK) {
            child->mFrame = nullptr;
            for (Widget* grandchild : child->mChildren) {
                if (grandchild->SetFrame(nullptr) != BR_OK) break;
            }
        }
    }
    const BRResultEnum result = WidgetContainer::RemoveChild(child);
    if (result != BR_OK) return result;
    child->mParent = nullptr;
    layer::DetachLayer(child->mRootLayer);
    return BR_OK;
}

BRResultEnum Widget::SetFrame(Frame* frame) {
    if (frame != nullptr) {
        // Set before OnAttach and, on the other branch, cleared after OnDetach, so the listener
        // finds the frame in place during both calls.
        mFrame = frame;
        if (mListener != nullptr) {
            const BRResultEnum result = mListener->OnAttach();
            if (result != BR_OK) return result;
        }
    } else {
        if (mListener != nullptr) {
            const BRResultEnum result = mListener->OnDetach();
            if (result != BR_OK) return result;
        }
        mFrame = nullptr;
    }
    for (Widget* child : mChildren) {
        const BRResultEnum result = child->SetFrame(frame);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum Widget::NotifyShown(bool shown) {
    if (mListener != nullptr) {
        const BRResultEnum result = shown ? mListener->OnShow() : mListener->OnHide();
        if (result != BR_OK) return result;
    }
    for (Widget* child : mChildren) {
        const BRResultEnum result = child->NotifyShown(shown);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum Widget::Update(float seconds) {
    if (mListener != nullptr) {
        const BRResultEnum result = mListener->OnUpdate(seconds);
        if (result != BR_OK) return result;
    }
    for (Widget* child : mChildren) {
        const BRResultEnum result = child->Update(seconds);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum Widget::SetDisabled(bool disabled) {
    // This widget's own listener is not told; the notices go to the widgets below.
    mDisabled = disabled;
    return PropagateDisabled();
}

BRResultEnum Widget::PropagateDisabled() {
    for (Widget* child : mChildren) {
        const BRResultEnum result = child->SetAncestorDisabled(IsDisabled());
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum Widget::SetAncestorDisabled(bool disabled) {
    // An unchanged state ends the walk here, so a listener hears of each change once and the
    // subtree is not visited again.
    if (mDisabledByAncestor == disabled) return BR_OK;
    mDisabledByAncestor = disabled;
    if (mListener != nullptr) {
        const BRResultEnum result = mAlternateDisableNotice ? mListener->OnDisabledChangedAlternate(disabled)
                                                            : mListener->OnDisabledChanged(disabled);
        if (result != BR_OK) return result;
    }
    return PropagateDisabled();
}

BRResultEnum Widget::SetMouseOver(bool over, bool descendant) {
    // Hover on the widget and hover on something below it are separate flags with separate
    // notices, so changing one leaves the other as it was.
    if (descendant) {
        mChildMouseOver = over;
        return mListener != nullptr ? mListener->OnChildMouseOver(over) : BR_OK;
    }
    mMouseOver = over;
    return mListener != nullptr ? mListener->OnMouseOver(over) : BR_OK;
}

BRResultEnum Widget::SetPressed(bool pressed) {
    mPressed = pressed;
    return BR_OK;
}

void Widget::SetListener(WidgetListener* listener, bool drawHooks) {
    // Stored even without a root layer; SetLayer calls this again to install the hooks once there
    // is one.
    mListener = listener;
    if (mRootLayer == nullptr) return;
    using Hook = base::MemberDelegate2<WidgetListener, render::Graphics*, layer::Layer*, BRResultEnum>;
    if (drawHooks && listener != nullptr && listener->DrawsInHooks()) {
        mRootLayer->SetPreDrawDelegate(layer::DrawDelegateHandle(new Hook(listener, &WidgetListener::OnPreDraw)));
        mRootLayer->SetPostDrawDelegate(layer::DrawDelegateHandle(new Hook(listener, &WidgetListener::OnPostDraw)));
    } else {
        // Empty handles remove the hooks of an earlier listener, which would otherwise still be
        // called while drawing.
        mRootLayer->SetPreDrawDelegate(layer::DrawDelegateHandle());
        mRootLayer->SetPostDrawDelegate(layer::DrawDelegateHandle());
    }
}

void Widget::SetLayer(layer::Layer* rootLayer, bool owns, bool drawHooks) {
    // Passing the current layer again does not delete it, so ownership or hooks can be changed in
    // place. A layer that is not owned is just let go.
    if (mOwnsRootLayer && mRootLayer != rootLayer) delete mRootLayer;
    mRootLayer = rootLayer;
    mOwnsRootLayer = owns;
    SetListener(mListener, drawHooks);
}

void Widget::CreateLayer() { SetLayer(new layer::Layer, true, true); }

}  // namespace widget
