#pragma once
// Raw 32-bit pixels of a layout layer (RawPixels.h), sized by the layer's description.

#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageData.h"

namespace render {

class ImageDataRaw : public ImageData {
public:
    explicit ImageDataRaw(const base::ImageInfo& description) : mInfo(description) {}
    ~ImageDataRaw() override = default;

    // Takes the size from the description and checks it; reads nothing yet.
    BRResultEnum Load(base::Stream* stream, const wchar_t* extension) override;
    // Reads the rows from the stream's current position; a short stream fails after writing
    // the pixels it held.
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const override;

private:
    base::ImageInfo mInfo;
    base::Stream* mStream = nullptr;
};

}  // namespace render
