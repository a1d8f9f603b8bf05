#include "Core/Layer/ImageLayer.h"

#include "Core/Base/Point.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/TextureHandle.h"

namespace layer {

ImageLayer::ImageLayer() {
    mHasContentBox = true;
    mContentBoxValid = false;
}

ImageLayer::~ImageLayer() { DisposeImage(); }

void ImageLayer::DisposeImage() {
    if (mOwnsImage && mImage != nullptr) {
        mImage->Release();
        delete mImage;
    }
    mImage = nullptr;
    mOwnsImage = false;
}

void ImageLayer::SetImage(render::TextureHandle* image, bool owns) {
    if (image != mImage) DisposeImage();
    mImage = image;
    mOwnsImage = owns;
}

void ImageLayer::UpdateContentBox() {
    if (mImage == nullptr) {
        mContentBox = math::AABB();
        return;
    }
    mContentBox = math::AABB(math::Vector3(),
                             math::Vector3(static_cast<float>(mImage->GetWidth()),
                                           static_cast<float>(mImage->GetHeight()), 0.0f));
}

bool ImageLayer::HitTestContent(const math::Vector3& point) {
    if (mImage == nullptr) return false;
    return mImage->HitTest(math::TruncateToInt(point.x + 0.5f), math::TruncateToInt(point.y + 0.5f));
}

BRResultEnum ImageLayer::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || mImage == nullptr) return BR_OK;
    // Both blend modes a layer draws with leave the target as it was at opacity 0: nothing to shade.
    if (mEffectiveOpacity <= 0.0f) return BR_OK;
    LayerDrawState state(graphics, *this);
    // Drawn when the pending draw goes.
    graphics->DrawImage(mImage);
    return BR_OK;
}

}  // namespace layer
