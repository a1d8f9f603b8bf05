/*
 * Lays a lightning bolt along a chain of cells as a row of picture pieces and lights them up one
 * cell after another. Build creates the pieces in chain order, with one for each end cell and two
 * for each cell between. Advance relies on that order to start the pieces of the next cell, Fade
 * raises and lowers their alpha, and DoDraw draws those that are visible.
 */
#include "Play/PathExecutionLightning.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Layer/LayerDrawState.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Play/TavrinBoard.h"

namespace {

const wchar_t* const kPicture = L"data/fx/lightning";
// Alpha per second of a segment rising and falling.
constexpr float kFadeRate = 10.0f;
constexpr float kHalfPi = 1.57079632679f;
constexpr std::uint32_t kAdditiveBlend = 2;

}  // namespace

PathExecutionLightning::PathExecutionLightning() { mHitTestable = false; }

PathExecutionLightning::~PathExecutionLightning() {
    if (mTexture != nullptr) {
        mTexture->Release();
        delete mTexture;
        mTexture = nullptr;
    }
}

// Needs at least two cells, because an end piece is turned towards its neighbour. A chain of four
// cells gives 1 + 2 + 2 + 1 = 6 segments.
BRResultEnum PathExecutionLightning::Build(TavrinBoard* board, const math::Point* cells, std::uint32_t count) {
    if (gRender == nullptr) return BR_FAIL;
    base::ImageInfo info;
    const BRResultEnum result = gRender->GetTexture(kPicture, nullptr, &mTexture, &info);
    // An empty picture counts as a failure even when the load succeeded, since the scale below
    // divides by its width.
    if (result != BR_OK || info.mWidth <= 0 || info.mHeight <= 0) {
        // Said once a run: every chain would say it again.
        if (resource::ResourceManager::Instance().NoteProblem(kPicture, L"did not load"))
            BR_LOG_ERROR(L"the chain's lightning picture %s did not load\n") % kPicture;
        return result != BR_OK ? result : BR_FAIL;
    }
    const float w = static_cast<float>(info.mWidth);
    const float h = static_cast<float>(info.mHeight);
    // Half the picture's width covers one cell: a picture 256 wide on cells of 64 gets a scale of
    // 0.5, and its 128-wide half is drawn 64 wide.
    const float scale = 2.0f * board->mCellWidth / w;
    const auto add = [&](const math::Vector3& at, float x, float y, float width, float height, float rotation) {
        LightningSegment& segment = mSegments.emplace_back();
        segment.mPosition = at;
        segment.mScaleX = segment.mScaleY = scale;
        segment.mSource[0] = x;
        segment.mSource[1] = y;
        segment.mSource[2] = width;
        segment.mSource[3] = height;
        segment.mRotation = rotation;
    };
    const auto at = [&](std::uint32_t i) { return board->GetCell(cells[i]).mPosition; };
    for (std::uint32_t i = 0; i < count; ++i) {
        const math::Vector3 p = at(i);
        if (i == 0 || i + 1 == count) {
            const math::Vector3 n = at(i == 0 ? 1 : i - 1);
            // The end piece faces along the chain's inner side: the first cell looks to the
            // second, the last one back to the cell before it. The angle is 0 when that neighbour
            // lies to the right.
            add(p, 0.0f, 0.0f, w / 2.0f, h / 2.0f, math::Atan2(p.y - n.y, n.x - p.x));
            continue;
        }
        const math::Vector3 previous = at(i - 1);
        const math::Vector3 next = at(i + 1);
        // The cells before and after share a column or a row, so the chain passes through this
        // cell without turning; a diagonal run fails this test and is built as a corner.
        const bool straight = (cells[i - 1].x == cells[i + 1].x) || (cells[i - 1].y == cells[i + 1].y);
        if (straight) {
            const float rotation = math::Atan2(p.y - next.y, next.x - p.x);
            // Each piece is a quarter of the picture, half a cell wide, and sits a quarter of a
            // link from the cell's centre. With centres at 0, 100 and 200 the middle cell's pieces
            // stand at 75 and 125.
            add((p + (previous + p) * 0.5f) * 0.5f, w / 2.0f, 0.0f, w / 4.0f, h / 2.0f, rotation);
            add((p + (p + next) * 0.5f) * 0.5f, 3.0f * w / 4.0f, 0.0f, w / 4.0f, h / 2.0f, rotation);
            continue;
        }
        const math::Vector3 in = p - previous;
        const math::Vector3 out = next - p;
        float rotation = math::Atan2(previous.x - p.x, previous.y - p.y);
        // The sign of the cross product tells which way the chain turns. Entering rightwards gives
        // a base angle of minus a quarter turn; leaving towards +y keeps it, and leaving towards
        // -y takes off another quarter.
        if (out.y * in.x - in.y * out.x < 0.0f) rotation -= kHalfPi;
        add(p, w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, rotation);
        add(p, 0.0f, h / 2.0f, w / 2.0f, h / 2.0f, rotation);
    }
    return BR_OK;
}

// Call once per cell in chain order. The first and last cells own one segment and the others two,
// so a wrong flag would shift every later cell onto its neighbour's pieces. The second piece waits
// for the delay, which makes the bolt run through the cell.
void PathExecutionLightning::Advance(bool first, bool last, float delay) {
    if (mNextSegment >= mSegments.size()) return;
    mSegments[mNextSegment++].mFadingIn = true;
    if (first || last || mNextSegment >= mSegments.size()) return;
    LightningSegment& second = mSegments[mNextSegment++];
    second.mFadingIn = true;
    second.mWait = delay;
}

void PathExecutionLightning::Fade(float dt) {
    for (LightningSegment& segment : mSegments) {
        if (segment.mFadingIn) {
            if (segment.mWait > 0.0f) {
                // The frame that uses up the wait does not raise the alpha yet; the rise begins in
                // the next one.
                math::Approach(segment.mWait, dt, 0.0f);
                continue;
            }
            // Reaching full alpha switches the segment straight to falling. At 10 per second it
            // takes about 0.1 s up and 0.1 s down, after which both flags are off and it stays
            // dark.
            if (math::Approach(segment.mAlpha, kFadeRate * dt, 1.0f)) {
                segment.mFadingIn = false;
                segment.mFading = true;
            }
        } else if (segment.mFading) {
            if (math::Approach(segment.mAlpha, kFadeRate * dt, 0.0f)) segment.mFading = false;
        }
    }
}

BRResultEnum PathExecutionLightning::DoDraw(render::Graphics* graphics) {
    if (graphics == nullptr || mTexture == nullptr) return BR_OK;
    const std::uint32_t blend = graphics->GetBlendMode();
    layer::LayerDrawState state(graphics, *this);
    graphics->SetBlendMode(kAdditiveBlend);
    graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_MULT);
    for (const LightningSegment& segment : mSegments) {
        // Skips segments not yet lit as well as those already faded out, since both stand at alpha
        // 0.
        if (segment.mAlpha <= 0.0f) continue;
        graphics->SetColor(math::Vector4(1.0f, 1.0f, 1.0f, segment.mAlpha * mEffectiveOpacity));
        auto draw = graphics->DrawImageRect(mTexture, segment.mSource);
        draw->SetAlignment(2, 2);
        auto scaled = draw.Scale(segment.mScaleX, segment.mScaleY);
        scaled.GetTransform().Rotate(segment.mRotation);
        scaled.GetTransform().Translate(segment.mPosition.x, segment.mPosition.y);
    }
    graphics->SetBlendMode(blend);
    return BR_OK;
}
