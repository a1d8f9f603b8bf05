/*
 * Builds and runs the chapter map. Init opens the layout, creates the picture, texts, buttons and
 * lock, and builds the level buttons of the chapter last visited. An arrow click changes
 * mTargetChapter and builds that chapter's buttons at once, while OnUpdate fades the old picture,
 * title and stars out, moves mChapter to the target and fades them in again. The two numbers
 * differ only while a fade-out runs, so code must pick the right one: clicks count from the
 * target, ShowChapter reads mChapter. Replaced level buttons stay child widgets until OnUpdate
 * finds them old and deletes them.
 */
#include "Shell/LevelSelectDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/PlayerProfile.h"
#include "Kit/Progression.h"
#include "Shell/UpgradeDialog.h"

#include <algorithm>
#include <string>

namespace {

const wchar_t* const kLayoutName = L"data/gui/level_select";
constexpr float kButtonSlideDuration = 0.2f;
// 0.3 s spread over the 7 columns.
constexpr float kColumnDelay = 0.042857144f;
constexpr std::int32_t kColumns = 7;

BRResultEnum Missing(const std::wstring& element) {
    BR_LOG_ERROR(L"level select: %s has no element %s\n") % std::wstring(kLayoutName) % element;
    return BR_FAIL;
}

// Keeps a stored chapter usable as an index: with 8 chapters, -1 becomes 0 and 9 becomes 7.
std::int32_t ClampChapter(std::int32_t chapter) { return std::clamp(chapter, 0, kChapterCount - 1); }

}  // namespace

LevelSelectDialog::LevelSelectDialog() : mLock(0.25f) { mName = "LevelSelect"; }

LevelSelectDialog::~LevelSelectDialog() {
    // Works on a copy of the child list, because RemoveChild changes the list the loop would
    // otherwise be walking.
    for (widget::Widget* child : std::vector<widget::Widget*>(GetChildren())) {
        RemoveChild(child);
        delete child;
    }
    mButtons.clear();
    mMenuButton = mUpgradesButton = nullptr;
    mLeftArrow = mRightArrow = nullptr;
    mImages.Release();
    // mLock is a member and not a heap layer; Init hung it into the parent layer, so it is taken
    // out before its memory goes away with the dialog.
    layer::DetachLayer(&mLock);
}

BRResultEnum LevelSelectDialog::Show(TavrinDialog* replaced) {
    auto* dialog = new LevelSelectDialog;
    if (gDialogQueue == nullptr) {
        BR_LOG_ERROR(L"level select: no dialog queue to show it\n");
        delete dialog;
        return BR_FAIL;
    }
    return gDialogQueue->Show(dialog, replaced);
}

// Sets out only on success; on failure the text is deleted and the caller's pointer keeps its old
// value. The font size is part of the font's path, so 42 asks for "data/font/42".
BRResultEnum LevelSelectDialog::AddText(const std::wstring& element, float letterSpacing, std::uint32_t fontSize,
                                        layer::TextLayer*& out) {
    auto* text = new layer::TextLayer(GetGameFont(L"data/font/" + std::to_wstring(fontSize)), L"");
    text->mTextStyle.mExtraAdvance = letterSpacing;
    const BRResultEnum result = AddLayer(text, gui::kHitNone, ParentFor(element, nullptr));
    if (result != BR_OK) {
        delete text;
        return result;
    }
    out = text;
    return BR_OK;
}

void LevelSelectDialog::PlaceText(layer::TextLayer* text, const math::Vector3& anchor, const std::wstring& value) {
    text->SetText(value);
    // The new string may have another size, so the box is marked invalid; the snap comes last
    // because SetPosition would overwrite its result.
    text->mContentBoxValid = false;
    text->SetPosition(anchor);
    text->SnapToPixels();
}

// Takes over the button: when Init or the caption fails it is deleted here, which is why the
// callers in Init set their member back to null. An empty captionId, as the arrows pass, makes a
// button without text.
BRResultEnum LevelSelectDialog::CreateButton(const std::wstring& name, const std::wstring& captionId,
                                             TavrinButton* button) {
    BRResultEnum result = button->Init(GetLayout(), name + L"/in", name + L"/ac", name + L"/sh");
    if (result != BR_OK) {
        delete button;
        return Missing(name + L"/in, /ac or /sh");
    }
    button->mButtonListener = this;
    if (!captionId.empty()) {
        layer::TextLayer* caption = nullptr;
        if ((result = CreateButtonCaption(*button, GetGameFont(L"data/font/32"), captionId, &caption)) != BR_OK) {
            delete button;
            return result;
        }
        caption->mTextStyle.mExtraAdvance = 2.0f;
        caption->mContentBoxValid = false;
        caption->SnapToPixels();
    }
    return AddChild(static_cast<widget::Button*>(button), ParentFor(name + L"/in", nullptr));
}

