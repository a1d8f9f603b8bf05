/*
 * Routes each request either to a mounted archive or to the container's own storage. The public
 * methods ask ResolveArchive first; when it finds an archive, they repeat the call there with the
 * rest of the path and return whatever it answers, without falling back to loose files. Otherwise
 * they use the virtual Do methods, which see only the container's own storage. Archives are
 * created on first use and kept in mArchives, which owns them until CloseArchives.
 */
#include "Core/File/FileContainer.h"

#include "Core/File/Archiver.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"

namespace file {

FileContainer::~FileContainer() { CloseArchives(); }

void FileContainer::CloseArchives() {
    for (auto& [path, archive] : mArchives) delete archive;
    // Emptied so that no deleted pointer is found again; the next request for a mounted path
    // builds the archive anew and reads its directory again. Pointers from ResolveArchive do not
    // survive this call.
    mArchives.clear();
}

Archiver* FileContainer::ResolveArchive(const std::wstring& path, std::wstring& rest) {
    for (const auto& [prefix, archivePath] : FileManager::Instance().mMounts) {
        // Case matters; the archive file is looked for again on every call.
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        // A mount whose archive file is absent is skipped, so a later mount or the container's own
        // storage can still serve the path.
        if (!DoFileExists(archivePath, nullptr, 0, nullptr)) continue;
        // A reference into the map: the new archive is stored by the assignment. A damaged archive
        // is kept too, with no entries, so it is not read again on each request.
        Archiver*& archive = mArchives[archivePath];
        if (archive == nullptr) archive = new Archiver(prefix, archivePath, this);
        // With a mount prefix of "data/", the path "data/lang.xml" leaves "lang.xml".
        rest = path.substr(prefix.size());
        return archive;
    }
    return nullptr;
}

FileInfo* FileContainer::GetFileInfo(const std::wstring& path, const wchar_t* const* extensions,
                                     std::uint32_t count, std::uint32_t* foundIndex) {
    std::wstring rest;
    if (Archiver* archive = ResolveArchive(path, rest))
        return archive->GetFileInfo(rest, extensions, count, foundIndex);
    // A local index, because the matched extension is needed below even when the caller passes no
    // foundIndex. The caller's variable stays untouched when nothing is found.
    std::uint32_t index = 0;
    if (!DoFileExists(path, extensions, count, &index)) return nullptr;
    if (foundIndex != nullptr) *foundIndex = index;
    const std::wstring found = extensions != nullptr && count > 0 ? path + extensions[index] : path;
    // The name comes from the path as asked, while the second argument carries the matched
    // extension: "lang" with ".xml" passes "lang.xml" there.
    return new FileInfo(GetFileName(path), found, this, mIsArchive);
}

bool FileContainer::FileExists(const std::wstring& path, const wchar_t* const* extensions,
                               std::uint32_t count, std::uint32_t* foundIndex) {
    std::wstring rest;
    if (Archiver* archive = ResolveArchive(path, rest))
        return archive->FileExists(rest, extensions, count, foundIndex);
    return DoFileExists(path, extensions, count, foundIndex);
}

bool FileContainer::FolderExists(const std::wstring& path) {
    std::wstring rest;
    if (Archiver* archive = ResolveArchive(path, rest)) return archive->FolderExists(rest);
    return DoFolderExists(path);
}

BRResultEnum FileContainer::ListFiles(const std::wstring& folder, bool recursive,
                                      std::vector<std::wstring>& list, bool relative) {
    const std::wstring normalised = NormalizeFolderPath(folder);
    // The folder is passed twice: one copy loses its mount prefix on the way into an archive, the
    // other stays whole to head the listed paths.
    return ListFilesBelow(normalised, normalised, recursive, list, relative);
}

BRResultEnum FileContainer::ListFolders(const std::wstring& folder, std::vector<std::wstring>& list,
                                        bool relative) {
    const std::wstring normalised = NormalizeFolderPath(folder);
    return ListFoldersBelow(normalised, normalised, list, relative);
}

ImageContainer* FileContainer::OpenImageContainer(const std::wstring& path) {
    std::wstring rest;
    if (Archiver* archive = ResolveArchive(path, rest)) return archive->OpenImageContainer(rest);
    // A folder wins over a document of the same name.
    if (DoFolderExists(path)) return new PsdFolder(path, this);
    // Photoshop documents are read from disk by path, so only loose storage offers them, and
    // only for a file that really is named ".psd".
    if (mIsArchive) return nullptr;
    // "hero" finds "hero.psd" by the first candidate, and "hero.psd" finds itself by the empty
    // one. "hero.png" also matches the empty one, which is why the extension is checked
    // afterwards.
    const wchar_t* candidates[] = {L".psd", L""};
    std::uint32_t index = 0;
    if (!DoFileExists(path, candidates, 2, &index)) return nullptr;
    const std::wstring document = path + candidates[index];
    if (GetExtension(document) != L".psd") return nullptr;
    return new PsdFile(document, this);
}

// The archive that serves a folder may itself pass it on; the prefix stays the caller's.
BRResultEnum FileContainer::ListFilesBelow(const std::wstring& prefix, const std::wstring& folder,
                                           bool recursive, std::vector<std::wstring>& list,
                                           bool relative) {
    // With a mount at "data/", listing "data/ui/" asks the archive for "ui/" but keeps "data/ui/"
    // as the prefix. Listing a folder above the mount does not match its prefix, so the archive's
    // files are not merged in.
    std::wstring rest;
    if (Archiver* archive = ResolveArchive(folder, rest))
        return archive->ListFilesBelow(prefix, rest, recursive, list, relative);
    return DoListFiles(prefix, folder, std::wstring(), recursive, list, relative);
}

BRResultEnum FileContainer::ListFoldersBelow(const std::wstring& prefix, const std::wstring& folder,
                                             std::vector<std::wstring>& list, bool relative) {
    std::wstring rest;
    if (Archiver* archive = ResolveArchive(folder, rest))
        return archive->ListFoldersBelow(prefix, rest, list, relative);
    return DoListFolders(prefix, folder, std::wstring(), list, relative);
}

}  // namespace file
