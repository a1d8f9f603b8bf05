// The chapter map on the GUI kit's renderer with a fixture layout and stored profiles: the grid,
// each button's state and stars, the arrows, paging inside one cross-fade, the lock's fade,
// the texts, and layouts that lack an element.
#include "tests/Shell/DialogKitFixture.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/GameButtons.h"
#include "Kit/Progression.h"
#include "Shell/LevelSelectDialog.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace shelltest {
namespace {

// One tick moves the fades tested below by a quarter, so four ticks take the lock from 0 to 1. The
// fraction is exact in binary, which keeps the expected values free of rounding.
constexpr float kTick = 0.0625f;

class LevelSelectDialogTest : public DialogKitTest {
protected:
    void SetUp() override {
        DialogKitTest::SetUp();
        PutLayout("data/gui/level_select", kMapLayout);
    }
    // Shows the map and runs one frame of zero length, so that the dialog is processed while its
    // fades and slides stay where they are. A failure is reported here and returns null, which the
    // callers must check.
    LevelSelectDialog* Open() {
        EXPECT_EQ(LevelSelectDialog::Show(nullptr), BR_OK);
        Tick(0.0f);
        LevelSelectDialog* dialog = Shown<LevelSelectDialog>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Counts the buttons attached to the dialog and not those in mButtons. While a page is
    // changing, the old buttons are still children although mButtons already holds the new ones.
    int LevelButtonCount(LevelSelectDialog* dialog) const {
        int count = 0;
        for (widget::Widget* child : dialog->GetChildren()) {
            if (child->GetClassId().IsKindOf(LevelButton::StaticClassId())) ++count;
        }
        return count;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Tick(kTick);
    }
};

// n levels won with the same stars each.
std::vector<int> Won(int n, int stars) { return std::vector<int>(static_cast<std::size_t>(n), stars); }

TEST_F(LevelSelectDialogTest, ButtonsStandOnTheMirroredGridWithTheStateAndStarsOfTheProfile) {
    struct Case {
        const char* label;
        std::vector<int> stars;
        int chapter;
        // Per place: -1 locked, else the stars shown.
        std::vector<int> places;
        bool lockShown;
    };
    // Twenty wins fill the first chapter, and the five after them fall into the second. The 0
    // among them is a level won without a star, which counts as won and leaves the next level
    // open.
    std::vector<int> chapterTwo = Won(20, 2);
    for (int s : {3, 1, 0, 2, 3}) chapterTwo.push_back(s);
    // 34 stars in chapter 1, one short.
    std::vector<int> shortOfStars = Won(20, 2);
    shortOfStars[0] = shortOfStars[1] = shortOfStars[2] = 0;
    // Fills the list up to 20 places: those below lockedFrom are open without stars, the rest are
    // locked. places({0}, 1) is one open level and 19 locked ones; with the six-entry head, the
    // sixth is the open level after five wins.
    auto places = [](std::vector<int> head, int lockedFrom) {
        while (static_cast<int>(head.size()) < 20) head.push_back(static_cast<int>(head.size()) < lockedFrom ? 0 : -1);
        return head;
    };
    const std::vector<Case> cases = {
        {"first start", {}, 0, places({0}, 1), false},
        {"chapter 1 all won", Won(20, 2), 0, std::vector<int>(20, 2), false},
        {"chapter 2 five won", chapterTwo, 1, places({3, 1, 0, 2, 3, 0}, 6), false},
        {"chapter 2 short of stars", shortOfStars, 1, std::vector<int>(20, -1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadProfile(c.stars, c.chapter);
        LevelSelectDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        // This has to be an ASSERT, because the loop below reads 20 buttons by index.
        ASSERT_EQ(dialog->mButtons.size(), 20u);
        EXPECT_EQ(dialog->mChapter, c.chapter);
        for (int place = 0; place < 20; ++place) {
            LevelButton* button = dialog->mButtons[static_cast<std::size_t>(place)];
            const bool locked = c.places[static_cast<std::size_t>(place)] < 0;
            // Levels are numbered from 0 through all chapters, 20 to each: place 3 of chapter
            // index 1 is level 23.
            EXPECT_EQ(button->mLevel, c.chapter * 20 + place) << place;
            EXPECT_EQ(button->mLocked, locked) << place;
            // The star back counts as one image and each star adds one, so two stars make three
            // images. A locked button has the back alone.
            const std::uint32_t starImages = locked ? 1u : 1u + static_cast<std::uint32_t>(c.places[static_cast<std::size_t>(place)]);
            EXPECT_EQ(button->GetStarImageCount(), starImages) << place;
        }
        EXPECT_EQ(dialog->mLock.mLocked, c.lockShown);
        EXPECT_EQ(dialog->mLock.mBackImage->mVisible, c.lockShown);
        CloseDialogs();
    }

    LoadProfile(Won(20, 3), 0);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Seven columns span x 190 to 810, which makes six steps of about 103.33. Rows are 125 apart.
    // Place 19 is row 2, column 5, since 19 = 2 * 7 + 5, and stands at about (706.67, 520).
    const float columnStep = 620.0f / 6.0f;
    const struct {
        int place;
        float x, y;
    } rows[] = {{0, 190, 270}, {6, 810, 270}, {7, 190, 395}, {19, 190 + 5 * columnStep, 520}};
    for (const auto& row : rows) {
        const math::Vector3 at = dialog->mButtons[static_cast<std::size_t>(row.place)]->GetControlLayer()->mPosition;
        EXPECT_FLOAT_EQ(at.x, row.x) << row.place;
        EXPECT_FLOAT_EQ(at.y, row.y) << row.place;
    }
}

TEST_F(LevelSelectDialogTest, ArrowsHideAtTheEndsAndAtTheClickThatReachesTheLast) {
    // Chapter indexes run from 0 to 7. The left arrow is hidden at the first and the right arrow
    // at the last, and both show in between.
    const struct {
        int chapter;
        bool leftHidden, rightHidden;
    } rows[] = {{0, true, false}, {3, false, false}, {7, false, true}};
    for (const auto& row : rows) {
        LoadProfile(Won(20, 2), row.chapter);
        LevelSelectDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mLeftArrow->mHidden, row.leftHidden) << row.chapter;
        EXPECT_EQ(dialog->mRightArrow->mHidden, row.rightHidden) << row.chapter;
        CloseDialogs();
    }
    LoadProfile(Won(20, 2), 6);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Tick(kTick);
    // The click goes straight to the handler and not through the mouse, which is what allows a
    // click on the hidden, disabled arrow further down.
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    EXPECT_TRUE(dialog->mRightArrow->mHidden) << "at the click, before the fade";
    EXPECT_TRUE(dialog->mRightArrow->IsDisabled());
    // The click only sets the target. mChapter still names the chapter on screen and follows
    // during the fade, so the arrows must go by the target, or a second quick click could run past
    // the end.
    EXPECT_EQ(dialog->mChapter, 6);
    EXPECT_EQ(dialog->mTargetChapter, 7);
    EXPECT_FALSE(dialog->mLeftArrow->mHidden);
    // A hidden arrow's click changes nothing.
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    // The handler has to refuse the hidden arrow itself: the target stays at 7, the last chapter.
    EXPECT_EQ(dialog->mTargetChapter, 7);
}

TEST_F(LevelSelectDialogTest, PagingInsideOneFadeShowsTheLastTargetOnceAndSavesItOnce) {
    LoadProfile(Won(20, 2), 0);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Tick(kTick);
    // Collects the distinct pictures seen. Chapter index 0 and the final index 2 make two; a third
    // would mean that the chapter in between had been shown as well.
    std::set<const void*> pictures = {dialog->mChapterPicture->GetImage()};
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    EXPECT_EQ(LevelButtonCount(dialog), 40) << "the old ones go at the next update";
    Tick(kTick);
    EXPECT_EQ(LevelButtonCount(dialog), 20);
    // One tick has taken the fade from 1 to 0.75, so the next click arrives in the middle of a
    // running fade.
    EXPECT_FLOAT_EQ(dialog->mFade, 0.75f);
    // The second click moves only the target on, from 1 to 2, and the running fade continues. The
    // eight ticks that follow are enough to change the chapter and bring the fade back to 1.
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    EXPECT_EQ(dialog->mTargetChapter, 2);
    for (int i = 0; i < 8; ++i) {
        Tick(kTick);
        pictures.insert(dialog->mChapterPicture->GetImage());
    }
    EXPECT_EQ(pictures.size(), 2u) << "one ShowChapter";
    EXPECT_EQ(dialog->mChapter, 2);
    // The one save happens for the chapter finally shown, not for each click. The profile stores
    // the index counted from 0, so the third chapter is "2", and its first button is level 2 * 20
    // = 40.
    EXPECT_EQ(mSaves, 1);
    EXPECT_NE(Stored().find("last_cluster=\"2\""), std::string::npos) << Stored();
    EXPECT_FLOAT_EQ(dialog->mFade, 1.0f);
    EXPECT_FLOAT_EQ(dialog->GetChapterOpacity(), 1.0f);
    EXPECT_EQ(dialog->mButtons[0]->mLevel, 40);
    EXPECT_EQ(LevelButtonCount(dialog), 20);

    // Right then left inside one fade: back where it was, nothing shown again, nothing saved.
    const void* picture = dialog->mChapterPicture->GetImage();
    // The left click returns the target to the chapter still on screen. When the fade completes
    // there is nothing to change, so the picture, the stored profile and the button count stay as
    // they were.
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    Tick(kTick);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mLeftArrow), BR_OK);
    Ticks(8);
    EXPECT_EQ(dialog->mChapter, 2);
    EXPECT_EQ(dialog->mChapterPicture->GetImage(), picture);
    EXPECT_EQ(mSaves, 1);
    EXPECT_FLOAT_EQ(dialog->mFade, 1.0f);
    EXPECT_EQ(LevelButtonCount(dialog), 20);
    EXPECT_EQ(dialog->mButtons[0]->mLevel, 40);
}

TEST_F(LevelSelectDialogTest, PagedButtonsSlideInColumnByColumnFromTheSideOfTheArrow) {
    LoadProfile(Won(20, 2), 1);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Only paging makes buttons slide. At the opening they stand in place and can be clicked at
    // once.
    for (LevelButton* button : dialog->mButtons) EXPECT_FALSE(button->mSliding) << "no slide at the opening";
    for (bool right : {true, false}) {
        // The left click follows without a tick in between, so it also covers turning back before
        // the first change has been processed. The new buttons are in mButtons as soon as the
        // click returns.
        ASSERT_EQ(dialog->OnButtonClick(right ? dialog->mRightArrow : dialog->mLeftArrow), BR_OK);
        for (int place = 0; place < 20; ++place) {
            const LevelButton* button = dialog->mButtons[static_cast<std::size_t>(place)];
            const int column = place % 7;
            EXPECT_TRUE(button->mSliding);
            EXPECT_FLOAT_EQ(button->mSlideDuration, 0.2f);
            EXPECT_EQ(button->mSlideFromLeft, right);
            // Each column starts about 0.043 s after its neighbour. With the right arrow, column 0
            // has no delay and column 6 waits about 0.257 s; with the left arrow the order is
            // reversed.
            EXPECT_FLOAT_EQ(button->mSlideDelay, 0.042857144f * static_cast<float>(right ? column : 6 - column))
                << place;
        }
    }
}

TEST_F(LevelSelectDialogTest, TheLockFadesInFromAnOpenChapterAndStaysBetweenLockedOnes) {
    // Chapter 1 holds 34 stars: 2 and on are locked.
    std::vector<int> stars = Won(20, 2);
    stars[0] = stars[1] = stars[2] = 0;
    LoadProfile(stars, 0);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ClusterLock& lock = dialog->mLock;
    EXPECT_FALSE(lock.mBackImage->mVisible);
    EXPECT_FLOAT_EQ(lock.mValue, 0.0f);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    // The lock picture becomes visible at the click itself, still with a value of 0, and the ticks
    // below then fade it in.
    EXPECT_TRUE(lock.mBackImage->mVisible);
    for (float value : {0.25f, 0.5f, 0.75f, 1.0f}) {
        Tick(kTick);
        EXPECT_FLOAT_EQ(lock.mValue, value);
        EXPECT_FLOAT_EQ(lock.mBackImage->mAlpha, value);
        // The text has two fades multiplied together: the chapter's cross-fade and the lock's own
        // value. The picture follows the lock's value alone.
        EXPECT_FLOAT_EQ(lock.mText->mAlpha, dialog->GetChapterOpacity() * value);
    }
    EXPECT_EQ(lock.mText->GetText(), lock.mLockText) << "the text came with the chapter";
    // Lets the cross-fade run out, so that the next click starts a fresh one from a lock that is
    // fully shown.
    Ticks(4);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    Tick(kTick);
    EXPECT_FALSE(lock.mShowing) << "locked to locked: no fade";
    EXPECT_FLOAT_EQ(lock.mBackImage->mAlpha, 1.0f);
    EXPECT_LT(lock.mText->mAlpha, 1.0f) << "only the text follows the cross-fade";
    // And back to the open chapter: it fades out and goes.
    Ticks(4);
    // Two clicks go back from chapter index 2 to 0 inside one fade. The target is then an open
    // chapter, so the lock starts to fade out, and after four ticks it is at 0 and hidden.
    ASSERT_EQ(dialog->OnButtonClick(dialog->mLeftArrow), BR_OK);
    ASSERT_EQ(dialog->OnButtonClick(dialog->mLeftArrow), BR_OK);
    Ticks(4);
    EXPECT_FLOAT_EQ(lock.mValue, 0.0f);
    EXPECT_FALSE(lock.mBackImage->mVisible);
}

TEST_F(LevelSelectDialogTest, TextsShowTheChapterStarsAndEveryCrystal) {
    std::vector<int> stars = Won(20, 2);
    stars[0] = 0;
    stars[1] = 1;
    // 3000000000 is above 2147483647, the largest signed 32-bit number, so a count read or printed
    // through such a type would come out wrong here.
    LoadProfile(stars, 0, "3000000000");
    // 0 + 1 + 18 * 2 = 37, out of 20 levels with three stars each. Checking the sum first
    // separates a wrong profile from a wrong text.
    ASSERT_EQ(StarsInCluster(0), 37u);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mStarsText->GetText(), L"37/60");
    ASSERT_NE(dialog->mCrystalsText, nullptr);
    EXPECT_EQ(dialog->mCrystalsText->GetText(), L"3000000000");
}

