// The dialog queue on a real frame manager, ticked by hand: the count, the dimming and the
// menu's interactivity over dialogs opened, replaced and closed, with and without hide
// effects, and dialogs that fail to build.
#include "Kit/DialogQueue.h"

#include "Core/Widget/FrameManager.h"
#include "tests/Core/Widget/DialogFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives DialogQueue through Show, Hide and frame ticks, then reads its open count, its fade
// frame, its pending and replaced dialogs and the screen's interactive flag. Dialogs are heap
// objects handed over to the queue and the frame manager; their destructor writes to an event list
// held by the fixture, so a test can still ask about a dialog once it is gone. The fixture points
// two globals at its own queue and manager while a test runs. A tick is 0.125 s, so the 0.8 s
// dimming needs seven ticks (6.4 rounded up).
constexpr float kTick = 0.125f;

// Ties the slide effect to the dialog name "Options". A dialog of that name stays in the stack for
// some ticks after Hide while its hide animation plays; one with an empty name matches no entry.
const char* const kEffects = R"(<DialogEffects>
    <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/></Data>
    <Dialogs><Options effects="slide"/></Dialogs></DialogEffects>)";

using widgettest::Events;

// Reports its Init and its destruction to the event list, and fails Init on request to reach the
// queue's error paths.
class QueueDialog : public TavrinDialog {
public:
    QueueDialog(Events* events, const std::string& label, const std::string& effects, bool failInit = false)
        : mEvents(events), mLabel(label), mFailInit(failInit) {
        // The name is the key into kEffects, so this argument decides whether the dialog has a
        // hide effect to wait for.
        mName = effects;
        SetRect(math::Vector4(100, 100, 400, 300));
    }
    ~QueueDialog() override { mEvents->push_back("deleted " + mLabel); }
    BRResultEnum Init() override {
        mEvents->push_back("init " + mLabel);
        return mFailInit ? BR_FAIL : BR_OK;
    }
    Events* mEvents;
    std::string mLabel;
    bool mFailInit;
};

class DialogQueueTest : public widgettest::DialogTest {
protected:
    void SetUp() override {
        widgettest::DialogTest::SetUp();
        ASSERT_EQ(Load(kEffects), BR_OK);
        gDialogQueue = &mQueue;
        gFrameManager = &mFrames;
        mQueue.SetScreen(&mScreen);
    }
    // The frames go first, while both globals still point at live objects, because removing a
    // frame destroys dialogs that may still reach the queue.
    void TearDown() override {
        mFrames.RemoveAllFrames(true, false);
        gDialogQueue = nullptr;
        gFrameManager = nullptr;
        widgettest::DialogTest::TearDown();
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(mFrames.Tick(kTick), BR_OK);
    }
    // Searches by label because the dialog itself may be freed by now. Labels therefore have to be
    // distinct within a test, or the list cleared before one is used again.
    bool Deleted(const std::string& label) const {
        for (const std::string& event : mEvents) {
            if (event == "deleted " + label) return true;
        }
        return false;
    }
    // Compares addresses without dereferencing the frame, so a dialog that has already been
    // deleted can be asked about too.
    bool InStack(widget::Frame* frame) const {
        for (const auto& entry : mFrames.GetStack()) {
            if (entry.mFrame == frame) return true;
        }
        return false;
    }

    // Declared before the manager and the queue, hence destroyed after them: a dialog deleted by
    // either one's destructor still has a list to write to.
    Events mEvents;
    widget::FrameManager mFrames;
    DialogQueue mQueue;
    CoveredScreen mScreen;
};

