#pragma once
// Deferred deletion: objects still in use by the current update are queued and deleted after it.

#include <vector>

namespace base {

class DeferredDeletable {
public:
    virtual ~DeferredDeletable() = default;
};

class DeferredDeleteManager {
public:
    void Queue(DeferredDeletable* object) { mQueue.push_back(object); }
    // The queued objects, oldest first.
    std::vector<DeferredDeletable*> mQueue;
};

// Deletes every queued object in queue order (null entries skipped), including objects queued
// by those destructors, then empties the queue.
void DeleteAll(std::vector<DeferredDeletable*>& queue);
inline void DeleteAll(DeferredDeleteManager& manager) { DeleteAll(manager.mQueue); }

}  // namespace base
