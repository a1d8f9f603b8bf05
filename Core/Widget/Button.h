#pragma once
// A button: its mediator turns the mouse into three looks (normal, mouse over, pressed) and
// into clicks, which happen only on a release over the button the press took.

#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <cstdint>

namespace widget {

class ButtonMediator;

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual BRResultEnum OnButtonClick(class Button* button);
};

enum ButtonState : std::uint32_t {
    kButtonNormal = 0,
    kButtonMouseOver = 1,
    kButtonPressed = 2,
};

class Button : public Widget {
public:
    using ClickDelegate = base::Delegate1<Button*, BRResultEnum>;

    // A press on a button takes the capture.
    Button();
    // Deletes an owned mediator.
    ~Button() override;

    const WidgetClassId& GetClassId() const override;
    static WidgetClassId& StaticClassId();
    // The click delegate, then the listener.
    virtual BRResultEnum Click();
    // A key's press of the button: clicks it where a click of the pointer would reach it,
    // that is, not while it or an ancestor is disabled, its layer or one above it is hidden,
    // or no frame manager shows its frame; 0 then without a click.
    BRResultEnum Press();

    ButtonMediator* mMediator = nullptr;
    bool mOwnsMediator = false;
    // Told of clicks; not owned.
    ButtonListener* mButtonListener = nullptr;
    RefCountedPtr<ClickDelegate> mClickDelegate;
    // A ButtonState.
    std::uint32_t mState = kButtonNormal;
};

// The button's widget listener and the hit-test listener of its layers (which the owner puts
// on them). Every state change is offered to OnStateChanged first, which can refuse it.
class ButtonMediator : public WidgetMediator, public WidgetListener, public WidgetHitTestListener {
public:
    ButtonMediator() = default;

    BRResultEnum OnMouseOver(bool over) override;
    BRResultEnum OnDisabledChanged(bool disabled) override;
    // Releases the capture (hover is refreshed), then clicks when the pointer is still over
    // the button and the button is not disabled.
    BRResultEnum OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3& point,
                                   std::uint32_t button) override;
    // Links button and mediator; the mediator becomes the button's listener with draw hooks.
    virtual BRResultEnum SetWidget(Button* button, bool owned);
    // The look of the new state; non-zero keeps the old state.
    virtual BRResultEnum OnStateChanged(std::uint32_t state);

    BRResultEnum OnWidgetMouseDown(const math::Vector3& point, std::uint32_t button) override;
    void GetCaptureInfo(const math::Vector3& point, MouseCapture& capture) override;

    // Goes through OnStateChanged; a change to the current state is skipped.
    BRResultEnum ChangeState(std::uint32_t state);

    Button* mButton = nullptr;
};

}  // namespace widget
