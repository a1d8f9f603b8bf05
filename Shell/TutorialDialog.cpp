/*
 * Shows the tutorial of a level as one or two pages with a picture, a text and back and next
 * buttons. ShowForLevel filters the levels and calls Open, whose new dialog builds itself in the
 * constructor and presents its first page. ShowNext finishes the current page before it shows the
 * following one; finishing the last page records the tutorial in the profile and hides the dialog.
 * Level 0 stands for the shop's page, which has no step counter. The listener hears of the end
 * through Close, or through the destructor if Close did not run.
 */
#include "Shell/TutorialDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/DialogQueue.h"
#include "Kit/GameButtons.h"
#include "Kit/PlayerProfile.h"

#include <memory>
#include <sstream>
#include <utility>

namespace {

const wchar_t* const kLayoutName = L"data/gui/tutorial";

// How far the shop's form stands above its place, so that its title ribbon lies on the shop's
// ("menu_title" of the shop's layout) and covers it: one ribbon shows, not one half behind the
// other. 0 when either layout lacks its title.
float ShopFormRise(file::ImageContainer* layout) {
    // Compares the middles of the two titles. A tutorial title at y 100 and 60 high has its middle
    // at 130, a shop title at y 40 and 50 high at 65, so the rise is 65, which Init subtracts from
    // the y of the root's children. The shop's layout is open just for this call.
    std::unique_ptr<file::ImageContainer> shop(file::FileManager::Instance().OpenImageContainer(L"data/gui/upgrade"));
    const base::ImageInfo* shopTitle = shop != nullptr ? shop->FindImageInfo(L"menu_title") : nullptr;
    const base::ImageInfo* title = layout != nullptr ? layout->FindImageInfo(L"tutor/tutor_title") : nullptr;
    if (shopTitle == nullptr || title == nullptr) return 0.0f;
    return static_cast<float>((title->mY + title->mHeight / 2) - (shopTitle->mY + shopTitle->mHeight / 2));
}
constexpr std::int32_t kSteps = 6;

layer::TextLayer* TextOf(const LayoutItem& item) { return static_cast<layer::TextLayer*>(item.layer); }

void SetText(const LayoutItem& item, const std::wstring& text) {
    if (item.layer != nullptr) TextOf(item)->SetText(text);
}

void SetVisible(TavrinButton* button, bool visible) {
    if (button != nullptr) button->GetControlLayer()->mVisible = visible;
}

std::wstring DescriptionKey(std::int32_t level) { return L"TutorialDescription_" + std::to_wstring(level); }

std::wstring PictureName(int number) { return L"tutor/tutor_pics/pic" + std::to_wstring(number); }

// The pictures are numbered in the order of the steps: the first page's, then the second's.
int PictureOf(std::int32_t level, std::int32_t pageIndex) {
    // Levels 1, 6 and 15 have two pages and so use pageIndex: level 6 takes pictures 5 and 6. This
    // must agree with the pages made in CreatePages. Level 0 falls to the default, picture 10.
    switch (level) {
        case 1: return 1 + pageIndex;
        case 2: return 3;
        case 5: return 4;
        case 6: return 5 + pageIndex;
        case 15: return 7 + pageIndex;
        case 16: return 9;
        default: return 10;
    }
}

bool HasTutorial(std::int32_t level) { return TutorialStepForLevel(level) != 0; }

}  // namespace

// 0 means that the level has no tutorial, which is what HasTutorial tests. The highest step must
// match kSteps, or the counter would read wrongly; level 15 shows as 5/6.
std::int32_t TutorialStepForLevel(std::int32_t level) {
    switch (level) {
        case 1: return 1;
        case 2: return 2;
        case 5: return 3;
        case 6: return 4;
        case 15: return 5;
        case 16: return 6;
        default: return 0;
    }
}

BRResultEnum RecordTutorialShown(std::int32_t level) {
    if (gPlayerProfile == nullptr) {
        BR_LOG_ERROR(L"tutorial %d shown without a player profile: not recorded\n") % level;
        return BR_FAIL;
    }
    gPlayerProfile->MarkTutorialShown(level);
    return gPlayerProfile->Save();
}

Page::Page(std::int32_t index) : mIndex(index), mStepsText(GetGuiText(L"TutorialSteps")) {}

void Page::Update(TutorialDialog& /*dialog*/) {}

