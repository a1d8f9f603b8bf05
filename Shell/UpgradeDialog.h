#pragma once
// The upgrade shop: the player spends crystals on the levels of the seven upgrades. The upgrade
// in the middle of the strip is the selected one; the dialog shows its title, the description of
// its current level, its level as five pips, the price of its next level and a plus button that
// buys it, and always the player's crystals. Opened from the level map or a level's start dialog
// in place of the opener, to which its done button returns.

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Kit/DialogQueue.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/UpgradesTable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace file {
class ImageContainer;
}
class PageDots;
class TavrinButton;
class UpgradeWidget;

class UpgradeDialog : public TavrinDialog, public widget::ButtonListener {
public:
    // No upgrade selected until the strip's first frame.
    static constexpr std::int32_t kNoUpgrade = kUpgradeKindCount;

    // In place of the level's start dialog, returning to it.
    static BRResultEnum ShowForLevel(std::int32_t level, TavrinDialog* replaced);
    // In place of the level map, returning to it.
    static BRResultEnum ShowFromMap(TavrinDialog* replaced);

    UpgradeDialog();
    ~UpgradeDialog() override;

    // Fails (logged) when the done button cannot be built: the shop could not be left. Other
    // missing elements are logged and drawn empty.
    BRResultEnum Init() override;
    // The shop's tutorial while the profile has not recorded it.
    BRResultEnum OnShown() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // The shop could not be built in place of the dialog that opened it: that dialog (the
    // level's start dialog, or the map) comes back, as done would bring it.
    BRResultEnum OnReplacementFailed() override;
    // Escape presses done; Enter and Space press done.
    widget::Button* GetCancelButton() const override;
    widget::Button* GetDefaultButton() const override;
    // The dialog's texts and controls for the kind in the middle of the strip (7: none).
    void ShowUpgrade(std::int32_t kind);
    // One purchase of the selected upgrade's next level, saved at once.
    void Buy();

    enum Text { kHeading, kTitle, kDescription, kCrystalsCaption, kCrystals, kPrice, kPriceCaption, kTextCount };

    std::unique_ptr<file::ImageContainer> mLayout;
    LayoutItem mBackground;
    LayoutItem mPriceIcon;
    LayoutItem mLevelBack;
    LayoutItem mTexts[kTextCount];
    std::unique_ptr<UpgradeWidget> mStrip;
    std::unique_ptr<TavrinButton> mDoneButton;
    std::unique_ptr<TavrinButton> mPlusButton;
    std::vector<LayoutItem> mLevelPips;
    std::unique_ptr<PageDots> mPageDots;
    std::int32_t mSelected = kNoUpgrade;
    bool mFromLevelStart = false;
    std::int32_t mLevel = 0;

public:
    // Opened from the start dialog of the level: closing leads back to it.
    void OpenFromLevelStart(std::int32_t level) {
        mFromLevelStart = true;
        mLevel = level;
    }

private:
    void AddTexts();
    BRResultEnum AddButtons();
    void AddLevelBar();
    // Pips, price caption and icon, and the plus button for the kind's level.
    void ShowLevel(std::int32_t kind);
    void SetText(Text text, const std::wstring& value);
    // The dialog the shop was opened from, shown again (in place of replaced, when given).
    BRResultEnum ShowOrigin(TavrinDialog* replaced);
};
