#pragma once
// The game's message and confirmation dialog: a title and a body text from the language
// section "GUI" and up to three buttons ("menu", "back", "next") reported to a listener.
// Its one use is the exit confirmation of the main menu.
#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Kit/DialogQueue.h"

#include <memory>
#include <string>

class CommonDialog;
class TavrinButton;

class CommonDialogListener {
public:
    virtual ~CommonDialogListener() = default;
    virtual BRResultEnum OnMenu(CommonDialog* dialog);
    virtual BRResultEnum OnBack(CommonDialog* dialog);
    virtual BRResultEnum OnNext(CommonDialog* dialog);
};

using CommonDialogAction = BRResultEnum (*)(CommonDialog* dialog);

class CommonDialog : public TavrinDialog, public CommonDialogListener, public widget::ButtonListener {
public:
    CommonDialog(const std::wstring& titleId, const std::wstring& textId);
    ~CommonDialog() override;

    // Layout "data/gui/dialog": "title", the two text boxes and the buttons asked for.
    BRResultEnum Init() override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Escape presses close (or back); Enter and Space press next.
    widget::Button* GetCancelButton() const override;
    widget::Button* GetDefaultButton() const override;
    // Each runs its action when one is set.
    BRResultEnum OnMenu(CommonDialog* dialog) override;
    BRResultEnum OnBack(CommonDialog* dialog) override;
    BRResultEnum OnNext(CommonDialog* dialog) override;
    // What "next" and "menu" do when no listener takes them.
    void SetActions(CommonDialogAction next, CommonDialogAction menu) {
        mOnNext = next;
        mOnMenu = menu;
    }

    BRResultEnum AddTitleText();
    BRResultEnum AddBodyText();
    BRResultEnum CreateButton(const std::wstring& name, std::unique_ptr<TavrinButton>& out);

    CommonDialogListener* mListener;
    std::unique_ptr<TavrinButton> mMenuButton;
    std::unique_ptr<TavrinButton> mBackButton;
    std::unique_ptr<TavrinButton> mNextButton;
    std::wstring mTitleId;
    std::wstring mTextId;
    bool mShowMenu = true;
    bool mShowBack = false;
    bool mShowNext = true;
    CommonDialogAction mOnMenu = nullptr;
    CommonDialogAction mOnBack = nullptr;
    CommonDialogAction mOnNext = nullptr;
};

// "next" ends the game, "menu" closes the dialog. Shown through the game's queue; while one is
// up and not hiding, a second request is refused (logged, 0).
BRResultEnum ShowExitConfirmation();
BRResultEnum QuitGame(CommonDialog* dialog);
BRResultEnum CloseConfirmation(CommonDialog* dialog);
