// 2D and 3D transforms: number mode and matrix mode give what the product of the calls gives.
#include "Core/Base/MathUtil.h"
#include "Core/Base/Transform.h"
#include "Core/Base/Transform2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using math::Matrix4;
using math::Transform;
using math::Transform2D;
using math::Vector2;
using math::Vector3;

struct Call {
    char kind;  // 't' translate, 'r' rotate, 's' scale
    float a, b, c;
};

// n x n matrices of doubles, row-major, multiplied here rather than by the code under test.
template <int n>
void MultiplyInto(double (&out)[n * n], const double (&a)[n * n], const double (&b)[n * n]) {
    double result[n * n] = {};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) result[i * n + j] += a[i * n + k] * b[k * n + j];
        }
    }
    for (int i = 0; i < n * n; ++i) out[i] = result[i];
}

// The 2D reference: each call multiplies on the left of the whole (column vectors).
struct Reference2D {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    void Apply(const Call& call) {
        double op[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (call.kind == 't') {
            op[2] = call.a;
            op[5] = call.b;
        } else if (call.kind == 'r') {
            op[0] = std::cos(call.a);
            op[1] = std::sin(call.a);
            op[3] = -op[1];
            op[4] = op[0];
        } else {
            op[0] = call.a;
            op[4] = call.b;
        }
        MultiplyInto<3>(m, op, m);
    }
    Vector2 Map(Vector2 p) const {
        return Vector2(static_cast<float>(m[0] * p.x + m[1] * p.y + m[2]),
                       static_cast<float>(m[3] * p.x + m[4] * p.y + m[5]));
    }
};

void Apply(Transform2D& transform, const Call& call) {
    if (call.kind == 't') transform.Translate(call.a, call.b);
    if (call.kind == 'r') transform.Rotate(call.a);
    if (call.kind == 's') transform.Scale(call.a, call.b);
}

void Apply(Transform& transform, const Call& call);

// The calls applied to a transform and to its reference product alike.
template <class TransformType, class ReferenceType>
void ApplyAll(const std::vector<Call>& calls, TransformType& transform, ReferenceType& reference) {
    for (const Call& call : calls) {
        Apply(transform, call);
        reference.Apply(call);
    }
}

const float kQuarter = math::kHalfPi;

struct Case2D {
    std::vector<Call> calls;
    bool matrixMode;
};

TEST(Transform2D, NumberAndMatrixModeAgreeWithTheProduct) {
    const Case2D cases[] = {
        {{{'t', 10, 0, 0}, {'r', kQuarter, 0, 0}}, false},
        {{{'t', 10, 0, 0}, {'r', kQuarter, 0, 0}, {'r', 0.5f, 0, 0}, {'t', 1, 2, 0}}, false},
        {{{'s', 2, 3, 0}, {'t', 4, 5, 0}}, false},
        {{{'s', -1, 1, 0}}, false},  // a mirror of a unit scale
        {{{'s', -1, 1, 0}, {'s', -1, 1, 0}}, true},  // sx * a is then +1
        {{{'s', -2, 1, 0}}, true},
        {{{'s', 1, -1, 0}}, true},
        {{{'s', 2, 2, 0}, {'r', 0.3f, 0, 0}}, true},
        {{{'t', 5, 5, 0}, {'s', 2, 2, 0}}, true},
        {{{'r', 0.3f, 0, 0}, {'s', 2, 2, 0}}, true},
        {{{'s', 2, 2, 0}, {'s', 3, 0.5f, 0}}, false},
        // A post-translation is not scaled by the numbers, so a further scale goes to the matrix.
        {{{'s', 2, 2, 0}, {'t', 1, 0, 0}, {'s', 3, 3, 0}}, true},
        {{{'t', 5, 5, 0}, {'s', 2, 2, 0}, {'t', 1, 0, 0}, {'r', 1, 0, 0}, {'s', -1, 2, 0}}, true},
    };
    const Vector2 points[] = {{0, 0}, {1, 0}, {0, 1}, {-3, 7}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Transform2D transform;
        Reference2D reference;
        ApplyAll(cases[i].calls, transform, reference);
        EXPECT_EQ(transform.IsMatrixMode(), cases[i].matrixMode) << "case " << i;
        for (const Vector2& p : points) {
            const Vector2 got = transform.TransformPoint(p);
            const Vector2 want = reference.Map(p);
            EXPECT_NEAR(got.x, want.x, 1e-4f) << "case " << i;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << "case " << i;
        }
    }
}

// Rotations keep adding to one angle, also after a post-translation: the numbers then map
// p to R(a + b) x (p + t) + pt, which does not rotate the post-translation.
TEST(Transform2D, RepeatedRotationsAddTheirAngles) {
    Transform2D transform;
    transform.Translate(10, 0);
    transform.Rotate(kQuarter);
    transform.Translate(1, 2);
    transform.Rotate(kQuarter);
    EXPECT_FALSE(transform.IsMatrixMode());
    const Vector2 origin = transform.TransformPoint(Vector2(0, 0));
    EXPECT_NEAR(origin.x, -10.0f + 1.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f + 2.0f, 1e-5f);
}

TEST(Transform2D, HandComputedPoints) {
    Transform2D rotated;
    rotated.Translate(10, 0);
    rotated.Rotate(kQuarter);
    const Vector2 origin = rotated.TransformPoint(Vector2(0, 0));
    EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.y, -10.0f, 1e-5f);
    EXPECT_FALSE(rotated.IsMatrixMode());
    EXPECT_TRUE(rotated.IsRotated());

