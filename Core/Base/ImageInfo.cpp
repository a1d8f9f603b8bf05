/*
 * Stores the caller's values without range checks and leaves the atlas and cache group fields at
 * their in-class defaults.
 */
#include "Core/Base/ImageInfo.h"

namespace base {

ImageInfo::ImageInfo(const std::wstring& name, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, std::uint32_t opacity, std::int32_t index, bool hasImage,
                     bool rawPixels)
    : mName(name), mX(x), mY(y), mWidth(width), mHeight(height), mOpacity(opacity), mIndex(index),
      mHasImage(hasImage), mRawPixels(rawPixels) {}

}  // namespace base
