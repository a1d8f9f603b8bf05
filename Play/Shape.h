#pragma once
// One found figure: four piece pictures over its cells on the board, which fly together to the
// figure's place in the figure panel when the chain's collection reaches the figure's fourth
// cell (500 units a second, eased, scaling to the panel's pieces), then fade out in 0.2 s.

#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"

#include <cstdint>

namespace layer {
class ImageLayer;
}
namespace render {
class TextureHandle;
}

class Shape : public layer::Layer {
public:
    Shape() = default;
    ~Shape() override;

    // The figure and the piece picture (not owned; the board's piece textures outlive shapes).
    void Init(std::int32_t figure, render::TextureHandle* texture);
    // Piece index (0..3) centred on the cell centre, in the shape's parent space.
    void AddPiece(std::uint32_t index, const math::Vector3& cellCentre);
    // Moves the shape to its pieces' mean centre (nothing moves on screen) and starts the flight.
    void StartFlight(const math::Vector3& target, float targetScale);
    // The flight's frame; true once the shape has arrived (flown and faded).
    bool UpdateFlight(float dt);

    render::TextureHandle* mTexture = nullptr;
    math::Vector3 mHalfSize;
    std::int32_t mFigure = 0;
    layer::ImageLayer* mPieces[4] = {nullptr, nullptr, nullptr, nullptr};
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    bool mFlying = false;
    math::Vector3 mStart;
    math::Vector3 mTarget;
    float mTargetScale = 1.0f;
    // Progress per second.
    float mSpeed = 0.0f;
    float mProgress = 0.0f;
    float mFade = 0.0f;
    bool mArrived = false;
};
