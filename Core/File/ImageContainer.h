#pragma once
// A layout: a named set of images with their positions (a layer folder or a Photoshop
// document), found by element name.

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Result.h"
#include "Core/File/Container.h"
#include "Core/File/FileInfo.h"

#include <string>
#include <vector>

namespace file {

class FileContainer;

// The extensions a layout element's image may have, in the order they are tried.
extern const wchar_t* const kTextureExtensions[6];

// A found layout element: the file part reads through the layout container.
class ImageFileInfo : public FileInfo, public base::ImageInfo {
public:
    ImageFileInfo(const std::wstring& name, const std::wstring& path, Container* container,
                  bool isArchive, const base::ImageInfo& image);

    const base::ImageInfo& GetImage() const { return *this; }
};

class ImageContainer : public Container {
public:
    // path: the layout's path relative to the parent, as opened.
    ImageContainer(const std::wstring& path, FileContainer* parent);
    ~ImageContainer() override = default;

    // The same as GetImageFileInfo.
    FileInfo* GetFileInfo(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                          std::uint32_t count = 0, std::uint32_t* foundIndex = nullptr) override;
    // The parent's root, the layout's path, then '/'.
    std::wstring GetRootPath() override;

    // A new description of the element with its file (the caller deletes it), or null.
    virtual ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions,
                                            std::uint32_t count, std::uint32_t* foundIndex) = 0;
    // The stored description of exactly that name, or null; owned by the container.
    virtual const base::ImageInfo* FindImageInfo(const std::wstring& name) = 0;
    // The element at a list index below GetImageCount.
    virtual const base::ImageInfo* GetImageInfo(std::uint32_t index) = 0;
    virtual std::uint32_t GetImageCount() = 0;
    virtual BRResultEnum ListImages(const std::wstring& folder, bool recursive,
                                    std::vector<std::wstring>& list, bool relative) = 0;
    virtual BRResultEnum ListImageFolders(const std::wstring& folder, std::vector<std::wstring>& list,
                                          bool relative) = 0;
    virtual bool ImageExists(const std::wstring& name) = 0;
    virtual bool ImageFileExists(const std::wstring& name) = 0;
    virtual bool ImageFolderExists(const std::wstring& folder) = 0;

    std::wstring mPath;
    // The container the layout was opened from; not owned.
    FileContainer* mParent;
};

}  // namespace file
