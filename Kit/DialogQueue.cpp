/*
 * Shows modal dialogs, keeps count of the open ones and dims the screen while the count is above
 * zero. A plain Show builds and displays the dialog at once; a replacement is parked in mPending
 * until the old dialog has closed. TavrinDialog drives this from its side: Hide reports to
 * OnDialogClosing, which lowers the count, and Close reports to OnDialogClosed, which shows the
 * parked dialog. The shared FadeFrame follows the count and clears the queue's pointer to it when
 * destroyed.
 */
#include "Kit/DialogQueue.h"

#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/FrameManager.h"
#include "Kit/GuiSound.h"

#include <cmath>
#include <utility>

DialogQueue* gDialogQueue = nullptr;
widget::FrameManager* gFrameManager = nullptr;

namespace {

// The widest visible area in game units.
const math::Vector4 kScreenRect(-171.0f, 0.0f, 1366.0f, 768.0f);

}  // namespace

DialogQueue::~DialogQueue() { DropPending(); }

DialogQueue& DialogQueue::operator=(DialogQueue&& other) noexcept {
    if (this == &other) return *this;
    DropPending();
    mScreen = other.mScreen;
    mFade = other.mFade;
    mOpenCount = other.mOpenCount;
    // The other queue is left with no pending dialog, so its destructor cannot delete the one
    // taken over here.
    mPending = std::exchange(other.mPending, nullptr);
    mReplaced = std::exchange(other.mReplaced, nullptr);
    return *this;
}

void DialogQueue::DropPending() {
    // The fields are cleared before the delete, so a call back into the queue from the dialog's
    // destructor finds nothing pending.
    TavrinDialog* pending = mPending;
    mPending = nullptr;
    mReplaced = nullptr;
    delete pending;
}

// Takes ownership of the dialog: every refusal or failure in here deletes it, so the caller must
// not touch it after an error code.
BRResultEnum DialogQueue::Show(TavrinDialog* dialog, TavrinDialog* replaced) {
    if (dialog == nullptr) return BR_FAIL;
    if (gFrameManager == nullptr) {
        BR_LOG_ERROR(L"dialog '%s' shown before the frame manager exists\n") % dialog->mName;
        delete dialog;
        return BR_FAIL;
    }
    if (replaced != nullptr) {
        if (mPending != nullptr) {
            // A second replacement would orphan the first pending dialog.
            BR_LOG_ERROR(L"dialog '%s' refused: a replacement is already pending\n") % dialog->mName;
            delete dialog;
            return BR_FAIL;
        }
        // Both fields must be set before Hide below: it calls OnDialogClosing straight away, which
        // recognises the replaced dialog by mReplaced and leaves the count alone, and it may close
        // the dialog within the same call.
        mReplaced = replaced;
        mPending = dialog;
        if (replaced->IsHiding()) {
            // Counted closed when its hide began: the new dialog takes a place of its own.
            ++mOpenCount;
            ShowFade();
            return BR_OK;
        }
        return replaced->Hide(true);
    }
    BRResultEnum result = dialog->Init();
    if (result != BR_OK) {
        BR_LOG_ERROR(L"dialog '%s' failed to build and is not shown\n") % dialog->mName;
        delete dialog;
        return result;
    }
    result = gFrameManager->ShowModalFrame(dialog, true);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"dialog '%s' could not be shown\n") % dialog->mName;
        delete dialog;
        return result;
    }
    PlayGuiSound(L"dialog_show");
    // Counted only once it is on screen, so the failures above have nothing to undo.
    ++mOpenCount;
    ShowFade();
    return BR_OK;
}

void DialogQueue::ShowFade() {
    if (mFade == nullptr && gFrameManager != nullptr) {
        mFade = new FadeFrame;
        mFade->SetRect(kScreenRect);
        // Not activated, and never the key frame (FadeFrame): the dimming takes no keys, which
        // go on to the dialogs and the screen.
        if (gFrameManager->ShowFrame(mFade, true, false, true) != BR_OK) {
            BR_LOG_ERROR(L"dimming frame could not be shown\n");
        }
    }
    if (mFade != nullptr) mFade->SetFadingIn(true);
    if (mScreen != nullptr) mScreen->SetInteractive(false);
}

BRResultEnum DialogQueue::HideFade() {
    if (mFade != nullptr) mFade->SetFadingIn(false);
    if (mScreen != nullptr) mScreen->SetInteractive(true);
    return BR_OK;
}

BRResultEnum DialogQueue::OnDialogClosing(TavrinDialog* dialog) {
    // The replaced dialog's place in the count passes to the pending one, so the dimming stays on
    // between the two.
    if (dialog == mReplaced) return BR_OK;
    if (mOpenCount == 0) {
        BR_LOG_ERROR(L"dialog '%s' closed while the queue counts none open\n") % dialog->mName;
        return BR_OK;
    }
    --mOpenCount;
    if (mOpenCount == 0) HideFade();
    return BR_OK;
}

