/*
 * Ties an image to the device texture it is drawn from and maps image coordinates into that
 * texture. Attach takes a counted resource and caches its device texture, size, offset and scale,
 * while SetOwnTexture fills the same fields for a texture the handle owns. An empty mResource
 * beside a non-null mTexture is what marks ownership, so the two fields must be changed together.
 * HitTest works from the cached offset and scale, whereas AdjustTexCoords and CoverVisible read
 * the atlas rectangle from the resource again on each call.
 */
#include "Core/Render/TextureHandle.h"

#include "Core/Base/Log.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Render/VisibleCells.h"

#include <cmath>
#include <cstring>

namespace render {

namespace {

// Truncation toward zero of a value that must be a representable pixel; false otherwise.
bool ToPixel(float value, std::int32_t& out) {
    // The range test has to come before the cast, because converting a float outside the int32
    // range is undefined behaviour. 2147483647 has no exact float, so the upper limit is the next
    // power of two, excluded.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// image size / (texture size x sub-rectangle size); 1 with a log line when that is not a
// positive finite number (a zero-size rectangle in a layout).
float Scale(std::uint32_t imageSize, std::int32_t textureSize, float part, const std::wstring& name) {
    const float divisor = static_cast<float>(textureSize) * part;
    const float scale = static_cast<float>(imageSize) / divisor;
    // A zero divisor gives an infinite or NaN scale; a negative one would give a finite but
    // negative scale, hence the separate sign test. For example, a 64 pixel image with part 0.25
    // of a 256 texel texture gives 64 / 64 = 1.
    if (divisor > 0.0f && std::isfinite(divisor) && std::isfinite(scale)) return scale;
    BR_LOG_ERROR(L"texture %s: empty atlas rectangle, scale 1 used\n") % name;
    return 1.0f;
}

// The texel where an atlas rectangle starts (normalised start times the texture's size) and its
// length, when both are whole texels; the image's own size must be that length.
bool WholeTexels(float start, float part, std::int32_t textureSize, std::uint32_t imageSize, std::int32_t& first) {
    // Products of normalised floats seldom land exactly on an integer, so a deviation of up to
    // 1/1024 texel still counts as whole.
    constexpr float kSlack = 1.0f / 1024.0f;
    const float at = start * static_cast<float>(textureSize);
    const float length = part * static_cast<float>(textureSize);
    // The limits keep the rounded start between 0 and 2^30, so it fits an int32. A start of 0.25
    // and a part of 0.125 on 512 texels give first = 128 and length 64, which passes only for an
    // image size of 64.
    if (!std::isfinite(at) || !std::isfinite(length) || at < -kSlack || at > 1073741824.0f) return false;
    first = static_cast<std::int32_t>(std::lround(at));
    return std::fabs(at - static_cast<float>(first)) <= kSlack &&
           std::fabs(length - static_cast<float>(imageSize)) <= kSlack;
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
    // Negative sizes become 0 here; cast directly to unsigned, -1 would turn into 4294967295.
    mWidth = static_cast<std::uint32_t>(info.mWidth > 0 ? info.mWidth : 0);
    mHeight = static_cast<std::uint32_t>(info.mHeight > 0 ? info.mHeight : 0);
    // Without a device texture the handle still reports the image's size, with offset 0 and scale
    // 1 from the reset above.
    if (mTexture == nullptr) return BR_OK;

    const std::int32_t textureWidth = mTexture->GetWidth();
    const std::int32_t textureHeight = mTexture->GetHeight();
    // Adding 0.5 before the truncation rounds a non-negative start to the nearest texel: 127.9
    // becomes 128.4 and then 128, where plain truncation would give 127.
    if (!ToPixel(info.mU * static_cast<float>(textureWidth) + 0.5f, mPixelOffsetX)) mPixelOffsetX = 0;
    if (!ToPixel(info.mV * static_cast<float>(textureHeight) + 0.5f, mPixelOffsetY)) mPixelOffsetY = 0;
    mScaleX = Scale(mWidth, textureWidth, info.mDU, image->GetName());
    mScaleY = Scale(mHeight, textureHeight, info.mDV, image->GetName());
    return BR_OK;
}

void TextureHandle::Release() {
    // Ownership is read from mResource, so this test must run before the resource is dropped;
    // afterwards a texture belonging to a resource would look owned and be deleted.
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
    // An image that is not an atlas member keeps its coordinates, and this is decided before
    // format is looked at, so format may be null in that case.
    if (image == nullptr || !image->mIsAtlas) return BR_OK;
    if (format == nullptr || set >= format->mTexCoordSets.size()) return BR_FAIL;
    const TexCoordSet& coordinates = format->mTexCoordSets[set];
    if (coordinates.mComponents < 2) return BR_FAIL;
    auto* bytes = static_cast<std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Widening i first keeps the byte offset from wrapping at 32 bits where size_t is wider.
        std::uint8_t* at = bytes + static_cast<std::size_t>(i) * format->mStride + coordinates.mOffset;
        float uv[2];
        // Copied through a local array because nothing guarantees that the vertex bytes are
        // aligned for float access.
        std::memcpy(uv, at, sizeof uv);
        // With mDU 0.25 and mU 0.5, u = 0 becomes 0.5 and u = 1 becomes 0.75. The result is
        // written back in place, so a second call on the same vertices would map them again (0.75
        // to 0.6875).
        uv[0] = uv[0] * image->mDU + image->mU;
        uv[1] = uv[1] * image->mDV + image->mV;
        std::memcpy(at, uv, sizeof uv);
    }
    return BR_OK;
}

bool TextureHandle::HitTest(std::int32_t x, std::int32_t y) const {
    if (mTexture == nullptr) return false;
    // A handle that owns its texture has no atlas placement, so x and y are already texture
    // pixels.
    if (!mResource) return mTexture->HitTest(x, y);
    // Rounded in f32, as the draw maps the same pixel.
    const auto atlasX = static_cast<float>(mScaleX * static_cast<float>(x) + static_cast<float>(mPixelOffsetX));
    const auto atlasY = static_cast<float>(mScaleY * static_cast<float>(y) + static_cast<float>(mPixelOffsetY));
    std::int32_t pixelX = 0;
    std::int32_t pixelY = 0;
    if (!ToPixel(atlasX + 0.5f, pixelX) || !ToPixel(atlasY + 0.5f, pixelY)) return false;
    return mTexture->HitTest(pixelX, pixelY);
}

bool TextureHandle::CoverVisible(std::vector<TexelRect>& out) const {
    out.clear();
    const VisibleCells* cells = mTexture != nullptr ? mTexture->GetVisibleCells() : nullptr;
    if (cells == nullptr || mWidth == 0 || mHeight == 0) return false;
    TexelRect region{0, 0, static_cast<std::int32_t>(mWidth), static_cast<std::int32_t>(mHeight)};
    const resource::ResourceTexture* image = mResource.Get();
    if (image != nullptr && image->mIsAtlas) {
        // On success this also moves the region's origin from 0 to the image's first texel in the
        // atlas.
        if (!WholeTexels(image->mU, image->mDU, mTexture->GetWidth(), mWidth, region.mX) ||
            !WholeTexels(image->mV, image->mDV, mTexture->GetHeight(), mHeight, region.mY)) {
            return false;
        }
    } else if (static_cast<std::int32_t>(mWidth) != mTexture->GetWidth() ||
               static_cast<std::int32_t>(mHeight) != mTexture->GetHeight()) {
        // Texture coordinates 0 to 1 stretch the texture over the image: not texel for pixel.
        return false;
    }
    if (!cells->Cover(region, out)) return false;
    for (TexelRect& rect : out) {
        // Cover answers in device-texture texels; taking off the region's origin gives image
        // pixels. With the image at texel 128, a rectangle at 136 becomes 8. For a texture of its
        // own the origin is 0 and nothing changes.
        rect.mX -= region.mX;
        rect.mY -= region.mY;
    }
    return true;
}

}  // namespace render
