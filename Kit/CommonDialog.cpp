/*
 * Builds a dialog from one shared layout, with a title, a wrapped text and up to three buttons,
 * and passes clicks on to a listener. A dialog starts as its own listener and forwards to optional
 * function pointers. The exit confirmation is such a dialog; a file-level pointer tracks it until
 * its destructor runs, so that a second one is not opened over it.
 */
#include "Kit/CommonDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Framework/GameApplication.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"

#include <memory>
#include <utility>

BRResultEnum CommonDialogListener::OnMenu(CommonDialog* /*dialog*/) { return BR_OK; }
BRResultEnum CommonDialogListener::OnBack(CommonDialog* /*dialog*/) { return BR_OK; }
BRResultEnum CommonDialogListener::OnNext(CommonDialog* /*dialog*/) { return BR_OK; }

namespace {

// The game loads this font at start-up; the resource is the same one.
RefCountedPtr<render::Font> DialogFont() { return GetGameFont(L"data/font/42"); }

// The exit confirmation shown or waiting to be, until it is deleted.
CommonDialog* gExitConfirmation = nullptr;

}  // namespace

// Only the ids are stored. Init looks up the texts and reads the show flags, so the flags must be
// set before it runs.
CommonDialog::CommonDialog(const std::wstring& titleId, const std::wstring& textId)
    : mListener(this), mTitleId(titleId), mTextId(textId) {
    mName = "Common";
}

CommonDialog::~CommonDialog() {
    // The comparison matters when an older confirmation is deleted after a new one has replaced
    // it: the newer one must stay tracked.
    if (gExitConfirmation == this) gExitConfirmation = nullptr;
    // The buttons may be null here, when one was not asked for or Init stopped early.
    ReleaseButton(this, mMenuButton);
    ReleaseButton(this, mBackButton);
    ReleaseButton(this, mNextButton);
}

BRResultEnum CommonDialog::Init() {
    BRResultEnum result = gui::GameControlHelper::Init(L"data/gui/dialog", this, this, nullptr, true);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"dialog %s: the layout data/gui/dialog does not open\n") % mName;
        return result;
    }
    result = AddImageLayer(L"title", gui::kHitNone, nullptr, nullptr);
    if (result != BR_OK) return result;
    result = AddTitleText();
    if (result != BR_OK) return result;
    result = AddBodyText();
    if (result != BR_OK) return result;
    // The flag is tested first, so a button that is not wanted is never looked up in the layout
    // and cannot fail the dialog.
    if (mShowMenu && (result = CreateButton(L"menu", mMenuButton)) != BR_OK) return result;
    if (mShowBack && (result = CreateButton(L"back", mBackButton)) != BR_OK) return result;
    if (mShowNext && (result = CreateButton(L"next", mNextButton)) != BR_OK) return result;
    return BR_OK;
}

BRResultEnum CommonDialog::AddTitleText() {
    return AddDialogCaption(*this, L"defolt_menu/def_title", GetGuiText(mTitleId), DialogFont());
}

// The layout's box supplies the position and the wrap width; its height is not used.
BRResultEnum CommonDialog::AddBodyText() {
    const base::ImageInfo* box = GetLayout() != nullptr ? GetLayout()->FindImageInfo(L"defolt_menu/def_txt") : nullptr;
    if (box == nullptr) {
        BR_LOG_ERROR(L"dialog %s: data/gui/dialog has no text box defolt_menu/def_txt\n") % mName;
        return BR_FAIL;
    }
    auto* text = new layer::TextLayer(DialogFont(), GetGuiText(mTextId));
    text->mHorizontalBoxAlign = render::TEXT_BOX_H_NONE;
    text->mVerticalBoxAlign = render::TEXT_BOX_V_NONE;
    text->mTextStyle.mAlignment = render::TEXT_ALIGN_CENTER;
    text->mTextStyle.mWrapWidth = static_cast<float>(box->mWidth);
    text->mTextStyle.mExtraAdvance = 2.0f;
    text->mTextStyle.mExtraLineSpacing = -5.0f;
    text->mContentBoxValid = false;
    const BRResultEnum result = AddLayer(text, gui::kHitNone, nullptr);
    if (result != BR_OK) {
        // The layer still belongs to this method when adding it fails; after a success it must not
        // be deleted here.
        delete text;
        return result;
    }
    text->SetX(static_cast<float>(box->mX));
    text->SetY(static_cast<float>(box->mY));
    text->SnapToPixels();
    return BR_OK;
}

