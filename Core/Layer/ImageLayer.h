#pragma once
// A layer that draws one texture; its content is the image's rectangle, hit pixel by pixel
// through the texture's alpha mask.

#include "Core/Layer/Layer.h"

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

private:
    void DisposeImage();

    render::TextureHandle* mImage = nullptr;
    bool mOwnsImage = false;
};

}  // namespace layer
