#pragma once
// The tutorial: one plain modal dialog of one or two pages that explains a new game element the
// first time the player reaches levels 1, 2, 5, 6, 15 and 16, and the bonuses the first time the
// upgrade shop opens (the form without a level, 0). Leaving its last page with next records the
// tutorial in the profile and saves at once, so each shows once per profile. It is shown straight
// by the frame manager, outside the dialog queue, without dimming.

#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Dialog.h"
#include "Kit/LayoutHelpers.h"
#include "Play/PlayScreens.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Font;
}
class TavrinButton;
class TutorialDialog;

// The step of a level's tutorial, 1 to 6; 0 for a level without one.
std::int32_t TutorialStepForLevel(std::int32_t level);
// Marks the tutorial of the level (0: the shop's) shown and saves the profile.
BRResultEnum RecordTutorialShown(std::int32_t level);

class Page {
public:
    explicit Page(std::int32_t index);
    virtual ~Page() = default;
    virtual void Show(TutorialDialog& dialog) = 0;
    virtual void Update(TutorialDialog& dialog);
    virtual void Finish(TutorialDialog& dialog) = 0;

    std::int32_t mIndex;
    std::wstring mStepsText;

protected:
    // The back button as asked and the next button shown, the counter "<steps> k/6" (none for
    // the shop's form, level 0), the description of the key and the page's picture.
    void Present(TutorialDialog& dialog, bool backShown, std::int32_t level, const std::wstring& key) const;
    // Records the tutorial and starts the dialog's hide.
    static void Complete(TutorialDialog& dialog, std::int32_t level);
};

class FirstPage : public Page {
public:
    explicit FirstPage(std::int32_t level) : Page(0), mLevel(level) {}
    void Show(TutorialDialog& dialog) override;
    void Finish(TutorialDialog& dialog) override;
    std::int32_t mLevel;
};

class SecondPage : public Page {
public:
    explicit SecondPage(std::int32_t level) : Page(1), mLevel(level) {}
    void Show(TutorialDialog& dialog) override;
    void Finish(TutorialDialog& dialog) override;
    std::int32_t mLevel;
};

class SinglePage : public Page {
public:
    explicit SinglePage(std::int32_t level) : Page(0), mLevel(level) {}
    void Show(TutorialDialog& dialog) override;
    void Finish(TutorialDialog& dialog) override;
    std::int32_t mLevel;
};

class BonusPage : public Page {
public:
    BonusPage() : Page(0) {}
    void Show(TutorialDialog& dialog) override;
    void Finish(TutorialDialog& dialog) override;
};

class TutorialDialog : public widget::Dialog, public widget::ButtonListener {
public:
    // Shows the tutorial of the level index (0-based) when it has one the profile has not
    // recorded; null when none is shown. The listener (may be null) hears OnTutorialDone once
    // the dialog has finished hiding after its last page, and OnTutorialGone when the dialog is
    // deleted without that, until it is let go (Dismiss).
    static TutorialDialog* ShowForLevel(std::int32_t levelIndex, TutorialListener* listener);
    // Builds and shows the tutorial of the level (1-based; 0 the shop's form) whatever the
    // profile holds; null (logged) when it could not be built or shown.
    static TutorialDialog* Open(std::int32_t level, TutorialListener* listener);
    // Builds a level's tutorial (level 1-based; 0 the shop's form) at once.
    explicit TutorialDialog(std::int32_t level);
    // Tells the listener, when one is still set, that the tutorial goes.
    ~TutorialDialog() override;

    // Lets the listener go and hides the dialog, shown or still waiting for its deferred show;
    // it is deleted once hidden, and nothing is recorded.
    void Dismiss();

    // The background, the panel, the texts, the buttons and the pages; fails (logged) when the
    // next button cannot be built: the dialog could not be left.
    BRResultEnum Init() override;
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnButtonClick(widget::Button* button) override;
    // Enter and Space press next.
    widget::Button* GetDefaultButton() const override;
    // Tells the listener once the hide after the last page has ended.
    BRResultEnum Close() override;
    // Disables the dialog first, so nothing acts during the hide effect.
    BRResultEnum Hide(bool deleteOnClose) override;

    void AddTexts();
    BRResultEnum CreateButtons();
    void CreatePages();
    void ShowNext();
    void ShowPrevious();
    void ShowPicture(const std::wstring& element);

    // The end position of mPages: no page is current.
    bool AtEnd() const { return mCurrentPage >= mPages.size(); }
    Page* CurrentPage() const { return AtEnd() ? nullptr : mPages[mCurrentPage].get(); }

    std::unique_ptr<file::ImageContainer> mLayout;
    std::int32_t mLevel;
    LayoutItem mBack;
    LayoutItem mPanel;
    LayoutItem mPicture;
    LayoutItem mTitleText;
    LayoutItem mStepPlate;  // the counter's plate, hidden on the shop's page that has no counter
    LayoutItem mStepText;
    LayoutItem mDescriptionText;
    std::unique_ptr<TavrinButton> mBackButton;
    std::unique_ptr<TavrinButton> mNextButton;
    std::vector<std::unique_ptr<Page>> mPages;
    std::size_t mCurrentPage = 0;
    // Init's result, which decides whether the dialog is shown at all.
    BRResultEnum mInitResult = BR_OK;
    // Told of the end; not owned.
    void SetListener(TutorialListener* listener) { mListener = listener; }

    // Not owned; null once let go or told.
    TutorialListener* mListener = nullptr;

private:
    // The element's position relative to the background's.
    void PlaceOnBack(layer::Layer* layer, const std::wstring& element, bool centre) const;
};
