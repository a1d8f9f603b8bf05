/*
 * Builds the upgrade shop from its layout and keeps it in step with the player's profile. Init
 * creates the background first, because the images, texts and page dots hang below it. From then
 * on the strip drives the contents: on its updates it calls ShowUpgrade with the kind in the
 * middle, which fills the texts and the level bar and remembers the kind for Buy. Buy changes the
 * level and the crystals in the profile, and the strip's next update shows the new texts. The done
 * button and a failed build both lead through ShowOrigin to the dialog the shop was opened from.
 */
#include "Shell/UpgradeDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/LevelStartDialog.h"
#include "Shell/TutorialDialog.h"
#include "Shell/UpgradeWidget.h"

#include <string>

namespace {

const wchar_t* const kLayoutName = L"data/gui/upgrade";
// Pixels from one pip to the next: the five stand 0, 29, 58, 87 and 116 to the right of the place
// of level/full in the layout.
constexpr std::int32_t kPipStep = 29;
const math::Vector4 kShortPriceColour(1.0f, 0.45f, 0.4f, 1.0f);

std::wstring Decimal(std::uint64_t value) { return std::to_wstring(value); }

std::uint32_t Crystals() { return gPlayerProfile != nullptr ? gPlayerProfile->mCrystals : 0u; }

std::int32_t LevelOf(std::int32_t kind) { return gPlayerProfile != nullptr ? gPlayerProfile->GetUpgradeLevel(kind) : 0; }

// Without level data the cost is 0, which ShowUpgrade shows as an empty price.
std::uint32_t NextCost(std::int32_t kind) {
    return gLevelData != nullptr ? gLevelData->mUpgrades.GetEntry(kind).GetNextCost() : 0u;
}

void SetShown(layer::Layer* layer, bool shown) {
    if (layer != nullptr) layer->mVisible = shown;
}

}  // namespace

BRResultEnum UpgradeDialog::ShowForLevel(std::int32_t level, TavrinDialog* replaced) {
    auto* dialog = new UpgradeDialog;
    // The origin is set before the queue gets the dialog, so that the done button and
    // OnReplacementFailed both find it.
    dialog->OpenFromLevelStart(level);
    if (gDialogQueue == nullptr) {
        BR_LOG_ERROR(L"upgrade shop: no dialog queue to show it\n");
        delete dialog;
        return BR_FAIL;
    }
    return gDialogQueue->Show(dialog, replaced);
}

// mFromLevelStart keeps its default of false here, and that is what makes ShowOrigin choose the
// map.
BRResultEnum UpgradeDialog::ShowFromMap(TavrinDialog* replaced) {
    auto* dialog = new UpgradeDialog;
    if (gDialogQueue == nullptr) {
        BR_LOG_ERROR(L"upgrade shop: no dialog queue to show it\n");
        delete dialog;
        return BR_FAIL;
    }
    return gDialogQueue->Show(dialog, replaced);
}

UpgradeDialog::UpgradeDialog() {
    mName = "UpgradeDialog";
    mLayout.reset(file::FileManager::Instance().OpenImageContainer(kLayoutName));
    mDoneButton = std::make_unique<TavrinButton>();
    mPlusButton = std::make_unique<TavrinButton>();
}

// Children go before the layers they hang from: the pips before level_back, and the dots, texts
// and price icon before the background. The layout they were made from is closed last.
UpgradeDialog::~UpgradeDialog() {
    mPageDots.reset();
    for (LayoutItem& pip : mLevelPips) LayoutItem::Release(pip);
    mLevelPips.clear();
    ReleaseButton(this, mDoneButton);
    ReleaseButton(this, mPlusButton);
    // The strip is null when Init never ran, as when there was no queue to show the dialog; the
    // destructor has to cope with that too.
    if (mStrip != nullptr) {
        if (mStrip->GetParent() != nullptr) RemoveChild(mStrip.get());
        mStrip.reset();
    }
    for (LayoutItem& text : mTexts) LayoutItem::Release(text);
    LayoutItem::Release(mLevelBack);
    LayoutItem::Release(mPriceIcon);
    LayoutItem::Release(mBackground);
    mLayout.reset();
}

