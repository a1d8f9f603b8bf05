// The screen layout over the displays the game meets: the visible view, letterbox bars, the
// off-screen choice, the mouse mapping back to game units and the window placement; and the
// mode-switch message's broadcast, and a switch asked for before there is a window.

#include "Framework/GameApplication.h"
#include "Framework/ScreenLayout.h"
#include "Framework/SwitchScreenModeMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using framework::ScreenLayout;
using framework::ViewLayout;

framework::MonitorList OneMonitor(int width, int height, int workHeight) {
    framework::MonitorList list;
    framework::MonitorInfo monitor;
    monitor.mWidth = width;
    monitor.mHeight = height;
    monitor.mWorkWidth = width;
    monitor.mWorkHeight = workHeight;
    monitor.mPrimary = 1;
    list.Add(monitor);
    return list;
}

math::Point NoFrame(const math::Point& client) { return client; }
// A window manager's frame: 4 pixels at the sides and the bottom, a 28-pixel title bar.
math::Point TitleBarFrame(const math::Point& client) { return math::Point(client.x + 8, client.y + 32); }
using OuterSize = math::Point (*)(const math::Point&);

struct Case {
    int width, height;
    float viewWidth, viewX;
    bool letterboxed, barsAtSides;
    float barPixels;  // the height (top and bottom) or width (sides) of one bar, in pixels
    bool offscreen;
    std::uint32_t targetWidth;
    float drawScale;  // off-screen target to back buffer
};

