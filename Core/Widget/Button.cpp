/*
 * Runs a push button from mouse or keyboard input to the click. The mediator receives the mouse
 * events, picks a state from the button's pressed, hover and disabled flags and stores it through
 * ChangeState, while a release or Press ends in Click. A result other than BR_OK stops the chain,
 * so a state refused on release also suppresses the click. SetWidget has to link the two objects
 * first; until then ChangeState returns BR_OK and changes nothing.
 */
#include "Core/Widget/Button.h"

#include "Core/Layer/Layer.h"
#include "Core/Widget/Frame.h"

namespace widget {

BRResultEnum ButtonListener::OnButtonClick(Button*) { return BR_OK; }

Button::Button() { mCapturesOnPress = true; }

Button::~Button() {
    // Only a mediator handed over with the owned flag in SetWidget goes with the button.
    if (mOwnsMediator) delete mMediator;
    mMediator = nullptr;
    mClickDelegate.Release();
}

WidgetClassId& Button::StaticClassId() {
    static WidgetClassId id = [] {
        WidgetClassId derived;
        derived.InitDerived(Widget::StaticClassId());
        return derived;
    }();
    return id;
}

const WidgetClassId& Button::GetClassId() const { return StaticClassId(); }

BRResultEnum Button::Click() {
    if (mClickDelegate) {
        // A delegate result other than BR_OK ends the click here, and the listener is not told.
        const BRResultEnum result = mClickDelegate->Invoke(this);
        if (result != BR_OK) return result;
    }
    if (mButtonListener != nullptr) return mButtonListener->OnButtonClick(this);
    return BR_OK;
}

BRResultEnum Button::Press() {
    if (IsDisabled() || mFrame == nullptr || mFrame->GetFrameManager() == nullptr) return BR_OK;
    // Visibility is a flag of each layer, so a button that is visible itself can still sit below a
    // hidden panel; the walk from its root layer up through the parents finds that.
    for (const layer::Layer* layer = mRootLayer; layer != nullptr; layer = layer->GetParent()) {
        if (!layer->mVisible) return BR_OK;
    }
    return Click();
}

BRResultEnum ButtonMediator::ChangeState(std::uint32_t state) {
    if (mButton == nullptr || mButton->mState == state) return BR_OK;
    // Asked before mState is written, so OnStateChanged can still read the old state from the
    // button.
    const BRResultEnum result = OnStateChanged(state);
    if (result != BR_OK) return result;
    mButton->mState = state;
    return BR_OK;
}

BRResultEnum ButtonMediator::OnStateChanged(std::uint32_t) { return BR_OK; }

BRResultEnum ButtonMediator::OnMouseOver(bool over) {
    if (mButton == nullptr) return BR_OK;
    if (!over || mButton->IsDisabled()) return ChangeState(kButtonNormal);
    // A pointer that returns while the press is still held gives kButtonPressed (2), not
    // kButtonMouseOver (1).
    return ChangeState(mButton->mPressed ? kButtonPressed : kButtonMouseOver);
}

BRResultEnum ButtonMediator::OnDisabledChanged(bool disabled) {
    if (mButton == nullptr) return BR_OK;
    if (disabled) return ChangeState(kButtonNormal);
    return ChangeState(mButton->mMouseOver ? kButtonMouseOver : kButtonNormal);
}

BRResultEnum ButtonMediator::OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3& point,
                                               std::uint32_t button) {
    // The base handler goes first because it refreshes the hover, and mMouseOver is read below.
    BRResultEnum result = WidgetListener::OnCapturedMouseUp(capture, point, button);
    if (result != BR_OK) return result;
    if (mButton == nullptr) return BR_OK;
    // A button disabled while held (its dialog began to hide, say) takes no click.
    if (mButton->mMouseOver && !mButton->IsDisabled()) {
        result = ChangeState(kButtonMouseOver);
        if (result != BR_OK) return result;
        // Click comes last, after the state has left pressed, and nothing of the button or
        // mediator is used once it returns.
        return mButton->Click();
    }
    return ChangeState(kButtonNormal);
}

BRResultEnum ButtonMediator::SetWidget(Button* button, bool owned) {
    mButton = button;
    if (button != nullptr) {
        button->SetListener(static_cast<WidgetListener*>(this), true);
        button->mMediator = this;
        button->mOwnsMediator = owned;
    }
    mMediatedWidget = button;
    mWidget = button;
    return BR_OK;
}

BRResultEnum ButtonMediator::OnWidgetMouseDown(const math::Vector3&, std::uint32_t) {
    return ChangeState(kButtonPressed);
}

void ButtonMediator::GetCaptureInfo(const math::Vector3& point, MouseCapture& capture) {
    capture = MouseCapture(mButton, mButton != nullptr ? mButton->GetLayer() : nullptr, point, true);
}

}  // namespace widget
