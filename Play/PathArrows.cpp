/*
 * Keeps the chain's cell positions in a fixed-size list and draws an arrow at the middle of each
 * link between neighbours. SetCapacity must come before AddPoint, since the list starts with no
 * room. Update drives the bob's clock and strength, GetArrow turns them into a place and an angle,
 * and DoDraw asks it for each link.
 */
#include "Play/PathArrows.h"

#include "Core/Base/MathUtil.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/TextureHandle.h"

namespace {

// Bobbing: the share of the link it swings, radians per second, radians between links.
constexpr float kBobAmplitude = 0.03f;
constexpr float kBobSpeed = 10.0f;
constexpr float kBobPhaseStep = 0.5f;
// Strength per second.
constexpr float kBobFadeRate = 10.0f;

}  // namespace

PathArrows::PathArrows() { mHitTestable = false; }

PathArrows::~PathArrows() { SetTexture(nullptr); }

void PathArrows::SetTexture(render::TextureHandle* texture) {
    // Setting the picture already held must not free it, hence the second test; the destructor
    // passes null to free the last one.
    if (mTexture != nullptr && mTexture != texture) {
        mTexture->Release();
        delete mTexture;
    }
    mTexture = texture;
}

void PathArrows::SetCapacity(std::uint32_t capacity) {
    mPoints.assign(capacity, math::Vector3());
    mCount = 0;
}

void PathArrows::AddPoint(const math::Vector3& position) {
    if (mCount >= mPoints.size()) return;
    mPoints[mCount++] = position;
}

void PathArrows::RemovePoint() {
    if (mCount > 0) --mCount;
}

void PathArrows::Update(float dt) {
    float target = 0.0f;
    if (mCount >= 3) {
        mTimer += dt;
        target = 1.0f;
    } else {
        mTimer = 0.0f;
    }
    // The strength moves gradually in both directions, so the arrows ease into the bob and out of
    // it instead of jumping.
    math::Approach(mBob, kBobFadeRate * dt, target);
}

void PathArrows::GetArrow(std::uint32_t link, math::Vector3& position, float& rotation) const {
    const math::Vector3& a = mPoints[link - 1];
    const math::Vector3& b = mPoints[link];
    // With x before y the angle is measured from +y, the way the picture points at rest: a link
    // straight down gives 0, one to the right gives a quarter turn.
    rotation = math::Atan2(b.x - a.x, b.y - a.y);
    position = (a + b) * 0.5f;
    if (mBob > 0.0f) {
        const float swing = mBob * kBobAmplitude * math::Sin(mTimer * kBobSpeed + static_cast<float>(link) * kBobPhaseStep);
        // The swing is a share of the link's own length: at full strength a link of 100 units
        // moves its arrow at most 3 units either way from the middle.
        position += (a - b) * swing;
    }
}

BRResultEnum PathArrows::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || mTexture == nullptr || mCount < 2) return BR_OK;
    const std::uint32_t blend = graphics->GetBlendMode();
    layer::LayerDrawState state(graphics, *this);
    graphics->SetBlendMode(1);
    graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_MULT);
    graphics->SetColor(math::Vector4(1.0f, 1.0f, 1.0f, mEffectiveOpacity));
    // Links start at 1 because GetArrow reads the point before; four points give three arrows.
    for (std::uint32_t link = 1; link < mCount; ++link) {
        math::Vector3 position;
        float rotation = 0.0f;
        GetArrow(link, position, rotation);
        auto draw = graphics->DrawImage(mTexture);
        draw->SetAlignment(2, 2);
        auto rotated = draw.Rotate(rotation);
        rotated.GetTransform().Translate(position.x, position.y);
    }
    graphics->SetBlendMode(blend);
    return BR_OK;
}
