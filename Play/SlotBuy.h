#pragma once
// The fifth, purple slot of the slot machine, bought for crystals once per level: the buy
// picture beside the reels, the press that opens the small on-top dialog with the price and the
// player's situation, and the purchase, which the profile keeps for every later play of the level.

#include "Core/Layer/HitTestListener.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Dialog.h"
#include "Kit/LayoutHelpers.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
class RectHitLayer;
}  // namespace layer

class BuyBonusDialog;
class SlotBuyButton;
class TavrinButton;

// The buy picture's press: a press and release on it open the dialog while enabled.
class Buyer : public layer::HitTestListener {
public:
    explicit Buyer(SlotBuyButton* owner) : mOwner(owner) {}
    // While disabled a press opens nothing.
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    BRResultEnum OnMouseDown(const math::Vector3& point, std::uint32_t button) override;
    BRResultEnum OnMouseUp(const math::Vector3& point, std::uint32_t button) override;

    SlotBuyButton* mOwner;
    bool mPressed = false;
    bool mEnabled = true;
};

class SlotBuyButton {
public:
    static constexpr std::uint32_t kPrice = 5;
    using PurchaseCallback = std::function<void()>;

    // The purple back and the buy picture on parent; bought when the profile has the level.
    SlotBuyButton(std::int32_t level, layer::Layer* parent, PurchaseCallback purchase);
    ~SlotBuyButton();
    SlotBuyButton(const SlotBuyButton&) = delete;
    SlotBuyButton& operator=(const SlotBuyButton&) = delete;

    // The purchase, once: crystals taken and the level recorded, saved once; the dialog hidden,
    // the purple back shown; then the callback.
    void Buy();
    // Opens the dialog on top (its hint chosen for the crystals of this moment).
    void ShowDialog();
    // The slot machine's spin: no dialog while the reels turn.
    void SetEnabled(bool enabled) { mBuyer->SetEnabled(enabled); }
    layer::Layer* PurpleBack() const { return mPurpleBack.layer; }

    layer::Layer* mParent;
    std::int32_t mLevel;
    std::uint32_t mPrice = kPrice;
    PurchaseCallback mPurchase;
    LayoutItem mPurpleBack;
    LayoutItem mBuyBack;
    LayoutItem mBuyPicture;
    layer::RectHitLayer* mHitLayer = nullptr;
    std::unique_ptr<Buyer> mBuyer;
    std::unique_ptr<BuyBonusDialog> mDialog;
    bool mBought = false;
};

class BuyBonusDialog : public widget::Dialog, public widget::ButtonListener {
public:
    BuyBonusDialog(SlotBuyButton* owner, std::uint32_t price);
    // Leaves its frame manager first when shown.
    ~BuyBonusDialog() override;

    // A click elsewhere activates another frame: the dialog goes, kept for the next show.
    BRResultEnum OnDeactivate() override;
    BRResultEnum Init() override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    bool CanAfford() const;
    // The hint for the crystals of this moment: "SlotWithGems" or "SlotNoGems".
    void ChooseHint();
    // Hidden at once, not deleted.
    void HideNow();

    std::unique_ptr<file::ImageContainer> mLayout;
    std::uint32_t mPrice;
    TavrinButton* mBuyButton = nullptr;
    LayoutItem mFrameImage;
    LayoutItem mGem;
    LayoutItem mCaption;
    LayoutItem mPriceText;
    LayoutItem mHeading;
    LayoutItem mHint;
    SlotBuyButton* mOwner;
};