// Each row leaves out one required element. Show must return a failure, log the element's name,
// and leave no dialog behind and no open one counted in the queue.
TEST_F(LevelSelectDialogTest, ALayoutWithoutAnElementFailsWithItsNameAndTheMenuStays) {
    for (const char* element : {"back", "chapter_title", "1_60", "12800", "pictures/chapter_1", "unlock_txt",
                                "lock_back", "menu/ac", "arrow_right/in", "level/in", "level/star3"}) {
        SCOPED_TRACE(element);
        std::vector<Element> layout;
        for (const Element& e : kMapLayout) {
            if (e.name != element) layout.push_back(e);
        }
        // The folder is emptied first, or the element left out in this row would still be there
        // from the row before.
        std::filesystem::remove_all(mScratch.Root() / "data/gui/level_select");
        PutLayout("data/gui/level_select", layout);
        LoadProfile(Won(20, 2), 0);
        // Without this, a name logged for an earlier row could satisfy the search below.
        mLog.mText.clear();
        EXPECT_NE(LevelSelectDialog::Show(nullptr), BR_OK);
        // The name is widened character by character, which is enough because the element names
        // are plain ASCII.
        EXPECT_NE(mLog.mText.find(std::wstring(element, element + std::strlen(element))), std::wstring::npos)
            << std::string(mLog.mText.begin(), mLog.mText.end());
        EXPECT_EQ(Shown<LevelSelectDialog>(), nullptr);
        EXPECT_EQ(mQueue.mOpenCount, 0u);
    }
}