TEST_F(DialogQueueTest, TwoDialogsShareOneDimmingUntilTheLastStartsHiding) {
    auto* first = new QueueDialog(&mEvents, "first", "");
    auto* second = new QueueDialog(&mEvents, "second", "");
    ASSERT_EQ(mQueue.Show(first, nullptr), BR_OK);
    ASSERT_NE(mQueue.mFade, nullptr);
    FadeFrame* fade = mQueue.mFade;
    EXPECT_EQ(mQueue.mOpenCount, 1u);
    EXPECT_FALSE(mScreen.mInteractive);
    Ticks(2);
    EXPECT_FALSE(first->IsDisabled()) << "shown without effects: enabled at once";
    ASSERT_EQ(mQueue.Show(second, nullptr), BR_OK);
    EXPECT_EQ(mQueue.mFade, fade);
    EXPECT_EQ(mQueue.mOpenCount, 2u);
    // With the two ticks above this makes 1.0 s, past the 0.8 s fade-in, so alpha has stopped at 1
    // and the opacity at half of it.
    Ticks(6);
    EXPECT_FLOAT_EQ(fade->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(fade->GetOpacity(), 0.5f);

    ASSERT_EQ(first->Hide(true), BR_OK);
    EXPECT_EQ(mQueue.mOpenCount, 1u);
    EXPECT_TRUE(fade->mFadeIn);
    EXPECT_FALSE(mScreen.mInteractive);
    ASSERT_EQ(second->Hide(true), BR_OK);
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    EXPECT_FALSE(fade->mFadeIn);
    EXPECT_TRUE(mScreen.mInteractive) << "interactive when the last starts hiding, before the fade-out";
    Ticks(1);
    EXPECT_TRUE(Deleted("first"));
    EXPECT_TRUE(Deleted("second"));
    EXPECT_NE(mQueue.mFade, nullptr);
    // 0.8 s of fading out, then the frame removes itself.
    Ticks(7);
    EXPECT_EQ(mQueue.mFade, nullptr);
    EXPECT_TRUE(mFrames.GetStack().empty());
}

TEST_F(DialogQueueTest, AReplacementKeepsTheCountWithAndWithoutHideEffects) {
    for (const char* effects : {"", "Options"}) {
        SCOPED_TRACE(std::string("effects '") + effects + "'");
        // Both passes use the same labels; without this the second would find the first one's
        // "deleted old".
        mEvents.clear();
        auto* old = new QueueDialog(&mEvents, "old", effects);
        auto* next = new QueueDialog(&mEvents, "next", effects);
        ASSERT_EQ(mQueue.Show(old, nullptr), BR_OK);
        Ticks(8);
        ASSERT_EQ(mQueue.Show(next, old), BR_OK);
        EXPECT_EQ(mQueue.mOpenCount, 1u);
        Ticks(8);
        EXPECT_TRUE(Deleted("old"));
        EXPECT_TRUE(InStack(next));
        EXPECT_EQ(mQueue.mPending, nullptr);
        EXPECT_EQ(mQueue.mReplaced, nullptr);
        EXPECT_EQ(mQueue.mOpenCount, 1u);
        ASSERT_NE(mQueue.mFade, nullptr);
        EXPECT_TRUE(mQueue.mFade->mFadeIn);
        EXPECT_FLOAT_EQ(mQueue.mFade->mAlpha, 1.0f) << "the dimming stays full through the replacement";
        ASSERT_EQ(next->Hide(true), BR_OK);
        EXPECT_EQ(mQueue.mOpenCount, 0u);
        // 1.5 s covers the hide effect and the fade-out. The count is unsigned, so counting the
        // dialog down again when its effect ends would show as a huge number.
        Ticks(12);
        EXPECT_EQ(mQueue.mOpenCount, 0u) << "no wrap below 0";
        EXPECT_TRUE(Deleted("next"));
        EXPECT_EQ(mQueue.mFade, nullptr);
        EXPECT_TRUE(mScreen.mInteractive);
    }
}

TEST_F(DialogQueueTest, ReplacingADialogThatIsAlreadyHidingCountsTheNewOneOpen) {
    auto* old = new QueueDialog(&mEvents, "old", "Options");
    auto* next = new QueueDialog(&mEvents, "next", "");
    ASSERT_EQ(mQueue.Show(old, nullptr), BR_OK);
    Ticks(8);
    ASSERT_EQ(old->Hide(true), BR_OK);
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    // The old dialog has already given up its place in the count, so the new one must add its own
    // at once, though it is still waiting for the hide effect to end.
    ASSERT_EQ(mQueue.Show(next, old), BR_OK);
    EXPECT_EQ(mQueue.mOpenCount, 1u);
    EXPECT_FALSE(mScreen.mInteractive);
    Ticks(8);
    EXPECT_TRUE(Deleted("old"));
    ASSERT_TRUE(InStack(next));
    EXPECT_EQ(mQueue.mOpenCount, 1u);
    EXPECT_FALSE(mScreen.mInteractive) << "the menu under a modal dialog takes no clicks";
    ASSERT_NE(mQueue.mFade, nullptr);
    EXPECT_TRUE(mQueue.mFade->mFadeIn);
    EXPECT_FLOAT_EQ(mQueue.mFade->mAlpha, 1.0f);
    ASSERT_EQ(next->Hide(true), BR_OK);
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    EXPECT_TRUE(mScreen.mInteractive);
}

TEST_F(DialogQueueTest, AFailingReplacementIsDroppedAndTheGameGoesOn) {
    auto* old = new QueueDialog(&mEvents, "old", "Options");
    auto* broken = new QueueDialog(&mEvents, "broken", "", true);
    ASSERT_EQ(mQueue.Show(old, nullptr), BR_OK);
    Ticks(8);
    // Show succeeds here because Init of a replacement runs only after the old dialog has gone;
    // the failure comes up during the ticks below.
    ASSERT_EQ(mQueue.Show(broken, old), BR_OK);
    // 0.75 s is long enough for the hide effect but shorter than the 0.8 s fade-out, so the
    // dimming must still exist whenever it turned back.
    Ticks(6);
    EXPECT_TRUE(Deleted("broken"));
    EXPECT_TRUE(Deleted("old"));
    EXPECT_EQ(mQueue.mPending, nullptr);
    EXPECT_EQ(mQueue.mReplaced, nullptr);
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    ASSERT_NE(mQueue.mFade, nullptr);
    EXPECT_FALSE(mQueue.mFade->mFadeIn);
    EXPECT_TRUE(mScreen.mInteractive);
    // Frames keep updating: the dimming fades out and goes.
    Ticks(8);
    EXPECT_EQ(mQueue.mFade, nullptr);
    EXPECT_TRUE(mFrames.GetStack().empty());
    EXPECT_EQ(mLog.Count(L"failed to show"), 1u);
}

// The run ends while the old dialog still plays its hide effect: the frames go with it, and
// the replacement it was waiting for, never shown, goes with the queue.
TEST_F(DialogQueueTest, TearingDownHalfwayThroughAReplacementDeletesThePendingDialog) {
    {
        DialogQueue queue;
        gDialogQueue = &queue;
        auto* old = new QueueDialog(&mEvents, "old", "Options");
        auto* next = new QueueDialog(&mEvents, "next", "");
        ASSERT_EQ(queue.Show(old, nullptr), BR_OK);
        Ticks(8);
        ASSERT_EQ(queue.Show(next, old), BR_OK);
        Ticks(1);
        ASSERT_EQ(queue.mPending, next);
        // Takes the old dialog but not the new one, which is not a frame yet and belongs to the
        // queue until it is shown.
        mFrames.RemoveAllFrames(true, false);
        EXPECT_TRUE(Deleted("old"));
        EXPECT_FALSE(Deleted("next"));
    }
    // The local queue is gone, so the global must point at the fixture's queue again before
    // TearDown removes frames.
    gDialogQueue = &mQueue;
    EXPECT_TRUE(Deleted("next"));
}

TEST_F(DialogQueueTest, DialogsThatCannotBeShownAreDeletedAndNotCounted) {
    // Init failing: deleted, nothing counted, no dimming.
    EXPECT_NE(mQueue.Show(new QueueDialog(&mEvents, "failing", "", true), nullptr), BR_OK);
    EXPECT_TRUE(Deleted("failing"));
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    EXPECT_EQ(mQueue.mFade, nullptr);
    EXPECT_TRUE(mScreen.mInteractive);

    // A second replacement while one is pending is refused; the pending one goes on.
    auto* old = new QueueDialog(&mEvents, "old", "Options");
    ASSERT_EQ(mQueue.Show(old, nullptr), BR_OK);
    Ticks(8);
    auto* pending = new QueueDialog(&mEvents, "pending", "");
    ASSERT_EQ(mQueue.Show(pending, old), BR_OK);
    // Show owns the dialog even when it refuses it, so the caller keeps no pointer and has nothing
    // to delete.
    EXPECT_NE(mQueue.Show(new QueueDialog(&mEvents, "late", ""), old), BR_OK);
    EXPECT_TRUE(Deleted("late"));
    EXPECT_EQ(mQueue.mPending, pending);
    Ticks(6);
    EXPECT_TRUE(InStack(pending));
    EXPECT_EQ(mQueue.mOpenCount, 1u);
}

TEST_F(DialogQueueTest, ASecondHideDoesNothing) {
    auto* dialog = new QueueDialog(&mEvents, "twice", "Options");
    ASSERT_EQ(mQueue.Show(dialog, nullptr), BR_OK);
    Ticks(8);
    ASSERT_EQ(dialog->Hide(true), BR_OK);
    // Repeating Hide during the effect reports success but must not lower the count again, which
    // would wrap it below 0.
    ASSERT_EQ(dialog->Hide(true), BR_OK);
    EXPECT_EQ(mQueue.mOpenCount, 0u);
    EXPECT_TRUE(mScreen.mInteractive);
    Ticks(4);
    EXPECT_TRUE(Deleted("twice"));
    EXPECT_EQ(mQueue.mOpenCount, 0u);
}

TEST_F(DialogQueueTest, AShowDuringTheFadeOutTurnsItBackFromItsAlpha) {
    auto* first = new QueueDialog(&mEvents, "first", "");
    ASSERT_EQ(mQueue.Show(first, nullptr), BR_OK);
    Ticks(8);
    FadeFrame* fade = mQueue.mFade;
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->mAlpha, 1.0f);
    ASSERT_EQ(first->Hide(true), BR_OK);
    Ticks(3);
    const float alpha = fade->mAlpha;
    // Three ticks of fading out: 1 - 0.375 / 0.8 = 0.53125. One tick back in adds 0.15625, giving
    // 0.6875; a restarted fade would give 0.15625 instead.
    EXPECT_NEAR(alpha, 1.0f - 3 * kTick / 0.8f, 1e-5f);
    ASSERT_EQ(mQueue.Show(new QueueDialog(&mEvents, "second", ""), nullptr), BR_OK);
    EXPECT_EQ(mQueue.mFade, fade) << "the same frame, no second one";
    EXPECT_FALSE(mScreen.mInteractive);
    Ticks(1);
    EXPECT_NEAR(fade->mAlpha, alpha + kTick / 0.8f, 1e-5f);
    std::size_t fades = 0;
    for (const auto& entry : mFrames.GetStack()) fades += dynamic_cast<FadeFrame*>(entry.mFrame) != nullptr;
    EXPECT_EQ(fades, 1u);
}

