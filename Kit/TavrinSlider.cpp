/*
 * Turns presses, drags and frame updates into a knob position, and that position into a value of
 * the slider's range. Init loads the images and works out the travel limits mLeft and mRight, on
 * which every conversion between position and value rests, so it must succeed before input
 * arrives. A press beside the knob starts a glide that OnUpdate advances; until it ends, a drag
 * only moves its target. Values passed on the way go to TrackValue, the settled one to
 * CommitValue. SetKnobX keeps knob, fill and effect together.
 */
#include "Kit/TavrinSlider.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Kit/GameButtons.h"

#include <cmath>

BRResultEnum SliderLayer::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || GetImage() == nullptr) return BR_OK;
    layer::LayerDrawState state(graphics, *this);
    graphics->DrawImageRect(GetImage(), mSource);
    return BR_OK;
}

TavrinSlider::TavrinSlider() {
    mWidget = this;
    SetListener(static_cast<widget::WidgetListener*>(this), true);
}

TavrinSlider::~TavrinSlider() {
    // The knob hangs in its holder, which does not delete its children.
    mStates[2] = nullptr;
    // The knob is released through mKnob alone; with its slot emptied above, the release of the
    // four states does not meet it again.
    ReleaseStateImages(&mKnob, 1);
    ReleaseStateImages(mStates, 4);
    // The inherited pointer refers to mStates, a member that is gone before the base destructors
    // run.
    mStateLayers = nullptr;
}

widget::WidgetClassId& TavrinSlider::StaticClassId() {
    static widget::WidgetClassId id = [] {
        widget::WidgetClassId derived;
        derived.InitDerived(widget::Slider::StaticClassId());
        return derived;
    }();
    return id;
}

const widget::WidgetClassId& TavrinSlider::GetClassId() const { return StaticClassId(); }