TEST(ScreenLayout, ResolutionTable) {
    const Case cases[] = {
        {1366, 768, 1366, -171, false, false, 0, false, 0, 0},
        {1024, 768, 1024, 0, false, false, 0, false, 0, 0},
        {1280, 1024, 1024, 0, true, false, 32, true, 1024, 1.25f},
        {1920, 1080, 1365, -170.5f, false, false, 0, true, 1365, 1080.0f / 768.0f},
        {1280, 720, 1365, -170.5f, false, false, 0, false, 0, 0},
        {1280, 800, 1228, -102, false, false, 0, true, 1228, 800.0f / 768.0f},
        {2560, 1080, 1366, -171, true, true, 320, true, 1366, 1080.0f / 768.0f},
        {3840, 2160, 1365, -170.5f, false, false, 0, true, 1365, 2160.0f / 768.0f},
        {800, 600, 1024, 0, false, false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const framework::MonitorList monitors = OneMonitor(c.width, c.height, c.height);
        ScreenLayout layout;
        ViewLayout view;
        ASSERT_EQ(framework::LayoutScreen({}, monitors, false, &NoFrame, nullptr, layout, view), BR_OK);
        EXPECT_EQ(layout.mParams.mWidth, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(layout.mParams.mHeight, static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(layout.mParams.mWindowed, 0);
        EXPECT_FLOAT_EQ(view.mViewWidth, c.viewWidth);
        EXPECT_FLOAT_EQ(view.mViewX, c.viewX);
        EXPECT_FLOAT_EQ(view.mViewHeight, 768.0f);
        EXPECT_EQ(view.mLetterboxed, c.letterboxed);
        EXPECT_EQ(view.mBarsAtSides, c.barsAtSides);
        EXPECT_EQ(layout.mOffscreen, c.offscreen);
        EXPECT_EQ(layout.mParams.mUseOrthoProjection, c.offscreen ? 1 : 0);

        // The game's visible corners come back from the content area's corners.
        const float contentW = c.letterboxed && c.barsAtSides ? c.width - 2 * c.barPixels : static_cast<float>(c.width);
        const float contentH = c.letterboxed && !c.barsAtSides ? c.height - 2 * c.barPixels : static_cast<float>(c.height);
        const float left = (c.width - contentW) / 2, top = (c.height - contentH) / 2;
        auto toGame = [&](float px, float py) {
            return std::pair<float, float>(view.mMouseScaleX * (px + view.mMouseOffsetX),
                                           view.mMouseScaleY * (py + view.mMouseOffsetY));
        };
        const auto topLeft = toGame(left, top);
        const auto bottomRight = toGame(left + contentW, top + contentH);
        EXPECT_NEAR(topLeft.first, c.viewX, 1e-3);
        EXPECT_NEAR(topLeft.second, 0.0f, 1e-3);
        EXPECT_NEAR(bottomRight.first, c.viewX + c.viewWidth, 1e-2);
        EXPECT_NEAR(bottomRight.second, 768.0f, 1e-2);

        if (c.offscreen) {
            EXPECT_EQ(layout.mTargetWidth, c.targetWidth);
            EXPECT_EQ(layout.mTargetHeight, 768u);
            EXPECT_FLOAT_EQ(view.mOffscreenScaleY, c.drawScale);
            EXPECT_FLOAT_EQ(view.mOffscreenCentreX, c.width * 0.5f);
            EXPECT_FLOAT_EQ(layout.mTargetOffsetX, -c.viewX);
            // The bars stay in pixels.
            if (c.letterboxed && !c.barsAtSides) {
                EXPECT_FLOAT_EQ(view.mBar1[3], c.barPixels);
                EXPECT_FLOAT_EQ(view.mBar2[1], c.height - c.barPixels);
            }
            if (c.letterboxed && c.barsAtSides) {
                EXPECT_FLOAT_EQ(view.mBar1[2], c.barPixels);
                EXPECT_FLOAT_EQ(view.mBar2[0], c.width - c.barPixels);
            }
        } else {
            // Game units to back-buffer pixels: the view's left edge lands on the content's left.
            EXPECT_NEAR(layout.mParams.mScaleX * (c.viewX + layout.mParams.mOffsetX), left, 1e-3);
            EXPECT_NEAR(layout.mParams.mScaleY * (768.0f + layout.mParams.mOffsetY), top + contentH, 1e-2);
            // The projection takes the view's top-left corner to clip (-1, 1).
            math::Vector3 corner(c.viewX, 0, 0);
            layout.mParams.mProjection.TransformPoint(corner);
            EXPECT_NEAR(corner.x, -1.0f + 2.0f * left / c.width, 1e-4);
            EXPECT_NEAR(corner.y, 1.0f, 1e-4);
        }
    }
}

TEST(ScreenLayout, BarsInGameUnitsWhenDrawnDirectly) {
    // 1000 x 900 is narrower than 4:3 and its 750-pixel content is drawn directly.
    const framework::MonitorList monitors = OneMonitor(1000, 900, 900);
    ScreenLayout layout;
    ViewLayout view;
    ASSERT_EQ(framework::LayoutScreen({}, monitors, false, &NoFrame, nullptr, layout, view), BR_OK);
    ASSERT_TRUE(view.mLetterboxed);
    ASSERT_FALSE(layout.mOffscreen);  // content 1000 x 750
    // Bars of 75 pixels at top and bottom, drawn in game units: above and below the design area.
    EXPECT_NEAR(view.mBar1[1], -75.0f * 1.024f, 1e-3);
    EXPECT_NEAR(view.mBar1[3], 75.0f * 1.024f, 1e-3);
    EXPECT_NEAR(view.mBar2[1], 768.0f, 1e-3);
    EXPECT_NEAR(view.mBar1[0], 0.0f, 1e-3);
    EXPECT_NEAR(view.mBar1[2], 1024.0f, 1e-3);
}

TEST(ScreenLayout, WindowPlacementAndTheFitTest) {
    ScreenLayout layout;
    ViewLayout view;
    // A centred 1366 x 768 client with its frame on a 1920 x 1040 work area.
    framework::MonitorList large = OneMonitor(1920, 1080, 1040);
    ASSERT_EQ(framework::LayoutScreen({}, large, true, &TitleBarFrame, nullptr, layout, view), BR_OK);
    EXPECT_EQ(layout.mParams.mWindowed, 1);
    EXPECT_FALSE(layout.mForcedFullScreen);
    EXPECT_EQ(layout.mOuterWidth, 1374);
    EXPECT_EQ(layout.mOuterHeight, 800);
    EXPECT_EQ(layout.mWindowX, (1920 - 1374) / 2);
    EXPECT_EQ(layout.mWindowY, (1040 - 800) / 2);
    EXPECT_FLOAT_EQ(view.mViewX, -171.0f);

    // Where the design-size window does not fit the work area with its frame, the largest
    // client of the wide ratio that does, centred; full screen only below half the height.
    const struct {
        const char* why;
        int width, height, workHeight;
        OuterSize frame;
        bool forced;
        int clientWidth, clientHeight;  // 0 when forced
        float viewWidth;
    } fits[] = {
        {"1366 x 768 without a frame: fits exactly", 1366, 768, 768, &NoFrame, false, 1366, 768, 1366},
        {"1366 x 768 with a title bar: 736 high, 1309 wide", 1366, 768, 768, &TitleBarFrame, false, 1309, 736, 1365},
        {"a panel takes 40 pixels as well", 1366, 768, 728, &TitleBarFrame, false, 1237, 696, 1364},
        {"too narrow for 1366: the width decides", 1024, 900, 900, &NoFrame, false, 1022, 575, 1365},
        {"1280 x 720 with a title bar", 1280, 720, 720, &TitleBarFrame, false, 1223, 688, 1365},
        {"half the height still opens a window", 800, 600, 416, &TitleBarFrame, false, 683, 384, 1366},
        {"less than half: full screen", 800, 600, 415, &TitleBarFrame, true, 0, 0, 1024},
    };
    for (const auto& row : fits) {
        SCOPED_TRACE(row.why);
        framework::MonitorList monitors = OneMonitor(row.width, row.height, row.workHeight);
        ScreenLayout fitted;
        ASSERT_EQ(framework::LayoutScreen({}, monitors, true, row.frame, nullptr, fitted, view), BR_OK);
        EXPECT_EQ(fitted.mForcedFullScreen, row.forced);
        EXPECT_EQ(fitted.mParams.mWindowed, row.forced ? 0 : 1);
        const math::Point frame = row.frame(math::Point(0, 0));
        const int clientWidth = row.forced ? row.width : row.clientWidth;
        const int clientHeight = row.forced ? row.height : row.clientHeight;
        EXPECT_EQ(static_cast<int>(fitted.mParams.mWidth), clientWidth);
        EXPECT_EQ(static_cast<int>(fitted.mParams.mHeight), clientHeight);
        EXPECT_FLOAT_EQ(view.mViewWidth, row.viewWidth);
        EXPECT_FALSE(view.mLetterboxed) << "the design's ratio, so no bars";
        if (row.forced) continue;
        // Wholly on the work area, centred.
        EXPECT_EQ(fitted.mOuterWidth, clientWidth + frame.x);
        EXPECT_EQ(fitted.mOuterHeight, clientHeight + frame.y);
        EXPECT_LE(fitted.mOuterWidth, row.width);
        EXPECT_LE(fitted.mOuterHeight, row.workHeight);
        EXPECT_EQ(fitted.mWindowX, (row.width - fitted.mOuterWidth) / 2);
        EXPECT_EQ(fitted.mWindowY, (row.workHeight - fitted.mOuterHeight) / 2);
        EXPECT_GE(fitted.mWindowX, 0);
        EXPECT_GE(fitted.mWindowY, 0);
    }

    // The primary monitor is the flagged one, not the first.
    framework::MonitorList two;
    framework::MonitorInfo side;
    side.mX = -1280;
    side.mWidth = 1280;
    side.mHeight = 1024;
    side.mWorkWidth = 1280;
    side.mWorkHeight = 1024;
    two.Add(side);
    framework::MonitorInfo primary = *large.Get(0);
    two.Add(primary);
    ScreenLayout onPrimary;
    ASSERT_EQ(framework::LayoutScreen({}, two, false, &NoFrame, nullptr, onPrimary, view), BR_OK);
    EXPECT_EQ(onPrimary.mParams.mWidth, 1920u);

    // No monitor at all: no layout.
    ScreenLayout none;
    EXPECT_EQ(framework::LayoutScreen({}, framework::MonitorList(), false, &NoFrame, nullptr, none, view), BR_FAIL);
}

TEST(ScreenLayout, ReduceRatio) {
    const std::uint32_t cases[][4] = {{1024, 768, 4, 3}, {1366, 768, 683, 384}, {1920, 1080, 16, 9},
                                      {1280, 800, 8, 5}, {2560, 1080, 64, 27}, {7, 0, 1, 0}};
    for (const auto& c : cases) {
        std::uint32_t n = 0, d = 0;
        framework::ReduceRatio(c[0], c[1], n, d);
        EXPECT_EQ(n, c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(d, c[3]) << c[0] << "x" << c[1];
    }
}

class Recorder : public base::Delegate1<const framework::SwitchScreenModeMessage&, void> {
public:
    Recorder(std::vector<int>& log, int id, const void* removeKey = nullptr)
        : mLog(log), mId(id), mRemoveKey(removeKey) {}
    const void* GetObject() const override { return this; }
    std::uintptr_t GetMethod() const override { return 0; }
    void Invoke(const framework::SwitchScreenModeMessage& message) override {
        mLog.push_back(message.mWindowed ? mId : -mId);
        if (mRemoveKey != nullptr) framework::SwitchScreenModeMessage::Unsubscribe(mRemoveKey);
    }

private:
    std::vector<int>& mLog;
    int mId;
    const void* mRemoveKey;
};

TEST(SwitchScreenModeMessage, BroadcastInKeyOrderSkippingRemovedSubscribers) {
    using Message = framework::SwitchScreenModeMessage;
    std::vector<int> log;
    Message::Broadcast(Message{});  // nobody listening
    const int keys[3] = {0, 0, 0};
    Message::Subscribe(&keys[2]) = std::make_unique<Recorder>(log, 3);
    Message::Subscribe(&keys[0]) = std::make_unique<Recorder>(log, 1, &keys[2]);  // removes 3 when called
    Message::Subscribe(&keys[1]);                                                 // an empty slot
    Message message;
    message.mWindowed = false;
    Message::Broadcast(message);
    EXPECT_EQ(log, std::vector<int>({-1}));
    EXPECT_TRUE(Message::Unsubscribe(&keys[0]));
    EXPECT_TRUE(Message::Unsubscribe(&keys[1]));
    EXPECT_FALSE(Message::Unsubscribe(&keys[2]));
}

// The options' switch can be pressed in a game that has no window (a test, a failed start-up):
// the switch is refused with a result, never a crash. In a child process, as the application
// registers itself with the singletons.
class WindowlessGame : public framework::GameApplication {
public:
    BRResultEnum InitGame() override { return BR_OK; }
    BRResultEnum UpdateGame(float) override { return BR_OK; }
};

TEST(SwitchScreenMode, WithoutAWindowIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* game = new WindowlessGame;
            std::fprintf(stderr, "switch: %d\n", static_cast<int>(game->SwitchScreenMode()));
            std::quick_exit(0);
        },
        testing::ExitedWithCode(0), "switch: 1");
}

}  // namespace
