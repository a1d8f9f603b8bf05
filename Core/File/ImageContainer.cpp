/*
 * Holds what all layouts share. A general file lookup is forwarded to the virtual element lookup,
 * so a caller that knows only Container still receives an ImageFileInfo with the image
 * description.
 */
#include "Core/File/ImageContainer.h"

#include "Core/File/FileContainer.h"

namespace file {

// The empty first entry stands for the name as given, before an extension is added.
const wchar_t* const kTextureExtensions[6] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

ImageFileInfo::ImageFileInfo(const std::wstring& name, const std::wstring& path, Container* container,
                             bool isArchive, const base::ImageInfo& image)
    : FileInfo(name, path, container, isArchive), base::ImageInfo(image) {}

ImageContainer::ImageContainer(const std::wstring& path, FileContainer* parent)
    : mPath(path), mParent(parent) {}

FileInfo* ImageContainer::GetFileInfo(const std::wstring& path, const wchar_t* const* extensions,
                                      std::uint32_t count, std::uint32_t* foundIndex) {
    return GetImageFileInfo(path, extensions, count, foundIndex);
}

std::wstring ImageContainer::GetRootPath() {
    // Without a parent, ui/menu simply gives ui/menu/.
    return (mParent != nullptr ? mParent->GetRootPath() : std::wstring()) + mPath + L"/";
}

}  // namespace file
