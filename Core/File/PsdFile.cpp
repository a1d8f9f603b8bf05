#include "Core/File/PsdFile.h"

#include "Core/File/FileContainer.h"

namespace file {

PsdFileLayer::PsdFileLayer(const std::wstring& name, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::uint32_t opacity, std::int32_t index)
    : base::ImageInfo(name, x, y, width, height, opacity, index,
                      name.find(L"|box") == std::wstring::npos && name.find(L"|center") == std::wstring::npos,
                      true) {}

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent)
    : ImageContainer(path, parent), mDiskPath((parent != nullptr ? parent->GetRootPath() : std::wstring()) + path) {}

base::Stream* PsdFile::OpenFile(const std::wstring&) { return nullptr; }

ImageFileInfo* PsdFile::GetImageFileInfo(const std::wstring&, const wchar_t* const*, std::uint32_t,
                                         std::uint32_t*) {
    return nullptr;
}

const base::ImageInfo* PsdFile::FindImageInfo(const std::wstring&) { return nullptr; }
const base::ImageInfo* PsdFile::GetImageInfo(std::uint32_t) { return nullptr; }
std::uint32_t PsdFile::GetImageCount() { return 0; }

BRResultEnum PsdFile::ListImages(const std::wstring&, bool, std::vector<std::wstring>&, bool) { return BR_OK; }
BRResultEnum PsdFile::ListImageFolders(const std::wstring&, std::vector<std::wstring>&, bool) { return BR_OK; }
bool PsdFile::ImageExists(const std::wstring&) { return false; }
bool PsdFile::ImageFileExists(const std::wstring&) { return false; }
bool PsdFile::ImageFolderExists(const std::wstring&) { return false; }

}  // namespace file
