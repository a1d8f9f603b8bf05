/*
 * Opens a level's start dialog and carries out the player's choice there. Show checks the level
 * and the queue, then the constructor opens the layout and takes the quests; Init builds images,
 * texts, buttons and the quest row. OnShown starts the row's animations and counters, and OnUpdate
 * advances them until all are done, when the start button's effect is switched on. A click leads
 * to the level, the upgrade shop, the map or the main menu; the last is opened by Close, which
 * reads the flag mToMainMenu that the click has set.
 */
#include "Shell/LevelStartDialog.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Font.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Kit/GameButtons.h"
#include "Kit/PlayerProfile.h"
#include "Kit/Progression.h"
#include "Kit/QuestCells.h"
#include "Play/GameScreen.h"
#include "Shell/LevelSelectDialog.h"
#include "Shell/UpgradeDialog.h"

#include <algorithm>

namespace {

using Places = SlidePositions;

const wchar_t* const kLabel = L"level start";

}  // namespace

BRResultEnum LevelStartDialog::Show(std::int32_t level, TavrinDialog* replaced) {
    // Without level data the count is 0, so every level is refused. Levels count from 0 in code
    // and from 1 in the log: with 10 levels, level 9 passes and level 10 is refused as 11.
    const std::int32_t count = gLevelData != nullptr ? static_cast<std::int32_t>(gLevelData->mLevels.size()) : 0;
    if (level < 0 || level >= count) {
        BR_LOG_ERROR(L"the start dialog of level %d is refused: the levels end at %d\n") % (level + 1) % count;
        return BR_FAIL;
    }
    if (gDialogQueue == nullptr) {
        BR_LOG_ERROR(L"the start dialog of level %d has no dialog queue\n") % (level + 1);
        return BR_FAIL;
    }
    auto* dialog = new LevelStartDialog(level);
    // The constructor cannot return an error; a layout that failed to open shows here, while the
    // dialog can still be deleted before it is queued.
    if (dialog->GetLayout() == nullptr) {
        BR_LOG_ERROR(L"the start dialog of level %d is refused: %s does not open\n") % (level + 1) %
            std::wstring(kStartEndLayout);
        delete dialog;
        return BR_FAIL;
    }
    BR_LOG(L"the start dialog of level %d opens\n") % (level + 1);
    return gDialogQueue->Show(dialog, replaced);
}

LevelStartDialog::LevelStartDialog(std::int32_t level) : mLevel(level) {
    gui::GameControlHelper::Init(kStartEndLayout, this, this, nullptr, true);
    if (gLevelData != nullptr && level >= 0 && std::size_t(level) < gLevelData->mLevels.size())
        mQuests = gLevelData->mLevels[std::size_t(level)].quests;
    mMenuButton = std::make_unique<TavrinButton>();
    mStartButton = std::make_unique<TavrinButton>();
    mUpgradesButton = std::make_unique<TavrinButton>();
    mStartEffect = CreateDialogEffect("btn_ef_0", 1, 0.0f, 0.0f, mStartEffectLayer, kLabel);
    mName = "LevelStartDialog";
}

LevelStartDialog::~LevelStartDialog() {
    // What hangs on something else goes first: the effect layer and the upgrades caption are
    // children of buttons, the counters and animations work on layers of mCells, and the texts are
    // children of the images listed after them.
    mStartEffect.reset();
    DestroyTypedLayer(mStartEffectLayer);
    mCounters.clear();
    mCellAnimations.clear();
    LayoutItem::Release(mUpgradesCaption);
    for (std::unique_ptr<TavrinButton>* button : {&mUpgradesButton, &mStartButton, &mMenuButton})
        ReleaseLevelDialogButton(*this, *button);
    for (LayoutItem* item : {&mQuestsCaption, &mQuestsImage, &mDescriptionText, &mTaleImage, &mTitleText,
                             &mTitleImage, &mBackImage})
        LayoutItem::Release(*item);
    mCells.clear();
}

