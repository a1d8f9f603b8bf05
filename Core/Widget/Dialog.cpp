/*
 * Takes a dialog from being shown to being hidden, with or without effects. OnShow asks the
 * effects manager for effects by the dialog's name, and StartEffects hands them to the frame
 * manager or, with none, goes straight to OnShown. mEffects then steers the rest: Hide plays
 * through it when it is set, and IsSettled asks it whether an animation runs.
 */
#include "Core/Widget/Dialog.h"

#include "Core/Base/Log.h"
#include "Core/Input/InputListener.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"

namespace widget {

Dialog::Dialog() {
    SetListener(static_cast<WidgetListener*>(this), true);
    mWidget = this;
    mRootLayer->mHitTestListener = static_cast<WidgetHitTestListener*>(this);
}

Dialog::~Dialog() { StopEffects(); }

void Dialog::StopEffects() {
    if (mEffects == nullptr) return;
    DialogEffects* effects = mEffects;
    // Cleared before the call, so the dialog no longer names these effects while they finish or
    // when their task is deleted later.
    mEffects = nullptr;
    effects->StopEffects();
}

BRResultEnum Dialog::Init() { return BR_OK; }

BRResultEnum Dialog::OnShown() { return BR_OK; }

bool Dialog::IsSettled() const { return mEffects == nullptr || !mEffects->IsPlaying(); }

BRResultEnum Dialog::Close() {
    FrameManager* manager = GetFrameManager();
    if (manager == nullptr) {
        BR_LOG_ERROR(L"dialog '%s' closed while no frame manager shows it\n") % mName;
        return BR_FAIL;
    }
    return manager->HideFrame(this, mDeleteOnClose, true);
}

BRResultEnum Dialog::Hide(bool deleteOnClose) {
    // Stored first because Close takes no argument and may run much later, when the effects reach
    // the end of the hide.
    mDeleteOnClose = deleteOnClose;
    if (mEffects != nullptr) return mEffects->PlayHide();
    return Close();
}

BRResultEnum Dialog::StartEffects(DialogEffects* effects) {
    StopEffects();
    if (effects == nullptr) return OnShown();
    FrameManager* manager = GetFrameManager();
    if (manager == nullptr) {
        BR_LOG_ERROR(L"dialog '%s': effects started while no frame manager shows it\n") % mName;
        // No task owns these effects yet, so they are deleted here; stopping them first makes them
        // forget the dialog.
        effects->StopEffects();
        delete effects;
        return BR_FAIL;
    }
    mEffects = effects;
    manager->AddChild(effects);
    return effects->PlayShow();
}

BRResultEnum Dialog::OnShow() {
    DialogEffects* effects = nullptr;
    if (!mName.empty()) {
        const BRResultEnum result = DialogEffectsManager::Instance().CreateEffects(this, effects);
        if (result != BR_OK) return result;
    }
    return StartEffects(effects);
}

BRResultEnum Dialog::OnKeyDown(int keyCode) {
    Button* button = nullptr;
    if (keyCode == input::kKeyEscape) button = GetCancelButton();
    else if (keyCode == input::kKeyEnter || keyCode == input::kKeySpace) button = GetDefaultButton();
    return button != nullptr ? button->Press() : BR_OK;
}

Button* Dialog::GetCancelButton() const { return nullptr; }

Button* Dialog::GetDefaultButton() const { return nullptr; }

BRResultEnum Dialog::OnDetach() {
    StopEffects();
    return BR_OK;
}

}  // namespace widget
