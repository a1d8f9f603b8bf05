#pragma once
// Shared handle: an object pointer and a separately allocated, non-atomic count.

#include <cstdint>
#include <type_traits>

namespace base {

// Base of objects whose last handle calls their own Release instead of deleting them (the
// resources): Release leaves the owner's registry, deletes the object and frees the counter.
class SelfReleasing {
public:
    virtual ~SelfReleasing() = default;
    virtual void Release() = 0;
};

}  // namespace base

template <class T>
class RefCountedPtr {
public:
    RefCountedPtr() = default;
    explicit RefCountedPtr(T* object) : mObject(object), mCounter(object ? new std::int32_t(1) : nullptr) {}
    // Shares a counter that someone else (a registry) also holds; adds one reference.
    RefCountedPtr(T* object, std::int32_t* counter) : mObject(object), mCounter(counter) {
        if (mCounter != nullptr) ++*mCounter;
    }
    RefCountedPtr(const RefCountedPtr& other) : mObject(other.mObject), mCounter(other.mCounter) {
        if (mCounter != nullptr) ++*mCounter;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefCountedPtr(const RefCountedPtr<U>& other) : mObject(other.Get()), mCounter(other.GetCounter()) {
        if (mCounter != nullptr) ++*mCounter;
    }
    ~RefCountedPtr() { Release(); }

    RefCountedPtr& operator=(const RefCountedPtr& other) {
        if (this == &other) return *this;
        // Take the new reference first so that releasing the old one cannot free it.
        if (other.mCounter != nullptr) ++*other.mCounter;
        T* object = other.mObject;
        std::int32_t* counter = other.mCounter;
        Release();
        mObject = object;
        mCounter = counter;
        return *this;
    }

    // Releases the current reference, then takes the pointer with a new count of 1.
    void Reset(T* object = nullptr) {
        Release();
        mObject = object;
        mCounter = object ? new std::int32_t(1) : nullptr;
    }

    // Drops this reference; the last one disposes of the object. The handle ends empty.
    void Release() {
        T* object = mObject;
        std::int32_t* counter = mCounter;
        mObject = nullptr;
        mCounter = nullptr;
        if (counter == nullptr) return;
        if (--*counter > 0) return;
        Dispose(object, counter);
    }

    T* Get() const { return mObject; }
    std::int32_t* GetCounter() const { return mCounter; }
    // The current count; 0 for an empty handle.
    std::int32_t UseCount() const { return mCounter ? *mCounter : 0; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    // The last reference's disposal, kept out of line: GCC 12 otherwise follows two handles of
    // one counter through the delete and reports the second handle's count as used after free.
    [[gnu::noinline]] static void Dispose(T* object, std::int32_t* counter) {
        if constexpr (std::is_base_of_v<base::SelfReleasing, T>) {
            // The resource frees the counter it shares with its registry.
            if (object != nullptr) static_cast<base::SelfReleasing*>(object)->Release();
            else delete counter;
        } else {
            delete object;
            delete counter;
        }
    }

    T* mObject = nullptr;
    std::int32_t* mCounter = nullptr;
};
