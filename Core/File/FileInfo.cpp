/*
 * Ties a found file to the container that found it: opening calls back into that container, and
 * without one gives null.
 */
#include "Core/File/FileInfo.h"

#include "Core/File/Container.h"

namespace file {

FileInfo::FileInfo(const std::wstring& name, const std::wstring& path, Container* container,
                   bool isArchive)
    : mName(name), mPath(path), mContainer(container), mIsArchive(isArchive) {}

base::Stream* FileInfo::Open() const {
    return mContainer == nullptr ? nullptr : mContainer->OpenFile(mPath);
}

}  // namespace file
