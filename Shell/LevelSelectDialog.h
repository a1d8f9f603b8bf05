#pragma once
// The chapter map: one chapter at a time with its picture, title and stars, the player's
// crystals, its 20 level buttons on a 7 by 3 grid, the lock over a locked chapter, arrows to
// page through the 8 chapters, and buttons back to the main menu and to the upgrade shop.
// Paging slides the new buttons in at once while the picture, title and stars cross-fade; the
// chapter shown last is kept in the profile.

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Kit/DialogQueue.h"
#include "Shell/LevelButton.h"

#include <cstdint>
#include <vector>

class ButtonWithHide;
class TavrinButton;
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer

class LevelSelectDialog : public TavrinDialog, public widget::ButtonListener {
public:
    LevelSelectDialog();
    // The child widgets first, then the shared button images.
    ~LevelSelectDialog() override;

    // A new map through the game's queue, in place of the replaced dialog when one is given.
    static BRResultEnum Show(TavrinDialog* replaced);

    // Layout "data/gui/level_select"; a missing element is logged by name and returned.
    BRResultEnum Init() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses the menu button.
    widget::Button* GetCancelButton() const override;

    // The picture, title and stars of mChapter.
    BRResultEnum ShowChapter();
    // Flags the current buttons old and builds the chapter's 20, sliding in when animate.
    BRResultEnum BuildLevelButtons(std::int32_t chapter, bool animate, bool forward);
    // The upgrade shop in place of the map; refused (logged, 1) while the game has none.
    BRResultEnum ShowUpgrades();

    // The cross-fade opacity of the chapter's picture, title and stars.
    float GetChapterOpacity() const { return mChapterOpacity; }

    LevelButtonImages mImages;
    TavrinButton* mMenuButton = nullptr;
    TavrinButton* mUpgradesButton = nullptr;
    ButtonWithHide* mLeftArrow = nullptr;
    ButtonWithHide* mRightArrow = nullptr;
    layer::ImageLayer* mChapterPicture = nullptr;
    layer::ImageLayer* mTitleImage = nullptr;
    layer::TextLayer* mChapterTitle = nullptr;
    layer::ImageLayer* mStarsImage = nullptr;
    layer::TextLayer* mStarsText = nullptr;
    // The crystals count on "12800".
    layer::TextLayer* mCrystalsText = nullptr;
    ClusterLock mLock;
    std::int32_t mChapter = 0;
    std::int32_t mTargetChapter = 0;
    float mFade = 1.0f;
    layer::Layer* mButtonsLayer = nullptr;
    std::vector<LevelButton*> mButtons;

private:
    BRResultEnum CreateButton(const std::wstring& name, const std::wstring& captionId, TavrinButton* button);
    // An empty text on the element's place in the layers (its cache group when it has one).
    BRResultEnum AddText(const std::wstring& element, float letterSpacing, std::uint32_t fontSize,
                         layer::TextLayer*& out);
    // Puts the text at its box's anchor and snaps it to whole pixels.
    void PlaceText(layer::TextLayer* text, const math::Vector3& anchor, const std::wstring& value);
    void ApplyChapterOpacity(float opacity);
    void DeleteOldButtons();

    math::Vector3 mTitleAnchor;
    math::Vector3 mStarsAnchor;
    float mChapterOpacity = 1.0f;
};
