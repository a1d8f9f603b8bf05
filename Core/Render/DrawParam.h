#pragma once
// Pending draws: an object that holds the parameters of one draw and performs it when it is
// destroyed, unless it was drawn already. Converting one (Translate, Scale, Rotate) moves the
// draw into the new object and disarms the old, so exactly one of them draws:
//
//     g.DrawImage(texture).Rotate(angle);     // drawn once, rotated
//     auto image = g.DrawImage(texture);
//     image->SetAlignment(2, 2);              // drawn when `image` goes out of scope
//
// A parameter block P offers `BRResultEnum Draw(DrawParam* pending)`, which runs the pending
// draw's own vertex transform (TransformVertices) on the vertices it builds.

#include "Core/Base/Result.h"
#include "Core/Base/Transform2D.h"
#include "Core/Render/VertexFormat.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace render {

struct TagUntransformed {};
struct TagTranslate2D {};
struct TagTransform2D {};

template <class P>
class DrawUntransformedParam;
template <class P>
class DrawTranslate2DParam;
template <class P>
class DrawTransform2DParam;

class DrawParam {
public:
    DrawParam() = default;
    // The draw's own transform of the vertex positions (format's position element).
    virtual BRResultEnum TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count) = 0;
    virtual ~DrawParam() = default;
    DrawParam(const DrawParam&) = delete;
    DrawParam& operator=(const DrawParam&) = delete;

    // True while the draw is still to be done.
    bool IsArmed() const { return mArmed != 0; }
    // Cancels the draw: neither Draw nor the destructor will draw.
    void Disarm() { mArmed = 0; }

protected:
    std::uint8_t mArmed = 1;
};

// Access to the parameter block held in the same object, explicit drawing and the
// conversions. Conversions are offered by untransformed draws only.
template <class Tag, class P>
class DrawParamInterface : public DrawParam {
public:
    P* operator->() { return mParam; }
    P& GetParam() { return *mParam; }

    // Draws now (at most once); 0 when drawn already.
    BRResultEnum Draw() {
        if (!mArmed) return BR_OK;
        mArmed = 0;
        return mParam->Draw(this);
    }

    DrawTranslate2DParam<P> Translate(float x, float y)
        requires std::is_same_v<Tag, TagUntransformed>;
    DrawTransform2DParam<P> Scale(float sx, float sy)
        requires std::is_same_v<Tag, TagUntransformed>;
    DrawTransform2DParam<P> Rotate(float angle)
        requires std::is_same_v<Tag, TagUntransformed>;

protected:
    explicit DrawParamInterface(P* param) : mParam(param) {}
    // The moved-from draw no longer draws.
    void TakeArm(DrawParam& from) {
        mArmed = from.IsArmed() ? 1 : 0;
        from.Disarm();
    }
    // For destructors: a failure of the destructor's draw is dropped.
    void DrawIfArmed() { Draw(); }

    P* mParam;
};

// Vertices are drawn as built.
template <class P>
class DrawUntransformedParam : public DrawParamInterface<TagUntransformed, P> {
public:
    explicit DrawUntransformedParam(const P& param) : DrawParamInterface<TagUntransformed, P>(&mBlock), mBlock(param) {}
    DrawUntransformedParam(DrawUntransformedParam&& other)
        : DrawParamInterface<TagUntransformed, P>(&mBlock), mBlock(other.mBlock) {
        this->TakeArm(other);
    }
    ~DrawUntransformedParam() override { this->DrawIfArmed(); }

    BRResultEnum TransformVertices(void*, const VertexFormat*, std::uint32_t) override { return BR_OK; }

private:
    P mBlock;
};

