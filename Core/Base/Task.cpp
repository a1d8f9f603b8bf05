/*
 * Runs a tree of tasks, one turn per Tick. A turn initialises the task if needed, walks its
 * children, then calls its own Update, and the first result other than BR_OK ends the turn and is
 * passed up. New children wait in a pending list, which the lock guards, until the walk is over,
 * so the walk never meets a list that AddChild has changed.
 */
#include "Core/Base/Task.h"

#include "Core/Base/CriticalSection.h"

namespace base {

Task::Task(bool deleteWhenDone, bool autoFinish, bool blocking, bool withLock)
    : mAutoFinish(autoFinish), mDeleteWhenDone(deleteWhenDone), mBlocking(blocking),
      mLock(withLock ? new app::CriticalSection : nullptr) {}

Task::~Task() { delete mLock; }

BRResultEnum Task::Tick(float dt) {
    if (mStopRequested && mChildren.empty()) return BR_OK;
    if (!mInitialised) {
        // Set first: Init runs at most once, also when it fails.
        mInitialised = true;
        if (const BRResultEnum result = Init(); result != BR_OK) return result;
    }
    if (const BRResultEnum result = TickChildren(dt); result != BR_OK) return result;
    if (const BRResultEnum result = Update(dt); result != BR_OK) return result;
    app::CriticalSectionLock lock(mLock);
    // A queued child holds back the automatic finish, since it has not yet had a turn.
    if (!mFinished && mPendingChildren.empty() && mAutoFinish && !HasBlockingChildren()) Finish();
    return BR_OK;
}

BRResultEnum Task::TickChildren(float dt) {
    for (Task* child : mChildren) {
        if (const BRResultEnum result = child->Tick(dt); result != BR_OK) return result;
    }
    {
        app::CriticalSectionLock lock(mLock);
        mChildren.splice(mChildren.end(), mPendingChildren);
    }
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Task* child = *it;
        // A stopped child stays, and is still ticked, until its own children are gone. It leaves
        // the list before it is deleted, so no dangling pointer remains there.
        if (child->mStopRequested && child->mChildren.empty()) {
            it = mChildren.erase(it);
            if (child->mDeleteWhenDone) delete child;
        } else {
            ++it;
        }
    }
    return BR_OK;
}

bool Task::AddChild(Task* task) {
    app::CriticalSectionLock lock(mLock);
    mPendingChildren.push_back(task);
    return true;
}

void Task::Finish() {
    for (Task* child : mChildren) child->Finish();
    mFinished = true;
    Stop();
}

bool Task::HasBlockingChildren() const {
    for (const Task* child : mChildren) {
        if (child->mBlocking) return true;
    }
    return false;
}

void Task::DeleteChildren() {
    for (Task* child : mChildren) delete child;
}

}  // namespace base
