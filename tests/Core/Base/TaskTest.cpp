/*
 * Builds small trees of base::Task and checks, turn by turn, what Tick, AddChild and Finish do to
 * them. The probes of a test write their events into one shared journal, so a single list
 * comparison covers both what happened and in which order across the tree. Some tests start from
 * fresh tasks and queue children through AddChild; others set mInitialised and mChildren directly
 * to begin in the middle of a task's life, without init entries or a first turn spent on merging.
 * Flags and list sizes are checked where the journal can't show the state.
 */
#include "Core/Base/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A task that records what happens to it in a shared journal.
class Probe : public base::Task {
public:
    Probe(std::string name, std::vector<std::string>& journal, bool deleteWhenDone = false,
          bool autoFinish = false, bool blocking = false)
        : base::Task(deleteWhenDone, autoFinish, blocking, true), mName(std::move(name)), mJournal(journal) {}
    // Writes to the journal while the probe dies, so the journal must outlive its probes. Each
    // test declares it first, because locals are destroyed in reverse order.
    ~Probe() override { mJournal.push_back(mName + ".deleted"); }

    BRResultEnum Init() override {
        mJournal.push_back(mName + ".init");
        return mInitResult;
    }
    BRResultEnum Update(float) override {
        mJournal.push_back(mName + ".update");
        // Runs after the journal entry and before the result is returned, so a test can change the
        // tree from inside a turn.
        if (mOnUpdate) mOnUpdate();
        return mUpdateResult;
    }

    std::string mName;
    std::vector<std::string>& mJournal;
    BRResultEnum mInitResult = BR_OK;
    BRResultEnum mUpdateResult = BR_OK;
    std::function<void()> mOnUpdate;
};

TEST(Task, InitRunsOnceEvenWhenItFails) {
    std::vector<std::string> journal;
    Probe task("t", journal);
    task.mInitResult = BR_FAIL;
    // The failed Init ends the first turn before Update. The second turn goes straight to Update,
    // so the journal holds one init and one update for two ticks.
    EXPECT_EQ(task.Tick(0.0f), BR_FAIL);
    EXPECT_EQ(task.Tick(0.0f), BR_OK);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.init", "t.update"}));
}

TEST(Task, ChildrenAddedDuringATurnAreTickedFromTheNextTurn) {
    std::vector<std::string> journal;
    Probe root("root", journal);
    Probe first("a", journal);
    Probe late("b", journal);
    root.AddChild(&first);
    first.mOnUpdate = [&] {
        if (late.mInitialised == false && journal.size() < 10) root.AddChild(&late);
        // Makes the hook fire once. In the third turn a is updated before b is initialised, so the
        // condition above would still hold and queue b again.
        first.mOnUpdate = nullptr;
    };
    root.Tick(0.0f);  // a is merged at the end of this walk and not ticked yet
    EXPECT_EQ(journal, (std::vector<std::string>{"root.init", "root.update"}));
    journal.clear();
    root.Tick(0.0f);  // a runs and queues b; b joins at the end of the walk
    // A child is initialised and updated within one turn, and its parent's own Update comes after
    // the walk over the children.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.init", "a.update", "root.update"}));
    journal.clear();
    root.Tick(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "b.init", "b.update", "root.update"}));
}

TEST(Task, AFailingChildAbortsTheTurnAndDelaysTheMerge) {
    std::vector<std::string> journal;
    Probe root("root", journal);
    Probe failing("a", journal);
    Probe sibling("b", journal);
    Probe queued("c", journal);
    // Marks every task as initialised, so the journal holds updates only.
    root.mInitialised = failing.mInitialised = sibling.mInitialised = queued.mInitialised = true;
    // Filling the list directly bypasses the queue, so both children take part in the very first
    // walk.
    root.mChildren = {&failing, &sibling};
    failing.mUpdateResult = BR_FAIL;
    root.AddChild(&queued);
    EXPECT_EQ(root.Tick(0.0f), BR_FAIL);
    // The failure of a stops the walk: b gets no turn, root is not updated, and c stays in the
    // queue, which leaves two children and one pending.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update"}));
    EXPECT_EQ(root.mChildren.size(), 2u);
    EXPECT_EQ(root.mPendingChildren.size(), 1u);
    failing.mUpdateResult = BR_OK;
    journal.clear();
    EXPECT_EQ(root.Tick(0.0f), BR_OK);
    // c is merged only after this walk, so it counts as the third child below but has no update
    // yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "b.update", "root.update"}));
    EXPECT_EQ(root.mChildren.size(), 3u);
}