// Fills the widgets that all pages share, so it sets the back button's visibility anew each time:
// stepping from the second page to the first must hide it again.
void Page::Present(TutorialDialog& dialog, bool backShown, std::int32_t level, const std::wstring& key) const {
    SetVisible(dialog.mBackButton.get(), backShown);
    SetVisible(dialog.mNextButton.get(), true);
    // The shop's page keeps its counter empty.
    if (level != 0) {
        std::wostringstream counter;
        counter << mStepsText << L' ' << TutorialStepForLevel(level) << L'/' << kSteps;
        SetText(dialog.mStepText, counter.str());
    }
    SetText(dialog.mDescriptionText, GetGuiText(key));
    dialog.ShowPicture(PictureName(PictureOf(level, mIndex)));
    BR_LOG(L"the tutorial of level %d shows page %d\n") % level % (mIndex + 1);
}

// The dialog hides even when the recording fails; RecordTutorialShown has its own log line for a
// missing profile.
void Page::Complete(TutorialDialog& dialog, std::int32_t level) {
    RecordTutorialShown(level);
    dialog.Hide(true);
}

void FirstPage::Show(TutorialDialog& dialog) {
    // Level 6 with page index 0 gives the text key TutorialDescription_6_1; single pages use the
    // key without the page number.
    Present(dialog, false, mLevel, DescriptionKey(mLevel) + L"_" + std::to_wstring(mIndex + 1));
}

// Nothing is recorded on leaving the first page: the tutorial counts as shown when the second page
// is finished.
void FirstPage::Finish(TutorialDialog& /*dialog*/) {}

void SecondPage::Show(TutorialDialog& dialog) {
    Present(dialog, true, mLevel, DescriptionKey(mLevel) + L"_" + std::to_wstring(mIndex + 1));
}

void SecondPage::Finish(TutorialDialog& dialog) { Complete(dialog, mLevel); }

void SinglePage::Show(TutorialDialog& dialog) { Present(dialog, false, mLevel, DescriptionKey(mLevel)); }

void SinglePage::Finish(TutorialDialog& dialog) { Complete(dialog, mLevel); }

void BonusPage::Show(TutorialDialog& dialog) { Present(dialog, false, 0, L"TutorialDescription_bonus"); }

void BonusPage::Finish(TutorialDialog& dialog) { Complete(dialog, 0); }

TutorialDialog* TutorialDialog::ShowForLevel(std::int32_t levelIndex, TutorialListener* listener) {
    // The index counts from 0 and tutorial levels from 1, so index 5 is level 6. Level 0 has no
    // step and is turned away here; the shop's page has to come through Open. Without a profile
    // the tutorial is shown regardless of earlier showings.
    const std::int32_t level = levelIndex + 1;
    if (!HasTutorial(level)) return nullptr;
    if (gPlayerProfile != nullptr && gPlayerProfile->IsTutorialComplete(level)) return nullptr;
    return Open(level, listener);
}

TutorialDialog* TutorialDialog::Open(std::int32_t level, TutorialListener* listener) {
    if (gFrameManager == nullptr) {
        BR_LOG_ERROR(L"tutorial of level %d: no frame manager to show it\n") % level;
        return nullptr;
    }
    auto* dialog = new TutorialDialog(level);
    if (dialog->mInitResult != BR_OK) {
        BR_LOG_ERROR(L"tutorial of level %d is not shown: it could not be built\n") % level;
        delete dialog;
        return nullptr;
    }
    if (gFrameManager->ShowModalFrame(dialog, true) != BR_OK) {
        BR_LOG_ERROR(L"tutorial of level %d could not be shown\n") % level;
        delete dialog;
        return nullptr;
    }
    // Set only once shown: a dialog deleted here was never the listener's.
    dialog->SetListener(listener);
    BR_LOG(L"the tutorial of level %d opens\n") % level;
    return dialog;
}

TutorialDialog::TutorialDialog(std::int32_t level) : mLevel(level) {
    mName = "TutorialDialog";
    mLayout.reset(file::FileManager::Instance().OpenImageContainer(kLayoutName));
    mCurrentPage = mPages.size();
    // A constructor cannot return an error, so the result is kept for Open, which deletes a dialog
    // that failed instead of showing it.
    mInitResult = Init();
}

