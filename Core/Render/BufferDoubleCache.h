/*
 * Supplies drawing code with vertex or index space that lasts for one frame. Begin opens the
 * cache, LockRange locks a buffer on first use and returns write memory together with the start
 * index a draw needs, and End unlocks what was used, which puts the fill positions back to 0 for
 * the next frame. Callers must therefore finish writing through the returned pointer before End.
 * The creator builds such a cache for one vertex type, and Render::GetVertexCache finds a cache by
 * the id of that type's format.
 */
#pragma once
// Per-frame caches of dynamic buffers: consecutive ranges of one locked main buffer, spilling
// into overflow buffers that are made on demand and kept for good.

#include "Core/Base/Result.h"
#include "Core/Render/VertexBuffer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace render {

// A start of 40 and a count of 8 mean elements 40 to 47. The buffer stays the property of the
// cache, so a range must not outlive it.
template <class B>
struct BufferRange {
    std::uint32_t mStart = 0;  // first element's index in its buffer
    std::uint32_t mCount = 0;
    B* mBuffer = nullptr;
};

class BufferDoubleCacheBase {
public:
    virtual ~BufferDoubleCacheBase() = default;
    // 1 when begun already.
    virtual BRResultEnum Begin() = 0;
    // Unlocks what the frame filled; 1 when not begun or when an unlock failed.
    virtual BRResultEnum End() = 0;
};

template <class B>
class BufferDoubleCache : public BufferDoubleCacheBase {
public:
    using Element = typename B::Element;

    explicit BufferDoubleCache(Render* render) : mRender(render) {}
    ~BufferDoubleCache() override {
        for (B* buffer : mMain) delete buffer;
        for (auto& pair : mOverflow) {
            delete pair.first;
            delete pair.second;
        }
    }
    BufferDoubleCache(const BufferDoubleCache&) = delete;
    BufferDoubleCache& operator=(const BufferDoubleCache&) = delete;

    BRResultEnum Create(std::uint32_t size, std::uint32_t overflowSize) {
        B::DefaultSizes(size, overflowSize);
        for (B*& buffer : mMain) {
            // Null on the first call. On a repeated one the old main buffers go away, and ranges
            // taken from them become invalid.
            delete buffer;
            buffer = new B(mRender);
            const BRResultEnum result = buffer->Create(size, true);
            if (result != BR_OK) return result;
        }
        mOverflowSize = overflowSize;
        return BR_OK;
    }

    // Tries the main buffer, then the overflow buffers in the order they were made, and makes a
    // new pair only when none has room. A range is never split over two buffers.
    BRResultEnum LockRange(std::uint32_t count, Element*& data, BufferRange<B>& range) {
        if (!mBegun) return BR_FAIL;
        B* used = nullptr;
        if (Fits(mMain[mSelector], count)) {
            used = mMain[mSelector];
        } else {
            for (auto& pair : mOverflow) {
                B* candidate = Selected(pair);
                if (Fits(candidate, count)) {
                    used = candidate;
                    break;
                }
            }
        }
        if (used == nullptr) {
            // A new pair could not hold more than mOverflowSize elements either, so a larger
            // request fails before anything is created.
            if (count > mOverflowSize) return BR_FAIL;
            std::pair<B*, B*> pair{new B(mRender), new B(mRender)};
            BRResultEnum result = pair.first->Create(mOverflowSize, true);
            if (result == BR_OK) result = pair.second->Create(mOverflowSize, true);
            if (result != BR_OK) {
                // Not kept: a later request tries to make the pair again.
                delete pair.first;
                delete pair.second;
                return result;
            }
            mOverflow.push_back(pair);
            used = Selected(pair);
        }
        typename B::Impl* impl = used->GetImpl();
        if (impl == nullptr) return BR_FAIL;
        // A failed lock shows in Allocate.
        if (!impl->IsLocked()) impl->Lock();
        // Read after Lock, which resets the position, and before Allocate, which moves it on: at
        // position 40, a request for 8 starts at 40 and the next one at 48.
        range.mStart = impl->GetFillPosition();
        range.mCount = count;
        range.mBuffer = used;
        void* memory = nullptr;
        std::uint32_t obtained = 0;
        const BRResultEnum result = impl->Allocate(count, memory, obtained);
        if (result != BR_OK) return result;
        data = static_cast<Element*>(memory);
        return obtained == count ? BR_OK : BR_FAIL;
    }

    BRResultEnum Begin() override {
        if (mBegun) return BR_FAIL;
        mBegun = true;
        return BR_OK;
    }

    BRResultEnum End() override {
        bool failed = false;
        auto unlock = [this, &failed](B* buffer) {
            if (buffer == nullptr || buffer->GetImpl() == nullptr) return;
            typename B::Impl* impl = buffer->GetImpl();
            if (!impl->IsLocked()) return;
            // What the frame's draws read from it.
            mRender->NoteBufferContents(impl, impl->GetLockedData(), impl->GetFillPosition() * impl->GetElementSize());
            // Has to follow the note above, because unlocking clears the pointer and the fill
            // position passed there. A failure is only remembered, so the remaining buffers still
            // get unlocked.
            if (impl->Unlock() != BR_OK) failed = true;
        };
        unlock(mMain[mSelector]);
        for (auto& pair : mOverflow) unlock(Selected(pair));
        if (!mBegun) return BR_FAIL;
        mBegun = false;
        return failed ? BR_FAIL : BR_OK;
    }

    bool IsBegun() const { return mBegun; }
    // The buffer ranges come from while it has room.
    B* GetMainBuffer() const { return mMain[mSelector]; }
    std::size_t GetOverflowCount() const { return mOverflow.size(); }
    B* GetOverflowBuffer(std::size_t index) const { return Selected(mOverflow[index]); }
    std::uint32_t GetOverflowSize() const { return mOverflowSize; }

private:
    B* Selected(const std::pair<B*, B*>& pair) const { return mSelector == 0 ? pair.first : pair.second; }

    // Room for count more elements after the fill position (0 again after every unlock).
    static bool Fits(B* buffer, std::uint32_t count) {
        if (buffer == nullptr || buffer->GetImpl() == nullptr) return false;
        return buffer->GetImpl()->GetFreeCount() >= count;
    }

    Render* mRender;
    bool mBegun = false;
    std::uint32_t mSelector = 0;  // nothing changes it
    B* mMain[2] = {nullptr, nullptr};
    std::uint32_t mOverflowSize = 0;
    std::vector<std::pair<B*, B*>> mOverflow;
};

template <class T>
class BufferDoubleCacheCreatorConcrete : public BufferDoubleCacheCreator {
public:
    BRResultEnum Create(Render* render, std::uint32_t cacheSize, std::uint32_t overflowSize,
                        BufferDoubleCacheBase*& out) override {
        auto* cache = new BufferDoubleCache<VertexBuffer<T>>(render);
        // Set before Create runs, so the caller holds the cache even when an error is returned.
        out = cache;
        return cache->Create(cacheSize, overflowSize);
    }
};

// The cast is not checked at run time: the slot at a format's id must hold a cache made for the
// same T. An id beyond the table gives null.
template <class T>
BufferDoubleCache<VertexBuffer<T>>* Render::GetVertexCache() const {
    const std::uint32_t id = T::Format().mId;
    if (id >= mVertexCaches.size()) return nullptr;
    return static_cast<BufferDoubleCache<VertexBuffer<T>>*>(mVertexCaches[id]);
}

}  // namespace render