// For "menu" the images are buttons/menu/in and, for both remaining states, buttons/menu/ac. The
// out pointer is set only on success, so a null member means that the dialog has no such button.
BRResultEnum CommonDialog::CreateButton(const std::wstring& name, std::unique_ptr<TavrinButton>& out) {
    auto button = std::make_unique<TavrinButton>();
    const std::wstring base = L"buttons/" + name;
    const BRResultEnum result = button->Init(GetLayout(), base + L"/in", base + L"/ac", base + L"/ac");
    if (result != BR_OK) {
        BR_LOG_ERROR(L"dialog %s: button %s cannot be built\n") % mName % base;
        return result;
    }
    button->mButtonListener = this;
    AddChild(static_cast<widget::Button*>(button.get()));
    // Moving the owner leaves the button at the same address, so the pointer given to AddChild
    // stays valid.
    out = std::move(button);
    return BR_OK;
}

// The menu button takes precedence over the back button; the result is null when the dialog has
// neither.
widget::Button* CommonDialog::GetCancelButton() const {
    return mMenuButton != nullptr ? mMenuButton.get() : mBackButton.get();
}

widget::Button* CommonDialog::GetDefaultButton() const { return mNextButton.get(); }

// The button is recognised by its address, and an unknown one is ignored with BR_OK. The
// listener's result is returned unchanged.
BRResultEnum CommonDialog::OnButtonClick(widget::Button* button) {
    if (button == nullptr) return BR_OK;
    if (mMenuButton != nullptr && button == static_cast<widget::Button*>(mMenuButton.get()))
        return mListener->OnMenu(this);
    if (mBackButton != nullptr && button == static_cast<widget::Button*>(mBackButton.get()))
        return mListener->OnBack(this);
    if (mNextButton != nullptr && button == static_cast<widget::Button*>(mNextButton.get()))
        return mListener->OnNext(this);
    return BR_OK;
}

// These run while the dialog is its own listener; an action left unset turns the click into a
// successful no-op.
BRResultEnum CommonDialog::OnMenu(CommonDialog* dialog) { return mOnMenu != nullptr ? mOnMenu(dialog) : BR_OK; }
BRResultEnum CommonDialog::OnBack(CommonDialog* dialog) { return mOnBack != nullptr ? mOnBack(dialog) : BR_OK; }
BRResultEnum CommonDialog::OnNext(CommonDialog* dialog) { return mOnNext != nullptr ? mOnNext(dialog) : BR_OK; }

BRResultEnum QuitGame(CommonDialog* /*dialog*/) {
    if (framework::gGameApplication != nullptr) framework::gGameApplication->Finish();
    return BR_OK;
}

BRResultEnum CloseConfirmation(CommonDialog* dialog) { return dialog->Hide(true); }

BRResultEnum ShowExitConfirmation() {
    // A confirmation that is already hiding does not block a new one, which then takes its place
    // in the pointer.
    if (gExitConfirmation != nullptr && !gExitConfirmation->IsHiding()) {
        BR_LOG(L"the exit confirmation is already up: a second one is not shown\n");
        return BR_OK;
    }
    auto* dialog = new CommonDialog(L"ExitTitle", L"ExitText");
    dialog->SetActions(&QuitGame, &CloseConfirmation);
    dialog->mName = "Exit";
    if (gDialogQueue == nullptr) {
        // Deleted before it is tracked, so the destructor leaves the pointer to an earlier
        // confirmation alone.
        delete dialog;
        return BR_FAIL;
    }
    // The queue deletes a dialog it cannot show, which forgets it again.
    gExitConfirmation = dialog;
    // The pointer has to be set before this call: assigned after a Show that deleted the dialog,
    // it would dangle.
    return gDialogQueue->Show(dialog, nullptr);
}