BRResultEnum UpgradeDialog::Init() {
    if (mLayout == nullptr) BR_LOG_ERROR(L"upgrade shop: the layout %s does not open\n") % kLayoutName;
    // The frame's own hit layer stays the root: the background hangs below it at (0, 0).
    mBackground = CreateLayoutImage(mLayout.get(), L"tale", GetLayer());
    mPriceIcon = CreateLayoutImage(mLayout.get(), L"price_icon", mBackground.layer);
    mPageDots = std::make_unique<PageDots>(mBackground.layer);
    AddTexts();
    SetText(kCrystals, Decimal(Crystals()));
    // The callback holds a bare this, so the strip must not outlive the dialog, which owns it. It
    // is called from the strip's OnUpdate, and the buttons and pips made below must exist by then.
    mStrip = std::make_unique<UpgradeWidget>([this](std::int32_t kind) { ShowUpgrade(kind); });
    AddChild(mStrip.get());
    const BRResultEnum result = AddButtons();
    AddLevelBar();
    return result;
}

void UpgradeDialog::AddTexts() {
    enum Placement { kCentred, kCentredWrapped, kLeft };
    struct TextRow {
        const wchar_t* element;
        std::wstring text;
        int fontSize;
        Placement placement;
    };
    // The rows stand in the order of the Text enum, because a row's index is also its index in
    // mTexts. A new text needs the same place in both.
    const TextRow rows[kTextCount] = {
        {L"menu_title", GetGuiText(L"LevelSelectUpgrades"), 42, kCentred},
        {L"bonus_title_txt", L"", 32, kCentredWrapped},
        {L"bonus_txt", L"", 24, kCentredWrapped},
        {L"player_coins_txt", GetGuiText(L"PlayerCoinsText"), 32, kCentred},
        {L"player_coins", L"", 32, kCentred},
        {L"bonus_cost", L"", 32, kLeft},
        {L"bonus_price_txt", GetGuiText(L"BonusPriceText"), 24, kCentredWrapped},
    };
    for (int i = 0; i < kTextCount; ++i) {
        const TextRow& row = rows[i];
        mTexts[i] = CreateLayoutText(mLayout.get(), row.element, row.text, mBackground.layer);
        auto* text = static_cast<layer::TextLayer*>(mTexts[i].layer);
        const base::ImageInfo& box = *mTexts[i].info;
        text->mFont = GetGameFont(L"data/font/" + std::to_wstring(row.fontSize));
        text->mContentBoxValid = false;
        text->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
        // The middle of the box, cut to a whole pixel: a box at 100 with a height of 45 gives
        // 122.5, so 122.
        const float middleY = static_cast<float>(static_cast<std::int32_t>(box.mY + box.mHeight * 0.5f));
        // The price starts at the left edge of its box, so its first digit stays put whatever its
        // length; the other texts are centred on the middle of theirs.
        if (row.placement == kLeft) {
            text->mHorizontalBoxAlign = render::TEXT_BOX_H_NONE;
            text->mTextStyle.mAlignment = render::TEXT_ALIGN_LEFT;
            text->SetX(static_cast<float>(box.mX));
        } else {
            text->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
            text->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
            text->SetX(static_cast<float>(static_cast<std::int32_t>(box.mX + box.mWidth * 0.5f)));
            if (row.placement == kCentredWrapped) text->mTextStyle.mWrapWidth = static_cast<float>(box.mWidth);
        }
        text->SetY(middleY);
    }
}

