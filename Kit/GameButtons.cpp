/*
 * Drives the image buttons by splitting the work between two callbacks. OnStateChanged switches at
 * once which picture takes the pointer, while OnUpdate moves the hover, press and selection
 * amounts toward the current state and turns them into opacities and a squash. Init binds control,
 * button and mediator first, then loads the pictures the other methods use. ButtonWithHide adds a
 * fade of the whole control layer, MainMenuButton a list of particle effects it updates and
 * deletes itself, and TavrinSwitchButton a third picture for the selected option.
 */
#include "Kit/GameButtons.h"

#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Kit/LayoutHelpers.h"

#include <cmath>

// Rates for amounts that run from 0 to 1: at 3 a full hover takes 1/3 s, at 5 a full press takes
// 1/5 s.
float gButtonHoverSpeed = 3.0f;
float gButtonPressSpeed = 5.0f;

namespace {

void SetHitTestable(layer::ImageLayer* image, bool on) {
    if (image != nullptr) image->mHitTestable = on;
}

// Steps 1 to 3 shared by the buttons' Init.
BRResultEnum BindControl(gui::GameControl& control, widget::Button& button, widget::ButtonMediator& mediator,
                         file::ImageContainer* layout) {
    BRResultEnum result = mediator.SetWidget(&button, false);
    if (result != BR_OK) return result;
    button.SetLayer(&control, false, true);
    return control.InitWithContainer(layout, &button, static_cast<widget::WidgetHitTestListener*>(&mediator),
                                     &control, false);
}

}  // namespace

// Each picture leaves its parent before it is deleted, so no parent keeps a dangling child.
// Cleared slots make a second call harmless.
void ReleaseStateImages(layer::ImageLayer** images, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (images[i] == nullptr) continue;
        layer::DetachLayer(images[i]);
        delete images[i];
        images[i] = nullptr;
    }
}

// A cosine ease of the press: 0 gives 1, 0.5 gives 0.975 and 1 gives 0.95.
float PressScale(float press) {
    return 1.0f - 0.05f * static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * press));
}

// The two branches meet at 0.9, where both give 1; a hover of 0.95 gives about 0.5, and 1 gives
// about 0.
float NormalOpacity(float hover) { return hover <= 0.9f ? 1.0f : 1.0f - (hover - 0.9f) * 10.0f; }

void ApplySquash(layer::Layer* layer, float press) {
    const float k = PressScale(press);
    // Written only on a real change, so a resting button keeps its transform clean. The z
    // scale stays 1: the hit test divides by it.
    if (std::fabs(layer->mScale.x - k) > 0.0002f || std::fabs(layer->mScale.y - k) > 0.0002f) {
        layer->SetScale(math::Vector3(k, k, 1.0f));
    }
}

TavrinButton::TavrinButton() = default;

TavrinButton::~TavrinButton() {
    ReleaseStateImages(mImages, 2);
    // mStateLayers points at mImages, a member of this class that is gone by the time the base
    // destructors run, so the pointer must not outlive it.
    mStateLayers = nullptr;
}

widget::WidgetClassId& TavrinButton::StaticClassId() {
    // Built on the first call and shared by all instances; the lambda lets the id be derived from
    // Button's before anyone can read it.
    static widget::WidgetClassId id = [] {
        widget::WidgetClassId derived;
        derived.InitDerived(widget::Button::StaticClassId());
        return derived;
    }();
    return id;
}

const widget::WidgetClassId& TavrinButton::GetClassId() const { return StaticClassId(); }