TutorialDialog::~TutorialDialog() {
    // The listener is still set only if neither Close nor Dismiss cleared it, so this tells it of
    // a dialog that went without being completed.
    if (mListener != nullptr) mListener->OnTutorialGone(this);
    ReleaseButton(this, mBackButton);
    ReleaseButton(this, mNextButton);
    // First to last, as they were made.
    for (std::unique_ptr<Page>& page : mPages) page.reset();
    mPages.clear();
    // These items have their layers under mBack.layer, so they are released before mBack itself.
    LayoutItem::Release(mPicture);
    LayoutItem::Release(mDescriptionText);
    LayoutItem::Release(mStepText);
    LayoutItem::Release(mStepPlate);
    LayoutItem::Release(mTitleText);
    LayoutItem::Release(mPanel);
    LayoutItem::Release(mBack);
    mLayout.reset();
}

BRResultEnum TutorialDialog::Init() {
    if (mLayout == nullptr) BR_LOG_ERROR(L"tutorial: the layout %s does not open\n") % kLayoutName;
    mBack = CreateLayoutImageFromFile(kLayoutName, L"title", GetLayer());
    mPanel = CreateLayoutImageFromFile(kLayoutName, L"tutor/levels_back", mBack.layer);
    PlaceOnBack(mPanel.layer, L"tutor/levels_back", false);
    mStepPlate = CreateLayoutImageFromFile(kLayoutName, L"tutor/step_back", mBack.layer);
    PlaceOnBack(mStepPlate.layer, L"tutor/step_back", false);
    if (mStepPlate.layer != nullptr) mStepPlate.layer->mVisible = mLevel != 0;
    AddTexts();
    // Only the buttons can make Init fail; a layout that does not open is logged above and not
    // returned by itself.
    const BRResultEnum result = CreateButtons();
    if (result != BR_OK) return result;
    // Comes after the texts and buttons, because it shows the first page at once and that page
    // writes into them.
    CreatePages();
    // The root layer belongs to the dialog's show and hide effects: its content moves instead.
    if (const float rise = mLevel == 0 ? ShopFormRise(mLayout.get()) : 0.0f; rise != 0.0f) {
        for (layer::Layer* child : GetLayer()->GetChildren()) child->SetY(child->mPosition.y - rise);
    }
    return BR_OK;
}

void TutorialDialog::PlaceOnBack(layer::Layer* layer, const std::wstring& element, bool centre) const {
    // Layout places are absolute, while the layer hangs under mBack, so the back's corner is
    // subtracted. An element at (300, 200) sized 100 by 40 over a back at (120, 80) lands at (180,
    // 120), or at (230, 140) when centred. An element missing from the layout leaves the layer
    // where it was.
    const base::ImageInfo* info = mLayout != nullptr ? mLayout->FindImageInfo(element) : nullptr;
    if (layer == nullptr || info == nullptr) return;
    const std::int32_t backX = mBack.info != nullptr ? mBack.info->mX : 0;
    const std::int32_t backY = mBack.info != nullptr ? mBack.info->mY : 0;
    const std::int32_t x = info->mX + (centre ? info->mWidth / 2 : 0) - backX;
    const std::int32_t y = info->mY + (centre ? info->mHeight / 2 : 0) - backY;
    layer->SetX(static_cast<float>(x));
    layer->SetY(static_cast<float>(y));
}

void TutorialDialog::AddTexts() {
    struct TextRow {
        LayoutItem* item;
        const wchar_t* element;
        std::wstring text;
        int fontSize;
        bool wrapped;
    };
    const TextRow rows[] = {
        {&mTitleText, L"tutor/tutor_title", GetGuiText(L"TutorialTitle"), 42, false},
        {&mStepText, L"tutor/step_1_10", L"", 32, false},
        {&mDescriptionText, L"tutor/tutor_txt", L"", 32, true},
    };
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(kLayoutName));
    for (const TextRow& row : rows) {
        *row.item = CreateLayoutText(layout.get(), row.element, row.text, mBack.layer);
        auto* text = TextOf(*row.item);
        text->mContentBoxValid = false;
        text->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
        text->mHorizontalBoxAlign = render::TEXT_BOX_H_CENTER;
        text->mVerticalBoxAlign = render::TEXT_BOX_V_CENTER;
        PlaceOnBack(text, row.element, true);
        text->mFont = GetGameFont(L"data/font/" + std::to_wstring(row.fontSize));
        // The description is the one text that wraps, at the width of its layout element. It and
        // the counter start empty and are filled by Present.
        if (row.wrapped && row.item->info != nullptr) {
            text->mTextStyle.mWrapWidth = static_cast<float>(row.item->info->mWidth);
        }
    }
}