    Transform2D scaled;
    scaled.Translate(5, 5);
    scaled.Scale(2, 2);
    EXPECT_TRUE(scaled.IsMatrixMode());
    EXPECT_EQ(scaled.TransformPoint(Vector2(0, 0)), Vector2(10, 10));

    Transform2D mirror;
    mirror.Scale(-1, 1);
    EXPECT_FALSE(mirror.IsMatrixMode());
    EXPECT_EQ(mirror.TransformPoint(Vector2(3, 4)), Vector2(-3, 4));
    const float* m = mirror.GetMatrix();
    EXPECT_EQ(m[0], -1.0f);
    EXPECT_EQ(m[4], 1.0f);

    Transform2D fresh;
    const float* identity = fresh.GetMatrix();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(identity[i], (i % 4 == 0) ? 1.0f : 0.0f);
}

// The 3D reference: row vectors, so each call multiplies on the right of the whole. A rotation
// by (x, y, z) turns by z about the z axis, then by x about the x axis, then by y about the y
// axis (roll, pitch, yaw), each built from its own sine and cosine.
struct Reference3D {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    void Apply(const Call& call) {
        if (call.kind == 't') {
            const double op[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, call.a, call.b, call.c, 1};
            MultiplyInto<4>(m, m, op);
        } else if (call.kind == 's') {
            const double op[16] = {call.a, 0, 0, 0, 0, call.b, 0, 0, 0, 0, call.c, 0, 0, 0, 0, 1};
            MultiplyInto<4>(m, m, op);
        } else {
            const double cx = std::cos(double{call.a}), sx = std::sin(double{call.a});
            const double cy = std::cos(double{call.b}), sy = std::sin(double{call.b});
            const double cz = std::cos(double{call.c}), sz = std::sin(double{call.c});
            const double aboutZ[16] = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const double aboutX[16] = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
            const double aboutY[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
            MultiplyInto<4>(m, m, aboutZ);
            MultiplyInto<4>(m, m, aboutX);
            MultiplyInto<4>(m, m, aboutY);
        }
    }
    Vector3 Map(const Vector3& p) const {
        double out[3];
        for (int j = 0; j < 3; ++j) out[j] = p.x * m[j] + p.y * m[4 + j] + p.z * m[8 + j] + m[12 + j];
        return Vector3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
    }
};

void Apply(Transform& transform, const Call& call) {
    const Vector3 v(call.a, call.b, call.c);
    if (call.kind == 't') transform.Translate(v);
    if (call.kind == 'r') transform.Rotate(v);
    if (call.kind == 's') transform.Scale(v);
}

TEST(Transform, NumberAndMatrixModeAgreeWithTheProduct) {
    const Case2D cases[] = {
        {{{'t', 1, 2, 3}, {'s', 2, 2, 2}}, false},
        {{{'t', 1, 2, 3}, {'s', 2, 3, 4}, {'t', 1, 1, 1}}, false},
        {{{'t', 1, 2, 3}, {'r', 0.1f, 0.2f, 0.3f}, {'t', -1, 0, 2}}, false},
        {{{'r', 0.1f, 0, 0}, {'r', 0, 0.2f, 0}}, true},  // a second rotation
        {{{'s', 2, 2, 2}, {'r', 0, 0, 0.5f}}, true},
        {{{'r', 0, 0, 0.5f}, {'s', 2, 2, 2}}, true},
        {{{'s', -1, 1, 1}}, true},
        {{{'s', 2, 2, 2}, {'t', 1, 0, 0}, {'s', 3, 3, 3}}, true},
        {{{'t', 1, 0, 0}, {'r', 0, 0, 1}, {'t', 0, 1, 0}, {'s', 2, 1, 1}, {'t', 1, 1, 1}}, true},
    };
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 5, 3}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Transform transform;
        Reference3D reference;
        ApplyAll(cases[i].calls, transform, reference);
        EXPECT_EQ(transform.IsMatrixMode(), cases[i].matrixMode) << "case " << i;
        for (const Vector3& p : points) {
            Vector3 got;
            transform.TransformPoint(p, got);
            const Vector3 want = reference.Map(p);
            EXPECT_NEAR(got.x, want.x, 1e-4f) << "case " << i;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << "case " << i;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << "case " << i;
            // The matrix gives what the numbers give.
            Vector3 fromMatrix;
            transform.GetMatrix().TransformPoint(p, fromMatrix);
            EXPECT_EQ(fromMatrix, got) << "case " << i;
        }
    }
}

