// The tutorial on a real frame manager with a hide effect of 0.375 s: which levels show one,
// the pages' texts, pictures and buttons, the record and its one save when the last page is
// left, and nothing recorded twice or early.
#include "Shell/TutorialDialog.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/GameButtons.h"
#include "tests/Shell/ShopFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace shelltest {
namespace {

// One sixtieth is not exact in binary, so waits counted in these ticks are given some margin over
// the effects they cover.
constexpr float kTick = 1.0f / 60.0f;

struct DoneCounter : TutorialListener {
    BRResultEnum OnTutorialDone() override {
        ++calls;
        return BR_OK;
    }
    void OnTutorialGone(TutorialDialog* tutorial) override { gone.push_back(tutorial); }
    int calls = 0;
    // Kept as addresses to compare, not to follow: a tutorial that reports itself here is on its
    // way out and may be deleted by the time the test looks.
    std::vector<TutorialDialog*> gone;
};

// The cast is unchecked, so the item must hold a layer and that layer must be a text layer.
std::wstring TextOf(const LayoutItem& item) { return static_cast<layer::TextLayer*>(item.layer)->GetText(); }

bool Visible(const std::unique_ptr<TavrinButton>& button) { return button->GetControlLayer()->mVisible; }

class TutorialTest : public ShopTest {
protected:
    TutorialListener* Counting() { return &mDone; }
    // Shows the tutorial of the index and runs the frame that puts it on screen.
    TutorialDialog* Open(std::int32_t index) {
        // The index counts from 0 and the level from 1, so index 4 is level 5. ShowForLevel defers
        // the show, which is why a tick has to pass before the stack is read. A null from it must
        // go with an empty stack, and the check below holds the two together.
        const bool shown = TutorialDialog::ShowForLevel(index, Counting()) != nullptr;
        Tick(kTick);
        const auto dialogs = Shown<TutorialDialog>();
        EXPECT_EQ(shown, !dialogs.empty());
        return dialogs.empty() ? nullptr : dialogs.back();
    }
    void Ticks(float seconds) {
        // Runs whole ticks until their sum reaches the time asked for, so it can overshoot by part
        // of a tick: 0.01 s runs one full tick of 1/60 s.
        for (float t = 0.0f; t < seconds; t += kTick) Tick(kTick);
    }
    void Click(const std::unique_ptr<TavrinButton>& button, TutorialDialog* dialog) {
        // Calls the dialog's handler directly, past the mouse and the button's own state. That
        // lets a test press a hidden back button, or press a button while the dialog hides.
        dialog->OnButtonClick(static_cast<widget::Button*>(button.get()));
    }
    // The background's image children other than the panel and the counter's plate: the pictures on it.
    static int Pictures(const TutorialDialog& dialog) {
        int count = 0;
        for (layer::Layer* child : dialog.mBack.layer->GetChildren()) {
            // Looks at direct children alone. A page change that left the former picture in place
            // would raise the count to 2.
            if (dynamic_cast<layer::ImageLayer*>(child) != nullptr && child != dialog.mPanel.layer &&
                child != dialog.mStepPlate.layer) {
                ++count;
            }
        }
        return count;
    }