BRResultEnum UpgradeDialog::AddButtons() {
    struct ButtonRow {
        std::unique_ptr<TavrinButton>& button;
        const wchar_t* in;
        const wchar_t* ac;
        const wchar_t* sh;
    };
    // The rows hold references to the members themselves, so comparing addresses below tells the
    // done button from the plus button.
    ButtonRow rows[] = {{mDoneButton, L"done/in", L"done/ac", L"done/sh"},
                        {mPlusButton, L"level/plus_in", L"level/plus_ac", L"level/plus_sh"}};
    BRResultEnum doneResult = BR_OK;
    for (ButtonRow& row : rows) {
        const BRResultEnum result = row.button->Init(mLayout.get(), row.in, row.ac, row.sh);
        if (result != BR_OK) {
            BR_LOG_ERROR(L"upgrade shop: the button %s cannot be built\n") % row.in;
            // A plus button that fails is only logged and the shop still opens; only the done
            // button's failure becomes the result of Init.
            if (&row.button == &mDoneButton) doneResult = result;
        }
        row.button->mButtonListener = this;
        AddChild(static_cast<widget::Button*>(row.button.get()));
    }
    return doneResult;
}

void UpgradeDialog::AddLevelBar() {
    mLevelBack = CreateLayoutImage(mLayout.get(), L"level/level_back", mBackground.layer);
    const base::ImageInfo* full = mLayout != nullptr ? mLayout->FindImageInfo(L"level/full") : nullptr;
    const std::int32_t fullX = full != nullptr ? full->mX : 0;
    const std::int32_t fullY = full != nullptr ? full->mY : 0;
    for (std::int32_t i = 0; i < 5; ++i) {
        LayoutItem pip = CreateLayoutImage(mLayout.get(), L"level/full", mLevelBack.layer);
        // The pips are children of level_back, so its layout position is taken off. With
        // level/full at 420 and level_back at 400 the pips get x 20, 49, 78, 107 and 136.
        pip.layer->SetX(static_cast<float>(i * kPipStep + fullX - mLevelBack.info->mX));
        pip.layer->SetY(static_cast<float>(fullY - mLevelBack.info->mY));
        pip.layer->mVisible = false;
        mLevelPips.push_back(std::move(pip));
    }
}

// The updates call this again and again with the same value, so the layer is touched only when the
// text really differs.
void UpgradeDialog::SetText(Text text, const std::wstring& value) {
    auto* layer = static_cast<layer::TextLayer*>(mTexts[text].layer);
    if (layer != nullptr && layer->GetText() != value) layer->SetText(value);
}

// Level 3 lights pips 0, 1 and 2. From kMaxUpgradeLevel on there is nothing left to buy, so the
// caption changes and the price icon goes.
void UpgradeDialog::ShowLevel(std::int32_t kind) {
    const std::int32_t level = LevelOf(kind);
    const bool complete = level >= kMaxUpgradeLevel;
    SetText(kPriceCaption, GetGuiText(complete ? L"FullBonusPriceText" : L"BonusPriceText"));
    SetShown(mPriceIcon.layer, !complete);
    for (std::size_t i = 0; i < mLevelPips.size(); ++i) SetShown(mLevelPips[i].layer, static_cast<std::int32_t>(i) < level);
    const bool affordable = CanBuyUpgrade(kind);
    SetShown(mPlusButton->GetControlLayer(), affordable);
    // Without the plus button the price says why: it turns a soft red while the crystals fall short.
    if (auto* price = static_cast<layer::TextLayer*>(mTexts[kPrice].layer); price != nullptr) {
        const bool crystalsShort = !complete && !affordable && kind >= 0 && kind < kUpgradeKindCount;
        price->mTinted = crystalsShort;
        // Both branches set colour and amount, so the red is taken back once the crystals suffice
        // or another upgrade is selected.
        price->mColor = crystalsShort ? kShortPriceColour : math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        price->mTintAmount = crystalsShort ? 1.0f : 0.0f;
    }
}