// Missing images and texts are logged and do not stop the dialog, but the menu and start buttons
// must bind or Init fails. The images come before BuildTexts, which attaches its texts to their
// layers.
BRResultEnum LevelStartDialog::Init() {
    file::ImageContainer* layout = GetLayout();
    if (layout == nullptr) {
        BR_LOG_ERROR(L"level start: %s does not open\n") % std::wstring(kStartEndLayout);
        return BR_FAIL;
    }
    LogMissingElements(layout, kLabel,
                       {L"back", L"title", L"start/tale", L"start/quests", L"start/title_txt", L"start/level_txt",
                        L"start/level_quest", L"start/cell"});
    layer::Layer* root = GetLayer();
    mBackImage = CreateLayoutImage(layout, L"back", root);
    mTitleImage = CreateLayoutImage(layout, L"title", root);
    mTaleImage = CreateLayoutImage(layout, L"start/tale", root);
    mQuestsImage = CreateLayoutImage(layout, L"start/quests", root);
    BuildTexts();

    BRResultEnum result = BindLevelDialogButton(*this, this, mMenuButton.get(), L"start/menu/", kLabel);
    if (result == BR_OK) result = BindLevelDialogButton(*this, this, mStartButton.get(), L"start/done/", kLabel);
    if (result != BR_OK) return result;
    // The shop is offered once the profile holds an entry in mStars. A failed bind counts as no
    // upgrades button and does not fail Init.
    if (gPlayerProfile != nullptr && !gPlayerProfile->mStars.empty()) {
        if (BindLevelDialogButton(*this, this, mUpgradesButton.get(), L"start/upgrades/", kLabel) == BR_OK) {
            mUpgradesAdded = true;
            mUpgradesCaption = CreateLayoutText(layout, L"start/upgrades", GetGuiText(L"LevelSelectUpgrades"), nullptr);
            auto* caption = static_cast<layer::TextLayer*>(mUpgradesCaption.layer);
            const base::ImageInfo& box = *mUpgradesCaption.info;
            const math::Vector3& origin = mUpgradesButton->GetControlLayer()->mPosition;
            caption->mFont = GetGameFont(L"data/font/32");
            // Child positions count from the button's layer, so its origin is subtracted: a box at
            // x 500 with width 100 on a button at 480 gives 500 - 480 + 50 = 70.
            caption->SetPosition(math::Vector3(static_cast<float>(box.mX) - origin.x + box.mWidth * 0.5f,
                                               static_cast<float>(box.mY) - origin.y + box.mHeight * 0.5f, 0.0f));
            CentreTextLayer(caption);
            caption->mHitTestable = false;
            mUpgradesButton->GetControlLayer()->AddChild(caption);
        }
    }

    // Runs after the binds, since it moves buttons already placed, and also when the upgrades
    // button failed to bind.
    if (!mUpgradesAdded) CentreButtonPair(layout, L"start/done/in", L"start/upgrades/in", mMenuButton.get(),
                                          mStartButton.get());
    if (mStartEffectLayer != nullptr) mStartButton->GetControlLayer()->AddChild(mStartEffectLayer.get());
    BuildCells();
    return BR_OK;
}

void LevelStartDialog::BuildTexts() {
    file::ImageContainer* layout = GetLayout();
    // x and y are the wanted centre, counted from the parent image. Font and wrap width are set
    // before CentreTextLayer because both change the text's size.
    auto centred = [](LayoutItem& item, const std::wstring& font, float x, float y, float wrap) {
        auto* text = static_cast<layer::TextLayer*>(item.layer);
        text->mFont = GetGameFont(font);
        text->mTextStyle.mWrapWidth = wrap;
        text->SetPosition(math::Vector3(x, y, 0.0f));
        CentreTextLayer(text);
    };
    const base::ImageInfo& title = *mTitleImage.info;
    mTitleText = CreateLayoutText(layout, L"start/title_txt", LevelTitleText(mLevel), mTitleImage.layer);
    centred(mTitleText, L"data/font/42", title.mWidth * 0.5f, title.mHeight * 0.5f, 0.0f);

    const base::ImageInfo& tale = *mTaleImage.info;
    // The limit named is the one the level will have: with the time upgrade's moves or seconds.
    const std::int32_t timeUpgrade = UpgradeValue(kUpgradeTime).level;
    mDescriptionText = CreateLayoutText(layout, L"start/level_txt",
                                        GetGuiText(LevelDescriptionId(mLevel, timeUpgrade)), mTaleImage.layer);
    centred(mDescriptionText, L"data/font/32", tale.mWidth * 0.5f, tale.mHeight * 0.5f,
            static_cast<float>(mDescriptionText.info->mWidth));

    const base::ImageInfo& quests = *mQuestsImage.info;
    mQuestsCaption = CreateLayoutText(layout, L"start/level_quest", GetGuiText(L"LevelQuests"), mQuestsImage.layer);
    const base::ImageInfo& caption = *mQuestsCaption.info;
    // The caption element is given in layout coordinates, so the panel's corner is subtracted:
    // caption x 420, width 60 and panel x 300 give 120 + 30 = 150.
    centred(mQuestsCaption, L"data/font/32", static_cast<float>(caption.mX - quests.mX) + caption.mWidth * 0.5f,
            static_cast<float>(caption.mY - quests.mY) + caption.mHeight * 0.5f, static_cast<float>(quests.mWidth));
}

