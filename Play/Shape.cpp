/*
 * Holds up to four copies of one piece picture and flies them as a single layer to a target. Init
 * must come before AddPiece, which uses its texture and half size. StartFlight moves the layer's
 * own position to the middle of the pieces, and UpdateFlight then runs travel and fade in turn
 * until it reports arrival.
 */
#include "Play/Shape.h"

#include "Core/Base/MathUtil.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/LayoutHelpers.h"

namespace {

constexpr float kFlightSpeed = 500.0f;
constexpr float kFadeSeconds = 0.2f;

}  // namespace

Shape::~Shape() {
    for (layer::ImageLayer*& piece : mPieces) DestroyTypedLayer(piece);
}

void Shape::Init(std::int32_t figure, render::TextureHandle* texture) {
    mFigure = figure;
    mTexture = texture;
    mWidth = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
    mHeight = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
    mHalfSize = math::Vector3(math::Ceil(mWidth / 2.0f), math::Ceil(mHeight / 2.0f), 0.0f);
}

void Shape::AddPiece(std::uint32_t index, const math::Vector3& cellCentre) {
    // An index out of range or already filled is ignored, so no piece is replaced or leaked.
    if (index >= 4 || mPieces[index] != nullptr) return;
    auto* piece = new layer::ImageLayer;
    piece->SetImage(mTexture, false);
    piece->SetPosition(cellCentre - mHalfSize);
    AddChild(piece);
    mPieces[index] = piece;
}

void Shape::StartFlight(const math::Vector3& target, float targetScale) {
    math::Vector3 centre;
    std::uint32_t count = 0;
    for (layer::ImageLayer* piece : mPieces) {
        if (piece == nullptr) continue;
        centre = centre + piece->mPosition + math::Vector3(mWidth / 2.0f, mHeight / 2.0f, 0.0f);
        ++count;
    }
    if (count > 0) centre /= static_cast<float>(count);
    const math::Vector3 shift = centre - mPosition;
    SetPosition(centre);
    for (layer::ImageLayer* piece : mPieces) {
        // The pieces move back by as much as the layer moved forward.
        if (piece != nullptr) piece->SetPosition(piece->mPosition - shift);
    }
    mStart = centre;
    mFlying = true;
    mTarget = target;
    mTargetScale = targetScale;
    const float distance = (target - centre).Length();
    // A flight of no length arrives at once.
    mSpeed = distance > 0.0f ? kFlightSpeed / distance : 1.0e9f;
    mProgress = 0.0f;
}

bool Shape::UpdateFlight(float dt) {
    if (mFlying) {
        math::Approach(mProgress, mSpeed * dt, 1.0f);
        // The fade starts only when progress is at its end, so the shape stays opaque on the way.
        if (mProgress == 1.0f && math::Approach(mFade, dt / kFadeSeconds, 1.0f)) {
            mFlying = false;
            mArrived = true;
        }
        mAlpha = 1.0f - EaseInSine(mFade);
        // Half a cosine wave: progress 0, 0.5 and 1 give 0, 0.5 and 1, slow at both ends.
        const float eased = 0.5f - 0.5f * math::Cos(math::kPi * mProgress);
        const math::Vector3 position = mStart + (mTarget - mStart) * eased;
        if (position != mPosition) SetPosition(position);
        const float scale = 1.0f + eased * (mTargetScale - 1.0f);
        SetScaleX(scale);
        SetScaleY(scale);
    }
    return mArrived;
}
