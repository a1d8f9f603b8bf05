#pragma once
// The engine's description of an image or a layout element: name, rectangle, opacity, index,
// flags and, for a sub-rectangle of an atlas, the atlas and the texture sub-rectangle.

#include <cstdint>
#include <string>

namespace base {

class ImageInfo {
public:
    ImageInfo() = default;
    // Not an atlas part: empty second name, sub-rectangle (0, 0, 1, 1).
    ImageInfo(const std::wstring& name, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, std::uint32_t opacity, std::int32_t index, bool hasImage,
              bool rawPixels);
    ImageInfo(const ImageInfo&) = default;
    ImageInfo& operator=(const ImageInfo&) = default;
    virtual ~ImageInfo() = default;

    // For layout elements the element name; '/' places it in a folder of the layout.
    std::wstring mName;
    // Left, top and size in layout pixels.
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    // 0 to 255.
    std::uint32_t mOpacity = 255;
    std::int32_t mIndex = 0;
    // False for an element without a picture of its own (a hit box, a centre point).
    bool mHasImage = true;
    // The element's file holds raw 32-bit pixels of width x height, not an encoded image.
    bool mRawPixels = false;
    // The element is a sub-rectangle of the atlas image named by mAtlasName.
    bool mIsAtlas = false;
    // The atlas image, as a file manager path.
    std::wstring mAtlasName;
    // Texture sub-rectangle in normalised coordinates, origin top left.
    float mU = 0.0f;
    float mV = 0.0f;
    float mDU = 1.0f;
    float mDV = 1.0f;
    // Layout elements only: the still group the element's layer joins (drawn from one kept
    // picture while nothing in it changes); empty for none.
    std::wstring mCacheGroup;
};

}  // namespace base
