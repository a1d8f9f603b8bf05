#pragma once
// A layer that draws one texture; its content is the image's rectangle, hit pixel by pixel
// through the texture's alpha mask. It draws only the parts of the image that can show
// anything (the texture's visible cells), as a few quads of one draw that give every pixel the
// texture coordinate the whole quad would give it.

#include "Core/Layer/Layer.h"
#include "Core/Render/VisibleCells.h"

#include <cstdint>
#include <vector>

namespace render {
class TextureHandle;
}

namespace layer {

class ImageLayer : public Layer {
public:
    ImageLayer();
    // Releases and deletes an owned image.
    ~ImageLayer() override;

    BRResultEnum DoDraw(render::Graphics* graphics) override;
    // (0, 0, 0) to the image's size; empty without an image.
    void UpdateContentBox() override;
    // Opaque at image pixel (trunc(x + 0.5), trunc(y + 0.5)).
    bool HitTestContent(const math::Vector3& point) override;

    // Disposes of an owned current image, then keeps the new one. The content box is not
    // made stale: whoever changes the image after a hit test clears mContentBoxValid.
    void SetImage(render::TextureHandle* image, bool owns);
    render::TextureHandle* GetImage() const { return mImage; }
    bool OwnsImage() const { return mOwnsImage; }

    // Test switch: every image layer draws its whole picture as one quad (off at start).
    static void DrawPicturesWhole(bool whole);
    static bool DrawsPicturesWhole();

private:
    void DisposeImage();
    // The rectangles to draw (image pixels) for the current image; null: the whole picture.
    const std::vector<render::TexelRect>* VisiblePieces();

    render::TextureHandle* mImage = nullptr;
    bool mOwnsImage = false;
    // The last cover worked out, and what it was worked out for.
    std::vector<render::TexelRect> mPieces;
    bool mPiecesWhole = true;
    std::uint64_t mPiecesSerial = 0;
    const render::TextureHandle* mPiecesImage = nullptr;
    std::int32_t mPiecesKey[4] = {0, 0, 0, 0};
};

}  // namespace layer