BRResultEnum TavrinButton::Init(file::ImageContainer* layout, const std::wstring& in, const std::wstring& ac,
                                const std::wstring& sh) {
    BRResultEnum result = BindControl(*this, *this, *this, layout);
    if (result != BR_OK) return result;
    // The state table is this object's own array, so it must be set along with its count before
    // the pictures are loaded and arranged.
    mStateLayers = mImages;
    mStateCount = 2;
    if ((result = LoadStateImage(0, in, &mImages[0])) != BR_OK) return result;
    if ((result = LoadStateImage(1, ac, &mImages[1])) != BR_OK) return result;
    ArrangeStates();
    if (!sh.empty() && (result = InsertImageLayer(sh, gui::kHitNone, nullptr, nullptr)) != BR_OK) return result;
    // The qualified call skips virtual dispatch: a derived class's override does not run here,
    // before that class has finished its own Init.
    return TavrinButton::OnStateChanged(widget::kButtonNormal);
}

BRResultEnum TavrinButton::Click() {
    PlayGuiSound(L"button_click");
    return widget::Button::Click();
}

// Exactly one of the two pictures takes the pointer in the three states handled; any other state
// leaves the choice as it was. The switch is immediate, though the opacities follow over several
// frames.
BRResultEnum TavrinButton::OnStateChanged(std::uint32_t state) {
    switch (state) {
        case widget::kButtonNormal:
            SetHitTestable(mImages[0], true);
            SetHitTestable(mImages[1], false);
            break;
        case widget::kButtonMouseOver:
            // Once per entry of the pointer, not again when a press is let go over it.
            if (widget::Button::mState == widget::kButtonNormal) PlayGuiSound(L"button_over");
            SetHitTestable(mImages[0], false);
            SetHitTestable(mImages[1], true);
            break;
        case widget::kButtonPressed:
            SetHitTestable(mImages[0], false);
            SetHitTestable(mImages[1], true);
            break;
        default:
            break;
    }
    return BR_OK;
}

// Each amount moves by at most speed times seconds, so a state that changes in mid-fade turns the
// fade around from where it stands. A pressed button counts as hovered too, which keeps the "ac"
// picture up during a press.
void TavrinButton::Animate(float seconds) {
    const std::uint32_t state = widget::Button::mState;
    const bool over = state == widget::kButtonMouseOver || state == widget::kButtonPressed;
    math::Approach(mHover, gButtonHoverSpeed * seconds, over ? 1.0f : 0.0f);
    math::Approach(mPress, gButtonPressSpeed * seconds, state == widget::kButtonPressed ? 1.0f : 0.0f);
    // The normal picture stays opaque while this one fades in, so the backdrop does not show
    // through halfway: at a hover of 0.5 the alphas are 0.5 and 1, at 0.95 they are 0.95 and about
    // 0.5.
    if (mImages[1] != nullptr) mImages[1]->mAlpha = mHover;
    if (mImages[0] != nullptr) mImages[0]->mAlpha = NormalOpacity(mHover);
    ApplySquash(GetControlLayer(), mPress);
}

BRResultEnum TavrinButton::OnUpdate(float seconds) {
    Animate(seconds);
    return BR_OK;
}

// mProgress is the hidden share: 0 is fully shown, 1 fully hidden. A button that starts hidden is
// set up as if its fade-out had already ended.
ButtonWithHide::ButtonWithHide(float duration, bool hidden)
    : mDuration(duration), mHidden(hidden), mProgress(hidden ? 1.0f : 0.0f) {
    if (hidden) {
        SetDisabled(true);
        GetControlLayer()->mVisible = false;
    }
}

// Input stops at once, while the picture fades in later OnUpdate calls. A repeated call changes
// nothing.
BRResultEnum ButtonWithHide::Hide() {
    if (mHidden) return BR_OK;
    mHidden = true;
    return SetDisabled(true);
}

// The layer must be visible for the fade-in to be seen, but the button stays disabled until
// OnUpdate brings mProgress back to 0. Called during a fade-out, it reverses from the current
// progress.
BRResultEnum ButtonWithHide::Show() {
    if (!mHidden) return BR_OK;
    mHidden = false;
    GetControlLayer()->mVisible = true;
    return BR_OK;
}