// Needs a count from 1 to 3 and an index below it; the table's shorter rows end in empty plans.
// Each step starts at the place where the one before ended, so cells make room for later ones:
// with three quests the first moves entry, centre, third, quarter, the second entry, twoThirds,
// centre, and the third stops at threeQuarters.
CellPlan LevelStartDialog::PlanOf(std::size_t index, std::size_t count) {
    static const CellPlan kPlans[3][3] = {
        {{{{"phase_1", &Places::entry, &Places::centre, 0.0f}}, 0.0f, 0.3f}},
        {{{{"phase_1", &Places::entry, &Places::centre, 0.0f}, {"phase_2", &Places::centre, &Places::third, 0.8f}},
          0.0f,
          0.3f},
         {{{"phase_1", &Places::entry, &Places::twoThirds, 1.0f}}, 1.0f, 1.5f}},
        {{{{"phase_1", &Places::entry, &Places::centre, 0.0f},
           {"phase_2", &Places::centre, &Places::third, 0.8f},
           {"phase_2", &Places::third, &Places::quarter, 0.8f}},
          0.0f,
          0.3f},
         {{{"phase_1", &Places::entry, &Places::twoThirds, 0.8f}, {"phase_2", &Places::twoThirds, &Places::centre, 0.8f}},
          0.8f,
          1.5f},
         {{{"phase_1", &Places::entry, &Places::threeQuarters, 1.8f}}, 1.8f, 1.9f}},
    };
    return kPlans[count - 1][index];
}

void LevelStartDialog::BuildCells() {
    mPlaces = QuestRowPlaces(GetLayout(), L"start/cell");
    // PlanOf has no plan for other counts, so 0 or more than 3 quests give no row at all.
    if (mQuests.empty() || mQuests.size() > 3) return;
    for (std::size_t i = 0; i < mQuests.size(); ++i) {
        const CellPlan plan = PlanOf(i, mQuests.size());
        mCells.push_back(std::make_unique<QuestCell>(GetLayer(), static_cast<QuestKind>(mQuests[i].kind)));
        QuestCell& made = *mCells.back();
        mCellAnimations.push_back(MakeCellAnimation(plan, mPlaces, made.mCell.layer));
        // The animation and the counter use layers of the cell made above, so the cell must
        // outlive both.
        auto counter = std::make_unique<QuestCounter>(static_cast<layer::TextLayer*>(made.mCounter.layer));
        counter->SetValuePhase(MakeCountPhase(static_cast<float>(mQuests[i].target), plan.valueDelay));
        mCounters.push_back(std::move(counter));
    }
}

// With no cells both loops are skipped and the answer is true, so the effect then starts in the
// first update.
bool LevelStartDialog::AllFinished() const {
    for (const auto& animation : mCellAnimations)
        if (!animation->IsDone()) return false;
    for (const auto& counter : mCounters)
        if (!counter->IsFinished()) return false;
    return true;
}

BRResultEnum LevelStartDialog::OnUpdate(float seconds) {
    for (auto& animation : mCellAnimations) animation->Update(seconds);
    for (auto& counter : mCounters) counter->Update(seconds);
    if (mStartEffect != nullptr) {
        if (AllFinished()) mStartEffect->SetState(1);
        mStartEffect->Update(seconds);
    }
    return BR_OK;
}

BRResultEnum LevelStartDialog::OnShown() {
    TavrinDialog::OnShown();
    for (auto& animation : mCellAnimations) animation->Start();
    for (auto& counter : mCounters) counter->Start();
    return BR_OK;
}

widget::Button* LevelStartDialog::GetCancelButton() const { return mMenuButton.get(); }

widget::Button* LevelStartDialog::GetDefaultButton() const { return mStartButton.get(); }

BRResultEnum LevelStartDialog::OnButtonClick(widget::Button* button) {
    // Nothing acts once the hide has begun: one way out of the dialog.
    if (button == nullptr || IsHiding()) return BR_OK;
    LevelDialogActions& actions = GetLevelDialogActions();
    if (button == static_cast<widget::Button*>(mMenuButton.get())) {
        if (actions.inMainMenu()) return LevelSelectDialog::Show(this);
        // Set before Hide, so the flag is in place whenever Close runs.
        mToMainMenu = true;
        return Hide(true);
    }
    if (button == static_cast<widget::Button*>(mStartButton.get())) {
        // The level starts only after Hide has succeeded; otherwise its error is returned and no
        // play screen opens.
        const BRResultEnum result = Hide(true);
        if (result != BR_OK) return result;
        return StartLevel(mLevel);
    }
    // The button object exists even when it was never bound, so the flag and not the pointer tells
    // whether it is in use.
    if (mUpgradesAdded && button == static_cast<widget::Button*>(mUpgradesButton.get()))
        return UpgradeDialog::ShowForLevel(mLevel, this);
    return BR_OK;
}

// The actions must be set, as calling an empty std::function throws. The result is that of the
// play screen alone.
BRResultEnum LevelStartDialog::StartLevel(std::int32_t level) {
    LevelDialogActions& actions = GetLevelDialogActions();
    actions.leaveMainMenu();
    actions.playMusic("Game");
    return actions.openPlayScreen(level);
}

BRResultEnum LevelStartDialog::Close() {
    const BRResultEnum result = TavrinDialog::Close();
    if (result != BR_OK || !mToMainMenu) return result;
    return GetLevelDialogActions().showMainMenu();
}