TEST_F(LevelSelectDialogTest, AChapterPictureMissingAtTheFadeKeepsTheOldOneAndStillSaves) {
    LoadProfile(Won(20, 2), 0);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const void* picture = dialog->mChapterPicture->GetImage();
    // The file is removed only after the map has opened, so the opening succeeds and the failure
    // comes when the page changes. Picture names count from 1: chapter index 1 uses "chapter_2".
    std::filesystem::remove(mScratch.Root() / "data/gui/level_select/pictures/chapter_2.png");
    mLog.mText.clear();
    ASSERT_EQ(dialog->OnButtonClick(dialog->mRightArrow), BR_OK);
    Ticks(8);
    // The missing picture does not stop the change: the chapter moves on, is saved once, and the
    // fade still ends at 1. Only the picture stays the old one.
    EXPECT_EQ(dialog->mChapter, 1);
    EXPECT_EQ(dialog->mChapterPicture->GetImage(), picture);
    EXPECT_NE(mLog.mText.find(L"pictures/chapter_2"), std::wstring::npos);
    EXPECT_EQ(mSaves, 1);
    EXPECT_FLOAT_EQ(dialog->mFade, 1.0f);
}

TEST_F(LevelSelectDialogTest, TheMenuButtonClosesTheMapLevelsAreRefusedWithALineAndUpgradesOpenTheShop) {
    // With three levels won, the second one is open, so its button accepts the click.
    LoadProfile(Won(3, 2), 0);
    LevelSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Tick(kTick);
    mLog.mText.clear();
    // A click on the open button of level 2: the sound, then the start dialog's refusal.
    const math::Vector3 at = dialog->mButtons[1]->GetControlLayer()->mPosition;
    // The point comes from the button's own layer, so the click still lands if the grid is moved.
    // It goes through the frame manager and so covers hit testing too, unlike the direct handler
    // calls below.
    ASSERT_EQ(mFrames.OnMouseMove(math::Vector2(at.x, at.y)), BR_OK);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(at.x, at.y), 0), BR_OK);
    mFrames.OnMouseUp(math::Vector2(at.x, at.y), 0);
    EXPECT_EQ(Sounds().back(), L"button_click");
    // The log counts levels from 1, so mButtons[1] appears as "level 2".
    EXPECT_NE(mLog.mText.find(L"level 2"), std::wstring::npos);
    EXPECT_EQ(Shown<LevelSelectDialog>(), dialog) << "the map stays";
    ASSERT_EQ(dialog->OnButtonClick(dialog->mMenuButton), BR_OK);
    // The dialog goes on an update and not inside the click handler, so a tick is needed before
    // the checks.
    Tick(kTick);
    EXPECT_EQ(Shown<LevelSelectDialog>(), nullptr);
    EXPECT_EQ(mQueue.mOpenCount, 0u);

    // Upgrades hands the map over to the shop, which takes its place. This fixture has no shop
    // layout: the shop says so and the map comes back in its place.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Tick(kTick);
    mLog.mText.clear();
    EXPECT_EQ(dialog->OnButtonClick(dialog->mUpgradesButton), BR_OK);
    // Closing the map, trying the shop and bringing the map back are left to later updates, so two
    // ticks run before the result is checked.
    Tick(kTick);
    Tick(kTick);
    EXPECT_NE(mLog.mText.find(L"data/gui/upgrade"), std::wstring::npos) << mLog.mText;
    // The pointer is looked up again and not compared with dialog, because the map that comes back
    // need not be the same object.
    EXPECT_NE(Shown<LevelSelectDialog>(), nullptr) << "Upgrades left no dialog at all";
    EXPECT_EQ(mQueue.mOpenCount, 1u);
}

}  // namespace
}  // namespace shelltest