// The order matters: ShowChapter fills layers that must exist by then, and BuildLevelButtons reads
// the lock's rectangle, the loaded images and mButtonsLayer. A failure returns at once and leaves
// what was built so far to the destructor.
BRResultEnum LevelSelectDialog::Init() {
    BRResultEnum result = gui::GameControlHelper::Init(kLayoutName, this, this, nullptr, true);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"level select: the layout %s does not open\n") % std::wstring(kLayoutName);
        return result;
    }
    file::ImageContainer* layout = GetLayout();
    if (AddImageLayer(L"back", gui::kHitNone, nullptr, nullptr) != BR_OK) return Missing(L"back");
    mChapter = mTargetChapter = ClampChapter(gPlayerProfile != nullptr ? gPlayerProfile->mLastCluster : 0);

    // The still layers over the backdrop join its cache group where the layout says so.
    mChapterPicture = new layer::ImageLayer;
    if ((result = AddLayer(mChapterPicture, gui::kHitNone, ParentFor(L"pictures/chapter_1", nullptr))) != BR_OK)
        return result;
    if (AddImageLayer(L"title", gui::kHitNone, nullptr, &mTitleImage) != BR_OK) return Missing(L"title");
    const base::ImageInfo* titleBox = layout->FindImageInfo(L"chapter_title");
    if (titleBox == nullptr) return Missing(L"chapter_title");
    // The title's bottom centre on the box's bottom edge.
    mTitleAnchor = math::Vector3(static_cast<float>(titleBox->mX + titleBox->mWidth / 2),
                                 static_cast<float>(titleBox->mY + titleBox->mHeight), 0.0f);
    if ((result = AddText(L"chapter_title", 3.0f, 42, mChapterTitle)) != BR_OK) return result;
    mChapterTitle->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
    mChapterTitle->mVerticalBoxAlign = render::TEXT_BOX_V_BOTTOM;
    if (AddImageLayer(L"stars", gui::kHitNone, nullptr, &mStarsImage) != BR_OK) return Missing(L"stars");
    const base::ImageInfo* starsBox = layout->FindImageInfo(L"1_60");
    if (starsBox == nullptr) return Missing(L"1_60");
    // The stars text's left middle.
    mStarsAnchor = math::Vector3(static_cast<float>(starsBox->mX),
                                 static_cast<float>(starsBox->mY + starsBox->mHeight / 2), 0.0f);
    if ((result = AddText(L"1_60", 2.0f, 32, mStarsText)) != BR_OK) return result;
    mStarsText->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;

    if ((result = ShowChapter()) != BR_OK) return result;

    if (AddImageLayer(L"money_ico", gui::kHitNone, nullptr, nullptr) != BR_OK) return Missing(L"money_ico");
    // Unsigned: counts above 2 147 483 647 stay whole.
    const std::uint32_t crystals = gPlayerProfile != nullptr ? gPlayerProfile->mCrystals : 0;
    if (AddDialogCaption(*this, L"12800", std::to_wstring(crystals), GetGameFont(L"data/font/42")) != BR_OK)
        return Missing(L"12800");
    // AddDialogCaption returns only a result, so the text is fetched as the layer added last;
    // nothing may be added between the two calls.
    mCrystalsText = dynamic_cast<layer::TextLayer*>(GetOwnedLayers().back());

    mMenuButton = new TavrinButton;
    if ((result = CreateButton(L"menu", L"LevelSelectMainMenu", mMenuButton)) != BR_OK) {
        mMenuButton = nullptr;
        return result;
    }
    mUpgradesButton = new TavrinButton;
    if ((result = CreateButton(L"upgrades", L"LevelSelectUpgrades", mUpgradesButton)) != BR_OK) {
        mUpgradesButton = nullptr;
        return result;
    }
    // The arrow that would lead past an end starts hidden: the left one on chapter 0, the right
    // one on the last chapter. OnButtonClick keeps this up while paging.
    mLeftArrow = new ButtonWithHide(0.5f, mChapter == 0);
    if ((result = CreateButton(L"arrow_left", L"", mLeftArrow)) != BR_OK) {
        mLeftArrow = nullptr;
        return result;
    }
    mRightArrow = new ButtonWithHide(0.5f, mChapter + 1 >= kChapterCount);
    if ((result = CreateButton(L"arrow_right", L"", mRightArrow)) != BR_OK) {
        mRightArrow = nullptr;
        return result;
    }

    if ((result = mLock.Init(layout, mChapter)) != BR_OK) return result;
    if ((result = mImages.Load(layout)) != BR_OK) return result;

    mButtonsLayer = new layer::Layer;
    if ((result = AddLayer(mButtonsLayer, gui::kHitKeep, ParentFor(L"level/in", nullptr))) != BR_OK) return result;
    mButtons.reserve(kLevelsPerChapter);
    if ((result = BuildLevelButtons(mChapter, false, true)) != BR_OK) return result;
    // In front of everything; it only shows, the buttons below stay locked on their own.
    mLock.mHitTestable = false;
    GetParentLayer()->AddChild(&mLock);
    return BR_OK;
}

