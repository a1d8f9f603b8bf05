#pragma once
// The root container: loose files relative to the working directory, with the mount table
// that maps path prefixes to pack archives. Also the operations that work through it.

#include "Core/Base/Singletone.h"
#include "Core/File/Win32/FileManagerWin32.h"

#include <string>

namespace file {

class FileManager : public base::Singletone<FileManager>, public FileManagerWin32 {
public:
    FileManager() = default;
    ~FileManager() override = default;

    static FileManager* Create() { return &Instance(); }

    // File manager paths are relative to the working directory.
    std::wstring GetRootPath() override { return std::wstring(); }

    // Path prefix (such as "data/") to archive path (such as "data.dat"). Filled before the
    // first file is read.
    MountTable mMounts;
};

// Makes the folder and its missing parents (path without a trailing separator); stops at the
// first folder that cannot be made.
BRResultEnum CreateDirectories(const std::wstring& path);
// CreateDirectories of the normalised path without its trailing separators.
BRResultEnum CreateFolder(const std::wstring& path);
// The file's bytes (through the mount table) up to the first 0 byte, without a UTF-8 byte
// order mark, which is reported through hasBom (may be null). A missing file or a short read
// gives the empty string.
std::string ReadTextFile(const std::wstring& path, bool* hasBom);

}  // namespace file
