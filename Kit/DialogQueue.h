#pragma once
// The game's modal dialogs go through one queue: it counts the open ones and dims the screen
// behind them with one shared FadeFrame, lets a dialog replace another once the old one has
// finished hiding, and tells the menu screen when it is covered. TavrinDialog is the base of
// the game's dialogs: disabled until its show effect has ended, reporting its hiding.

#include "Core/Base/Result.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/GameControlHelper.h"

#include <cstdint>

namespace widget {
class FrameManager;
}

// The menu screen's part the queue drives: not interactive while a dialog covers it.
class CoveredScreen {
public:
    virtual ~CoveredScreen() = default;
    void SetInteractive(bool interactive) { mInteractive = interactive; }

    bool mInteractive = true;
};

class TavrinDialog;
class FadeFrame;

class DialogQueue {
public:
    DialogQueue() = default;
    DialogQueue(const DialogQueue&) = delete;
    DialogQueue& operator=(const DialogQueue&) = delete;
    // Drops this queue's pending replacement, then takes the other's state (its pending one too).
    DialogQueue& operator=(DialogQueue&& other) noexcept;
    // A replacement still pending is deleted (DropPending).
    ~DialogQueue();

    // Without a replaced dialog: builds and shows it, counted, with the dimming. A dialog whose
    // Init fails is deleted and its code returned. With one: hides the replaced dialog and shows
    // the new one when that has closed (a replaced dialog already hiding was counted closed
    // then, so the new one is counted open at once); refused (logged, deleted, 1) while a replacement is
    // already pending.
    BRResultEnum Show(TavrinDialog* dialog, TavrinDialog* replaced);
    void ShowFade();
    BRResultEnum HideFade();
    // A dialog starts hiding: counted down unless it is being replaced.
    BRResultEnum OnDialogClosing(TavrinDialog* dialog);
    // A dialog has finished hiding: a pending replacement is shown now. When it cannot be, it
    // is deleted and the replaced dialog counted closed, so the game goes on.
    BRResultEnum OnDialogClosed(TavrinDialog* dialog);
    // Deletes a pending replacement, never shown, and forgets the dialog it was to replace:
    // the frames went before the replaced one finished hiding (the end of a run).
    void DropPending();
    // The screen made not interactive while a dialog covers it (null: none).
    void SetScreen(CoveredScreen* screen) { mScreen = screen; }
    // The screen is going: the queue no longer drives it.
    void ForgetScreen(const CoveredScreen* screen) {
        if (mScreen == screen) mScreen = nullptr;
    }
    // The dimming frame is going: the queue makes a new one for the next dialog.
    void ForgetFade(const FadeFrame* fade) {
        if (mFade == fade) mFade = nullptr;
    }

    CoveredScreen* mScreen = nullptr;
    FadeFrame* mFade = nullptr;
    std::uint32_t mOpenCount = 0;
    TavrinDialog* mPending = nullptr;
    TavrinDialog* mReplaced = nullptr;
};

// Dims the whole wide screen while dialogs are open and removes itself once faded out.
class FadeFrame : public widget::BaseBoard {
public:
    // Takes no keys.
    FadeFrame();
    // Clears the queue's field and refreshes the hover under the pointer.
    ~FadeFrame() override;

    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    // 0.25 - 0.25 cos(pi alpha): 0 clear .. 0.5 dimmed.
    float GetOpacity() const;
    // Towards dimmed (true) or clear (false), from where the fade stands.
    void SetFadingIn(bool fadingIn) { mFadeIn = fadingIn; }

    bool mFadeIn = false;
    float mDuration = 0.8f;
    float mAlpha = 0.0f;

private:
    bool mHideAsked = false;
};

class TavrinDialog : public widget::Dialog, public gui::GameControlHelper {
public:
    // Disabled until shown.
    TavrinDialog();
    ~TavrinDialog() override;

    // Derived dialogs build their layers in Init() and open their layout with the helper's.
    using widget::Dialog::Init;
    using gui::GameControlHelper::Init;

    BRResultEnum OnShown() override;
    BRResultEnum Close() override;
    // The queue counts the dialog closed before the hide runs (which may close it at once);
    // a dialog already hiding ignores a second call.
    BRResultEnum Hide(bool deleteOnClose) override;

    bool IsHiding() const { return mHiding; }
    // This dialog was to replace another, which has closed, and cannot be built or shown: the
    // queue deletes it next. A dialog with somewhere to lead back to shows that; nothing here.
    virtual BRResultEnum OnReplacementFailed();

private:
    bool mHiding = false;
};

// The game's queue and frame manager, published by the game (tests set their own).
extern DialogQueue* gDialogQueue;
extern widget::FrameManager* gFrameManager;