BRResultEnum TutorialDialog::CreateButtons() {
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(kLayoutName));
    std::unique_ptr<TavrinButton>* fields[] = {&mBackButton, &mNextButton};
    const wchar_t* names[] = {L"buttons/back", L"buttons/next"};
    BRResultEnum nextResult = BR_OK;
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_unique<TavrinButton>();
        const std::wstring base = names[i];
        const BRResultEnum result = button->Init(layout.get(), base + L"/in", base + L"/ac", base + L"/sh");
        if (result != BR_OK) BR_LOG_ERROR(L"tutorial: the button %s cannot be built\n") % base;
        // A failed back button is logged and let pass, but without the next button the pages could
        // not be finished, so its result decides.
        if (i == 1) nextResult = result;
        button->mButtonListener = this;
        AddChild(static_cast<widget::Button*>(button.get()));
        *fields[i] = std::move(button);
    }
    return nextResult;
}

void TutorialDialog::CreatePages() {
    // The default takes level 0 and also levels without a tutorial of their own, so mPages has at
    // least one page and front() below is valid.
    switch (mLevel) {
        case 1:
        case 6:
        case 15:
            mPages.push_back(std::make_unique<FirstPage>(mLevel));
            mPages.push_back(std::make_unique<SecondPage>(mLevel));
            break;
        case 2:
        case 5:
        case 16: mPages.push_back(std::make_unique<SinglePage>(mLevel)); break;
        default: mPages.push_back(std::make_unique<BonusPage>()); break;
    }
    mCurrentPage = 0;
    mPages.front()->Show(*this);
}

widget::Button* TutorialDialog::GetDefaultButton() const { return mNextButton.get(); }

BRResultEnum TutorialDialog::OnButtonClick(widget::Button* button) {
    // Nothing acts once the hide has begun: the tutorial is recorded once.
    if (button == nullptr || IsDisabled()) return BR_OK;
    if (mBackButton != nullptr && button == static_cast<widget::Button*>(mBackButton.get())) ShowPrevious();
    if (mNextButton != nullptr && button == static_cast<widget::Button*>(mNextButton.get())) ShowNext();
    return BR_OK;
}

void TutorialDialog::ShowNext() {
    if (AtEnd()) return;
    // Finish runs while mCurrentPage still names the page being left. With two pages the position
    // goes 0, 1, 2; at 2 the dialog is at its end, and both this method and ShowPrevious do
    // nothing more.
    mPages[mCurrentPage]->Finish(*this);
    ++mCurrentPage;
    if (!AtEnd()) mPages[mCurrentPage]->Show(*this);
}

void TutorialDialog::ShowPrevious() {
    if (AtEnd() || mCurrentPage == 0) return;
    --mCurrentPage;
    mPages[mCurrentPage]->Show(*this);
}

BRResultEnum TutorialDialog::OnUpdate(float /*seconds*/) {
    if (Page* page = CurrentPage()) page->Update(*this);
    return BR_OK;
}

void TutorialDialog::ShowPicture(const std::wstring& element) {
    LayoutItem::Release(mPicture);
    mPicture = CreateLayoutImage(mLayout.get(), element, mBack.layer);
    PlaceOnBack(mPicture.layer, element, false);
}

BRResultEnum TutorialDialog::Hide(bool deleteOnClose) {
    // Disabled before the hide starts, so that clicks during it are ignored. Dismiss reads the
    // same state as a sign that the dialog is already hiding.
    SetDisabled(true);
    return widget::Dialog::Hide(deleteOnClose);
}

BRResultEnum TutorialDialog::Close() {
    const BRResultEnum result = widget::Dialog::Close();
    // Taken out first: the level's completion may run game code that ends up here again.
    TutorialListener* listener = mListener;
    // With the field cleared, the destructor does not follow OnTutorialDone with OnTutorialGone.
    mListener = nullptr;
    if (listener != nullptr) listener->OnTutorialDone();
    return result;
}

void TutorialDialog::Dismiss() {
    // Whoever dismisses the dialog wants no more calls from it: with the listener gone, neither
    // Close nor the destructor reports back.
    mListener = nullptr;
    if (GetFrameManager() != nullptr) {
        // A dialog already hiding goes by itself.
        if (!IsDisabled()) Hide(true);
        return;
    }
    // Still waiting for its deferred show: the hide request runs right after it.
    BR_LOG(L"the tutorial of level %d is let go before it shows\n") % mLevel;
    if (gFrameManager != nullptr) gFrameManager->HideFrame(this, true, true);
}
