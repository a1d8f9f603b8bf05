#pragma once
// A modal frame with a name, which picks its show and hide effects from the dialog effects
// manager, the effects running for it, and whether closing deletes it. A dialog is its own
// widget listener and the hit-test listener of its root layer.
//
// Keys: Escape presses the dialog's cancel button, Enter and Space its default button, each
// only where a click would reach the button (so not while the dialog shows or hides).
//
// Life on screen: the frame manager shows it (OnShow creates and starts its effects), the show
// animation ends in OnShown (at once without effects), Hide plays the hide animation (after the
// show when one is still running) and ends in Close, which queues the frame manager's hide.

#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <string>

namespace widget {

class Button;
class DialogEffects;

class Dialog : public Frame, public WidgetListener, public WidgetHitTestListener {
public:
    Dialog();
    // Stops effects that still run (the frame manager deletes them later).
    ~Dialog() override;

    // Builds the dialog's layers; 0 here.
    virtual BRResultEnum Init();
    // The show effects ended, or there were none; 0 here.
    virtual BRResultEnum OnShown();
    // A deferred hide by the frame manager showing the dialog, deleting it when Hide was asked
    // to. 1 when no frame manager shows it.
    virtual BRResultEnum Close();
    // Keeps the flag for Close, then plays the hide effects, or closes at once without any.
    virtual BRResultEnum Hide(bool deleteOnClose);
    // Stops the running effects, then runs the new ones as a child task of the frame manager
    // and plays their show; without new effects, OnShown at once. The frame manager must show
    // the dialog when effects are given: otherwise they are deleted and 1 is returned.
    virtual BRResultEnum StartEffects(DialogEffects* effects);

    // Not while its effects play the show or the hide.
    bool IsSettled() const override;

    // The listener part: effects by name when shown, stopped when detached from a parent.
    BRResultEnum OnShow() override;
    BRResultEnum OnDetach() override;

    // Escape: the cancel button's press; Enter or Space: the default button's (Button::Press).
    BRResultEnum OnKeyDown(int keyCode) override;
    // The child buttons the keys press, asked at each key; none here.
    virtual Button* GetCancelButton() const;
    virtual Button* GetDefaultButton() const;

    // The key handlers of the listener part (the frame's own ones route to the key target).
    using WidgetListener::OnChar;
    using WidgetListener::OnKeyUp;

    // Selects the effects; empty: none.
    std::string mName;
    // The running show or hide effects; owned by the frame manager's task, which deletes them.
    // They clear this pointer when they go.
    DialogEffects* mEffects = nullptr;
    // Stored by Hide, used by Close.
    bool mDeleteOnClose = false;

private:
    void StopEffects();
};

}  // namespace widget
