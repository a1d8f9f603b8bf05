#pragma once
// The game's image buttons: a layout control, a button and its mediator in one object. The
// mediator's state drives a soft cross-fade of the "in" and "ac" images, a squash while
// pressed, and the hover and click sounds.

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/GameControl.h"
#include "Kit/GuiSound.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
class ParticlesLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

// Per second; the game sets them at start-up.
extern float gButtonHoverSpeed;
extern float gButtonPressSpeed;

// Deletes a control's state images itself, before the control's own parts go.
void ReleaseStateImages(layer::ImageLayer** images, std::uint32_t count);

// 1 - 0.05 * ease(press): the press squash of every game button.
float PressScale(float press);
// The normal image's opacity at a hover amount: it fades only in the last tenth of the hover.
float NormalOpacity(float hover);
// Scales the layer to PressScale(press) in x and y, written only on a real change.
void ApplySquash(layer::Layer* layer, float press);

class TavrinButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
public:
    TavrinButton();
    ~TavrinButton() override;

    // Images "in" (state 0) and "ac" (state 1) from the layout, the "sh" shadow behind them.
    BRResultEnum Init(file::ImageContainer* layout, const std::wstring& in, const std::wstring& ac,
                      const std::wstring& sh);

    const widget::WidgetClassId& GetClassId() const override;
    static widget::WidgetClassId& StaticClassId();
    // "button_click", then the plain click.
    BRResultEnum Click() override;
    BRResultEnum OnStateChanged(std::uint32_t state) override;
    BRResultEnum OnUpdate(float seconds) override;

    layer::ImageLayer* GetImage(std::uint32_t index) const { return mImages[index]; }
    // The control's layer, the button's root.
    layer::Layer* GetControlLayer() { return static_cast<gui::GameControl*>(this); }

    float mHover = 0.0f;
    float mPress = 0.0f;

protected:
    // Steps 1 to 4 of the animation: hover, press, opacities, squash.
    void Animate(float seconds);

    layer::ImageLayer* mImages[2] = {nullptr, nullptr};
};

// Fades out of sight and back in; takes input only when fully shown.
class ButtonWithHide : public TavrinButton {
public:
    ButtonWithHide(float duration, bool hidden);

    BRResultEnum Hide();
    BRResultEnum Show();
    BRResultEnum OnUpdate(float seconds) override;

    float mDuration;
    bool mHidden;
    float mProgress;
};

// Starts a one-shot particle effect when the pointer comes over it, at most every 0.5 s.
class MainMenuButton : public TavrinButton {
public:
    MainMenuButton();
    // Removes the remaining effects first.
    ~MainMenuButton() override;

    BRResultEnum Init(file::ImageContainer* layout, const std::string& effectName, const std::wstring& in,
                      const std::wstring& ac, const std::wstring& sh);
    BRResultEnum OnStateChanged(std::uint32_t state) override;
    BRResultEnum OnUpdate(float seconds) override;
    void SpawnHoverEffect();

    struct Effect {
        render::ParticleEmitter* emitter = nullptr;
        layer::ParticlesLayer* layer = nullptr;
    };

    std::string mEffectName;
    float mEffectInterval = 0.0f;
    std::vector<Effect> mEffects;
    float mSinceEffect = 0.0f;
};

// One of a pair of option buttons; the selected one is inert and silent.
class TavrinSwitchButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
public:
    TavrinSwitchButton();
    ~TavrinSwitchButton() override;

    BRResultEnum Init(file::ImageContainer* layout, const std::wstring& nonsel, const std::wstring& ac,
                      const std::wstring& in, const std::wstring& sh);
    BRResultEnum SetSelected(bool selected);

    const widget::WidgetClassId& GetClassId() const override;
    static widget::WidgetClassId& StaticClassId();
    BRResultEnum OnStateChanged(std::uint32_t state) override;
    BRResultEnum OnUpdate(float seconds) override;

    layer::ImageLayer* GetImage(std::uint32_t index) const { return mImages[index]; }
    layer::Layer* GetControlLayer() { return static_cast<gui::GameControl*>(this); }

    float mHover = 0.0f;
    float mPress = 0.0f;
    float mSelection = 0.0f;
    bool mSelected = false;

private:
    // 0 "in" (selected), 1 "nonsel", 2 "ac".
    layer::ImageLayer* mImages[3] = {nullptr, nullptr, nullptr};
};

// Takes the button out of its parent widget (when there is one), then deletes it.
template <class ButtonType>
void ReleaseButton(widget::Widget* parent, std::unique_ptr<ButtonType>& button) {
    if (button == nullptr) return;
    if (parent != nullptr) parent->RemoveChild(static_cast<widget::Button*>(button.get()));
    button.reset();
}
