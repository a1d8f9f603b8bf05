#pragma once
// A found file: its name, its path inside the container that found it, and that container.

#include <string>

namespace base {
class Stream;
}

namespace file {

class Container;

class FileInfo {
public:
    FileInfo(const std::wstring& name, const std::wstring& path, Container* container,
             bool isArchive);
    virtual ~FileInfo() = default;

    // A new stream over the file from the container's OpenFile, or null; the caller deletes it.
    base::Stream* Open() const;

    // The file name without its folder and without the matched candidate extension.
    std::wstring mName;
    // The path inside the container, with the matched extension.
    std::wstring mPath;
    // The container that made this; not owned.
    Container* mContainer;
    // Copy of the container's archive flag.
    bool mIsArchive;
};

}  // namespace file
