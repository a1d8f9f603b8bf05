#pragma once
// A layout read from a loose Photoshop document. Until the document reader is built it offers
// an empty layout: no elements, every lookup null or false.

#include "Core/File/ImageContainer.h"

namespace file {

// One Photoshop layer as a layout element: named by its group and layer name, always raw
// 32-bit pixels, without a picture of its own when the name holds "|box" or "|center".
class PsdFileLayer : public base::ImageInfo {
public:
    PsdFileLayer(const std::wstring& name, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, std::uint32_t opacity, std::int32_t index);
};

class PsdFile : public ImageContainer {
public:
    // path: the document relative to the parent, with its extension. The document is read from
    // disk at the parent's root followed by the path, not through the parent.
    PsdFile(const std::wstring& path, FileContainer* parent);
    ~PsdFile() override = default;

    // A layer's raw pixels as a memory stream; none yet.
    base::Stream* OpenFile(const std::wstring& name) override;
    ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions,
                                    std::uint32_t count, std::uint32_t* foundIndex) override;
    const base::ImageInfo* FindImageInfo(const std::wstring& name) override;
    const base::ImageInfo* GetImageInfo(std::uint32_t index) override;
    std::uint32_t GetImageCount() override;
    BRResultEnum ListImages(const std::wstring& folder, bool recursive, std::vector<std::wstring>& list,
                            bool relative) override;
    BRResultEnum ListImageFolders(const std::wstring& folder, std::vector<std::wstring>& list,
                                  bool relative) override;
    bool ImageExists(const std::wstring& name) override;
    bool ImageFileExists(const std::wstring& name) override;
    bool ImageFolderExists(const std::wstring& folder) override;

    // Where the document lies on disk.
    std::wstring mDiskPath;
};

}  // namespace file
