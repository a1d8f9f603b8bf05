/*
 * Passes a slider's values through a listener that can refuse them before they are stored.
 * Committing and tracking differ only in which callback they run. As the slider starts as its own
 * listener, that callback reaches its delegates; another listener set in its place receives the
 * values instead.
 */
#include "Core/Widget/Slider.h"

namespace widget {

BRResultEnum SliderListener::OnSliderChanged(Slider*, float) { return BR_OK; }
BRResultEnum SliderListener::OnSliderChanging(Slider*, float) { return BR_OK; }

Slider::Slider() : mSliderListener(this) { mCapturesOnPress = true; }

Slider::~Slider() {
    mChangedDelegate.Release();
    mChangingDelegate.Release();
}

WidgetClassId& Slider::StaticClassId() {
    static WidgetClassId id = [] {
        WidgetClassId derived;
        derived.InitDerived(Widget::StaticClassId());
        return derived;
    }();
    return id;
}

const WidgetClassId& Slider::GetClassId() const { return StaticClassId(); }

BRResultEnum Slider::Refresh() { return BR_OK; }

BRResultEnum Slider::OnSliderChanged(Slider* slider, float value) {
    // With no delegate set, the value is accepted.
    if (mChangedDelegate) return mChangedDelegate->Invoke(slider, value);
    return BR_OK;
}

BRResultEnum Slider::OnSliderChanging(Slider* slider, float value) {
    if (mChangingDelegate) return mChangingDelegate->Invoke(slider, value);
    return BR_OK;
}

BRResultEnum Slider::SetValue(float value, bool refresh) {
    // The value is not clamped to mRangeStart and mRangeEnd; callers pass one already in range.
    mValue = value;
    return refresh ? Refresh() : BR_OK;
}

BRResultEnum Slider::CommitValue(float value, bool refresh) {
    if (mSliderListener != nullptr) {
        // During the callback GetValue() still gives the old value: committing 0.5 over 0.2 shows
        // 0.2 there.
        const BRResultEnum result = mSliderListener->OnSliderChanged(this, value);
        if (result != BR_OK) return result;
    }
    return SetValue(value, refresh);
}

BRResultEnum Slider::TrackValue(float value, bool refresh) {
    if (mSliderListener != nullptr) {
        const BRResultEnum result = mSliderListener->OnSliderChanging(this, value);
        if (result != BR_OK) return result;
    }
    return SetValue(value, refresh);
}

}  // namespace widget
