/*
 * Ties a Win32 critical section to the lifetime of an object; a thread must call Leave once for
 * each Enter, nested ones included.
 */
#pragma once

#include "Platform/Win32/Sync.h"

namespace app {

// A re-entrant lock over one platform critical section.
class CriticalSectionWin32 {
public:
    CriticalSectionWin32() { win32::InitializeCriticalSection(&mSection); }
    virtual ~CriticalSectionWin32() { win32::DeleteCriticalSection(&mSection); }
    // An initialised critical section must not be copied.
    CriticalSectionWin32(const CriticalSectionWin32&) = delete;
    CriticalSectionWin32& operator=(const CriticalSectionWin32&) = delete;

    virtual void Enter() { win32::EnterCriticalSection(&mSection); }
    virtual void Leave() { win32::LeaveCriticalSection(&mSection); }

private:
    win32::CRITICAL_SECTION mSection;
};

}  // namespace app
