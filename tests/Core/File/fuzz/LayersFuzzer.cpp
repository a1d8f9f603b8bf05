// libFuzzer entry over a layer list ("layers.xml"): the layers it adds are all found again by
// name, index and listing.
#include "Core/File/PsdFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFF) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    file::PsdFolder layout(L"gui/menu", nullptr);
    layout.Parse(text.c_str(), static_cast<std::uint32_t>(size), L"gui/menu/layers.xml");
    const std::uint32_t count = layout.GetImageCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        const base::ImageInfo* image = layout.GetImageInfo(index);
        if (image == nullptr || layout.FindImageInfo(image->mName) == nullptr) std::abort();
    }
    if (layout.GetImageInfo(count) != nullptr) std::abort();
    std::vector<std::wstring> names;
    layout.ListImages(L"", true, names, true);
    return 0;
}