BRResultEnum TavrinSlider::Init(file::ImageContainer* layout, const std::wstring& bar, const std::wstring& knob,
                                const std::wstring& frame) {
    auto* hitListener = static_cast<widget::WidgetHitTestListener*>(this);
    SetLayer(GetControlLayer(), false, true);
    BRResultEnum result = InitWithContainer(layout, this, hitListener, GetControlLayer(), false);
    if (result != BR_OK) return result;
    GetControlLayer()->mHitTestListener = hitListener;
    mStateLayers = mStates;
    mStateCount = 4;

    std::uint32_t barWidth = 0;
    if (!bar.empty()) {
        render::TextureHandle* texture = nullptr;
        base::ImageInfo info;
        if (gRender == nullptr || (result = gRender->GetTexture(bar, layout, &texture, &info)) != BR_OK) {
            BR_LOG_ERROR(L"slider bar %s is missing\n") % bar;
            return BR_FAIL;
        }
        mFill = new SliderLayer;
        mFill->SetImage(texture, true);
        // The source starts as the whole texture; SetKnobX later cuts its width to the knob's
        // position.
        mFill->mSource[2] = static_cast<float>(texture->GetWidth());
        mFill->mSource[3] = static_cast<float>(texture->GetHeight());
        mFill->SetX(static_cast<float>(info.mX));
        mFill->SetY(static_cast<float>(info.mY));
        mFill->mHitTestListener = hitListener;
        mStates[0] = mFill;
        const math::Rect rect(info.mX, info.mY, info.mWidth, info.mHeight);
        // The first image sets the rectangle and later ones extend it, so an unset rectangle is
        // not merged in.
        mBoundingRect = mHasRect ? mBoundingRect.Union(rect) : rect;
        mHasRect = true;
        barWidth = texture->GetWidth();
    }
    layer::ImageLayer* frameImage = nullptr;
    if ((result = LoadStateImage(1, frame, &frameImage)) != BR_OK) return result;
    if (frameImage != nullptr) frameImage->mHitTestListener = GetTrapListener();

    std::uint32_t knobWidth = 0;
    if (!knob.empty()) {
        render::TextureHandle* texture = nullptr;
        base::ImageInfo info;
        if (gRender == nullptr || (result = gRender->GetTexture(knob, layout, &texture, &info)) != BR_OK) {
            BR_LOG_ERROR(L"slider knob %s is missing\n") % knob;
            return BR_FAIL;
        }
        mKnob = new layer::ImageLayer;
        mKnob->SetImage(texture, true);
        mKnob->mHitTestListener = hitListener;
        // The two offsets add up to the layout position while the holder's origin lies near the
        // knob's centre, so that scaling the holder shrinks the knob about its middle. A 20 by 20
        // knob at (100, 50) gets the offset (-8, -10) in a holder at (108, 60).
        mKnob->SetPosition(math::Vector3(static_cast<float>(2 - info.mWidth / 2), static_cast<float>(-(info.mHeight / 2)), 0));
        // The holder is a plain layer in an image slot: the control only places and deletes it.
        mHolder = new layer::ImageLayer;
        mHolder->SetPosition(math::Vector3(static_cast<float>(info.mX + info.mWidth / 2 - 2),
                                           static_cast<float>(info.mY + info.mHeight / 2), 0));
        mHolder->AddChild(mKnob);
        mStates[3] = static_cast<layer::ImageLayer*>(mHolder);
        const math::Rect rect(info.mX, info.mY, info.mWidth, info.mHeight);
        mBoundingRect = mHasRect ? mBoundingRect.Union(rect) : rect;
        mHasRect = true;
        knobWidth = texture->GetWidth();
    }
    // The slot is empty during ArrangeStates because the knob already has its offset within the
    // holder; it is filled again afterwards.
    mStates[2] = nullptr;
    ArrangeStates();
    mStates[2] = mKnob;

    const float fillX = mFill != nullptr ? mFill->mPosition.x : 0.0f;
    // The limits are positions of the holder, not of the knob's left edge. A fill at x = 10, a bar
    // 200 wide and a knob 20 wide give mLeft = 20 and mRight = 20 + 200 - 20 - 2 = 198.
    mLeft = fillX + static_cast<float>(knobWidth / 2);
    mRight = mLeft + static_cast<float>(barWidth) - static_cast<float>(knobWidth) - 2.0f;
    // Equal limits are refused too, since ValueFromX divides by their difference.
    if (!(mRight > mLeft)) {
        BR_LOG_ERROR(L"slider bar %s is not wider than its knob %s + 2\n") % bar % knob;
        return BR_FAIL;
    }

    mEffectLayer = new layer::ParticlesLayer;
    mEffect = render::ParticleSystem::Instance().CreateEmitter("scroll");
    if (mEffect != nullptr) {
        mEffect->SetLoopMode(1);
        mEffectLayer->SetEmitter(mEffect, true);
    } else {
        BR_LOG(L"slider: no \"scroll\" effect; the knob moves without it\n");
    }
    if ((result = AddLayer(mEffectLayer, gui::kHitNone, nullptr)) != BR_OK) {
        // Both pointers are cleared, as later code takes a non-null mEffect for a usable emitter.
        delete mEffectLayer;
        mEffectLayer = nullptr;
        mEffect = nullptr;
        return result;
    }
    return CommitValue(mRangeEnd, true);
}

void TavrinSlider::SetKnobX(float x) {
    if (mHolder != nullptr) mHolder->SetX(x);
    // The visible width is measured from the fill's own left edge: a fill at 10 and a knob at 110
    // show 100 pixels.
    if (mFill != nullptr) mFill->mSource[2] = x - mFill->mPosition.x;
    if (mEffect != nullptr) mEffect->SetPosition(x, 0.0f, 1);
}

float TavrinSlider::ValueFromX(float x) const {
    // With limits 20 and 198 and a range of 0 to 1, x = 109 gives 89 / 178 = 0.5. The result stays
    // in the range only for an x that went through ClampX.
    return mRangeStart + (mRangeEnd - mRangeStart) * (x - mLeft) / (mRight - mLeft);
}

float TavrinSlider::ClampX(float x) const {
    if (x < mLeft) return mLeft;
    if (x > mRight) return mRight;
    return x;
}

BRResultEnum TavrinSlider::Refresh() {
    const float span = mRangeEnd - mRangeStart;
    // The inverse of ValueFromX; an empty range puts the knob at the left end instead of dividing
    // by zero.
    const float ratio = span == 0.0f ? 0.0f : (GetValue() - mRangeStart) / span;
    SetKnobX(mLeft + ratio * (mRight - mLeft));
    return BR_OK;
}

