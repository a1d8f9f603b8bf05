#pragma once
// The "--pack" tool: a screen whose initialisation writes one pack archive for every folder
// mounted in the file manager. The program keeps running with it, empty, until closed.

#include "Core/Widget/Frame.h"

#include <string>

namespace gui {

class PackScreen : public widget::BaseBoard {
public:
    // path is the command line's value; the folders and archives come from the mount table.
    explicit PackScreen(const std::wstring& path) : mPath(path) {}
    ~PackScreen() override = default;

    // Packs every mount in ascending prefix order; the first failure is returned and the later
    // mounts are left as they are.
    BRResultEnum Init() override;
    // Packs the loose files below the folder prefix (such as "data/") into the archive. The
    // archive is written aside and renamed into place, so a failure leaves the earlier one as
    // it was; an archive the file manager has open already serves the new directory afterwards.
    static BRResultEnum PackFolder(const std::wstring& prefix, const std::wstring& archive);

    std::wstring mPath;
};

}  // namespace gui
