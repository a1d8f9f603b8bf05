/*
 * Applies a 2D transform in place to the x and y of a run of vertices, leaving their other bytes
 * as they are. It takes one of two paths for the whole run: separate translation, scale and
 * post-translation, or the transform's matrix.
 */
#include "Core/Render/DrawParam.h"

#include <cmath>

namespace render {

namespace {

// Translations this small are not applied at all.
bool Negligible(const math::Vector2& v) { return std::fabs(v.x) <= 0.0002f && std::fabs(v.y) <= 0.0002f; }

}  // namespace

void TransformPositions2D(math::Transform2D& transform, void* vertices, const VertexFormat* format,
                          std::uint32_t count) {
    if (format == nullptr || format->mPosition.mComponents < 2) return;
    auto* bytes = static_cast<unsigned char*>(vertices);
    // The separate numbers serve only while no matrix or rotation is involved. Their order
    // matters: x = 10 with translation 5, scale 2 and post-translation 1 gives (10 + 5) * 2 + 1 =
    // 31.
    const bool numbers = !transform.IsMatrixMode() && !transform.IsRotated();
    const float* m = numbers ? nullptr : transform.GetMatrix();
    const math::Vector2 translation = transform.GetTranslation();
    const math::Vector2 post = transform.GetPostTranslation();
    const math::Vector2 scale = transform.GetScale();
    const bool translate = !Negligible(translation);
    const bool postTranslate = !Negligible(post);
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* at = bytes + static_cast<std::size_t>(i) * format->mStride + format->mPosition.mOffset;
        float p[2];
        // Copying through a local array works for any stride and offset, even where a float would
        // not be aligned.
        std::memcpy(p, at, sizeof p);
        if (numbers) {
            if (translate) {
                p[0] += translation.x;
                p[1] += translation.y;
            }
            if (transform.IsScaled()) {
                p[0] *= scale.x;
                p[1] *= scale.y;
            }
            if (postTranslate) {
                p[0] += post.x;
                p[1] += post.y;
            }
        } else {
            // Both results are computed before either is stored, since y still needs the old p[0].
            // m[2] and m[5] are the translation.
            const float x = m[0] * p[0] + m[1] * p[1] + m[2];
            const float y = m[3] * p[0] + m[4] * p[1] + m[5];
            p[0] = x;
            p[1] = y;
        }
        std::memcpy(at, p, sizeof p);
    }
}

}  // namespace render
