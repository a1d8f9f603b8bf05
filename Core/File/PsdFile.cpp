/*
 * Turns a loaded Photoshop document into layout elements. The constructors obtain a reader
 * context, and BuildLayers walks its layers once, filling mLayerMap, which holds the elements, and
 * mLayerList, which points into it. The lookups then answer from those two, and OpenFile copies
 * pixels out of the record an element points at. The records belong to the context, so an
 * element's mRecord is usable only until the destructor frees it.
 */
#include "Core/File/PsdFile.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FilePath.h"
#include "Core/File/Psd/PsdReader.h"

namespace file {

namespace {

bool HasTag(const std::wstring& name, const wchar_t* tag) { return name.find(tag) != std::wstring::npos; }

}  // namespace

PsdFileLayer::PsdFileLayer(const std::wstring& name, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::uint32_t opacity, std::int32_t index)
    : base::ImageInfo(name, x, y, width, height, opacity, index, !HasTag(name, L"|box") && !HasTag(name, L"|center"),
                      true) {}

PsdFileLayer::PsdFileLayer(const PsdLayerRecord* record, const std::wstring& name, std::int32_t index)
    : base::ImageInfo(name, record->left, record->top, record->width, record->height, record->opacity, index, true,
                      true),
      mRecord(record) {
    // The box tag is tested first, so a name holding both tags keeps its rectangle. For a centre,
    // left 10 and width 5 give mX = 10 + 5 / 2 = 12.
    if (HasTag(name, L"|box")) {
        mHasImage = false;
    } else if (HasTag(name, L"|center")) {
        mX = record->left + record->width / 2;
        mY = record->top + record->height / 2;
        mWidth = mHeight = 0;
        mHasImage = false;
    }
}

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent)
    : ImageContainer(path, parent), mDiskPath((parent != nullptr ? parent->GetRootPath() : std::wstring()) + path) {
    const std::string diskPath = base::FromWide(mDiskPath, base::ENCODING_ANSI);
    // A null context stands for a failed load: BuildLayers then counts no layers and the
    // destructor frees nothing.
    if (PsdReaderLoad(&mContext, diskPath.c_str()) != kPsdOk) mContext = nullptr;
    BuildLayers();
}

PsdFile::PsdFile(PsdReaderContext* context, const std::wstring& path)
    : ImageContainer(path, nullptr), mDiskPath(path), mContext(context) {
    BuildLayers();
}

PsdFile::~PsdFile() {
    if (mContext != nullptr) PsdReaderFree(mContext);
}

void PsdFile::BuildLayers() {
    const std::int32_t count = mContext != nullptr ? mContext->layerCount : 0;
    BR_LOG(L"Layers count: %d\n") % count;
    std::vector<std::string> groups;
    std::string prefix;
    // Runs from the highest index down and stops before layer 0: a count of 4 visits 3, 2 and 1,
    // while a count of 0 or 1 visits nothing.
    for (std::int32_t i = count - 1; i >= 1; --i) {
        const PsdLayerRecord& record = mContext->layers[i];
        if (record.kind == kPsdLayerGroupStart || record.kind == kPsdLayerGroupEnd) {
            // In this downward walk a start record opens a folder for the layers that follow and
            // an end record closes the innermost one. An end with no open group is ignored.
            if (record.kind == kPsdLayerGroupStart)
                groups.push_back(record.name);
            else if (!groups.empty())
                groups.pop_back();
            // Rebuilt from the whole stack after each change: open groups "a" and "b" give "a/b/".
            prefix.clear();
            for (const std::string& group : groups) prefix += group + "/";
            if (groups.size() > kMaxGroupDepth || prefix.size() > kMaxNameLength) {
                BR_LOG_ERROR(L"%s: layer groups nest deeper than %u or their names grow past %u characters; "
                             L"the layout is left empty\n") %
                    mDiskPath % static_cast<std::uint32_t>(kMaxGroupDepth) % static_cast<std::uint32_t>(kMaxNameLength);
                // The list points into the map, so both are emptied together and no dangling
                // pointer stays behind.
                mLayerList.clear();
                mLayerMap.clear();
                return;
            }
            continue;
        }
        const std::wstring name = base::ToWide(prefix + record.name, base::ENCODING_ANSI);
        // For a repeated name try_emplace builds nothing and returns the entry made first, the one
        // with the higher index. std::map does not move its nodes, so the addresses in the list
        // survive later insertions.
        auto found = mLayerMap.try_emplace(name, &record, name, i).first;
        mLayerList.push_back(&found->second);
    }
}

base::Stream* PsdFile::OpenFile(const std::wstring& name) {
    const auto found = mLayerMap.find(name);
    if (found == mLayerMap.end()) return nullptr;
    // The size comes from the record, not from mWidth and mHeight, which are zero for a "|center"
    // layer whose record may still have pixels. A 16 x 8 record gives 512 bytes.
    const PsdLayerRecord* record = found->second.mRecord;
    const std::uint64_t bytes = static_cast<std::uint64_t>(record->width) * static_cast<std::uint64_t>(record->height) * 4;
    // The reader gives every layer with an area its pixels.
    if (bytes == 0 || record->pixels == nullptr) return new base::MemoryStream();
    return new base::MemoryStream(record->pixels, static_cast<std::uint32_t>(bytes));
}

ImageFileInfo* PsdFile::GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions,
                                         std::uint32_t count, std::uint32_t* foundIndex) {
    const auto found = mLayerMap.find(name);
    if (found == mLayerMap.end()) return nullptr;
    // The match reported is the position of an empty extension, since the element name is used as
    // it stands. With several empty entries the last one wins, and with none *foundIndex keeps its
    // old value.
    if (foundIndex != nullptr && extensions != nullptr) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (extensions[i] != nullptr && extensions[i][0] == L'\0') *foundIndex = i;
    }
    return new ImageFileInfo(GetFileNameWithoutExtension(name), name, this, true, found->second);
}

const base::ImageInfo* PsdFile::FindImageInfo(const std::wstring& name) {
    const auto found = mLayerMap.find(name);
    return found == mLayerMap.end() ? nullptr : &found->second;
}

const base::ImageInfo* PsdFile::GetImageInfo(std::uint32_t index) {
    return index < mLayerList.size() ? mLayerList[index] : nullptr;
}

std::uint32_t PsdFile::GetImageCount() { return static_cast<std::uint32_t>(mLayerMap.size()); }

BRResultEnum PsdFile::ListImages(const std::wstring&, bool, std::vector<std::wstring>&, bool) { return BR_OK; }
BRResultEnum PsdFile::ListImageFolders(const std::wstring&, std::vector<std::wstring>&, bool) { return BR_OK; }
bool PsdFile::ImageExists(const std::wstring&) { return false; }
bool PsdFile::ImageFileExists(const std::wstring&) { return false; }
bool PsdFile::ImageFolderExists(const std::wstring&) { return false; }

}  // namespace file
