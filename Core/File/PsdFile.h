#pragma once
// A layout read from a loose Photoshop document: every layer but the bottom one is an element
// named by its group folders and its layer name, whose file is the layer's raw 32-bit pixels.

#include "Core/File/FilePath.h"
#include "Core/File/ImageContainer.h"

#include <map>

struct PsdReaderContext;
struct PsdLayerRecord;

namespace file {

// One Photoshop layer as a layout element: named by its group and layer name, always raw
// 32-bit pixels, without a picture of its own when the name holds "|box" or "|center".
class PsdFileLayer : public base::ImageInfo {
public:
    PsdFileLayer(const std::wstring& name, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, std::uint32_t opacity, std::int32_t index);
    // "|center" turns the layer into its centre point (truncating), "|box" into a bare rectangle.
    PsdFileLayer(const PsdLayerRecord* record, const std::wstring& name, std::int32_t index);

    // The reader's record of the layer; owned by the document's context.
    const PsdLayerRecord* mRecord = nullptr;
};

class PsdFile : public ImageContainer {
public:
    // Group folders nested deeper, or element names longer, empty the layout.
    static constexpr std::size_t kMaxGroupDepth = 64;
    static constexpr std::size_t kMaxNameLength = 4096;

    // path: the document relative to the parent, with its extension. The document is read from
    // disk at the parent's root followed by the path, not through the parent.
    PsdFile(const std::wstring& path, FileContainer* parent);
    // A layout over a document already loaded (taken over; null for none).
    PsdFile(PsdReaderContext* context, const std::wstring& path);
    ~PsdFile() override;
    PsdFile(const PsdFile&) = delete;
    PsdFile& operator=(const PsdFile&) = delete;

    // A copy of the layer's pixels (record width x height x 4 bytes) as a new memory stream.
    base::Stream* OpenFile(const std::wstring& name) override;
    ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions,
                                    std::uint32_t count, std::uint32_t* foundIndex) override;
    const base::ImageInfo* FindImageInfo(const std::wstring& name) override;
    // Null past the list's end.
    const base::ImageInfo* GetImageInfo(std::uint32_t index) override;
    // Distinct element names; the list can hold a repeated name twice.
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
    // The loaded document; null when it could not be read.
    PsdReaderContext* mContext = nullptr;
    std::map<std::wstring, PsdFileLayer, Utf16Less> mLayerMap;
    // From the top layer down; a repeated name points at its first entry again.
    std::vector<const base::ImageInfo*> mLayerList;

private:
    void BuildLayers();
};

}  // namespace file
