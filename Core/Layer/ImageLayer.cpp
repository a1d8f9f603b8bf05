#include "Core/Layer/ImageLayer.h"

#include "Core/Base/Point.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Texture.h"
#include "Core/Render/TextureHandle.h"

#include <algorithm>

namespace layer {

namespace {

bool gDrawPicturesWhole = false;

}  // namespace

void ImageLayer::DrawPicturesWhole(bool whole) { gDrawPicturesWhole = whole; }

bool ImageLayer::DrawsPicturesWhole() { return gDrawPicturesWhole; }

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

const std::vector<render::TexelRect>* ImageLayer::VisiblePieces() {
    if (gDrawPicturesWhole) return nullptr;
    render::Texture* texture = mImage->GetTexture();
    const render::VisibleCells* cells = texture != nullptr ? texture->GetVisibleCells() : nullptr;
    if (cells == nullptr) return nullptr;
    const std::int32_t key[4] = {static_cast<std::int32_t>(mImage->GetWidth()),
                                 static_cast<std::int32_t>(mImage->GetHeight()), mImage->GetPixelOffsetX(),
                                 mImage->GetPixelOffsetY()};
    if (mPiecesSerial != cells->GetSerial() || mPiecesImage != mImage || !std::equal(key, key + 4, mPiecesKey)) {
        mPiecesWhole = !mImage->CoverVisible(mPieces);
        mPiecesSerial = cells->GetSerial();
        mPiecesImage = mImage;
        std::copy(key, key + 4, mPiecesKey);
    }
    return mPiecesWhole ? nullptr : &mPieces;
}

BRResultEnum ImageLayer::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || mImage == nullptr) return BR_OK;
    // Both blend modes a layer draws with leave the target as it was at opacity 0: nothing to shade.
    if (mEffectiveOpacity <= 0.0f) return BR_OK;
    LayerDrawState state(graphics, *this);
    const std::vector<render::TexelRect>* pieces = VisiblePieces();
    if (pieces == nullptr) {
        // Drawn when the pending draw goes.
        graphics->DrawImage(mImage);
        return BR_OK;
    }
    // Each piece is its source rectangle moved to its place: positions and texture coordinates
    // on the whole quad's map, shared edges from equal vertex values. With one state and one
    // texture the renderer merges the quads into one draw.
    for (const render::TexelRect& piece : *pieces) {
        const float rect[4] = {static_cast<float>(piece.mX), static_cast<float>(piece.mY),
                               static_cast<float>(piece.mWidth), static_cast<float>(piece.mHeight)};
        graphics->DrawImageRect(mImage, rect).Translate(rect[0], rect[1]);
    }
    return BR_OK;
}

}  // namespace layer