TEST(Task, StoppedChildlessChildIsRemovedInTheSameTurn) {
    std::vector<std::string> journal;
    Probe root("root", journal);
    // Must come from the heap, since the tree deletes it on removal. The probe kept lives on the
    // stack and leaves deleteWhenDone false, so it is only taken off the list.
    auto* owned = new Probe("owned", journal, /*deleteWhenDone=*/true);
    Probe kept("kept", journal);
    root.mInitialised = owned->mInitialised = kept.mInitialised = true;
    root.mChildren = {owned, &kept};
    owned->mStopRequested = true;
    kept.mStopRequested = true;
    root.Tick(0.0f);
    // Stopped, childless tasks do nothing in Tick, not even Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"owned.deleted", "root.update"}));
    EXPECT_TRUE(root.mChildren.empty());
}

TEST(Task, StoppedTaskWithChildrenKeepsRunningUntilTheyAreGone) {
    std::vector<std::string> journal;
    Probe root("root", journal);
    Probe parent("p", journal);
    Probe child("c", journal);
    root.mInitialised = parent.mInitialised = child.mInitialised = true;
    root.mChildren = {&parent};
    parent.mChildren = {&child};
    // A stop request alone doesn't silence p: while c is in its list, both keep updating.
    parent.mStopRequested = true;
    root.Tick(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.update", "p.update", "root.update"}));
    child.mStopRequested = true;
    journal.clear();
    // p still has its child when its turn begins, so it updates once more. Its walk leaves it
    // childless, and root can then drop it without another turn.
    root.Tick(0.0f);
    // The child goes in p's walk, then p in root's walk of the same turn.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.update", "root.update"}));
    EXPECT_TRUE(root.mChildren.empty());
}

TEST(Task, AutoFinishWaitsForBlockingAndQueuedChildren) {
    std::vector<std::string> journal;
    Probe root("root", journal, false, /*autoFinish=*/true);
    Probe blocker("b", journal, false, false, /*blocking=*/true);
    root.AddChild(&blocker);
    root.Tick(0.0f);  // a queued child keeps it alive
    EXPECT_FALSE(root.mFinished);
    root.Tick(0.0f);  // a blocking child keeps it alive
    EXPECT_FALSE(root.mFinished);
    // The third turn removes the stopped blocker during the walk, so nothing holds root back when
    // it checks whether to finish.
    blocker.mStopRequested = true;
    root.Tick(0.0f);
    EXPECT_TRUE(root.mFinished);
    EXPECT_TRUE(root.mStopRequested);
}

TEST(Task, AutoFinishWaitsForAChildQueuedByItsOwnUpdate) {
    std::vector<std::string> journal;
    Probe root("root", journal, false, /*autoFinish=*/true);
    Probe helper("h", journal);  // not blocking: only the queue keeps root alive
    root.mOnUpdate = [&] {
        // Root's Update runs after the merge of the same turn, so helper is still queued when the
        // turn ends.
        root.AddChild(&helper);
        root.mOnUpdate = nullptr;
    };
    root.Tick(0.0f);
    EXPECT_FALSE(root.mFinished);
    EXPECT_EQ(root.mPendingChildren.size(), 1u);
    root.Tick(0.0f);  // merged; nothing blocks any more
    EXPECT_TRUE(root.mFinished);
    // Helper was merged after the walk and never ticked. It is finished because root's finishing
    // reaches down to its children.
    EXPECT_TRUE(helper.mFinished);
}

TEST(Task, FinishVisitsChildrenFirstButNotPendingOnes) {
    std::vector<std::string> journal;
    struct Stopper : Probe {
        using Probe::Probe;
        // Records the call before handing on to the base, which makes the order in which Finish
        // stops the tasks visible.
        void Stop() override {
            mJournal.push_back(mName + ".stop");
            Probe::Stop();
        }
    };
    Stopper root("root", journal), child("c", journal), grandchild("g", journal), pending("p", journal);
    root.mChildren = {&child};
    child.mChildren = {&grandchild};
    // No Tick follows, so this child stays in the queue, where Finish doesn't look for children.
    root.AddChild(&pending);
    root.Finish();
    EXPECT_EQ(journal, (std::vector<std::string>{"g.stop", "c.stop", "root.stop"}));
    EXPECT_TRUE(grandchild.mFinished && child.mFinished && root.mFinished);
    EXPECT_FALSE(pending.mFinished);
}

}  // namespace
