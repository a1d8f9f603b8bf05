#pragma once
// BMP, GIF, JPEG, PNG and TGA images decoded from memory by the image library (the `il`
// stand-in) into 8-bit RGBA.
//
// The library keeps global state: the bound image and an error stack that survives shutting the
// library down. Every load therefore empties the error stack first and checks every result,
// so that one broken image never fails the next good one. The library is initialised while any
// of these images holds a library image and shut down with the last one; every failure path and
// the destructor delete the library image.

#include "Core/Render/ImageData.h"

#include <string>

namespace render {

class ImageDataDevil : public ImageData {
public:
    ImageDataDevil() = default;
    ~ImageDataDevil() override;

    // Decodes the whole stream by the type its extension names and checks the size.
    BRResultEnum Load(base::Stream* stream, const wchar_t* extension) override;
    // Writes the pixels upright (bottom-up files are flipped), alpha 255 for 3-byte pixels,
    // opaque where alpha >= 10; then frees the library image.
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const override;

    // Images holding a library image now; the library is initialised exactly while this is above 0.
    static std::int32_t GetLiveImageCount();

private:
    void Free() const;
    BRResultEnum Fail(const wchar_t* what, std::uint32_t error = 0) const;

    base::Stream* mStream = nullptr;
    std::wstring mExtension;
    bool mFlip = false;
    mutable const std::uint8_t* mPixels = nullptr;
    mutable std::uint32_t mImageName = 0;
    mutable bool mHoldsImage = false;
};

}  // namespace render
