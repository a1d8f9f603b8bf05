/*
 * Sells the fifth slot of one level. A press and release on the buy picture reach ShowDialog,
 * which picks the hint and hands the dialog to the frame manager; a click on its button goes
 * through OnButtonClick to Buy, which pays, records, saves, swaps the pictures and calls the
 * purchase callback. The dialog is built once with the button and only hidden between shows, so it
 * can be shown again. The player's crystals are read anew at each step, because they may change
 * while the dialog exists.
 */
#include "Play/SlotBuy.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/PlayerProfile.h"

#include <string>

namespace {

constexpr const wchar_t* kLayout = L"data/gui/interface";

// A missing element gives an empty rectangle at the origin instead of a null access.
math::Vector4 RectOf(const base::ImageInfo* info) {
    if (info == nullptr) return math::Vector4(0, 0, 0, 0);
    return math::Vector4(static_cast<float>(info->mX), static_cast<float>(info->mY), static_cast<float>(info->mWidth),
                         static_cast<float>(info->mHeight));
}

void SetShown(const LayoutItem& item, bool shown) {
    if (item.layer != nullptr) item.layer->mVisible = shown;
}

}  // namespace

BRResultEnum Buyer::OnMouseDown(const math::Vector3& /*point*/, std::uint32_t /*button*/) {
    mPressed = true;
    return BR_OK;
}

// mEnabled is tested at the release, not at the press: a press made while disabled still opens the
// dialog if buying is enabled again before the release. The pressed mark is cleared either way, so
// a release without its own press does nothing.
BRResultEnum Buyer::OnMouseUp(const math::Vector3& /*point*/, std::uint32_t /*button*/) {
    if (!mPressed) return BR_OK;
    mPressed = false;
    if (mEnabled) mOwner->ShowDialog();
    return BR_OK;
}

SlotBuyButton::SlotBuyButton(std::int32_t level, layer::Layer* parent, PurchaseCallback purchase)
    : mParent(parent), mLevel(level), mPurchase(std::move(purchase)) {
    // Without a profile the slot counts as not bought.
    mBought = gPlayerProfile != nullptr && gPlayerProfile->mBoughtSlots.count(level) != 0;
    mPurpleBack = CreateLayoutImageFromFile(kLayout, L"slot/colors/purple/purple_back", parent);
    mPurpleBack.layer->mVisible = mBought;
    mPurpleBack.layer->mHitTestable = mBought;
    // Both pictures are made without a parent and hung under the hit layer below, so hiding that
    // one layer takes the whole offer away. Their own hit tests are off, which leaves the press to
    // the hit layer and its listener.
    mBuyBack = CreateLayoutImageFromFile(kLayout, L"slot/buy_slot/slot_buy_back", nullptr);
    mBuyPicture = CreateLayoutImageFromFile(kLayout, L"slot/buy_slot/slot_buy", nullptr);
    for (LayoutItem* item : {&mBuyBack, &mBuyPicture}) {
        item->layer->mVisible = !mBought;
        item->layer->mHitTestable = false;
    }
    mHitLayer = new layer::RectHitLayer;
    mHitLayer->SetRect(RectOf(mBuyBack.info));
    mHitLayer->mVisible = !mBought;
    mHitLayer->mHitTestable = !mBought;
    mBuyer = std::make_unique<Buyer>(this);
    mHitLayer->mHitTestListener = mBuyer.get();
    mHitLayer->AddChild(mBuyBack.layer);
    mHitLayer->AddChild(mBuyPicture.layer);
    if (parent != nullptr) parent->AddChild(mHitLayer);
    mDialog = std::make_unique<BuyBonusDialog>(this, mPrice);
    mDialog->Init();
}

