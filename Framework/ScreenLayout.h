#pragma once
// Fitting the fixed design area onto a window or a monitor of any shape: the visible view,
// letterbox bars, the mouse mapping back to game units, and whether the frame is drawn
// through an off-screen target (a content area taller than the design height).

#include "Core/Base/Matrix4.h"
#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Render/Render.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace framework {

struct MonitorInfo {
    std::int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    // The monitor without panels and docks.
    std::int32_t mWorkX = 0, mWorkY = 0, mWorkWidth = 0, mWorkHeight = 0;
    std::uint8_t mPrimary = 0;
};

class MonitorList {
public:
    std::size_t Count() const { return mMonitors.size(); }
    // Null when the index is out of range.
    const MonitorInfo* Get(std::size_t index) const { return index < mMonitors.size() ? &mMonitors[index] : nullptr; }
    void Add(const MonitorInfo& monitor) { mMonitors.push_back(monitor); }
    void Clear() { mMonitors.clear(); }

private:
    std::vector<MonitorInfo> mMonitors;
};

struct ScreenLayout {
    ScreenLayout();

    // The outer window's top-left corner in desktop pixels and its size with the frame.
    std::int32_t mWindowX = 0, mWindowY = 0;
    std::int32_t mOuterWidth = 0, mOuterHeight = 0;
    // The client area (the back buffer), the mode, and game units to back-buffer pixels. Its
    // mUseOrthoProjection is the off-screen flag: the back buffer then takes the plain pixel
    // projection.
    render::RenderInitParam mParams;
    // A windowed layout was asked for but the window did not fit the work area.
    bool mForcedFullScreen = false;
    bool mOffscreen = false;
    std::uint32_t mTargetWidth = 0, mTargetHeight = 0;
    math::Matrix4 mTargetTransform;
    float mTargetScaleX = 1.0f, mTargetScaleY = 1.0f;
    float mTargetOffsetX = 0.0f, mTargetOffsetY = 0.0f;
};

// What the layout decides for the application besides the record handed to the renderer.
struct ViewLayout {
    // game = scale * (pixel + offset), per axis.
    float mMouseScaleX = 1.0f, mMouseScaleY = 1.0f;
    float mMouseOffsetX = 0.0f, mMouseOffsetY = 0.0f;
    // The off-screen target is drawn scaled by this, centred here (pixels).
    float mOffscreenScaleX = 1.0f, mOffscreenScaleY = 1.0f;
    float mOffscreenCentreX = 0.0f, mOffscreenCentreY = 0.0f;
    // The visible part of the game area, in game units.
    float mViewX = 0.0f, mViewY = 0.0f, mViewWidth = 0.0f, mViewHeight = 0.0f;
    bool mLetterboxed = false;
    // Bars left and right; otherwise at top and bottom.
    bool mBarsAtSides = false;
    // x, y, width, height: game units when drawing directly, pixels when off-screen.
    float mBar1[4] = {0, 0, 0, 0};
    float mBar2[4] = {0, 0, 0, 0};
};

struct DesignSizes {
    std::uint32_t mGameWidth = 1024;
    std::uint32_t mGameHeight = 768;
    std::uint32_t mWideWidth = 1366;
};

// Both divided by their greatest common divisor (0:0 stays 0:0).
void ReduceRatio(std::uint32_t width, std::uint32_t height, std::uint32_t& numerator, std::uint32_t& denominator);

// The outer window size for a client size in the windowed style.
using OuterSizeForClient = math::Point (*)(const math::Point& clientSize);

// Lays the design out on the primary monitor (the first one flagged, else the first one), or
// on a window centred on its work area when windowed: of wide width by game height when that
// fits with its frame, else of the largest size of that ratio that fits (forced full screen
// only below half the game height).
// render makes the orthographic projections (null: the same pixel projection made here).
// 1 when the list is empty.
BRResultEnum LayoutScreen(const DesignSizes& sizes, const MonitorList& monitors, bool windowed,
                          OuterSizeForClient outerSize, render::Render* render, ScreenLayout& out, ViewLayout& view);

}  // namespace framework
