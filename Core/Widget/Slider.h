#pragma once
// A value holder: it reports a changing value while it is moved and a changed value when it is
// let go. It is its own listener by default, running its two delegates.

#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Widget/Widget.h"

namespace widget {

class Slider;

class SliderListener {
public:
    virtual ~SliderListener() = default;
    // The value the user let go at, and a value while moving.
    virtual BRResultEnum OnSliderChanged(Slider* slider, float value);
    virtual BRResultEnum OnSliderChanging(Slider* slider, float value);
};

class Slider : public Widget, public SliderListener {
public:
    using ValueDelegate = base::Delegate2<Slider*, float, BRResultEnum>;

    // A press on a slider takes the capture.
    Slider();
    ~Slider() override;

    const WidgetClassId& GetClassId() const override;
    static WidgetClassId& StaticClassId();
    // Derived sliders show the value here.
    virtual BRResultEnum Refresh();

    // Run the changed or changing delegate, when set.
    BRResultEnum OnSliderChanged(Slider* slider, float value) override;
    BRResultEnum OnSliderChanging(Slider* slider, float value) override;

    // Stores the value without telling anybody.
    BRResultEnum SetValue(float value, bool refresh);
    // Tells the listener first; a refusal keeps the old value.
    BRResultEnum CommitValue(float value, bool refresh);
    BRResultEnum TrackValue(float value, bool refresh);
    float GetValue() const { return mValue; }

    // Told of values; not owned. The slider itself at first.
    SliderListener* mSliderListener = nullptr;
    RefCountedPtr<ValueDelegate> mChangedDelegate;
    RefCountedPtr<ValueDelegate> mChangingDelegate;
    // The value range, for derived sliders that map knob positions to values.
    float mRangeStart = 0.0f;
    float mRangeEnd = 1.0f;

private:
    float mValue = 0.0f;
};

}  // namespace widget
