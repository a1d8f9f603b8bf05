/*
 * Provides Win32-style locks, threads, a performance counter and sleep on top of the C++ standard
 * library and the POSIX monotonic clock. A thread handle points to a heap-allocated ThreadObject,
 * and a suspended thread is a real thread that waits on that object before it calls its routine.
 * ResumeThread lets it go on; CloseThreadHandle joins it and frees the object, so a handle must
 * not be used after that.
 */
#include "Platform/Win32/Sync.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace win32 {

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    // Recursive, so the owning thread may enter again; each enter needs its own leave.
    section->impl = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    static_cast<std::recursive_mutex*>(section->impl)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    static_cast<std::recursive_mutex*>(section->impl)->unlock();
}

namespace {

// Shared by the handle's holder and the thread itself; once the thread exists, running and
// abandoned are touched only under mutex.
struct ThreadObject {
    std::mutex mutex;
    std::condition_variable resumed;
    bool running = false;
    bool abandoned = false;
    std::thread thread;
};

}  // namespace

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD flags, DWORD* threadId) {
    auto* object = new ThreadObject;
    object->running = (flags & CREATE_SUSPENDED) == 0;
    try {
        object->thread = std::thread([object, routine, parameter] {
            {
                std::unique_lock lock(object->mutex);
                // The condition is tested before the first wait, so a resume that comes before the
                // thread gets here is not lost.
                object->resumed.wait(lock, [object] { return object->running || object->abandoned; });
                if (object->abandoned) return;
            }
            routine(parameter);
        });
    } catch (const std::system_error&) {
        delete object;
        return nullptr;
    }
    if (threadId != nullptr) *threadId = 0;
    return object;
}

DWORD ResumeThread(HANDLE thread) {
    auto* object = static_cast<ThreadObject*>(thread);
    if (object == nullptr) return static_cast<DWORD>(-1);
    std::lock_guard lock(object->mutex);
    // Stands for the earlier suspend count: the first resume of a suspended thread returns 1, a
    // second one 0.
    const DWORD previous = object->running ? 0 : 1;
    object->running = true;
    object->resumed.notify_all();
    return previous;
}

BOOL SetThreadPriority(HANDLE thread, int) {
    // Scheduling priorities need privileges on Linux; every level runs at the default.
    return thread != nullptr ? TRUE : FALSE;
}

BOOL CloseThreadHandle(HANDLE thread) {
    auto* object = static_cast<ThreadObject*>(thread);
    if (object == nullptr) return FALSE;
    {
        std::lock_guard lock(object->mutex);
        // A thread that was never resumed must be told to leave, or the join below would wait
        // forever.
        if (!object->running) object->abandoned = true;
        object->resumed.notify_all();
    }
    // Joined outside the lock, because the waking thread needs the mutex to leave its wait.
    if (object->thread.joinable()) object->thread.join();
    delete object;
    return TRUE;
}

namespace {
std::atomic<const std::int64_t*> gFakeCounter{nullptr};
}

namespace test {
void SetFakePerformanceCounter(const std::int64_t* counter) { gFakeCounter = counter; }
}  // namespace test

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = 1'000'000'000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
    // Read through the pointer on each call, so a test moves time on by changing its own variable.
    if (const std::int64_t* fake = gFakeCounter.load()) {
        counter->QuadPart = *fake;
        return TRUE;
    }
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    counter->QuadPart = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace win32