void TavrinSlider::GetCaptureInfo(const math::Vector3& point, widget::MouseCapture& capture) {
    // The press point in the control's space: up the receiving layer's parents.
    math::Vector3 p = point;
    for (const layer::Layer* at = mLayer; at != nullptr && at != GetControlLayer(); at = at->GetParent()) {
        // Each step applies the layer's scale before its position. A press at x = 4 on a knob with
        // offset -8 in an unscaled holder at 108 becomes 104.
        p = math::Vector3(p.x * at->mScale.x + at->mPosition.x, p.y * at->mScale.y + at->mPosition.y, 0.0f);
    }
    const float knobX = mHolder != nullptr ? mHolder->mPosition.x : mLeft;
    const bool onKnob = mKnob != nullptr && (mLayer == mKnob || mLayer == mHolder);
    mDragging = true;
    mGlideElapsed = 0.0f;
    if (onKnob) {
        mGlideTime = 0.0f;
        // Keeping the distance to the press point stops the knob from jumping under the cursor: a
        // knob at 100 pressed at 104 and dragged to 124 lands at 120.
        mGrabX = p.x - knobX;
    } else {
        mGlideFrom = knobX;
        mGlideTo = ClampX(p.x);
        // A way of 100 units takes 0.5 seconds. A press exactly at the knob's position gives 0,
        // which IsGliding reads as no glide, so dragging works at once.
        mGlideTime = std::fabs(mGlideTo - mGlideFrom) / 200.0f;
        mGrabX = 0.0f;
    }
    capture = widget::MouseCapture(this, GetControlLayer(), p, false);
}

BRResultEnum TavrinSlider::OnWidgetMouseDown(const math::Vector3&, std::uint32_t) { return BR_OK; }

BRResultEnum TavrinSlider::OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) {
    BRResultEnum result = widget::WidgetListener::OnCapturedMouseDrag(capture, point);
    if (result != BR_OK || !mDragging) return result;
    const float x = ClampX(point.x - mGrabX);
    if (IsGliding()) {
        // Only the target changes; start and duration stay, so a target moved farther away is
        // reached in the same time.
        mGlideTo = x;
        return BR_OK;
    }
    SetKnobX(x);
    return TrackValue(ValueFromX(x), false);
}

BRResultEnum TavrinSlider::OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                             std::uint32_t button) {
    BRResultEnum result = widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
    // A release during a glide commits nothing here. Clearing mDragging below makes Glide commit
    // the value when the knob arrives.
    if (result == BR_OK && mDragging && !IsGliding()) {
        const float x = ClampX(point.x - mGrabX);
        SetKnobX(x);
        result = CommitValue(ValueFromX(x), false);
    }
    mDragging = false;
    return result;
}

BRResultEnum TavrinSlider::Glide(float seconds) {
    if (mEffect != nullptr) mEffect->Update(seconds);
    const bool active = mMouseOver || mPressed || IsGliding();
    // The emitter is told only when activity changes, not on every frame.
    if (active != mActive) {
        if (mEffect != nullptr) mEffect->SetState(active ? 1 : 2);
        mActive = active;
    }
    // The press amount moves towards 1 while the knob is held and not gliding, and back to 0
    // otherwise; at 1 the holder is drawn at 95 percent.
    math::Approach(mPress, gButtonPressSpeed * seconds, mDragging && !IsGliding() ? 1.0f : 0.0f);
    if (mHolder != nullptr) {
        mHolder->SetScaleX(1.0f - 0.05f * mPress);
        mHolder->SetScaleY(1.0f - 0.05f * mPress);
    }
    if (!IsGliding()) return BR_OK;
    if (math::Approach(mGlideElapsed, seconds, mGlideTime)) {
        mGlideElapsed = 0.0f;
        // A zero time ends the glide, and this happens before the value is reported, so IsGliding
        // is already false during that call.
        mGlideTime = 0.0f;
        SetKnobX(mGlideTo);
        const float value = ValueFromX(mGlideTo);
        // With the button still down the value is only tracked, because the release will commit
        // it; after an earlier release this is the commit.
        return mDragging ? TrackValue(value, false) : CommitValue(value, false);
    }
    // Half a cosine wave eases the knob in and out: a quarter of the time covers about 0.15 of the
    // way, half the time 0.5. mGlideTime is above 0 here, as the return for no glide came first.
    const double e = 0.5 - 0.5 * std::cos(3.141592653589793 * mGlideElapsed / mGlideTime);
    const float x = mGlideFrom + (mGlideTo - mGlideFrom) * static_cast<float>(e);
    SetKnobX(x);
    return TrackValue(ValueFromX(x), false);
}

BRResultEnum TavrinSlider::OnUpdate(float seconds) {
    // A refusing listener is logged; failing here would end every frame.
    if (Glide(seconds) != BR_OK) BR_LOG_ERROR(L"slider: the listener refused a value while moving\n");
    return BR_OK;
}