// Vertices are offset by (x, y).
template <class P>
class DrawTranslate2DParam : public DrawParamInterface<TagTranslate2D, P> {
public:
    DrawTranslate2DParam(const P& param, float x, float y)
        : DrawParamInterface<TagTranslate2D, P>(&mBlock), mBlock(param), mX(x), mY(y) {}
    DrawTranslate2DParam(DrawTranslate2DParam&& other)
        : DrawParamInterface<TagTranslate2D, P>(&mBlock), mBlock(other.mBlock), mX(other.mX), mY(other.mY) {
        this->TakeArm(other);
    }
    ~DrawTranslate2DParam() override { this->DrawIfArmed(); }

    // Adds (x, y, 0[, 0]) to positions of 3 or 4 components; other formats are left alone.
    BRResultEnum TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count) override {
        if (format == nullptr) return BR_OK;
        const std::uint32_t components = format->mPosition.mComponents;
        if (components != 3 && components != 4) return BR_OK;
        auto* bytes = static_cast<unsigned char*>(vertices);
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned char* at = bytes + static_cast<std::size_t>(i) * format->mStride + format->mPosition.mOffset;
            float xy[2];
            std::memcpy(xy, at, sizeof xy);
            xy[0] += mX;
            xy[1] += mY;
            std::memcpy(at, xy, sizeof xy);
        }
        return BR_OK;
    }

    float GetX() const { return mX; }
    float GetY() const { return mY; }

private:
    P mBlock;
    float mX;
    float mY;
};

// Vertices go through a 2D transform, which stays reachable for further steps:
//     g.DrawImage(t).Rotate(a).GetTransform().Translate(x, y);
template <class P>
class DrawTransform2DParam : public DrawParamInterface<TagTransform2D, P> {
public:
    explicit DrawTransform2DParam(const P& param) : DrawParamInterface<TagTransform2D, P>(&mBlock), mBlock(param) {}
    DrawTransform2DParam(DrawTransform2DParam&& other)
        : DrawParamInterface<TagTransform2D, P>(&mBlock), mBlock(other.mBlock), mTransform(other.mTransform) {
        this->TakeArm(other);
    }
    ~DrawTransform2DParam() override { this->DrawIfArmed(); }

    BRResultEnum TransformVertices(void* vertices, const VertexFormat* format, std::uint32_t count) override;

    math::Transform2D& GetTransform() { return mTransform; }

private:
    P mBlock;
    math::Transform2D mTransform;
};

// Applies a 2D transform to the x and y of count positions: the numbers while the transform
// keeps them (translation and post-translation skipped below 0.0002), else its matrix.
void TransformPositions2D(math::Transform2D& transform, void* vertices, const VertexFormat* format,
                          std::uint32_t count);

template <class P>
BRResultEnum DrawTransform2DParam<P>::TransformVertices(void* vertices, const VertexFormat* format,
                                                        std::uint32_t count) {
    TransformPositions2D(mTransform, vertices, format, count);
    return BR_OK;
}

template <class Tag, class P>
DrawTranslate2DParam<P> DrawParamInterface<Tag, P>::Translate(float x, float y)
    requires std::is_same_v<Tag, TagUntransformed>
{
    DrawTranslate2DParam<P> converted(*mParam, x, y);
    if (!IsArmed()) converted.Disarm();
    Disarm();
    return converted;
}

template <class Tag, class P>
DrawTransform2DParam<P> DrawParamInterface<Tag, P>::Scale(float sx, float sy)
    requires std::is_same_v<Tag, TagUntransformed>
{
    DrawTransform2DParam<P> converted(*mParam);
    converted.GetTransform().Scale(sx, sy);
    if (!IsArmed()) converted.Disarm();
    Disarm();
    return converted;
}

template <class Tag, class P>
DrawTransform2DParam<P> DrawParamInterface<Tag, P>::Rotate(float angle)
    requires std::is_same_v<Tag, TagUntransformed>
{
    DrawTransform2DParam<P> converted(*mParam);
    converted.GetTransform().Rotate(angle);
    if (!IsArmed()) converted.Disarm();
    Disarm();
    return converted;
}

}  // namespace render
