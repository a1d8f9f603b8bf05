#pragma once
// The dialog before a level: its title, description and quests, whose cells slide and fade in
// while their numbers count up to the targets; then the start button's effect plays. Start
// opens the level's play screen; menu goes back to the map when the player came from the
// menus, else to the main menu; upgrades opens the shop for this level.

#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Kit/DialogAnimation.h"
#include "Kit/DialogQueue.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelData.h"
#include "Shell/LevelDialogParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QuestCell;
class TavrinButton;
namespace layer {
class ParticlesLayer;
}
namespace render {
class ParticleEmitter;
}

class LevelStartDialog : public TavrinDialog, public widget::ButtonListener {
public:
    // Refuses (logged, 1; the opener stays usable) a level the level data lacks and a layout
    // that does not open; otherwise the queue's result.
    static BRResultEnum Show(std::int32_t level, TavrinDialog* replaced);

    explicit LevelStartDialog(std::int32_t level);
    ~LevelStartDialog() override;

    // Fails (logged) when the menu or start button cannot be built; missing pictures and texts
    // are logged and drawn empty.
    BRResultEnum Init() override;
    BRResultEnum OnShown() override;
    BRResultEnum Close() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses menu; Enter and Space press start.
    widget::Button* GetCancelButton() const override;
    widget::Button* GetDefaultButton() const override;
    BRResultEnum StartLevel(std::int32_t level);

    // Every cell in place and every count ended.
    bool AllFinished() const;
    static CellPlan PlanOf(std::size_t index, std::size_t count);

    std::int32_t mLevel;
    std::vector<LevelQuest> mQuests;
    std::vector<std::unique_ptr<QuestCell>> mCells;
    LayoutItem mBackImage;
    LayoutItem mTitleImage;
    LayoutItem mTitleText;
    LayoutItem mTaleImage;
    LayoutItem mDescriptionText;
    LayoutItem mQuestsImage;
    LayoutItem mQuestsCaption;
    std::unique_ptr<TavrinButton> mMenuButton;
    std::unique_ptr<TavrinButton> mStartButton;
    std::unique_ptr<TavrinButton> mUpgradesButton;
    LayoutItem mUpgradesCaption;
    std::vector<std::unique_ptr<QuestCellAnimation>> mCellAnimations;
    std::vector<std::unique_ptr<QuestCounter>> mCounters;
    std::unique_ptr<layer::ParticlesLayer> mStartEffectLayer;
    std::unique_ptr<render::ParticleEmitter> mStartEffect;
    SlidePositions mPlaces;
    bool mToMainMenu = false;
    // The upgrades button was added to the dialog.
    bool mUpgradesAdded = false;

private:
    void BuildTexts();
    void BuildCells();
};