TEST_F(DialogQueueTest, AClickOnTheFadingDimmingLeavesTheKeysToTheScreen) {
    // The screen under the dimming, as the game's menu or map stands.
    auto* screen = new widget::BaseBoard;
    screen->SetRect(math::Vector4(0, 0, 1024, 768));
    ASSERT_EQ(mFrames.ShowFrame(screen, false, true, false), BR_OK);
    auto* dialog = new QueueDialog(&mEvents, "dialog", "");
    ASSERT_EQ(mQueue.Show(dialog, nullptr), BR_OK);
    Ticks(8);
    FadeFrame* fade = mQueue.mFade;
    ASSERT_NE(fade, nullptr);
    ASSERT_EQ(dialog->Hide(true), BR_OK);
    // 0.25 s in, the dialog, which has no hide effect, is gone while the dimming still lies over
    // the screen.
    Ticks(2);
    ASSERT_TRUE(InStack(fade)) << "still fading out";
    ASSERT_FALSE(InStack(dialog));
    // A click beside where the dialog stood lands on the dimming.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(20, 20), 1), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(20, 20), 1), BR_OK);
    // The active frame and the key frame are separate: a click may make the dimming active, but
    // keys must still reach the screen below it.
    EXPECT_EQ(mFrames.GetActiveFrame(), fade) << "the click took the dimming";
    EXPECT_EQ(mFrames.GetKeyFrame(), screen) << "Escape goes to the screen";
}

}  // namespace
