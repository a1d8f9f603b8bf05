#pragma once
// A container whose paths pass through the file manager's mount table: a path under a mounted
// prefix whose archive file exists goes to that archive (prefix stripped), anything else to the
// container's own storage (the Do* operations).

#include "Core/Base/Result.h"
#include "Core/File/Container.h"
#include "Core/File/FilePath.h"

#include <map>
#include <string>
#include <vector>

namespace file {

class Archiver;
class ImageContainer;

class FileContainer : public Container {
public:
    FileContainer() = default;
    // Deletes the archives opened through the mount table.
    ~FileContainer() override;

    FileInfo* GetFileInfo(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                          std::uint32_t count = 0, std::uint32_t* foundIndex = nullptr) override;

    // Appends the files under folder ('\' or '/', any trailing separators), as paths relative
    // to it or prefixed with the normalised folder. Always BR_OK; the list is not cleared.
    virtual BRResultEnum ListFiles(const std::wstring& folder, bool recursive,
                                   std::vector<std::wstring>& list, bool relative);
    // Appends the direct sub-folders of folder, without a trailing separator.
    virtual BRResultEnum ListFolders(const std::wstring& folder, std::vector<std::wstring>& list,
                                     bool relative);
    // A folder never counts as a file.
    virtual bool FileExists(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                            std::uint32_t count = 0, std::uint32_t* foundIndex = nullptr);
    virtual bool FolderExists(const std::wstring& path);

    // The container's own storage, without mount resolution. prefix is the folder as the
    // caller named it (what non-relative results start with), folder the folder inside this
    // container, subPath the part below it reached so far (empty, or ending with '/').
    virtual BRResultEnum DoListFiles(const std::wstring& prefix, const std::wstring& folder,
                                     const std::wstring& subPath, bool recursive,
                                     std::vector<std::wstring>& list, bool relative) = 0;
    virtual BRResultEnum DoListFolders(const std::wstring& prefix, const std::wstring& folder,
                                       const std::wstring& subPath, std::vector<std::wstring>& list,
                                       bool relative) = 0;
    virtual bool DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                              std::uint32_t count, std::uint32_t* foundIndex) = 0;
    virtual bool DoFolderExists(const std::wstring& path) = 0;

    // The first mount (in key order) whose prefix starts the path and whose archive file
    // exists here; rest receives the path without the prefix. Null when none applies.
    Archiver* ResolveArchive(const std::wstring& path, std::wstring& rest);

    // A new layout container for the path (a layer folder or a Photoshop document), or null.
    ImageContainer* OpenImageContainer(const std::wstring& path);

    // Closes the archives opened so far; the next read opens (and checks) them again.
    void CloseArchives();

    // True only in a pack archive.
    bool mIsArchive = false;
    // Archives opened through the mount table, by archive path; owned.
    std::map<std::wstring, Archiver*> mArchives;

private:
    BRResultEnum ListFilesBelow(const std::wstring& prefix, const std::wstring& folder,
                                bool recursive, std::vector<std::wstring>& list, bool relative);
    BRResultEnum ListFoldersBelow(const std::wstring& prefix, const std::wstring& folder,
                                  std::vector<std::wstring>& list, bool relative);
};

// The mount table's type: path prefix to archive path, in UTF-16 order.
using MountTable = std::map<std::wstring, std::wstring, Utf16Less>;

}  // namespace file
