#include "Core/Widget/PackScreen.h"

#include "Core/Base/Log.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/PackWriter.h"

#include <utility>

namespace gui {

BRResultEnum PackScreen::Init() {
    // A copy: packing must not depend on the table staying as it is while files are read.
    const file::MountTable mounts = file::FileManager::Instance().mMounts;
    for (const auto& [prefix, archive] : mounts) {
        if (const BRResultEnum result = PackFolder(prefix, archive); result != BR_OK) return result;
    }
    return BR_OK;
}

BRResultEnum PackScreen::PackFolder(const std::wstring& prefix, const std::wstring& archive) {
    // The writer lists the loose folder itself, so an existing archive never hides its files,
    // and the earlier archive stays in place until the new one is complete.
    // Each refusal is logged there, naming the file.
    if (const BRResultEnum result = file::WritePackArchive(prefix, archive); result != BR_OK) return result;
    // An archive read before packing keeps its old directory, whose offsets no longer match the
    // file: give it the new one in place (others may hold the archive object).
    file::FileManager& files = file::FileManager::Instance();
    if (const auto open = files.mArchives.find(archive); open != files.mArchives.end() && open->second != nullptr) {
        file::Archiver fresh(open->second->mPrefix, archive, &files);
        std::swap(open->second->mDirectory, fresh.mDirectory);
    }
    BR_LOG(L"packed %s into %s\n") % prefix % archive;
    return BR_OK;
}

}  // namespace gui
