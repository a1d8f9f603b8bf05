#pragma once
// The game's horizontal volume slider drawn from layout images: a bar filled from its left end
// up to the knob, a frame over it and a knob. The knob is dragged, or the bar pressed, upon
// which the knob glides there at 200 units a second; a looping "scroll" effect follows the
// knob while the slider is in use.

#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/GameControl.h"
#include "Core/Widget/Slider.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class ParticlesLayer;
}
namespace render {
class ParticleEmitter;
}

// Draws its texture's source rectangle only: the bar up to the knob.
class SliderLayer : public layer::ImageLayer {
public:
    BRResultEnum DoDraw(render::Graphics* graphics) override;
    // It draws its filled track itself.
    bool DrawsAsPlainLayer() const override { return false; }
    // x, y, width, height in texture pixels.
    float mSource[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class TavrinSlider : public gui::GameControl,
                     public widget::Slider,
                     public widget::WidgetListener,
                     public widget::WidgetHitTestListener {
public:
    TavrinSlider();
    ~TavrinSlider() override;

    // Fails unless the bar is wider than the knob + 2 (no travel to map values onto).
    BRResultEnum Init(file::ImageContainer* layout, const std::wstring& bar, const std::wstring& knob,
                      const std::wstring& frame);
    void SetKnobX(float x);
    float ValueFromX(float x) const;
    float ClampX(float x) const;

    const widget::WidgetClassId& GetClassId() const override;
    static widget::WidgetClassId& StaticClassId();
    BRResultEnum Refresh() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                   std::uint32_t button) override;
    BRResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) override;
    void GetCaptureInfo(const math::Vector3& point, widget::MouseCapture& capture) override;
    BRResultEnum OnWidgetMouseDown(const math::Vector3& point, std::uint32_t button) override;

    layer::Layer* GetControlLayer() { return static_cast<gui::GameControl*>(this); }
    layer::Layer* GetKnobHolder() const { return mHolder; }
    bool IsGliding() const { return mGlideTime > 0.0f; }

    SliderLayer* mFill = nullptr;
    layer::ImageLayer* mKnob = nullptr;
    layer::ParticlesLayer* mEffectLayer = nullptr;
    render::ParticleEmitter* mEffect = nullptr;
    float mLeft = 0.0f;
    float mRight = 0.0f;
    float mPress = 0.0f;
    bool mActive = false;
    bool mDragging = false;
    float mGlideFrom = 0.0f;
    float mGlideTo = 0.0f;
    float mGlideTime = 0.0f;
    float mGlideElapsed = 0.0f;

private:
    // Effect, squash and glide of one frame; the listener's refusal is returned.
    BRResultEnum Glide(float seconds);

    // 0 fill, 1 frame, 2 knob (kept in its holder), 3 holder.
    layer::ImageLayer* mStates[4] = {nullptr, nullptr, nullptr, nullptr};
    layer::Layer* mHolder = nullptr;
    float mGrabX = 0.0f;
};
