// libFuzzer entry over Photoshop layouts: a document loaded from memory becomes a layout, and
// every element is looked up, described and read out through its stream.
#include "Core/Base/Stream.h"
#include "Core/File/Psd/PsdReader.h"
#include "Core/File/PsdFile.h"

#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The budget is set on every run, before the load: 32 shifted left by 20 is 33,554,432.
    PsdSetLoadBudget(32ll << 20);
    PsdReaderContext* ctx = nullptr;
    // A rejected document is not the end of the run: the layout is then built over a null context
    // and must still pass the checks below.
    if (PsdReaderLoadFromMemory(&ctx, data, size, kPsdLoadAll) != kPsdOk) ctx = nullptr;
    file::PsdFile layout(ctx, L"fuzz.psd");
    if (layout.GetImageCount() > layout.mLayerList.size()) std::abort();
    const wchar_t* extensions[] = {L".png", L""};
    std::vector<std::uint8_t> buffer(4096);
    for (std::uint32_t i = 0; i < layout.mLayerList.size(); ++i) {
        const base::ImageInfo* info = layout.GetImageInfo(i);
        // Looking a layer up by its own name must give back the very same object, so two layers
        // may not answer to one name.
        if (info == nullptr || layout.FindImageInfo(info->mName) != info) std::abort();
        std::uint32_t index = 0;
        std::unique_ptr<file::ImageFileInfo> fileInfo(layout.GetImageFileInfo(info->mName, extensions, 2, &index));
        // Index 1 is the second entry of extensions, so the name must match without ".png" being
        // appended.
        if (fileInfo == nullptr || index != 1) std::abort();
        std::unique_ptr<base::Stream> stream(layout.OpenFile(info->mName));
        if (stream == nullptr) std::abort();
        std::uint32_t total = 0;
        while (const std::uint32_t got = stream->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()))) total += got;
        // The loop ends at the first read of zero bytes; by then the reads must add up to the
        // announced size.
        if (total != stream->GetSize()) std::abort();
    }
    return 0;
}
