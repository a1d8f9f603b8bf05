#include "Framework/PackScreen.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/PackWriter.h"

namespace gui {

BRResultEnum PackScreen::Init() {
    // A copy: nothing below changes the table, but the packing must not depend on that.
    const file::MountTable mounts = file::FileManager::Instance().mMounts;
    for (const auto& [prefix, archive] : mounts) {
        if (const BRResultEnum result = PackFolder(prefix, archive); result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum PackScreen::PackFolder(const std::wstring& prefix, const std::wstring& archive) {
    // The prefix names a folder ("data/"); the writer takes the folder itself.
    std::wstring folder = prefix;
    while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
    if (const BRResultEnum result = file::WritePackArchive(folder, archive); result != BR_OK) return result;
    BR_LOG(L"packed %s into %s\n") % prefix % archive;
    return BR_OK;
}

}  // namespace gui