    DoneCounter mDone;
};

TEST_F(TutorialTest, ItsSixLevelsShowOneUntilRecordedAndCallBackOnceAfterTheHide) {
    for (std::int32_t index = 0; index < 20; ++index) {
        SCOPED_TRACE(index);
        mDone.calls = 0;
        // Indices 0, 1, 4, 5, 14 and 15 are levels 1, 2, 5, 6, 15 and 16.
        const bool expected = index == 0 || index == 1 || index == 4 || index == 5 || index == 14 || index == 15;
        TutorialDialog* dialog = Open(index);
        ASSERT_EQ(dialog != nullptr, expected);
        if (dialog == nullptr) {
            EXPECT_EQ(mDone.calls, 0);
            continue;
        }
        Ticks(0.6f);
        const std::size_t pages = dialog->mPages.size();
        // One click per page: the clicks before the last turn pages, and the last one leaves the
        // final page and records the tutorial. With two pages, the first click shows page 2 and
        // the second completes.
        for (std::size_t page = 0; page < pages; ++page) Click(dialog->mNextButton, dialog);
        EXPECT_TRUE(mProfile.IsTutorialComplete(index + 1));
        // The completion waits for the hide effect.
        EXPECT_EQ(mDone.calls, 0);
        Ticks(0.5f);
        EXPECT_EQ(mDone.calls, 1);
        EXPECT_TRUE(Shown<TutorialDialog>().empty());
        // Recorded: the next start of the level shows none.
        EXPECT_EQ(TutorialDialog::ShowForLevel(index, Counting()), nullptr);
        // Waits through another hide's length to show that the callback does not come a second
        // time.
        Ticks(0.5f);
        EXPECT_EQ(mDone.calls, 1);
    }
}

TEST_F(TutorialTest, ALevelRecordedInTheProfileShowsNone) {
    LoadProfile(ProfileStore("<Tutorial level=\"6\" complete=\"1\"/>"));
    // The record's level 6 is index 5. Index 0 has no record in this store and still opens, so one
    // level's record does not silence another.
    EXPECT_EQ(Open(5), nullptr);
    EXPECT_NE(Open(0), nullptr);
    EXPECT_EQ(mDone.calls, 0);
}

TEST_F(TutorialTest, LevelFiveIsOnePageWithItsCounterTextAndPicture) {
    TutorialDialog* dialog = Open(4);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mPages.size(), 1u);
    EXPECT_EQ(TextOf(dialog->mStepText), L"<TutorialSteps> 3/6");
    EXPECT_EQ(TextOf(dialog->mDescriptionText), L"<TutorialDescription_5>");
    EXPECT_EQ(TextOf(dialog->mTitleText), L"<TutorialTitle>");
    EXPECT_EQ(dialog->mPicture.info->mName, L"tutor/tutor_pics/pic4");
    EXPECT_FALSE(Visible(dialog->mBackButton));
    EXPECT_TRUE(Visible(dialog->mNextButton));
    // Placed on the background: the picture at its element less (200, 100), the texts centred
    // on their boxes in whole units, the description wrapped at its box.
    EXPECT_EQ(dialog->mPicture.layer->mPosition, math::Vector3(60, 40, 0));
    EXPECT_EQ(dialog->mPanel.layer->mPosition, math::Vector3(20, 20, 0));
    // The box (600, 430, 150, 31) has its centre at (675, 445.5). Less the background's (200, 100)
    // that is (475, 345.5), and the half unit is dropped.
    EXPECT_EQ(dialog->mStepText.layer->mPosition, math::Vector3(475, 345, 0));
    ASSERT_NE(dialog->mStepPlate.layer, nullptr);
    EXPECT_EQ(dialog->mStepPlate.layer->mPosition, math::Vector3(400, 328, 0));
    EXPECT_TRUE(dialog->mStepPlate.layer->mVisible);
    // The centre (410.5, 500.5) less (200, 100) is (210.5, 400.5), which drops to (210, 400).
    EXPECT_EQ(dialog->mDescriptionText.layer->mPosition, math::Vector3(210, 400, 0));
    auto* description = static_cast<layer::TextLayer*>(dialog->mDescriptionText.layer);
    EXPECT_EQ(description->mTextStyle.mWrapWidth, 341.0f);
    EXPECT_EQ(description->mHorizontalBoxAlign, 2u);
    EXPECT_EQ(description->mVerticalBoxAlign, 2u);
    EXPECT_EQ(description->mTextStyle.mAlignment, 2u);
}

