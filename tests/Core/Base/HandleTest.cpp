// Counted handles, delegates and deferred deletion.
#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises counted handles, delegates and the deferred-deletion queue with small probe types that
// leave evidence of what happened to them. Counted raises a caller's counter when it is destroyed,
// Registered counts its Release calls, and Deferred writes its id to a journal, so a test can tell
// how often and in what order objects go away. Counted and Deferred hold references to locals of
// the test body, so those locals must be declared before the handles or the manager that own the
// probes.
struct Counted {
    explicit Counted(int& deletions) : mDeletions(deletions) {}
    virtual ~Counted() { ++mDeletions; }
    int& mDeletions;
};

TEST(RefCountedPtr, NullHandleHasNoCounter) {
    RefCountedPtr<Counted> empty(nullptr);
    RefCountedPtr<Counted> copy = empty;
    EXPECT_EQ(empty.GetCounter(), nullptr);
    EXPECT_EQ(copy.UseCount(), 0);
    copy.Release();
    EXPECT_FALSE(copy);
}

TEST(RefCountedPtr, ObjectIsDeletedOnceAtTheLastRelease) {
    int deletions = 0;
    RefCountedPtr<Counted> first(new Counted(deletions));
    RefCountedPtr<Counted> second = first;
    RefCountedPtr<Counted> third;
    third = second;
    EXPECT_EQ(first.UseCount(), 3);
    first.Release();
    second.Release();
    EXPECT_EQ(deletions, 0);
    third.Release();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(third);
}

TEST(RefCountedPtr, AssignmentToItselfAndResetKeepCountsRight) {
    int deletions = 0;
    RefCountedPtr<Counted> handle(new Counted(deletions));
    RefCountedPtr<Counted>& alias = handle;
    // Source and target are the same handle with a count of 1, so an assignment that let go of the
    // old object before taking the new one would delete it here.
    handle = alias;
    EXPECT_EQ(handle.UseCount(), 1);
    // Reset drops the only hold on the first object, which is deleted at once, and the new object
    // starts with a count of its own.
    handle.Reset(new Counted(deletions));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(handle.UseCount(), 1);
}

// A resource-like object: its last handle calls Release, which frees the shared counter.
struct Registered : base::SelfReleasing {
    void Release() override {
        ++mReleases;
        // The pointer is not cleared, so the counter may be read only while a handle is still
        // alive.
        delete mCounter;
    }
    int mReleases = 0;
    std::int32_t* mCounter = new std::int32_t(0);
};

TEST(RefCountedPtr, SelfReleasingObjectGetsReleaseNotDelete) {
    Registered resource;
    {
        // The handle counts in the object's own counter, which starts at 0, so two handles bring
        // it to 2. The object lives on the stack and must not be deleted by them.
        RefCountedPtr<Registered> a(&resource, resource.mCounter);
        RefCountedPtr<Registered> b = a;
        EXPECT_EQ(*resource.mCounter, 2);
    }
    EXPECT_EQ(resource.mReleases, 1);
}

struct Target {
    int Add(int value) { return mTotal += value; }
    int Sum(int a, int b) { return a + b + mTotal; }
    void Touch() { ++mTouched; }
    int mTotal = 0;
    int mTouched = 0;
};

int Twice(int value) { return value * 2; }

TEST(Delegate, InvokesTargetsAndIdentifiesThem) {
    Target target;
    RefCountedPtr<base::Delegate1<int, int>> member(new base::MemberDelegate1<Target, int, int>(&target, &Target::Add));
    RefCountedPtr<base::Delegate1<int, int>> free(new base::StaticDelegate1<int, int>(&Twice));
    RefCountedPtr<base::Delegate2<int, int, int>> two(new base::MemberDelegate2<Target, int, int, int>(&target, &Target::Sum));
    RefCountedPtr<base::Delegate0<void>> zero(new base::MemberDelegate0<Target, void>(&target, &Target::Touch));
    EXPECT_EQ(base::CallDelegate(member, 5), 5);
    EXPECT_EQ(base::CallDelegate(free, 5), 10);
    // 1 + 2 + 5, where 5 is the total left by the earlier call of Add through member.
    EXPECT_EQ(base::CallDelegate(two, 1, 2), 8);
    base::CallDelegate(zero);
    EXPECT_EQ(target.mTouched, 1);
    EXPECT_EQ(member->GetObject(), &target);
    EXPECT_EQ(free->GetMethod(), 0u);
    // A separate delegate on the same method reports the same method value, so delegates can be
    // matched without being the same object.
    base::MemberDelegate1<Target, int, int> same(&target, &Target::Add);
    EXPECT_EQ(member->GetMethod(), same.GetMethod());
}

TEST(Delegate, EmptyHandleDoesNothing) {
    RefCountedPtr<base::Delegate1<int, int>> empty;
    EXPECT_EQ(base::CallDelegate(empty, 3), 0);
    RefCountedPtr<base::Delegate0<void>> none;
    base::CallDelegate(none);
}

struct Deferred : base::DeferredDeletable {
    Deferred(std::vector<int>& journal, int id, base::DeferredDeleteManager* requeue = nullptr)
        : mJournal(journal), mId(id), mRequeue(requeue) {}
    ~Deferred() override {
        mJournal.push_back(mId);
        // The successor is given no manager, so the chain ends after one step: id 1 queues id 10,
        // and 10 queues nothing.
        if (mRequeue != nullptr) mRequeue->Queue(new Deferred(mJournal, mId * 10));
    }
    std::vector<int>& mJournal;
    int mId;
    base::DeferredDeleteManager* mRequeue;
};

TEST(DeferredDelete, DeletesInOrderSkipsNullsAndCatchesLateArrivals) {
    std::vector<int> journal;
    base::DeferredDeleteManager manager;
    base::DeleteAll(manager);
    manager.Queue(new Deferred(journal, 1, &manager));
    manager.Queue(nullptr);
    manager.Queue(new Deferred(journal, 2));
    base::DeleteAll(manager);
    // Object 1 queues 10 from its destructor, when 2 is already waiting, so 10 comes last; the
    // null adds nothing to the journal.
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 10}));
    EXPECT_TRUE(manager.mQueue.empty());
}

}  // namespace