BRResultEnum ButtonWithHide::OnUpdate(float seconds) {
    BRResultEnum result = TavrinButton::OnUpdate(seconds);
    if (result != BR_OK) return result;
    layer::Layer* layer = GetControlLayer();
    // A duration of 0.5 s and a frame of 0.1 s give a step of 0.2, so five frames for a whole
    // fade. A zero or negative duration finishes in one update and avoids the division.
    const float step = mDuration > 0.0f ? seconds / mDuration : 1.0f;
    if (mHidden) {
        if (math::Approach(mProgress, step, 1.0f)) {
            layer->mVisible = false;
            layer->mAlpha = 0.0f;
        } else {
            layer->mAlpha = EaseInOutSine(1.0f - mProgress);
        }
        return BR_OK;
    }
    if (math::Approach(mProgress, step, 0.0f)) {
        layer->mAlpha = 1.0f;
        // The mDisabled test avoids a needless call once the button takes input again.
        if (mDisabled && SetDisabled(false) != BR_OK) BR_LOG_ERROR(L"button could not be enabled after its fade\n");
    } else {
        layer->mAlpha = EaseInOutSine(1.0f - mProgress);
    }
    return BR_OK;
}

MainMenuButton::MainMenuButton() = default;

// mEffects owns the layers it lists. They are detached from the control layer before deletion,
// while that base part of the button still exists.
MainMenuButton::~MainMenuButton() {
    for (Effect& effect : mEffects) {
        layer::DetachLayer(effect.layer);
        delete effect.layer;
    }
    mEffects.clear();
}

BRResultEnum MainMenuButton::Init(file::ImageContainer* layout, const std::string& effectName, const std::wstring& in,
                                  const std::wstring& ac, const std::wstring& sh) {
    const BRResultEnum result = TavrinButton::Init(layout, in, ac, sh);
    if (result != BR_OK) return result;
    mEffectName = effectName;
    // mSinceEffect starts at 0 and grows only in OnUpdate, so the first effect also has to wait
    // until more than 0.5 s has been counted.
    mEffectInterval = 0.5f;
    return BR_OK;
}

BRResultEnum MainMenuButton::OnStateChanged(std::uint32_t state) {
    const BRResultEnum result = TavrinButton::OnStateChanged(state);
    // Unlike the hover sound, this does not look at the earlier state, so letting go of a press
    // over the button can start an effect too.
    if (state == widget::kButtonMouseOver && mEffectInterval < mSinceEffect) SpawnHoverEffect();
    return result;
}

void MainMenuButton::SpawnHoverEffect() {
    // Reset before the emitter is looked up, so an unknown effect name is also retried no sooner
    // than the interval.
    mSinceEffect = 0.0f;
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance().CreateEmitter(mEffectName);
    if (emitter == nullptr) return;
    emitter->SetLoopMode(0);
    emitter->SetRandomMode(1);
    emitter->Update(0.0);
    // OnUpdate keeps an effect only while its emitter reports state 1, so the state is set before
    // the effect is listed.
    emitter->SetState(1);
    auto* layer = new layer::ParticlesLayer;
    layer->SetEmitter(emitter, true);
    // Particles drawn over the button must not take the pointer away from its pictures.
    layer->mHitTestable = false;
    GetControlLayer()->AddChild(layer);
    mEffects.push_back(Effect{emitter, layer});
}

BRResultEnum MainMenuButton::OnUpdate(float seconds) {
    Animate(seconds);
    mSinceEffect += seconds;
    // The iterator advances only past effects that stay; erase already returns the next one. The
    // layer is deleted first, because erase destroys the entry that points to it.
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        if (it->emitter->GetState() == 1) {
            it->emitter->Update(seconds);
            ++it;
            continue;
        }
        layer::DetachLayer(it->layer);
        delete it->layer;
        it = mEffects.erase(it);
    }
    return BR_OK;
}

TavrinSwitchButton::TavrinSwitchButton() = default;

TavrinSwitchButton::~TavrinSwitchButton() {
    ReleaseStateImages(mImages, 3);
    mStateLayers = nullptr;
}

