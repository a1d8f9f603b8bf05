/*
 * Serves the files below one root folder by putting mRoot in front of each path. Opening goes
 * straight to a file stream, while listings and existence tests are passed to the file manager.
 * SetRootPath has to run before the queries, as they all build on mRoot.
 */
#include "Core/File/Win32/UserDataFileContainerWin32.h"

#include "Core/Base/FileStream.h"
#include "Core/File/FileManager.h"

namespace file {

std::wstring UserDataFileContainerWin32::MakeRootPath(const std::wstring& appDataFolder,
                                                      const std::wstring& maker,
                                                      const std::wstring& product) {
    // The closing slash matters because the other methods append paths to the root directly. A
    // normalised folder "C:/Data/" with "Maker" and "Game" gives "C:/Data/Maker/Game/".
    return NormalizeFolderPath(appDataFolder) + maker + L"/" + product + L"/";
}

BRResultEnum UserDataFileContainerWin32::SetRootPath(const std::wstring& path) {
    mRoot = path;
    CreateFolder(path);
    return BR_OK;
}

base::Stream* UserDataFileContainerWin32::OpenFile(const std::wstring& path) {
    return base::FileStream::OpenForReading(mRoot + path);
}

BRResultEnum UserDataFileContainerWin32::DoListFiles(const std::wstring& prefix, const std::wstring&,
                                                     const std::wstring&, bool recursive,
                                                     std::vector<std::wstring>& list, bool relative) {
    // The two unnamed parameters are not used: the file manager gets the root and prefix as one
    // folder and does its own search from there.
    return FileManager::Instance().ListFiles(mRoot + prefix, recursive, list, relative);
}

BRResultEnum UserDataFileContainerWin32::DoListFolders(const std::wstring& prefix, const std::wstring&,
                                                       const std::wstring&, std::vector<std::wstring>& list,
                                                       bool relative) {
    return FileManager::Instance().ListFolders(mRoot + prefix, list, relative);
}

bool UserDataFileContainerWin32::DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                                              std::uint32_t count, std::uint32_t* foundIndex) {
    return FileManager::Instance().FileExists(mRoot + path, extensions, count, foundIndex);
}

bool UserDataFileContainerWin32::DoFolderExists(const std::wstring& path) {
    return FileManager::Instance().FolderExists(mRoot + path);
}

}  // namespace file
