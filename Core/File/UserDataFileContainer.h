#pragma once
// The per-user folder as a process-wide container.

#include "Core/Base/Singletone.h"
#include "Core/File/Win32/UserDataFileContainerWin32.h"

namespace file {

class UserDataFileContainer : public UserDataFileContainerWin32,
                              public base::Singletone<UserDataFileContainer> {
public:
    UserDataFileContainer() = default;
    ~UserDataFileContainer() override = default;

    static UserDataFileContainer* Create() { return &Instance(); }

    // Its answers go through the file manager, which must outlive it.
    std::vector<base::SingletoneBase*> GetDependencies() override;
};

}  // namespace file