widget::WidgetClassId& TavrinSwitchButton::StaticClassId() {
    static widget::WidgetClassId id = [] {
        widget::WidgetClassId derived;
        derived.InitDerived(widget::Button::StaticClassId());
        return derived;
    }();
    return id;
}

const widget::WidgetClassId& TavrinSwitchButton::GetClassId() const { return StaticClassId(); }

// The argument order differs from the slot order: "in" goes to slot 0, "nonsel" to 1 and "ac" to
// 2.
BRResultEnum TavrinSwitchButton::Init(file::ImageContainer* layout, const std::wstring& nonsel,
                                      const std::wstring& ac, const std::wstring& in, const std::wstring& sh) {
    BRResultEnum result = BindControl(*this, *this, *this, layout);
    if (result != BR_OK) return result;
    mStateLayers = mImages;
    mStateCount = 3;
    if ((result = LoadStateImage(0, in, &mImages[0])) != BR_OK) return result;
    // The selected picture reports to the trap listener instead of the button's mediator, so
    // pointing at it does not work the button.
    if (mImages[0] != nullptr) mImages[0]->mHitTestListener = GetTrapListener();
    if ((result = LoadStateImage(1, nonsel, &mImages[1])) != BR_OK) return result;
    if ((result = LoadStateImage(2, ac, &mImages[2])) != BR_OK) return result;
    ArrangeStates();
    if (!sh.empty() && (result = InsertImageLayer(sh, gui::kHitNone, nullptr, nullptr)) != BR_OK) return result;
    if ((result = TavrinSwitchButton::OnStateChanged(widget::kButtonNormal)) != BR_OK) return result;
    // A zero step moves no amount but writes the starting opacities: 1 for "nonsel", 0 for "ac"
    // and "in".
    return TavrinSwitchButton::OnUpdate(0.0f);
}

// Without a listener the two unselected pictures no longer report the pointer to the mediator;
// deselecting gives it back. Only the target changes here, and OnUpdate does the cross-fade.
BRResultEnum TavrinSwitchButton::SetSelected(bool selected) {
    mSelected = selected;
    layer::HitTestListener* listener = selected ? nullptr : static_cast<widget::WidgetHitTestListener*>(this);
    for (layer::ImageLayer* image : {mImages[1], mImages[2]}) {
        if (image != nullptr) image->mHitTestListener = listener;
    }
    return BR_OK;
}

BRResultEnum TavrinSwitchButton::OnStateChanged(std::uint32_t state) {
    if (state == widget::kButtonNormal) {
        SetHitTestable(mImages[1], true);
        SetHitTestable(mImages[2], false);
    } else if (state == widget::kButtonMouseOver || state == widget::kButtonPressed) {
        SetHitTestable(mImages[1], false);
        SetHitTestable(mImages[2], true);
    }
    return BR_OK;
}

BRResultEnum TavrinSwitchButton::OnUpdate(float seconds) {
    const std::uint32_t state = widget::Button::mState;
    const bool over = state == widget::kButtonMouseOver || state == widget::kButtonPressed;
    math::Approach(mHover, gButtonHoverSpeed * seconds, over ? 1.0f : 0.0f);
    math::Approach(mPress, gButtonPressSpeed * seconds, state == widget::kButtonPressed ? 1.0f : 0.0f);
    math::Approach(mSelection, gButtonPressSpeed * seconds, mSelected ? 1.0f : 0.0f);
    // "in" comes up in the first tenth of the selection while the other two fade over all of it.
    // At a selection of 0.05 "in" is at 0.5 and the others at 0.95 of their hover opacity; at 0.1
    // "in" is already full.
    if (mImages[2] != nullptr) mImages[2]->mAlpha = mHover * (1.0f - mSelection);
    if (mImages[1] != nullptr) mImages[1]->mAlpha = NormalOpacity(mHover) * (1.0f - mSelection);
    if (mImages[0] != nullptr) mImages[0]->mAlpha = mSelection < 0.1f ? 10.0f * mSelection : 1.0f;
    ApplySquash(GetControlLayer(), mPress);
    return BR_OK;
}
