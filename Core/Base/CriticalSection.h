#pragma once

#include "Core/Base/Win32/CriticalSectionWin32.h"

namespace app {

class CriticalSection : public CriticalSectionWin32 {};

// Holds a lock for a block; a null lock holds nothing.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection* section) : mSection(section) {
        if (mSection != nullptr) mSection->Enter();
    }
    ~CriticalSectionLock() {
        if (mSection != nullptr) mSection->Leave();
    }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection* mSection;
};

}  // namespace app
