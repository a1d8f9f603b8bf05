#pragma once
// The per-user folder's storage: files under mRoot, answered through the file manager.

#include "Core/File/FileContainer.h"

namespace file {

class UserDataFileContainerWin32 : public FileContainer {
public:
    // The per-user folder under the application-data folder:
    // "<appData>/<maker>/<product>/", with '/' separators.
    static std::wstring MakeRootPath(const std::wstring& appDataFolder, const std::wstring& maker,
                                     const std::wstring& product);

    // Stores the folder (with a trailing '/') and makes it and its missing parents; a folder
    // that cannot be made shows later, when files in it cannot be written. Always BR_OK.
    BRResultEnum SetRootPath(const std::wstring& path);
    std::wstring GetRootPath() override { return mRoot; }

    // The file mRoot + path, opened for reading directly (not through the file manager).
    base::Stream* OpenFile(const std::wstring& path) override;
    // The file manager's answers for mRoot + prefix or mRoot + path.
    BRResultEnum DoListFiles(const std::wstring& prefix, const std::wstring& folder,
                             const std::wstring& subPath, bool recursive,
                             std::vector<std::wstring>& list, bool relative) override;
    BRResultEnum DoListFolders(const std::wstring& prefix, const std::wstring& folder,
                               const std::wstring& subPath, std::vector<std::wstring>& list,
                               bool relative) override;
    bool DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                      std::uint32_t count, std::uint32_t* foundIndex) override;
    bool DoFolderExists(const std::wstring& path) override;

    // The per-user folder with a trailing '/'; empty until set.
    std::wstring mRoot;
};

}  // namespace file