SlotBuyButton::~SlotBuyButton() {
    // The dialog leaves the frame manager before anything it shows goes.
    mDialog.reset();
    // The pictures are children of the hit layer and go before it. The layer's listener is cleared
    // because mBuyer owns that object, not the layer.
    LayoutItem::Release(mBuyPicture);
    LayoutItem::Release(mBuyBack);
    if (mHitLayer != nullptr) mHitLayer->mHitTestListener = nullptr;
    DestroyTypedLayer(mHitLayer);
    LayoutItem::Release(mPurpleBack);
}

void SlotBuyButton::ShowDialog() {
    // A frame manager on the dialog means it is already on screen, so a second press does not show
    // it twice.
    if (mBought || mDialog == nullptr || mDialog->GetFrameManager() != nullptr) return;
    if (gFrameManager == nullptr) {
        BR_LOG_ERROR(L"the slot's buy dialog has no frame manager to show it\n");
        return;
    }
    mDialog->ChooseHint();
    gFrameManager->ShowFrame(mDialog.get(), true, true, true);
}

void SlotBuyButton::Buy() {
    if (mBought) return;
    // Having exactly the price is enough: at a price of 5, 5 crystals buy and 4 do not.
    if (gPlayerProfile == nullptr || gPlayerProfile->mCrystals < mPrice) return;
    // The cast comes before the minus sign because the price is unsigned: negating 5 as 32 bits
    // would give 4294967291 and add crystals.
    gPlayerProfile->ChangeCrystals(-static_cast<std::int64_t>(mPrice), L"slot purchase");
    // Payment and slot are both in the profile before the save, so one save holds the two
    // together.
    gPlayerProfile->MarkSlotBought(mLevel);
    gPlayerProfile->Save();
    if (mDialog != nullptr) mDialog->HideNow();
    SetShown(mPurpleBack, true);
    mPurpleBack.layer->mHitTestable = true;
    SetShown(mBuyBack, false);
    SetShown(mBuyPicture, false);
    mHitLayer->mVisible = false;
    mHitLayer->mHitTestable = false;
    // Set before the callback, so a call of Buy from inside it returns at once and cannot charge
    // twice.
    mBought = true;
    if (mPurchase) mPurchase();
}

BuyBonusDialog::BuyBonusDialog(SlotBuyButton* owner, std::uint32_t price) : mPrice(price), mOwner(owner) {}

BuyBonusDialog::~BuyBonusDialog() {
    HideNow();
    // The price, the caption and the gem hang under the button's layer, so they are released
    // before ClearChildren deals with the button.
    LayoutItem::Release(mHint);
    LayoutItem::Release(mHeading);
    LayoutItem::Release(mFrameImage);
    LayoutItem::Release(mPriceText);
    LayoutItem::Release(mCaption);
    LayoutItem::Release(mGem);
    mBuyButton = nullptr;
    ClearChildren(true, true);
}

void BuyBonusDialog::HideNow() {
    // A dialog that is not shown has no manager, so this can be called at any time, as the
    // destructor and Buy do.
    if (widget::FrameManager* manager = GetFrameManager()) manager->HideFrame(this, false, false);
}

BRResultEnum BuyBonusDialog::OnDeactivate() {
    widget::Dialog::OnDeactivate();
    HideNow();
    return BR_OK;
}

bool BuyBonusDialog::CanAfford() const { return gPlayerProfile != nullptr && mPrice <= gPlayerProfile->mCrystals; }

namespace {

// A text of the game's font centred on the element's centre, placed relative to origin.
LayoutItem CentredText(file::ImageContainer* layout, const std::wstring& element, const std::wstring& text,
                       const math::Vector3& origin, float wrapWidth) {
    LayoutItem item = CreateLayoutText(layout, element, text, nullptr);
    auto* layer = static_cast<layer::TextLayer*>(item.layer);
    CentreTextLayer(layer);
    // A width of 0 keeps the wrap width the text was created with.
    if (wrapWidth > 0.0f) layer->mTextStyle.mWrapWidth = wrapWidth;
    layer->mHitTestable = false;
    // The centre is in layout coordinates and origin is the parent's position in them. An element
    // at x 100 with width 40 has its centre at 120; under a button at x 90 the text is placed at
    // 30.
    layer->SetPosition(math::Vector3(static_cast<float>(item.info->mX + item.info->mWidth / 2) - origin.x,
                                     static_cast<float>(item.info->mY + item.info->mHeight / 2) - origin.y, 0.0f));
    return item;
}

}  // namespace

