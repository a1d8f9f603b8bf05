#pragma once
// The parameters of one image quad: texture, alignment of the draw position, flips and the
// source rectangle in image pixels.

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"

#include <cstdint>

namespace render {

class DrawParam;
class TextureHandle;

class DrawImageParam : public GraphicsFriend {
public:
    // Alignments 0, no flips, the whole image as the source rectangle.
    DrawImageParam(Graphics* graphics, TextureHandle* texture);

    // Horizontal: 0 the draw position is the left edge, 1 the right edge, 2 the centre.
    // Vertical: 0 top, 1 bottom, 2 centre. Other values act as 0.
    DrawImageParam& SetAlignment(std::uint32_t horizontal, std::uint32_t vertical);
    DrawImageParam& SetFlip(bool flipX, bool flipY);
    // x, y, width, height in image pixels.
    DrawImageParam& SetSourceRect(const float* rect);

    // Builds the quad in the caches, runs the pending draw's transform (may be null), the
    // layer transform and the half-pixel offset, and records it. A failed cache lock returns
    // before anything is written or recorded.
    BRResultEnum Draw(DrawParam* pending);

    TextureHandle* mTexture;
    std::uint32_t mHorizontalAlign = 0;
    std::uint32_t mVerticalAlign = 0;
    std::uint8_t mFlipX = 0;
    std::uint8_t mFlipY = 0;
    float mSourceRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace render