TEST_F(TutorialTest, LevelSixGoesBackAndForthThenRecordsOnceAndHides) {
    TutorialDialog* dialog = Open(5);
    ASSERT_NE(dialog, nullptr);
    Ticks(0.6f);
    struct Step {
        const char* action;
        const wchar_t* description;
        const wchar_t* picture;
        bool backShown;
    };
    // The second "back" in a row is pressed on the first page, where the button is hidden, and
    // must change nothing. The counter stays at 4/6 throughout because it counts tutorials and not
    // pages.
    const Step steps[] = {{"open", L"<TutorialDescription_6_1>", L"tutor/tutor_pics/pic5", false},
                          {"next", L"<TutorialDescription_6_2>", L"tutor/tutor_pics/pic6", true},
                          {"back", L"<TutorialDescription_6_1>", L"tutor/tutor_pics/pic5", false},
                          {"back", L"<TutorialDescription_6_1>", L"tutor/tutor_pics/pic5", false},
                          {"next", L"<TutorialDescription_6_2>", L"tutor/tutor_pics/pic6", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        if (std::string(step.action) == "next") Click(dialog->mNextButton, dialog);
        if (std::string(step.action) == "back") Click(dialog->mBackButton, dialog);
        EXPECT_EQ(TextOf(dialog->mDescriptionText), step.description);
        EXPECT_EQ(TextOf(dialog->mStepText), L"<TutorialSteps> 4/6");
        EXPECT_EQ(dialog->mPicture.info->mName, step.picture);
        EXPECT_EQ(Pictures(*dialog), 1);
        EXPECT_EQ(Visible(dialog->mBackButton), step.backShown);
        EXPECT_TRUE(Visible(dialog->mNextButton));
        EXPECT_FALSE(mProfile.IsTutorialComplete(6));
    }
    // The file is removed first, so that finding the record afterwards proves this click wrote it.
    RemoveProfiles();
    Click(dialog->mNextButton, dialog);
    // Recorded and saved at once, the hide started.
    EXPECT_NE(StoredProfiles().find("<Tutorial level=\"6\" complete=\"1\"/>"), std::string::npos) << StoredProfiles();
    EXPECT_TRUE(dialog->IsDisabled());
    EXPECT_NE(dialog->mEffects, nullptr);
    // Clicks during the hide change nothing and save nothing.
    RemoveProfiles();
    Click(dialog->mNextButton, dialog);
    Click(dialog->mBackButton, dialog);
    Click(dialog->mNextButton, dialog);
    // Called without the buttons as well, so the page methods themselves have to ignore calls
    // during the hide, not just the click handler.
    dialog->ShowPrevious();
    dialog->ShowNext();
    EXPECT_FALSE(ProfilesWritten());
    Ticks(0.5f);
    EXPECT_EQ(mDone.calls, 1);
    EXPECT_TRUE(Shown<TutorialDialog>().empty());
}

TEST_F(TutorialTest, ClosedBeforeItsLastPageRecordsNothingAndDoesNotCallBack) {
    // The three ways out differ in what the listener hears: deletion by the frame manager reports
    // the tutorial gone, while letting it go with Dismiss, before or after it shows, reports
    // nothing. None of them counts as done.
    enum class End { Deleted, Dismissed, DismissedBeforeItShows };
    const struct {
        const char* why;
        End end;
        bool goneReported;
    } rows[] = {
        {"deleted by the frame manager: its listener hears it go", End::Deleted, true},
        {"let go while shown: it hides and tells nobody", End::Dismissed, false},
        {"let go before its deferred show: it never comes up", End::DismissedBeforeItShows, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        mDone = DoneCounter();
        TutorialDialog* dialog = nullptr;
        if (row.end == End::DismissedBeforeItShows) {
            // No tick runs between this call and Dismiss, so the deferred show has not happened
            // yet.
            dialog = TutorialDialog::ShowForLevel(0, Counting());
            ASSERT_NE(dialog, nullptr);
            dialog->Dismiss();
        } else {
            dialog = Open(0);
            ASSERT_NE(dialog, nullptr);
            Ticks(0.6f);
            // Turns the first page but does not leave the last one, so there is still nothing to
            // record.
            Click(dialog->mNextButton, dialog);
        }
        // Removes the file SetUp or an earlier round may have left, so that ProfilesWritten speaks
        // for this ending alone.
        RemoveProfiles();
        if (row.end == End::Deleted) {
            ASSERT_EQ(mFrames.HideFrame(dialog, true, false), BR_OK);
        }
        if (row.end == End::Dismissed) dialog->Dismiss();
        Ticks(0.5f);
        EXPECT_TRUE(Shown<TutorialDialog>().empty());
        EXPECT_FALSE(mProfile.IsTutorialComplete(1));
        EXPECT_FALSE(ProfilesWritten());
        EXPECT_EQ(mDone.calls, 0);
        // For a deleted dialog the pointer serves as an address to compare and is not followed.
        EXPECT_EQ(mDone.gone, row.goneReported ? std::vector<TutorialDialog*>{dialog} : std::vector<TutorialDialog*>{});
    }
}

TEST_F(TutorialTest, TheShopFormIsOneBonusPageWithoutCounterRecordingZero) {
    // Built directly with 0 instead of through ShowForLevel, whose index 0 stands for level 1. The
    // record is therefore kept under 0, apart from the records of the levels.
    auto* dialog = new TutorialDialog(0);
    ASSERT_EQ(mFrames.ShowModalFrame(dialog, false), BR_OK);
    Ticks(0.6f);
    EXPECT_EQ(dialog->mPages.size(), 1u);
    EXPECT_NE(dynamic_cast<BonusPage*>(dialog->mPages[0].get()), nullptr);
    EXPECT_EQ(TextOf(dialog->mStepText), L"");
    ASSERT_NE(dialog->mStepPlate.layer, nullptr);
    EXPECT_FALSE(dialog->mStepPlate.layer->mVisible) << "no empty plate without a counter";
    EXPECT_EQ(TextOf(dialog->mDescriptionText), L"<TutorialDescription_bonus>");
    EXPECT_EQ(dialog->mPicture.info->mName, L"tutor/tutor_pics/pic10");
    EXPECT_FALSE(Visible(dialog->mBackButton));
    // Raised so that its title (centre y 124) lies on the shop's (centre y 45): one ribbon shows.
    EXPECT_FLOAT_EQ(dialog->mBack.layer->mPosition.y, 100.0f - 79.0f);
    // The tutorial of level 1 serves as the measure: its background stands at the layout's y of
    // 100, so its button's y less 100 is the normal distance. The raised dialog, at 100 - 79 = 21,
    // must keep that distance.
    EXPECT_FLOAT_EQ(dialog->mNextButton->GetControlLayer()->mPosition.y - dialog->mBack.layer->mPosition.y,
                    TutorialDialog(1).mNextButton->GetControlLayer()->mPosition.y - 100.0f)
        << "the buttons rise with it";
    Click(dialog->mNextButton, dialog);
    EXPECT_TRUE(mProfile.IsTutorialComplete(0));
    EXPECT_NE(StoredProfiles().find("<Tutorial level=\"0\" complete=\"1\"/>"), std::string::npos);
    Ticks(0.5f);
    EXPECT_TRUE(Shown<TutorialDialog>().empty());
}

TEST_F(TutorialTest, WithoutANextButtonNothingIsShownAndTheFailureIsLogged) {
    std::vector<FixtureElement> elements;
    for (const FixtureElement& element : TutorialElements()) {
        // rfind from position 0 tests for a prefix, so the button's three elements are dropped
        // together.
        if (element.name.rfind("buttons/next/", 0) != 0) elements.push_back(element);
    }
    PutLayout("data/gui/tutorial", elements);
    // PutLayout has rewritten layers.xml, but the pictures SetUp made for the button are still on
    // disk and have to go too.
    std::filesystem::remove_all(mScratch.Root() / "data/gui/tutorial/buttons/next");
    mLog.mText.clear();
    EXPECT_EQ(Open(0), nullptr);
    EXPECT_EQ(mLog.Count(L"the button buttons/next cannot be built"), 1u);
    // The message gives the level and not the index: index 0 is logged as level 1.
    EXPECT_EQ(mLog.Count(L"tutorial of level 1 is not shown"), 1u);
    EXPECT_EQ(mDone.calls, 0);
    EXPECT_TRUE(Shown<TutorialDialog>().empty());
}

// Takes level numbers and not indices, and 0 means that the level has no tutorial. The rows
// include neighbours such as 3, 7, 14 and 17, where a shift by one would show.
TEST(TutorialSteps, OnlySixLevelsHaveAStep) {
    const struct {
        std::int32_t level, step;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {5, 3}, {6, 4}, {7, 0}, {14, 0}, {15, 5}, {16, 6}, {17, 0}};
    for (const auto& row : rows) EXPECT_EQ(TutorialStepForLevel(row.level), row.step) << row.level;
}

}  // namespace
}  // namespace shelltest
