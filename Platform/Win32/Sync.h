#pragma once
// Threads, critical sections and the performance counter.

#include "Platform/Win32/Types.h"

#include <cstddef>
#include <cstdint>

namespace win32 {

// A re-entrant lock, as Windows critical sections are. Opaque storage keeps the header free
// of platform headers.
struct CRITICAL_SECTION {
    void* impl = nullptr;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Creates a thread running routine(parameter). With CREATE_SUSPENDED it waits for
// ResumeThread. Returns null on failure. The handle is released by CloseThreadHandle, which
// waits for a resumed thread to end and abandons one that was never resumed.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD flags, DWORD* threadId);
DWORD ResumeThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
BOOL CloseThreadHandle(HANDLE thread);

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);

void Sleep(DWORD milliseconds);

namespace test {
// Replaces the performance counter with a fake one (frequency 1e9, value read from
// *counter); null restores the real clock.
void SetFakePerformanceCounter(const std::int64_t* counter);
}  // namespace test

}  // namespace win32