BRResultEnum BuyBonusDialog::Init() {
    // The layout stays open as long as the dialog, because ChooseHint builds a new text from it
    // each time.
    mLayout.reset(file::FileManager::Instance().OpenImageContainer(kLayout));
    const base::ImageInfo* back = mLayout != nullptr ? mLayout->FindImageInfo(L"slot/frame_back") : nullptr;
    SetRect(RectOf(back));
    mFrameImage = CreateLayoutImage(mLayout.get(), L"slot/frame_back", GetLayer());
    mBuyButton = new TavrinButton;
    if (mBuyButton->Init(mLayout.get(), L"slot/buy/in", L"slot/buy/ac", L"slot/buy/sh") != BR_OK) {
        BR_LOG_ERROR(L"the slot's buy dialog has no buy button; it offers nothing\n");
    }
    layer::Layer* buttonLayer = mBuyButton->GetControlLayer();
    const math::Vector3 point = buttonLayer->mPosition;
    mGem = CreateLayoutImage(mLayout.get(), L"slot/gem", nullptr);
    mGem.layer->mHitTestable = false;
    // The gem was placed in layout coordinates; as a child of the button's layer it must lose the
    // button's own position, or that offset would count twice.
    mGem.layer->SetPosition(mGem.layer->mPosition - point);
    buttonLayer->AddChild(mGem.layer);
    mCaption = CentredText(mLayout.get(), L"slot/text_on_but", GetGuiText(L"OnlyText"), point, 0.0f);
    mPriceText = CentredText(mLayout.get(), L"slot/slot_cost", std::to_wstring(mPrice), point, 0.0f);
    for (LayoutItem* text : {&mCaption, &mPriceText}) {
        text->layer->SetScale(math::Vector3(0.75f, 0.75f, 1.0f));
        buttonLayer->AddChild(text->layer);
    }
    mBuyButton->mButtonListener = this;
    AddChild(mBuyButton, GetLayer());
    const math::Vector3 origin;
    // The heading hangs directly on the dialog's layer, so nothing is subtracted; its lines wrap
    // at the width of its element.
    mHeading = CentredText(mLayout.get(), L"slot/buy_txt", GetGuiText(L"BuyThisSlot"), origin, 0.0f);
    mHeading.layer->SetScale(math::Vector3(1.0f, 1.0f, 1.0f));
    static_cast<layer::TextLayer*>(mHeading.layer)->mTextStyle.mWrapWidth = static_cast<float>(mHeading.info->mWidth);
    GetLayer()->AddChild(mHeading.layer);
    ChooseHint();
    return BR_OK;
}

void BuyBonusDialog::ChooseHint() {
    // The old hint goes first, since each call creates a new text layer; releasing the still empty
    // one during Init is the first case.
    LayoutItem::Release(mHint);
    const std::wstring text = GetGuiText(CanAfford() ? L"SlotWithGems" : L"SlotNoGems");
    mHint = CentredText(mLayout.get(), L"slot/slot_tips_txt", text, math::Vector3(), 0.0f);
    static_cast<layer::TextLayer*>(mHint.layer)->mTextStyle.mWrapWidth = static_cast<float>(mHint.info->mWidth);
    GetLayer()->AddChild(mHint.layer);
}

BRResultEnum BuyBonusDialog::OnButtonClick(widget::Button* button) {
    // A click without enough crystals does nothing and leaves the dialog open.
    if (button == mBuyButton && CanAfford() && mOwner != nullptr) mOwner->Buy();
    return BR_OK;
}
