// The row-vector matrix against hand-computed values.
#include "Core/Base/MathUtil.h"
#include "Core/Base/Matrix4.h"

#include <gtest/gtest.h>

namespace {

using math::Matrix4;
using math::Vector3;

Matrix4 Sequence() {
    Matrix4 m(false);
    for (int i = 0; i < 16; ++i) m[i] = float(i + 1);
    return m;
}

void ExpectElements(const Matrix4& m, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << "element " << i;
}

TEST(Matrix4, ConstructionAndProducts) {
    ExpectElements(Matrix4(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ExpectElements(Matrix4(true), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    const Matrix4 a = Sequence();
    // a x a worked out by hand: row i, column j = sum over k of a[i][k] * a[k][j].
    ExpectElements(a * a, {90, 100, 110, 120, 202, 228, 254, 280,
                           314, 356, 398, 440, 426, 484, 542, 600});
    Matrix4 b = a;
    b *= Matrix4();
    ExpectElements(b, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix4::Multiply(b, b, a);  // out aliasing an input
    ExpectElements(b, {90, 100, 110, 120, 202, 228, 254, 280,
                       314, 356, 398, 440, 426, 484, 542, 600});

    // Only the upper-left 3 by 3 of the right side; column 3 of the left side kept.
    Matrix4 r;
    Matrix4::MultiplyRotation(r, a, a);
    ExpectElements(r, {38, 44, 50, 4, 98, 116, 134, 8, 158, 188, 218, 12, 218, 260, 302, 16});
}

TEST(Matrix4, TranslationAndScale) {
    Matrix4 m;
    m.SetTranslation(Vector3(1, 2, 3));
    m.Translate(Vector3(1, 1, 1));
    ExpectElements(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1});
    m.Scale(Vector3(2, 3, 4));  // columns, translation included
    ExpectElements(m, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 4, 9, 16, 1});
    m.SetScale(Vector3(5, 6, 7));  // diagonal only
    ExpectElements(m, {5, 0, 0, 0, 0, 6, 0, 0, 0, 0, 7, 0, 4, 9, 16, 1});

    Vector3 p(1, 1, 1);
    m.TransformPoint(p);
    EXPECT_EQ(p, Vector3(9, 15, 23));
    Vector3 out;
    m.TransformPoint(Vector3(0, 0, 0), out);
    EXPECT_EQ(out, Vector3(4, 9, 16));
}

TEST(Matrix4, RotationAboutEachAxis) {
    struct Case {
        Vector3 angles;
        Vector3 point;
        Vector3 expected;
    };
    const float h = math::kHalfPi;
    const Case cases[] = {
        // z: row vector (1, 0, 0) picks row 0 = (cz*cy, sz*cx, -cz*sy) = (0, 1, 0).
        {{0, 0, h}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, h}, {0, 1, 0}, {-1, 0, 0}},
        // x: row 1 = (cz*sx*sy - sz*cy, cz*cx, sz*sy + cz*sx*cy) = (0, 0, 1).
        {{h, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{h, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        // y: row 0 = (cy, 0, -sy) = (0, 0, -1); row 2 = (sy, 0, cy) = (1, 0, 0).
        {{0, h, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, h, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.SetRotation(c.angles);
        Vector3 out;
        m.TransformPoint(c.point, out);
        EXPECT_EQ(out, c.expected) << out.x << " " << out.y << " " << out.z;
    }

    // Rotate keeps the translation row and multiplies the rotation on the right.
    Matrix4 m;
    m.SetTranslation(Vector3(10, 0, 0));
    m.Rotate(Vector3(0, 0, h));
    Vector3 out;
    m.TransformPoint(Vector3(1, 0, 0), out);
    EXPECT_EQ(out, Vector3(0, 11, 0));
    EXPECT_NEAR(m[12], 0.0f, 1e-6f);  // (10, 0, 0) rotated as well: translation row too
    EXPECT_NEAR(m[13], 10.0f, 1e-6f);
}

}  // namespace
