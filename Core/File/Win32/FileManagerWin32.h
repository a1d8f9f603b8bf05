#pragma once
// The file manager's storage: loose files and folders, relative to the working directory.

#include "Core/File/FileContainer.h"

namespace file {

class FileManagerWin32 : public FileContainer {
public:
    // The loose file named by the path, opened for reading; the mount table is not consulted.
    base::Stream* OpenFile(const std::wstring& path) override;

    BRResultEnum DoListFiles(const std::wstring& prefix, const std::wstring& folder,
                             const std::wstring& subPath, bool recursive,
                             std::vector<std::wstring>& list, bool relative) override;
    BRResultEnum DoListFolders(const std::wstring& prefix, const std::wstring& folder,
                               const std::wstring& subPath, std::vector<std::wstring>& list,
                               bool relative) override;
    bool DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                      std::uint32_t count, std::uint32_t* foundIndex) override;
    bool DoFolderExists(const std::wstring& path) override;

    BRResultEnum SetCurrentFolder(const std::wstring& path);
    BRResultEnum RemoveFile(const std::wstring& path);
    BRResultEnum MakeFolder(const std::wstring& path);
};

}  // namespace file
