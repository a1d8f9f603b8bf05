/*
 * Turns the design sizes and the primary monitor's rectangle into a window placement, a visible
 * view and the transforms for drawing and for the mouse. LayoutScreen settles the client size
 * first, then compares its reduced ratio with the game ratio and the wide one and adds bars when
 * it lies outside them. The content height then selects direct drawing or an off-screen target.
 * Fields of the branch not taken keep their old values, so callers should pass fresh records.
 */
#include "Framework/ScreenLayout.h"

#include <algorithm>

namespace framework {

namespace {

math::Matrix4 Translation(float x, float y) {
    math::Matrix4 matrix;
    matrix.SetTranslation(math::Vector3(x, y, 0.0f));
    return matrix;
}

math::Matrix4 Scaling(float x, float y) {
    math::Matrix4 matrix;
    matrix.SetScale(math::Vector3(x, y, 1.0f));
    return matrix;
}

// Without a renderer, pixels with the origin at the top left and y downwards map to -1..1: for
// width 800, x = 0 gives -1 and x = 800 gives 800 * 2 / 800 - 1 = 1.
BRResultEnum Ortho(render::Render* render, float width, float height, math::Matrix4& out) {
    if (render != nullptr) return render->MakeOrthoProjection(width, height, out);
    out.SetIdentity();
    out.m[0] = 2.0f / width;
    out.m[5] = -2.0f / height;
    out.m[10] = 1.0f;
    out.m[12] = -1.0f;
    out.m[13] = 1.0f;
    out.m[14] = 0.0f;
    return BR_OK;
}

const MonitorInfo* PrimaryMonitor(const MonitorList& monitors) {
    for (std::size_t i = 0; i < monitors.Count(); ++i) {
        if (monitors.Get(i)->mPrimary != 0) return monitors.Get(i);
    }
    return monitors.Get(0);
}

// The windowed client: the design size when it fits the work area with this frame around it,
// else the largest client of the wide ratio that does; 0 x 0 when not even the frame fits.
math::Point FittedClient(const math::Point& design, const math::Point& frame, const MonitorInfo& monitor,
                         std::uint32_t wideNumerator, std::uint32_t wideDenominator) {
    const std::int64_t roomX = monitor.mWorkWidth - frame.x, roomY = monitor.mWorkHeight - frame.y;
    if (design.x <= roomX && design.y <= roomY) return design;
    // Must come before the divisions below, which need both ratio terms to be nonzero.
    if (roomX <= 0 || roomY <= 0 || wideNumerator == 0 || wideDenominator == 0) return math::Point(0, 0);
    // The tallest client of the wide ratio whose width still fits; its width rounds down, so
    // the ratio never comes out wider than the wide one.
    const std::int64_t height = std::min(roomY, roomX * wideDenominator / wideNumerator);
    // With the ratio 683:384 and room for 1264 x 680, the width would allow a height of 710, so
    // 680 stands and the width becomes 1209.
    const std::int64_t width = height * wideNumerator / wideDenominator;
    return math::Point(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

ScreenLayout::ScreenLayout() {
    mParams.mWindowed = 1;
    mParams.mUseOrthoProjection = 1;
}

void ReduceRatio(std::uint32_t width, std::uint32_t height, std::uint32_t& numerator, std::uint32_t& denominator) {
    std::uint32_t a = width, b = height;
    // Euclid's algorithm: a ends as the greatest common divisor, 2 for 1366 x 768, which gives
    // 683:384. A width below the height only costs a first pass that swaps the two.
    while (b != 0) {
        const std::uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    numerator = a != 0 ? width / a : 0;
    denominator = a != 0 ? height / a : 0;
}

BRResultEnum LayoutScreen(const DesignSizes& sizes, const MonitorList& monitors, bool windowed,
                          OuterSizeForClient outerSize, render::Render* render, ScreenLayout& out, ViewLayout& view) {
    const MonitorInfo* monitor = PrimaryMonitor(monitors);
    if (monitor == nullptr) return BR_FAIL;
    // Ratios compare in unsigned arithmetic (all positive); every difference of sizes below is
    // signed, as a narrower screen gives negative offsets.
    const std::uint32_t gw = sizes.mGameWidth, gh = sizes.mGameHeight, ww = sizes.mWideWidth;
    std::uint32_t dn = 0, dd = 0, wn = 0, wd = 0;
    ReduceRatio(gw, gh, dn, dd);
    ReduceRatio(ww, gh, wn, wd);
    // A zero design size leaves a zero term here and is refused before the terms become divisors.
    if (dn == 0 || dd == 0 || wn == 0 || wd == 0) return BR_FAIL;

    math::Point client;
    if (windowed) {
        const math::Point design(static_cast<int>(ww), static_cast<int>(gh));
        // The frame is measured once, at the design size, and taken to be the same around a
        // smaller client. Without outerSize it counts as zero.
        const math::Point framed = outerSize != nullptr ? outerSize(design) : design;
        const math::Point frame(framed.x - design.x, framed.y - design.y);
        client = FittedClient(design, frame, *monitor, wn, wd);
        if (client.y >= static_cast<int>(gh) / 2) {
            const math::Point outer(client.x + frame.x, client.y + frame.y);
            out.mOuterWidth = outer.x;
            out.mOuterHeight = outer.y;
            out.mWindowX = (monitor->mWorkWidth - outer.x) / 2 + monitor->mWorkX;
            out.mWindowY = (monitor->mWorkHeight - outer.y) / 2 + monitor->mWorkY;
        } else {
            out.mForcedFullScreen = true;
            // Clearing the local flag leads into the full-screen branch below, which replaces the
            // client size and the placement.
            windowed = false;
        }
    }
    if (!windowed) {
        client = math::Point(monitor->mWidth, monitor->mHeight);
        out.mOuterWidth = monitor->mWidth;
        out.mOuterHeight = monitor->mHeight;
        out.mWindowX = monitor->mX;
        out.mWindowY = monitor->mY;
    }
    if (client.x <= 0 || client.y <= 0) return BR_FAIL;
    out.mParams.mWidth = static_cast<std::uint32_t>(client.x);
    out.mParams.mHeight = static_cast<std::uint32_t>(client.y);
    out.mParams.mWindowed = windowed ? 1 : 0;

    const std::uint32_t sw = out.mParams.mWidth, sh = out.mParams.mHeight;
    std::uint32_t sn = 0, sd = 0;
    ReduceRatio(sw, sh, sn, sd);
    view.mLetterboxed = false;
    view.mBarsAtSides = false;
    std::uint32_t cw = sw, ch = sh, n = sn, d = sd;
    // Narrower than the game ratio: full width, bars above and below. Although the quotient rounds
    // down, it is below dn exactly when the true ratio is narrower, so an equal ratio gets no
    // bars. For 1280 x 1024 (5:4) against 4:3, 3 * 5 / 4 = 3 is below 4; the content is 3 * 1280 /
    // 4 = 960 high and each bar 32.
    if (dd * sn / sd < dn || sn < sd * dn / dd) {
        cw = sw;
        ch = static_cast<std::uint32_t>(static_cast<std::uint64_t>(dd) * sw / dn);
        n = dn;
        d = dd;
        const float bar = (static_cast<float>(sh) - static_cast<float>(ch)) * 0.5f;
        const float bar1[4] = {0.0f, 0.0f, static_cast<float>(sw), bar};
        const float bar2[4] = {0.0f, static_cast<float>(sh) - bar, static_cast<float>(sw), bar};
        std::copy(bar1, bar1 + 4, view.mBar1);
        std::copy(bar2, bar2 + 4, view.mBar2);
        view.mLetterboxed = true;
    } else if (sd * wn / wd < sn || wn < wd * sn / sd) {
        // Wider than the wide ratio: full height, bars at the sides. 2560 x 1080 against 683:384
        // gives a content width of 1920 and bars of 320.
        ch = sh;
        cw = static_cast<std::uint32_t>(static_cast<std::uint64_t>(wn) * sh / wd);
        n = wn;
        d = wd;
        const float bar = (static_cast<float>(sw) - static_cast<float>(cw)) * 0.5f;
        const float bar1[4] = {0.0f, 0.0f, bar, static_cast<float>(sh)};
        const float bar2[4] = {static_cast<float>(sw) - bar, 0.0f, bar, static_cast<float>(sh)};
        std::copy(bar1, bar1 + 4, view.mBar1);
        std::copy(bar2, bar2 + 4, view.mBar2);
        view.mLetterboxed = true;
        view.mBarsAtSides = true;
    }

    // The full game height is visible in every case; the width follows the content's ratio,
    // rounded down: 1024 for 4:3, 1365 for 16:9.
    const std::uint32_t viewWidth = static_cast<std::uint32_t>(static_cast<std::uint64_t>(gh) * n / d);
    view.mViewHeight = static_cast<float>(gh);
    view.mViewWidth = static_cast<float>(viewWidth);
    // Centres the view on the game area, so a wider view starts at a negative x: (1024 - 1365) / 2
    // = -170.5.
    view.mViewX = (static_cast<float>(gw) - view.mViewWidth) * 0.5f;
    view.mViewY = 0.0f;

    const float fcw = static_cast<float>(cw), fch = static_cast<float>(ch);
    const float fsw = static_cast<float>(sw), fsh = static_cast<float>(sh);
    view.mMouseScaleX = view.mViewWidth / fcw;
    view.mMouseScaleY = view.mViewHeight / fch;
    // Chosen so that the content's left edge, pixel (fsw - fcw) / 2, maps to mViewX. The view term
    // is divided by the scale because the offset is added before scaling; y needs no such term, as
    // mViewY is 0.
    view.mMouseOffsetX = view.mViewX / view.mMouseScaleX + (fcw - fsw) * 0.5f;
    view.mMouseOffsetY = (fch - fsh) * 0.5f;

    if (ch <= gh) {
        out.mParams.mUseOrthoProjection = 0;
        out.mOffscreen = false;
        const float sx = fcw / view.mViewWidth, sy = fch / view.mViewHeight;
        const float ox = (fsw - fcw) * 0.5f, oy = (fsh - fch) * 0.5f;
        math::Matrix4 ortho;
        if (const BRResultEnum result = Ortho(render, fsw, fsh, ortho); result != BR_OK) return result;
        // The factors apply from left to right: the view corner moves to the origin, game units
        // become content pixels, the bars are skipped, and the result is projected.
        out.mParams.mProjection =
            Translation(-view.mViewX, -view.mViewY) * Scaling(sx, sy) * Translation(ox, oy) * ortho;
        out.mParams.mScaleX = sx;
        out.mParams.mScaleY = sy;
        // The same mapping written as pixel = scale * (game + offset), hence the bar offset
        // divided by the scale.
        out.mParams.mOffsetX = ox / sx - view.mViewX;
        out.mParams.mOffsetY = oy / sy - view.mViewY;
        if (view.mLetterboxed) {
            // The bars go through the inverse of that mapping. At 640 x 512 the scale is 0.625 and
            // oy is 16, so the top bar runs from y = -25.6 with height 25.6 and ends at the view's
            // edge.
            for (float* bar : {view.mBar1, view.mBar2}) {
                bar[0] = (bar[0] - ox) / sx + view.mViewX;
                bar[1] = (bar[1] - oy) / sy + view.mViewY;
                bar[2] = bar[2] / sx;
                bar[3] = bar[3] / sy;
            }
        }
    } else {
        out.mParams.mUseOrthoProjection = 1;
        out.mOffscreen = true;
        out.mTargetWidth = viewWidth;
        out.mTargetHeight = gh;
        math::Matrix4 ortho;
        if (const BRResultEnum result = Ortho(render, view.mViewWidth, view.mViewHeight, ortho); result != BR_OK)
            return result;
        out.mTargetTransform = Translation(-view.mViewX, -view.mViewY) * ortho;
        out.mTargetOffsetX = -view.mViewX;
        out.mTargetOffsetY = -view.mViewY;
        // Separate scales, because the view width was rounded down: at 1920 x 1080 they are 1920 /
        // 1365, about 1.4066, and 1080 / 768 = 1.40625.
        view.mOffscreenScaleX = fcw / view.mViewWidth;
        view.mOffscreenScaleY = fch / view.mViewHeight;
        view.mOffscreenCentreX = fsw * 0.5f;
        view.mOffscreenCentreY = fsh * 0.5f;
    }
    return BR_OK;
}

}  // namespace framework
