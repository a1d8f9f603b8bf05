#include "Core/Render/TextureHandle.h"

#include "Core/Base/Log.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"

#include <cmath>
#include <cstring>

namespace render {

namespace {

// Truncation toward zero of a value that must be a representable pixel; false otherwise.
bool ToPixel(float value, std::int32_t& out) {
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// image size / (texture size x sub-rectangle size); 1 with a log line when that is not a
// positive finite number (a zero-size rectangle in a layout).
float Scale(std::uint32_t imageSize, std::int32_t textureSize, float part, const std::wstring& name) {
    const float divisor = static_cast<float>(textureSize) * part;
    const float scale = static_cast<float>(imageSize) / divisor;
    if (divisor > 0.0f && std::isfinite(divisor) && std::isfinite(scale)) return scale;
    BR_LOG_ERROR(L"texture %s: empty atlas rectangle, scale 1 used\n") % name;
    return 1.0f;
}

}  // namespace

TextureHandle::TextureHandle() = default;

TextureHandle::~TextureHandle() { Release(); }

const RefCountedPtr<resource::ResourceTexture>& TextureHandle::GetResource() const { return mResource; }

BRResultEnum TextureHandle::Attach(const RefCountedPtr<resource::ResourceTexture>& texture) {
    // Take the new count before the old one goes: both may be the same resource.
    RefCountedPtr<resource::ResourceTexture> taken = texture;
    mResource.Release();
    mResource = taken;
    mTexture = nullptr;
    mWidth = 0;
    mHeight = 0;
    mPixelOffsetX = 0;
    mPixelOffsetY = 0;
    mScaleX = 1.0f;
    mScaleY = 1.0f;
    resource::ResourceTexture* image = mResource.Get();
    if (image == nullptr) return BR_OK;

    mTexture = image->mAtlas ? image->mAtlas->GetRootTexture() : image->mTexture;
    const base::ImageInfo& info = *image;
    mWidth = static_cast<std::uint32_t>(info.mWidth > 0 ? info.mWidth : 0);
    mHeight = static_cast<std::uint32_t>(info.mHeight > 0 ? info.mHeight : 0);
    if (mTexture == nullptr) return BR_OK;

    const std::int32_t textureWidth = mTexture->GetWidth();
    const std::int32_t textureHeight = mTexture->GetHeight();
    if (!ToPixel(info.mU * static_cast<float>(textureWidth) + 0.5f, mPixelOffsetX)) mPixelOffsetX = 0;
    if (!ToPixel(info.mV * static_cast<float>(textureHeight) + 0.5f, mPixelOffsetY)) mPixelOffsetY = 0;
    mScaleX = Scale(mWidth, textureWidth, info.mDU, image->GetName());
    mScaleY = Scale(mHeight, textureHeight, info.mDV, image->GetName());
    return BR_OK;
}

void TextureHandle::Release() {
    if (!mResource && mTexture != nullptr) delete mTexture;
    mTexture = nullptr;
    mResource.Release();
}

void TextureHandle::SetOwnTexture(Texture* texture) {
    Release();
    mTexture = texture;
    mWidth = texture != nullptr ? static_cast<std::uint32_t>(texture->GetWidth()) : 0;
    mHeight = texture != nullptr ? static_cast<std::uint32_t>(texture->GetHeight()) : 0;
    mPixelOffsetX = 0;
    mPixelOffsetY = 0;
    mScaleX = 1.0f;
    mScaleY = 1.0f;
}

BRResultEnum TextureHandle::AdjustTexCoords(void* vertices, std::uint32_t count, std::uint32_t set,
                                            const VertexFormat* format) const {
    const resource::ResourceTexture* image = mResource.Get();
    if (image == nullptr || !image->mIsAtlas) return BR_OK;
    if (format == nullptr || set >= format->mTexCoordSets.size()) return BR_FAIL;
    const TexCoordSet& coordinates = format->mTexCoordSets[set];
    if (coordinates.mComponents < 2) return BR_FAIL;
    auto* bytes = static_cast<std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* at = bytes + static_cast<std::size_t>(i) * format->mStride + coordinates.mOffset;
        float uv[2];
        std::memcpy(uv, at, sizeof uv);
        uv[0] = uv[0] * image->mDU + image->mU;
        uv[1] = uv[1] * image->mDV + image->mV;
        std::memcpy(at, uv, sizeof uv);
    }
    return BR_OK;
}

bool TextureHandle::HitTest(std::int32_t x, std::int32_t y) const {
    if (mTexture == nullptr) return false;
    if (!mResource) return mTexture->HitTest(x, y);
    // Rounded in f32, as the draw maps the same pixel.
    const auto atlasX = static_cast<float>(mScaleX * static_cast<float>(x) + static_cast<float>(mPixelOffsetX));
    const auto atlasY = static_cast<float>(mScaleY * static_cast<float>(y) + static_cast<float>(mPixelOffsetY));
    std::int32_t pixelX = 0;
    std::int32_t pixelY = 0;
    if (!ToPixel(atlasX + 0.5f, pixelX) || !ToPixel(atlasY + 0.5f, pixelY)) return false;
    return mTexture->HitTest(pixelX, pixelY);
}

}  // namespace render
