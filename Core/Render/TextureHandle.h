#pragma once
// How everything that draws refers to an image: a counted reference to the texture resource
// and what drawing needs from it (the device texture to bind, the image's size and where the
// image lies in that texture when it is a member of an atlas). A render target's handle has a
// device texture of its own and no resource, and owns that texture.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"

#include <cstdint>
#include <vector>

namespace resource {
class ResourceTexture;
}

namespace render {

class Texture;
class VertexFormat;
struct TexelRect;

class TextureHandle {
public:
    TextureHandle();
    // Releases.
    ~TextureHandle();
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

    // Drops the resource held so far and takes its own count of texture; reads the device
    // texture, the size and the atlas placement from it. Always 0.
    BRResultEnum Attach(const RefCountedPtr<resource::ResourceTexture>& texture);
    // Deletes an owned device texture (no resource), then drops the resource.
    void Release();
    // Makes the handle the owner of a device texture of its own (render targets); releases
    // first. Size from the texture, no offset, scale 1.
    void SetOwnTexture(Texture* texture);

    // Moves texture-coordinate set `set` of count vertices (format's stride apart) into the
    // image's rectangle of its atlas. Nothing for an image with its own texture; 1 when the
    // format has no such set or it has fewer than 2 components.
    BRResultEnum AdjustTexCoords(void* vertices, std::uint32_t count, std::uint32_t set,
                                 const VertexFormat* format) const;
    // Whether the image is opaque at image pixel (x, y), by the device texture's alpha mask;
    // an atlas member's pixel is mapped into the atlas first. False when the mapping is not
    // a finite pixel.
    bool HitTest(std::int32_t x, std::int32_t y) const;
    // The part of the image that can show anything, as rectangles in image pixels from the
    // device texture's visible cells (an atlas member through its rectangle, which must lie on
    // whole texels at scale 1). False, with out empty, when the image is to be drawn whole;
    // true with out empty when nothing of it can show.
    bool CoverVisible(std::vector<TexelRect>& out) const;

    // The resource; empty for a render target.
    const RefCountedPtr<resource::ResourceTexture>& GetResource() const;
    // The device texture to bind; null when none.
    Texture* GetTexture() const { return mTexture; }
    // The image's own size in pixels.
    std::uint32_t GetWidth() const { return mWidth; }
    std::uint32_t GetHeight() const { return mHeight; }
    // The image's top-left corner in the device texture, in its pixels.
    std::int32_t GetPixelOffsetX() const { return mPixelOffsetX; }
    std::int32_t GetPixelOffsetY() const { return mPixelOffsetY; }
    // Image pixels to device-texture pixels.
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }

private:
    RefCountedPtr<resource::ResourceTexture> mResource;
    Texture* mTexture = nullptr;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::int32_t mPixelOffsetX = 0;
    std::int32_t mPixelOffsetY = 0;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};

}  // namespace render