BRResultEnum DialogQueue::OnDialogClosed(TavrinDialog* dialog) {
    if (dialog == nullptr || dialog != mReplaced) return BR_OK;
    // Taken out of the fields before Init runs, so a dialog that asks for a replacement while it
    // is being built is not refused because of itself.
    TavrinDialog* pending = mPending;
    mPending = nullptr;
    mReplaced = nullptr;
    if (pending == nullptr) return BR_OK;
    BRResultEnum result = pending->Init();
    if (result == BR_OK) result = gFrameManager != nullptr ? gFrameManager->ShowModalFrame(pending, true) : BR_FAIL;
    if (result == BR_OK) PlayGuiSound(L"dialog_show");
    if (result != BR_OK) {
        // Retrying every frame would freeze the game: drop the new dialog and count the
        // replaced one closed instead.
        BR_LOG_ERROR(L"replacing dialog '%s' failed to show; it is dropped\n") % pending->mName;
        // The place held for the new dialog is given up, whether it was inherited from the
        // replaced dialog or added in Show.
        if (mOpenCount > 0) --mOpenCount;
        if (mOpenCount == 0) HideFade();
        // Where it leads back to opens in its place (counted and dimmed as any dialog).
        pending->OnReplacementFailed();
        delete pending;
    }
    return BR_OK;
}

FadeFrame::FadeFrame() {
    // A click on it while it fades out makes it active; the keys still go past it.
    mTakesKeys = false;
}

FadeFrame::~FadeFrame() {
    if (gDialogQueue != nullptr) gDialogQueue->ForgetFade(this);
    if (gFrameManager != nullptr) gFrameManager->RefreshMouse();
}

BRResultEnum FadeFrame::OnUpdate(float seconds) {
    // The step is a share of the full fade: with a duration of 0.8, a frame of 0.2 seconds moves
    // alpha by 0.25.
    const float step = seconds / mDuration;
    if (mFadeIn) {
        math::Approach(mAlpha, step, 1.0f);
        return BR_OK;
    }
    if (math::Approach(mAlpha, step, 0.0f) && GetFrameManager() != nullptr) {
        // Asked once: the frame leaves the stack at the manager's next update.
        if (!mHideAsked) {
            mHideAsked = true;
            GetFrameManager()->HideFrame(this, true, true);
        }
    }
    return BR_OK;
}

float FadeFrame::GetOpacity() const {
    // The cosine eases both ends: alpha 0 gives 0, 0.5 gives 0.25 and 1 gives 0.5.
    return static_cast<float>(0.25 - 0.25 * std::cos(3.141592653589793 * mAlpha));
}

BRResultEnum FadeFrame::OnPreDraw(render::Graphics* graphics, layer::Layer* layer) {
    (void)layer;
    graphics->SetTransform(nullptr);
    graphics->SetBlendMode(1);
    graphics->SetColor(math::Vector4(0.0f, 0.03f, 0.12f, GetOpacity()));
    const math::Vector4 rect = GetRect();
    const float area[4] = {rect.x, rect.y, rect.width, rect.height};
    graphics->DrawRect(area);
    return BR_OK;
}

TavrinDialog::TavrinDialog() { SetDisabled(true); }

TavrinDialog::~TavrinDialog() = default;

BRResultEnum TavrinDialog::OnReplacementFailed() { return BR_OK; }

// Undoes the disabling done in the constructor, then refreshes the mouse so that a control already
// under the pointer is noticed without a movement.
BRResultEnum TavrinDialog::OnShown() {
    BRResultEnum result = SetDisabled(false);
    if (result != BR_OK) return result;
    if (GetFrameManager() != nullptr) result = GetFrameManager()->RefreshMouse();
    return result;
}

// Each step runs even when an earlier one failed, so the dialog still goes away and the count
// stays right; the first error is the one returned.
BRResultEnum TavrinDialog::Hide(bool deleteOnClose) {
    if (mHiding) return BR_OK;
    mHiding = true;
    BRResultEnum result = SetDisabled(true);
    const BRResultEnum closing = gDialogQueue != nullptr ? gDialogQueue->OnDialogClosing(this) : BR_OK;
    if (result == BR_OK) result = closing;
    const BRResultEnum hidden = widget::Dialog::Hide(deleteOnClose);
    return result != BR_OK ? result : hidden;
}

BRResultEnum TavrinDialog::Close() {
    const BRResultEnum result = widget::Dialog::Close();
    // Comes after the base Close, so the replacement is shown once the old dialog has closed.
    // OnDialogClosed only compares the pointer and does not read the dialog.
    const BRResultEnum closed = gDialogQueue != nullptr ? gDialogQueue->OnDialogClosed(this) : BR_OK;
    return result != BR_OK ? result : closed;
}
