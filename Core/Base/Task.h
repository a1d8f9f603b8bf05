#pragma once
// The update tree: every turn of the run loop ticks the application task and its children.

#include "Core/Base/Result.h"

#include <list>

namespace app {
class CriticalSection;
}

namespace base {

class Task {
public:
    Task(bool deleteWhenDone, bool autoFinish, bool blocking, bool withLock);
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual BRResultEnum Init() { return BR_OK; }
    virtual BRResultEnum Update(float dt) { (void)dt; return BR_OK; }
    virtual void Stop() { mStopRequested = true; }

    // One turn: Init once, the children, then Update; see the run loop.
    BRResultEnum Tick(float dt);
    BRResultEnum TickChildren(float dt);
    // Queues a child; it joins the children at the end of the current children walk.
    bool AddChild(Task* task);
    // Finishes the children (recursively, children first), sets the finished flag, calls Stop.
    void Finish();
    bool HasBlockingChildren() const;
    bool HasNoChildren() const { return mChildren.empty(); }
    // Deletes every child; the list itself is left as it is.
    void DeleteChildren();

    bool mFinished = false;
    bool mStopRequested = false;
    // Update order.
    std::list<Task*> mChildren;
    // Added since the last merge.
    std::list<Task*> mPendingChildren;
    // Finish when no blocking or queued child keeps the task alive.
    bool mAutoFinish;
    // The parent deletes this task when it removes it.
    bool mDeleteWhenDone;
    // While present, the parent does not finish itself.
    bool mBlocking;
    bool mInitialised = false;
    // Owned; null when built without a lock.
    app::CriticalSection* mLock = nullptr;
};

}  // namespace base
