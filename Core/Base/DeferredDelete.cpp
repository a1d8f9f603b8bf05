#include "Core/Base/DeferredDelete.h"

namespace base {

void DeleteAll(std::vector<DeferredDeletable*>& queue) {
    // Indexing (not iterators): destructors may append to the queue while it is walked.
    for (std::size_t index = 0; index < queue.size(); ++index) {
        DeferredDeletable* object = queue[index];
        queue[index] = nullptr;
        delete object;
    }
    queue.clear();
}

}  // namespace base
