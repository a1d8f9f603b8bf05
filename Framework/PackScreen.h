#pragma once
// The "--pack" tool: a screen whose initialisation writes one pack archive for every folder
// mounted in the file manager. The program keeps running with it, empty, until closed.

#include "Core/Widget/Frame.h"

#include <string>

namespace gui {

class PackScreen : public widget::BaseBoard {
public:
    // path is the command line's folder; the archives and their folders come from the mounts.
    explicit PackScreen(const std::wstring& path) : mPath(path) {}

    // Every mount in prefix order; the first failure is returned and later mounts are left.
    BRResultEnum Init() override;
    // The loose files below the folder prefix into the archive (written aside and renamed into
    // place, so a failure leaves the earlier archive as it was).
    static BRResultEnum PackFolder(const std::wstring& prefix, const std::wstring& archive);

    std::wstring mPath;
};

}  // namespace gui
