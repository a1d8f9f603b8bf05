/*
 * Implements the top-level widget whose root is a rectangle layer, and the board that listens to
 * itself. Mouse hit tests and drawing go to the root layer; keys and characters go to the listener
 * of the current key target. Hover changes are worked out here by comparing ancestor chains, then
 * reported to the frame manager, which may in turn ask another frame to drop its hovered widget.
 */
#include "Core/Widget/Frame.h"

#include "Core/Layer/LayerCache.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/FrameManager.h"

#include <vector>

namespace widget {

namespace {

// Parent, grandparent, up to the top widget; none for null.
std::vector<Widget*> Ancestors(Widget* widget) {
    // The nearest parent comes first and the top widget last, and the widget itself is left out.
    // The hover change relies on this order when it compares the chains from their backs.
    std::vector<Widget*> ancestors;
    if (widget == nullptr) return ancestors;
    for (Widget* level = widget->GetParent(); level != nullptr; level = level->GetParent()) {
        ancestors.push_back(level);
    }
    return ancestors;
}

}  // namespace

Frame::Frame() : mRectLayer(new layer::RectHitLayer) {
    SetLayer(mRectLayer, true, true);
    mFrame = this;
    mKeyTarget = this;
}

Frame::~Frame() = default;

// The id is built on the first call and then shared, so every caller gets a reference to the same
// object.
WidgetClassId& Frame::StaticClassId() {
    static WidgetClassId id = [] {
        WidgetClassId derived;
        derived.InitDerived(Widget::StaticClassId());
        return derived;
    }();
    return id;
}

const WidgetClassId& Frame::GetClassId() const { return StaticClassId(); }

BRResultEnum Frame::OnActivate() { return BR_OK; }

BRResultEnum Frame::OnDeactivate() { return BR_OK; }

math::Vector4 Frame::GetRect() const { return mRectLayer->GetRect(); }

void Frame::SetRect(const math::Vector4& rect) { mRectLayer->SetRect(rect); }

BRResultEnum Frame::SetActive(bool active) {
    if (mActive == active) return BR_OK;
    // The value is stored before the callback, so an override that asks IsActive already sees the
    // new state.
    mActive = active;
    return active ? OnActivate() : OnDeactivate();
}

BRResultEnum Frame::SetMouseOverWidget(Widget* widget) {
    Widget* old = mHoveredWidget;
    if (widget == old) return BR_OK;
    std::vector<Widget*> gaining = Ancestors(widget);
    std::vector<Widget*> losing = Ancestors(old);
    // Strips the common ancestors from the top down. With A in panel P and B in panel Q, both in
    // frame F, moving from A to B compares [Q, F] with [P, F]: F drops out, P loses hover and Q
    // gains it. The second argument of SetMouseOver is false for the hovered widget itself and
    // true for an ancestor.
    while (!gaining.empty() && !losing.empty() && gaining.back() == losing.back()) {
        gaining.pop_back();
        losing.pop_back();
    }
    BRResultEnum result = BR_OK;
    if (old != nullptr) {
        result = old->SetMouseOver(false, false);
        if (result != BR_OK) return result;
    }
    for (Widget* ancestor : losing) {
        result = ancestor->SetMouseOver(false, true);
        if (result != BR_OK) return result;
    }
    // Stored before the manager is told, so a nested call that clears this frame's hover compares
    // against the new widget.
    mHoveredWidget = widget;
    if (mFrameManager != nullptr) {
        // A frame hovering nothing is no hover frame: clearing its hover must not take the
        // hover from another frame (whose widget would then never hear it leave).
        if (widget != nullptr) {
            result = mFrameManager->SetHoverFrame(this);
        } else if (mFrameManager->GetHoverFrame() == this) {
            result = mFrameManager->SetHoverFrame(nullptr);
        }
        if (result != BR_OK) return result;
    }
    if (widget != nullptr) {
        result = widget->SetMouseOver(true, false);
        if (result != BR_OK) return result;
    }
    for (Widget* ancestor : gaining) {
        result = ancestor->SetMouseOver(true, true);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum Frame::OnKeyDown(int keyCode) {
    // Without a key target or a listener on it the event is dropped and still counts as success.
    if (mKeyTarget == nullptr || mKeyTarget->GetListener() == nullptr) return BR_OK;
    return mKeyTarget->GetListener()->OnKeyDown(keyCode);
}

BRResultEnum Frame::OnKeyUp(int keyCode) {
    if (mKeyTarget == nullptr || mKeyTarget->GetListener() == nullptr) return BR_OK;
    return mKeyTarget->GetListener()->OnKeyUp(keyCode);
}

BRResultEnum Frame::OnChar(char16_t character) {
    if (mKeyTarget == nullptr || mKeyTarget->GetListener() == nullptr) return BR_OK;
    return mKeyTarget->GetListener()->OnChar(character);
}

BRResultEnum Frame::Draw(render::Graphics* graphics) { return mRootLayer->Draw(graphics); }

bool Frame::IsSettled() const { return true; }

// True only when all conditions hold: visible, settled, fully opaque and covering the target. The
// opacity is updated just before it is compared, since the test reads the stored value.
bool Frame::HidesWhatIsBelow(render::Graphics* graphics) {
    if (mRootLayer == nullptr || !mRootLayer->mVisible || !IsSettled()) return false;
    mRootLayer->UpdateOpacityFromRoot();
    if (mRootLayer->mEffectiveOpacity < 1.0f) return false;
    return layer::SubtreeCoversTarget(graphics, *mRootLayer);
}

namespace {
// The layers are hit-tested with a 3D point, so the pointer position is placed at z = 0.
math::Vector3 FramePoint(const math::Vector2& position) { return math::Vector3(position.x, position.y, 0.0f); }
}  // namespace

BRResultEnum Frame::HitTestMouseDown(const math::Vector2& position, std::uint32_t button, bool& handled) {
    return mRootLayer->HitTest(FramePoint(position), layer::OnMouseDown{button}, handled);
}

BRResultEnum Frame::HitTestMouseUp(const math::Vector2& position, std::uint32_t button, bool& handled) {
    return mRootLayer->HitTest(FramePoint(position), layer::OnMouseUp{button}, handled);
}

BRResultEnum Frame::HitTestMouseMove(const math::Vector2& position, bool& handled) {
    return mRootLayer->HitTest(FramePoint(position), layer::OnMouseMove{}, handled);
}

BRResultEnum Frame::HitTestMouseDrag(const math::Vector2& position, bool& handled) {
    return mRootLayer->HitTest(FramePoint(position), layer::OnMouseDrag{}, handled);
}

BRResultEnum Frame::HitTestMouseWheel(const math::Vector2& position, std::int16_t delta, bool& handled) {
    return mRootLayer->HitTest(FramePoint(position), layer::OnMouseWheel{delta}, handled);
}

// The Frame constructor has already run, so the root layer used below exists. The casts pick the
// listener base of this same object.
BaseBoard::BaseBoard() {
    SetListener(static_cast<WidgetListener*>(this), true);
    mWidget = this;
    mRootLayer->mHitTestListener = static_cast<WidgetHitTestListener*>(this);
}

BaseBoard::~BaseBoard() = default;

BRResultEnum BaseBoard::Init() { return BR_OK; }

// Clearing the output keeps a caller's earlier text from passing for the name of a screen that has
// none.
void BaseBoard::GetName(std::wstring& name) const { name.clear(); }

}  // namespace widget