// Looks the picture up before it changes anything, so on failure the old picture, title and stars
// stay together. Names in the layout and the texts count from 1: mChapter 0 shows
// "pictures/chapter_1" and "LevelSelectChapter1".
BRResultEnum LevelSelectDialog::ShowChapter() {
    const std::wstring picture = L"pictures/chapter_" + std::to_wstring(mChapter + 1);
    render::TextureHandle* texture = nullptr;
    base::ImageInfo info;
    if (gRender == nullptr || gRender->GetTexture(picture, GetLayout(), &texture, &info) != BR_OK || texture == nullptr) {
        return Missing(picture);
    }
    mChapterPicture->SetImage(texture, true);
    mChapterPicture->mContentBoxValid = false;
    mChapterPicture->SetPosition(math::Vector3(static_cast<float>(info.mX), static_cast<float>(info.mY), 0.0f));
    PlaceText(mChapterTitle, mTitleAnchor, GetGuiText(L"LevelSelectChapter" + std::to_wstring(mChapter + 1)));
    const std::uint32_t stars = StarsInCluster(static_cast<std::uint32_t>(mChapter));
    PlaceText(mStarsText, mStarsAnchor, std::to_wstring(stars) + L"/" + std::to_wstring(kMaxStarsPerChapter));
    return BR_OK;
}

BRResultEnum LevelSelectDialog::BuildLevelButtons(std::int32_t chapter, bool animate, bool forward) {
    // The old buttons leave mButtons here but remain child widgets, and DeleteOldButtons frees
    // them later. A place can be null when an earlier build stopped halfway.
    for (LevelButton* button : mButtons) {
        if (button != nullptr) button->MarkOld();
    }
    mButtons.assign(kLevelsPerChapter, nullptr);
    using Index = LevelButtonImages::Index;
    const math::Vector3 centre = mImages.mCentre;
    // With area.x 100, width 720 and centre.x 160 the left margin is 60, so the seventh column is
    // centred at 820 - 60 = 760 and columnStep is (760 - 160) / 6 = 100.
    const math::Vector4 area = mLock.GetBackRect();
    const math::Vector3 inOffset = mImages.mEntries[Index::kIn].position;
    const float top = centre.y + inOffset.y;
    // From the top of "level/in" down to the bottom of the stars.
    const float height = mImages.mEntries[Index::kStarBack].position.y + mImages.Height(Index::kStarBack) - inOffset.y;
    // The margins between the area and the first column and row are mirrored on the far side.
    const float columnStep = ((area.x + area.width) - (centre.x - area.x) - centre.x) / 6.0f;
    // Three rows have two gaps. With area.y 50, height 500, top 90 and a button height of 100 the
    // margin is 40, the last row's top is 550 - 40 - 100 = 410 and the step is (410 - 90) * 0.5 =
    // 160.
    const float rowStep = ((area.y + area.height) - (top - area.y) - height - top) * 0.5f;
    const RefCountedPtr<render::Font> font = GetGameFont(L"data/font/42");

    for (std::int32_t place = 0; place < kLevelsPerChapter; ++place) {
        // Levels are numbered through all chapters: place 5 of chapter 2 is level 2 * 20 + 5 = 45,
        // while its text id counts within the chapter and is "LevelSelectLevel6".
        const std::int32_t level = chapter * kLevelsPerChapter + place;
        std::int32_t stars = 0;
        const bool locked =
            GetLevelButtonState(static_cast<std::uint32_t>(chapter), level, &stars) == LevelButtonState::kLocked;
        auto* button = new LevelButton(this);
        BRResultEnum result = button->Init(mImages, font, GetGuiText(L"LevelSelectLevel" + std::to_wstring(place + 1)),
                                           stars, level, locked);
        if (result != BR_OK) {
            delete button;
            return result;
        }
        const std::int32_t column = place % kColumns;
        const std::int32_t row = place / kColumns;
        layer::Layer* layer = button->GetControlLayer();
        layer->SetPosition(layer->mPosition + math::Vector3(static_cast<float>(column) * columnStep,
                                                            static_cast<float>(row) * rowStep, 0.0f));
        if ((result = AddChild(static_cast<widget::Button*>(button), mButtonsLayer)) != BR_OK) {
            delete button;
            return result;
        }
        mButtons[static_cast<std::size_t>(place)] = button;
        if (animate) {
            // Going forward the left column starts first, going back the right one. The last
            // column to start waits 6 * 0.042857 = 0.257 s and, with a slide of 0.2 s, arrives
            // after about 0.457 s.
            const float delay = kColumnDelay * static_cast<float>(forward ? column : kColumns - 1 - column);
            if ((result = button->StartSlideIn(delay, kButtonSlideDuration, forward)) != BR_OK) return result;
        }
    }
    return BR_OK;
}