// A kind out of range, such as 7 while no icon is near the middle, empties the title, description
// and price but leaves the level bar and the page dots as they were. Buy then does nothing, since
// it checks the kind kept here.
void UpgradeDialog::ShowUpgrade(std::int32_t kind) {
    mSelected = kind;
    std::wstring title;
    std::wstring description;
    std::wstring price;
    if (kind >= 0 && kind < kUpgradeKindCount) {
        title = GetGuiText(L"LevelSelectBonusTitle" + std::to_wstring(kind));
        // The key joins kind and current level: kind 3 at level 2 reads LevelSelectBonus3_2.
        description = GetGuiText(L"LevelSelectBonus" + std::to_wstring(kind) + L"_" + std::to_wstring(LevelOf(kind)));
        const std::uint32_t cost = NextCost(kind);
        if (cost != 0) price = Decimal(cost);
        ShowLevel(kind);
    }
    if (mPageDots != nullptr) mPageDots->Select(kind);
    SetText(kTitle, title);
    SetText(kDescription, description);
    SetText(kPrice, price);
    SetText(kCrystals, Decimal(Crystals()));
}

// The sound plays even when nothing is bought. CanBuyUpgrade is asked again, so a purchase does
// not rest on the plus button having been hidden in time.
void UpgradeDialog::Buy() {
    PlayGuiSound(L"upgrade_increase");
    if (mSelected < 0 || mSelected >= kUpgradeKindCount || gPlayerProfile == nullptr) return;
    if (!CanBuyUpgrade(mSelected)) return;
    // Level and crystals change together; a failed write keeps both for the next save.
    const std::uint32_t price = NextCost(mSelected);
    gPlayerProfile->RaiseUpgradeLevel(mSelected);
    // The price is widened before the minus sign: negated as an unsigned 32-bit number, 150 would
    // become 4294967146 and be added.
    gPlayerProfile->ChangeCrystals(-static_cast<std::int64_t>(price), L"upgrade");
    if (gPlayerProfile->Save() != BR_OK) {
        BR_LOG_ERROR(L"upgrade shop: the purchase of upgrade %d level %d is not saved yet\n") % mSelected %
            gPlayerProfile->mUpgradeLevels[mSelected];
    }
    // Pips and plus button change at once; the description and the price follow with the strip's
    // next update.
    ShowLevel(mSelected);
}

widget::Button* UpgradeDialog::GetCancelButton() const { return mDoneButton.get(); }

widget::Button* UpgradeDialog::GetDefaultButton() const { return mDoneButton.get(); }

BRResultEnum UpgradeDialog::OnButtonClick(widget::Button* button) {
    if (button == nullptr) return BR_OK;
    if (button == static_cast<widget::Button*>(mPlusButton.get())) {
        Buy();
        return BR_OK;
    }
    // The shop passes itself as the dialog to replace, so its opener comes back in its place.
    if (button == static_cast<widget::Button*>(mDoneButton.get())) return ShowOrigin(this);
    return BR_OK;
}

// The flag decides, not mLevel, whose default of 0 would not tell whether a level was given.
BRResultEnum UpgradeDialog::ShowOrigin(TavrinDialog* replaced) {
    if (mFromLevelStart) return LevelStartDialog::Show(mLevel, replaced);
    return LevelSelectDialog::Show(replaced);
}

BRResultEnum UpgradeDialog::OnReplacementFailed() {
    BR_LOG_ERROR(L"upgrade shop: it cannot be built; back to where it was opened from\n");
    // There is no shop on show to replace here, hence null.
    return ShowOrigin(nullptr);
}

BRResultEnum UpgradeDialog::OnShown() {
    const BRResultEnum result = TavrinDialog::OnShown();
    if (gPlayerProfile != nullptr && !gPlayerProfile->IsTutorialComplete(0)) {
        // Level 0 is the shop's own tutorial. Its outcome is ignored, so the shop stays usable
        // when it cannot open, and it is offered again next time until the profile records it.
        TutorialDialog::Open(0, nullptr);
    }
    return result;
}

BRResultEnum UpgradeDialog::OnUpdate(float /*seconds*/) {
    SetText(kCrystals, Decimal(Crystals()));
    return BR_OK;
}
