/*
 * Test doubles for the two interfaces an input object is built with, so that a test can read what
 * came out as text. Each handler formats its arguments and passes the line to Note, which appends
 * it to one list in order of arrival. When the input object converts points through
 * ScalingConverter first, the recorded coordinates are the scaled ones.
 */
#pragma once
// An input listener that writes every event down as one short line ("down1(2,4)"), and a
// converter that scales client coordinates by a factor.

#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"

#include <string>
#include <vector>

namespace gvtest {

class RecordingListener : public input::InputListener {
public:
    std::vector<std::string> mEvents;

    // The cast drops the fraction toward zero, so 2.9 prints as 2. Test points should be whole
    // numbers after scaling, or different points could give the same text.
    static std::string At(const math::Vector2& p) {
        std::string text = "(";
        text += std::to_string(static_cast<int>(p.x));
        text += ',';
        text += std::to_string(static_cast<int>(p.y));
        text += ')';
        return text;
    }
    // Always answers BR_OK, so the recorder never reports a failure to the input object.
    BRResultEnum Note(std::string text) {
        mEvents.push_back(std::move(text));
        return BR_OK;
    }
    BRResultEnum OnMouseDown(const math::Vector2& p, int b) override { return Note("down" + std::to_string(b) + At(p)); }
    BRResultEnum OnMouseUp(const math::Vector2& p, int b) override { return Note("up" + std::to_string(b) + At(p)); }
    BRResultEnum OnMouseDoubleClick(const math::Vector2& p, int b) override {
        return Note("double" + std::to_string(b) + At(p));
    }
    BRResultEnum OnMouseMove(const math::Vector2& p) override { return Note("move" + At(p)); }
    BRResultEnum OnMouseDrag(const math::Vector2& p) override { return Note("drag" + At(p)); }
    BRResultEnum OnMouseWheel(const math::Vector2& p, int d) override { return Note("wheel" + std::to_string(d) + At(p)); }
    BRResultEnum OnMouseLeave(const math::Vector2& p) override { return Note("leave" + At(p)); }
    BRResultEnum OnKeyDown(int code) override { return Note("keydown" + std::to_string(code)); }
    BRResultEnum OnKeyUp(int code) override { return Note("keyup" + std::to_string(code)); }
    // The character is written as its number, which keeps control characters readable: Return
    // appears as "char13".
    BRResultEnum OnChar(char16_t c) override { return Note("char" + std::to_string(static_cast<int>(c))); }
    // All four touch handlers write the same word, so the log shows how many touch events arrived
    // but not their phase or their points.
    BRResultEnum OnTouchBegin(const input::TouchList&, std::uint32_t) override { return Note("touch"); }
    BRResultEnum OnTouchMove(const input::TouchList&, std::uint32_t) override { return Note("touch"); }
    BRResultEnum OnTouchEnd(const input::TouchList&, std::uint32_t) override { return Note("touch"); }
    BRResultEnum OnTouchCancel(const input::TouchList&, std::uint32_t) override { return Note("touch"); }
};

class ScalingConverter : public input::CoordConverter {
public:
    explicit ScalingConverter(float factor) : mFactor(factor) {}
    // The new vector is computed in full before it is assigned, so result and point may be the
    // same object.
    math::Vector2& ConvertPoint(math::Vector2& result, const math::Vector2& point) override {
        result = math::Vector2(point.x * mFactor, point.y * mFactor);
        return result;
    }
    // The orientation is ignored; the point is scaled just as in ConvertPoint.
    math::Vector2& ConvertOrientedPoint(math::Vector2& result, const math::Vector2& point, int) override {
        return ConvertPoint(result, point);
    }
    float mFactor;
};

}  // namespace gvtest
