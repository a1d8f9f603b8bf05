#pragma once
// DirectDraw Surface images, read by the engine itself (DdsReader): uncompressed 32-bit or
// DXT1, DXT3, DXT5, with every mip level the payload holds.

#include "Core/Render/DdsReader.h"
#include "Core/Render/ImageData.h"

#include <vector>

namespace render {

class ImageDataDDS : public ImageData {
public:
    ImageDataDDS() = default;
    ~ImageDataDDS() override = default;

    // Reads the magic and the header and checks the size; the payload is read by the copy.
    BRResultEnum Load(base::Stream* stream, const wchar_t* extension) override;
    // Reads the payload of the levels used (once), then copies level 0 and its mask.
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const override;
    BRResultEnum CopyLevelTo(std::int32_t level, std::int32_t pitch, void* destination) const override;

private:
    BRResultEnum ReadPayload() const;

    base::Stream* mStream = nullptr;
    // The stream's size minus the header.
    std::uint32_t mPayloadSize = 0;
    DdsReader mReader;
    mutable std::vector<std::uint8_t> mPayload;
    mutable bool mPayloadRead = false;
};

}  // namespace render