void LevelSelectDialog::ApplyChapterOpacity(float opacity) {
    mChapterOpacity = opacity;
    for (layer::Layer* layer : std::initializer_list<layer::Layer*>{mChapterPicture, mTitleImage, mChapterTitle,
                                                                    mStarsImage, mStarsText}) {
        if (layer != nullptr) layer->mAlpha = opacity;
    }
    // The lock's text has a strength of its own, so the two are multiplied: opacity 0.5 and mValue
    // 0.5 give alpha 0.25.
    if (mLock.mText != nullptr) mLock.mText->mAlpha = opacity * mLock.mValue;
}

void LevelSelectDialog::DeleteOldButtons() {
    for (widget::Widget* child : std::vector<widget::Widget*>(GetChildren())) {
        // The menu, upgrades and arrow buttons are children too; the class check keeps them and
        // makes the casts below valid.
        if (!child->GetClassId().IsKindOf(LevelButton::StaticClassId())) continue;
        auto* button = static_cast<LevelButton*>(static_cast<widget::Button*>(child));
        if (!button->IsOld()) continue;
        RemoveChild(child);
        delete button;
    }
}

BRResultEnum LevelSelectDialog::OnUpdate(float seconds) {
    BRResultEnum result = TavrinDialog::OnUpdate(seconds);
    if (result != BR_OK) return result;
    // mFade moves by 4 per second, so 0.25 s out and 0.25 s in. Several clicks during the fade-out
    // swap the contents once, to the last target, and a return to mChapter in that time fades back
    // in without a swap.
    if (mTargetChapter == mChapter) {
        if (mFade != 1.0f) {
            math::Approach(mFade, 4.0f * seconds, 1.0f);
            ApplyChapterOpacity(EaseOutSine(mFade));
        }
    } else {
        // Ends in the frame in which the value arrives.
        math::Approach(mFade, 4.0f * seconds, 0.0f);
        if (mFade == 0.0f) {
            mChapter = mTargetChapter;
            // Without its picture the chapter still opens: its buttons are already shown.
            if (ShowChapter() != BR_OK) BR_LOG_ERROR(L"level select: chapter %d keeps the old picture\n") % (mChapter + 1);
            mLock.ShowFor(mChapter);
            // Saved when the chapter is reached and not on the click, so fast paging writes the
            // profile once.
            if (gPlayerProfile != nullptr) {
                gPlayerProfile->SetLastCluster(mChapter);
                gPlayerProfile->Save();
            }
        }
        ApplyChapterOpacity(EaseInSine(mFade));
    }
    // Runs after the opacity has been applied, so the lock gets the value of this frame.
    mLock.Update(seconds, mChapterOpacity);
    DeleteOldButtons();
    return BR_OK;
}

BRResultEnum LevelSelectDialog::ShowUpgrades() {
    const BRResultEnum result = UpgradeDialog::ShowFromMap(this);
    if (result != BR_OK) BR_LOG_ERROR(L"level select: the upgrade shop cannot open; the map stays\n");
    return result;
}

widget::Button* LevelSelectDialog::GetCancelButton() const { return mMenuButton; }

BRResultEnum LevelSelectDialog::OnButtonClick(widget::Button* button) {
    if (button == nullptr) return BR_OK;
    if (button == static_cast<widget::Button*>(mMenuButton)) return Hide(true);
    if (button == static_cast<widget::Button*>(mUpgradesButton)) return ShowUpgrades();
    const bool right = button == static_cast<widget::Button*>(mRightArrow);
    const bool left = button == static_cast<widget::Button*>(mLeftArrow);
    if (!right && !left) return BR_OK;
    // Counts from the target and not from mChapter, so two quick clicks on the right arrow move
    // two chapters.
    const std::int32_t target = mTargetChapter + (right ? 1 : -1);
    // Hidden arrows take no clicks; the bounds hold whatever the arrows do.
    if (target < 0 || target >= kChapterCount) return BR_OK;
    mTargetChapter = target;
    mLock.SetLocked(mTargetChapter);
    BRResultEnum result = BR_OK;
    if (right) {
        if (mTargetChapter + 1 >= kChapterCount) result = mRightArrow->Hide();
        if (result == BR_OK) result = mLeftArrow->Show();
    } else {
        if (mTargetChapter == 0) result = mLeftArrow->Hide();
        if (result == BR_OK) result = mRightArrow->Show();
    }
    if (result != BR_OK) return result;
    return BuildLevelButtons(mTargetChapter, true, right);
}