TEST(Transform, HandComputedAndModeChanges) {
    Transform numbers;
    numbers.Translate(Vector3(1, 2, 3));
    numbers.Scale(Vector3(2, 2, 2));
    EXPECT_FALSE(numbers.IsMatrixMode());
    Vector3 out;
    numbers.TransformPoint(Vector3(0, 0, 0), out);
    EXPECT_EQ(out, Vector3(2, 4, 6));

    Transform matrix;
    matrix.Translate(Vector3(1, 2, 3));
    matrix.Scale(Vector3(2, 2, 2));
    matrix.Rotate(Vector3(0, 0, 0));  // scaled: matrix mode
    EXPECT_TRUE(matrix.IsMatrixMode());
    matrix.TransformPoint(Vector3(0, 0, 0), out);
    EXPECT_EQ(out, Vector3(2, 4, 6));

    Transform twice;
    twice.Rotate(Vector3(0, 0, 0.1f));
    EXPECT_FALSE(twice.IsMatrixMode());
    twice.Rotate(Vector3(0, 0, 0.1f));
    EXPECT_TRUE(twice.IsMatrixMode());

    twice.Reset();
    EXPECT_FALSE(twice.IsMatrixMode());
    twice.TransformPoint(Vector3(4, 5, 6), out);
    EXPECT_EQ(out, Vector3(4, 5, 6));
    const Matrix4& identity = twice.GetMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(identity[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

TEST(Transform, AppendAppliesTheOtherOnTop) {
    // Only a post-translation: it arrives through Translate, so a plain transform stays plain.
    Transform post;
    post.Scale(Vector3(1, 1, 1));
    post.Translate(Vector3(0, 0, 5));
    Transform layer;
    layer.Translate(Vector3(1, 0, 0));
    layer.Append(post);
    EXPECT_FALSE(layer.IsMatrixMode());
    Vector3 out;
    layer.TransformPoint(Vector3(0, 0, 0), out);
    EXPECT_EQ(out, Vector3(1, 0, 5));

    // Every kind of other, against the product of the two matrices.
    const std::vector<Call> others[] = {
        {{'t', 1, 2, 3}},
        {{'t', 1, 2, 3}, {'s', 2, 1, 1}, {'t', 0, 1, 0}},
        {{'t', 1, 0, 0}, {'r', 0, 0, 0.5f}, {'t', 0, 1, 0}},
        {{'r', 0.2f, 0, 0}, {'r', 0, 0.3f, 0}, {'t', 1, 1, 1}},
    };
    for (std::size_t i = 0; i < std::size(others); ++i) {
        Transform child;
        child.Translate(Vector3(3, 0, 0));
        child.Rotate(Vector3(0, 0, 0.25f));
        Transform parent;
        for (const Call& call : others[i]) Apply(parent, call);
        const Matrix4 expected = Matrix4(child.GetMatrix()) * parent.GetMatrix();
        child.Append(parent);
        for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 2, 3)}) {
            Vector3 got, want;
            child.TransformPoint(p, got);
            expected.TransformPoint(p, want);
            EXPECT_EQ(got, want) << "case " << i;
        }
    }
}

}  // namespace
