#pragma once
// A layer folder: "layers.xml" lists the elements, and each element's image lies beside it.
// Works loose on disk and inside a pack archive; everything is read at construction.

#include "Core/File/ImageContainer.h"

#include <map>

namespace file {

class PsdFolder : public ImageContainer {
public:
    // Reads path + "/layers.xml" through the parent; a missing, unreadable or malformed file
    // gives an empty layout.
    PsdFolder(const std::wstring& path, FileContainer* parent);
    ~PsdFolder() override = default;

    // The parent's OpenFile of path + "/" + file name.
    base::Stream* OpenFile(const std::wstring& fileName) override;
    // An atlas element, or a call without extensions, tests no file.
    ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions,
                                    std::uint32_t count, std::uint32_t* foundIndex) override;
    const base::ImageInfo* FindImageInfo(const std::wstring& name) override;
    const base::ImageInfo* GetImageInfo(std::uint32_t index) override;
    std::uint32_t GetImageCount() override;
    // folder is normalised and lower-cased; entries in "layers.xml" order.
    BRResultEnum ListImages(const std::wstring& folder, bool recursive, std::vector<std::wstring>& list,
                            bool relative) override;
    // The sub-folders below folder, in the order of the element names, a repeat of the one
    // before left out.
    BRResultEnum ListImageFolders(const std::wstring& folder, std::vector<std::wstring>& list,
                                  bool relative) override;
    // Looks for the lower-cased name.
    bool ImageExists(const std::wstring& name) override;
    // The element's image file with any of the texture extensions.
    bool ImageFileExists(const std::wstring& name) override;
    // True when some element lies below the normalised, lower-cased folder.
    bool ImageFolderExists(const std::wstring& folder) override;

    // Element name (as written in "layers.xml") to description.
    std::map<std::wstring, base::ImageInfo> mEntries;
    // The elements in "layers.xml" order; a repeated name appears again.
    std::vector<base::ImageInfo*> mList;

    // Adds the layers of a layer list of size bytes (text[size] must be 0); a list that is not
    // well-formed or has no "Layers" element adds none and is logged under sourceName.
    void Parse(const char* text, std::uint32_t size, const std::wstring& sourceName);
};

}  // namespace file
