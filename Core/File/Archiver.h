#pragma once
// The read side of one mounted pack archive. Its directory is read once, at construction;
// each opened entry is a window onto its own handle of the archive file.

#include "Core/File/ArchiveHeader.h"
#include "Core/File/FileContainer.h"

namespace file {

class Archiver : public FileContainer {
public:
    // Reads the directory of the archive file (relative to the working directory). A missing,
    // foreign or damaged file is logged with its path and serves no entries.
    Archiver(const std::wstring& prefix, const std::wstring& archivePath, FileContainer* parent);
    ~Archiver() override = default;

    // A window onto the entry of exactly that name (case-sensitive), or null.
    base::Stream* OpenFile(const std::wstring& name) override;
    // The parent's root followed by the mount prefix.
    std::wstring GetRootPath() override;

    BRResultEnum DoListFiles(const std::wstring& prefix, const std::wstring& folder,
                             const std::wstring& subPath, bool recursive,
                             std::vector<std::wstring>& list, bool relative) override;
    BRResultEnum DoListFolders(const std::wstring& prefix, const std::wstring& folder,
                               const std::wstring& subPath, std::vector<std::wstring>& list,
                               bool relative) override;
    bool DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                      std::uint32_t count, std::uint32_t* foundIndex) override;
    // True when some entry lies below folder + '/'.
    bool DoFolderExists(const std::wstring& folder) override;

    FileContainer* mParent;
    std::wstring mPrefix;
    std::wstring mArchivePath;
    ArchiveHeader mDirectory;
    // What was wrong with the archive file, as logged; empty when every entry is served.
    std::wstring mProblem;
};

}  // namespace file
