#pragma once
// The lightning drawn along an executing chain: two pieces of the lightning picture per link,
// lit one step after another as the chain is collected and fading out at once.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"

#include <cstdint>
#include <vector>

namespace render {
class Graphics;
class TextureHandle;
}  // namespace render

class TavrinBoard;

struct LightningSegment {
    math::Vector3 mPosition;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    // Pixels of the picture: x, y, width, height.
    float mSource[4] = {};
    float mRotation = 0.0f;
    float mAlpha = 0.0f;
    float mWait = 0.0f;
    bool mFadingIn = false;
    bool mFading = false;
};

class PathExecutionLightning : public layer::Layer {
public:
    PathExecutionLightning();
    ~PathExecutionLightning() override;

    // "data/fx/lightning" and the segments of the chain's cells: an end piece at the first and
    // the last cell, two straight halves or two turn pieces at each cell between. The picture's
    // failure when it does not load.
    BRResultEnum Build(TavrinBoard* board, const math::Point* cells, std::uint32_t count);
    // One collection step lights the next segment; a step between the ends also the one after
    // it, delay seconds later.
    void Advance(bool first, bool last, float delay);
    // Lit segments rise to full and fall back to nothing at 10 a second.
    void Fade(float dt);
    // Additive, each segment with some alpha from its part of the picture.
    BRResultEnum DoDraw(render::Graphics* graphics) override;

    render::TextureHandle* mTexture = nullptr;
    std::vector<LightningSegment> mSegments;
    std::uint32_t mNextSegment = 0;
};
