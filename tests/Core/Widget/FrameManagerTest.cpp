// The frame manager's stack, deferred requests, deletions and the cursor.

#include "Core/Widget/CursorWidget.h"
#include "tests/CapturedLog.h"
#include "tests/Core/Widget/WidgetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>

namespace {

using namespace widgettest;

std::string StackText(const widget::FrameManager& manager, const std::map<widget::Frame*, std::string>& names) {
    std::string text;
    for (const auto& entry : manager.GetStack()) {
        if (!text.empty()) text += " ";
        text += names.at(entry.mFrame);
    }
    return text;
}

TEST(FrameManager, StackOrderByMode) {
    const struct {
        const char* name;
        // Shown in order: 'n' normal, 't' on top, 'm' modal; the frame's name is its index.
        const char* shows;
        const char* stack;
    } cases[] = {
        {"normal frames stack in order", "nn", "0 1"},
        {"a normal frame goes below an on-top frame", "ntn", "0 2 1"},
        {"a normal frame goes below on-top and modal frames", "ntmn", "0 3 1 2"},
        {"an on-top frame goes below a modal frame", "ntmt", "0 1 3 2"},
        {"a modal frame goes to the very top", "mnt", "1 2 0"},
        {"showing a frame twice gives it two entries", "nn0", "0 1 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        widget::FrameManager manager;
        std::vector<std::unique_ptr<ProbeFrame>> frames;
        std::map<widget::Frame*, std::string> names;
        for (const char* mode = c.shows; *mode != '\0'; ++mode) {
            if (*mode == '0') {
                EXPECT_EQ(manager.ShowFrame(frames[0].get(), false, false, false), BR_OK);
                continue;
            }
            frames.push_back(std::make_unique<ProbeFrame>(&log, std::to_string(frames.size()), math::Vector4()));
            widget::Frame* frame = frames.back().get();
            names[frame] = std::to_string(frames.size() - 1);
            const BRResultEnum result = *mode == 'm' ? manager.ShowModalFrame(frame, false)
                                                     : manager.ShowFrame(frame, *mode == 't', false, false);
            EXPECT_EQ(result, BR_OK);
        }
        EXPECT_EQ(StackText(manager, names), c.stack);
        manager.RemoveAllFrames(false, false);
    }
}

// Frames shown or hidden during an update change after every frame has updated.
TEST(FrameManager, DeferredRequestsRunAfterTheUpdates) {
    Log log;
    widget::FrameManager manager;
    auto* screen = new ProbeFrame(&log, "screen", math::Vector4(0, 0, 800, 600));
    auto* dialog = new ProbeFrame(&log, "dialog", math::Vector4(0, 0, 100, 100));
    ASSERT_EQ(manager.ShowFrame(screen, false, true, false), BR_OK);
    log.clear();
    ASSERT_EQ(manager.ShowModalFrame(dialog, true), BR_OK);
    ASSERT_EQ(manager.HideFrame(screen, false, true), BR_OK);
    EXPECT_EQ(manager.GetStack().size(), 1u) << "deferred requests wait for the update";
    ASSERT_EQ(manager.Update(0.1f), BR_OK);
    EXPECT_EQ(log, (Log{"screen.Update", "dialog.Show", "screen.Deactivate", "dialog.Activate", "screen.Hide"}));
    log.clear();
    ASSERT_EQ(manager.Update(0.1f), BR_OK);
    EXPECT_EQ(log, Log{"dialog.Update"}) << "a frame shown in an update is first updated in the next";

    // Each request runs once, and a stale hide does not fail the next frame.
    log.clear();
    ASSERT_EQ(manager.HideFrame(dialog, true, true), BR_OK);
    ASSERT_EQ(manager.HideFrame(dialog, true, true), BR_OK);
    ASSERT_EQ(manager.HideFrame(screen, false, true), BR_OK);
    ASSERT_EQ(manager.ShowFrame(screen, false, false, true), BR_OK);
    CapturedLog captured;
    EXPECT_EQ(manager.Update(0.1f), BR_OK);
    EXPECT_EQ(log, (Log{"dialog.Update", "screen.Show", "dialog.Hide", "screen.Hide"}));
    EXPECT_TRUE(manager.GetStack().empty());
    log.clear();
    EXPECT_EQ(manager.Update(0.1f), BR_OK);
    EXPECT_TRUE(log.empty()) << "the requests were dropped";
    delete screen;
}

// A failing request is logged, the others still run, the failure is returned once.
TEST(FrameManager, AFailingRequestDoesNotStopTheOthers) {
    Log log;
    widget::FrameManager manager;
    ProbeFrame first(&log, "first", math::Vector4());
    ProbeFrame second(&log, "second", math::Vector4());
    first.mResults["Show"] = BR_FAIL;
    ASSERT_EQ(manager.ShowFrame(&first, false, false, true), BR_OK);
    ASSERT_EQ(manager.ShowFrame(&second, false, false, true), BR_OK);
    CapturedLog captured;
    EXPECT_EQ(manager.Update(0.1f), BR_FAIL);
    EXPECT_EQ(log, (Log{"first.Show", "second.Show"}));
    EXPECT_NE(captured.mText.find(L"showing a frame failed"), std::wstring::npos);
    log.clear();
    EXPECT_EQ(manager.Update(0.1f), BR_OK);
    EXPECT_EQ(log, (Log{"first.Update", "second.Update"})) << "the failed request is not repeated";
    manager.RemoveAllFrames(false, false);
}

// The failed hide still refreshes the hover: the pointer, moved without an event, finds the
// knob under it.
TEST(FrameManager, HidingAFrameThatIsNotShownFailsAfterRefreshingTheMouse) {
    Log log;
    widget::FrameManager manager;
    ProbeFrame screen(&log, "screen", math::Vector4(0, 0, 800, 600));
    ProbeWidget knob(&log, "knob", 150, 150, 50, 50);
    ASSERT_EQ(screen.AddChild(&knob, nullptr), BR_OK);
    ASSERT_EQ(manager.ShowFrame(&screen, false, true, false), BR_OK);
    manager.MoveCursor(math::Vector2(160, 160));
    log.clear();
    ProbeFrame frame(&log, "frame", math::Vector4());
    EXPECT_EQ(manager.HideFrame(&frame, false, false), BR_FAIL);
    EXPECT_NE(std::find(log.begin(), log.end(), "knob.Over"), log.end()) << testing::PrintToString(log);
    EXPECT_EQ(screen.GetMouseOverWidget(), &knob);
    ASSERT_EQ(screen.RemoveChild(&knob), BR_OK);
    manager.RemoveAllFrames(false, false);
}

// A frame deleted while one of its widgets holds the capture, and while it is active and
// hovered: the next events reach nothing of it.
TEST(FrameManager, DeletingAFrameReleasesItsCaptureAndPointers) {
    const struct {
        const char* name;
        // 'h' hide with deletion at once, 'd' deferred hide with deletion, 'r' remove all with
        // deletion, 'q' queued for deferred deletion.
        char how;
    } cases[] = {{"hidden with deletion", 'h'},
                 {"hidden with deletion, deferred", 'd'},
                 {"removed with all frames", 'r'},
                 {"queued for deferred deletion", 'q'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        widget::FrameManager manager;
        auto* screen = new ProbeFrame(&log, "screen", math::Vector4(0, 0, 800, 600));
        auto* dialog = new ProbeFrame(&log, "dialog", math::Vector4(100, 100, 300, 200));
        bool deleted = false;
        dialog->mDeleted = &deleted;
        auto* knob = new ProbeWidget(&log, "knob", 150, 150, 50, 50, true);
        ASSERT_EQ(dialog->AddChild(knob, nullptr), BR_OK);
        ASSERT_EQ(manager.ShowFrame(screen, false, false, false), BR_OK);
        ASSERT_EQ(manager.ShowFrame(dialog, true, true, false), BR_OK);
        ASSERT_EQ(manager.OnMouseMove(math::Vector2(160, 160)), BR_OK);
        ASSERT_EQ(manager.OnMouseDown(math::Vector2(160, 160), 1), BR_OK);
        ASSERT_EQ(manager.GetCapture().mWidget, knob);
        ASSERT_EQ(manager.GetHoverFrame(), dialog);
        ASSERT_EQ(manager.GetActiveFrame(), dialog);
        switch (c.how) {
            case 'h': ASSERT_EQ(manager.HideFrame(dialog, true, false), BR_OK); break;
            case 'd':
                ASSERT_EQ(manager.HideFrame(dialog, true, true), BR_OK);
                ASSERT_EQ(manager.Update(0.0f), BR_OK);
                break;
            case 'r': ASSERT_EQ(manager.RemoveAllFrames(true, true), BR_OK); break;
            case 'q':
                manager.Queue(dialog);
                ASSERT_EQ(manager.Update(0.0f), BR_OK);
                break;
        }
        ASSERT_TRUE(deleted);
        EXPECT_EQ(manager.GetCapture().mWidget, nullptr);
        EXPECT_EQ(manager.GetActiveFrame(), nullptr);
        EXPECT_EQ(manager.GetHoverFrame(), nullptr);
        log.clear();
        EXPECT_EQ(manager.OnMouseDrag(math::Vector2(170, 170)), BR_OK);
        EXPECT_EQ(manager.OnMouseUp(math::Vector2(170, 170), 1), BR_OK);
        EXPECT_EQ(manager.OnKeyDown(13), BR_OK);
        EXPECT_EQ(manager.Update(0.0f), BR_OK);
        for (const std::string& line : log) {
            EXPECT_EQ(line.rfind("knob.", 0), std::string::npos) << line;
            EXPECT_EQ(line.rfind("dialog.", 0), std::string::npos) << line;
        }
        // A frame's destructor leaves its widgets alone; removing all frames with clearing
        // deleted them.
        if (c.how != 'r') {
            manager.RemoveAllFrames(false, false);
            delete knob;
            delete screen;
        }
    }
}

// A run that ends before its first update still owns the frames it asked to show then.
TEST(FrameManager, RemovingAllFramesDeletesTheOnesWaitingForADeferredShow) {
    Log log;
    widget::FrameManager manager;
    bool screenDeleted = false;
    bool splashDeleted = false;
    auto* screen = new ProbeFrame(&log, "screen", math::Vector4(0, 0, 800, 600));
    auto* splash = new ProbeFrame(&log, "splash", math::Vector4(0, 0, 800, 600));
    screen->mDeleted = &screenDeleted;
    splash->mDeleted = &splashDeleted;
    ASSERT_EQ(manager.ShowFrame(screen, false, true, false), BR_OK);
    ASSERT_EQ(manager.ShowFrame(splash, true, true, true), BR_OK);
    ASSERT_EQ(manager.ShowFrame(screen, true, true, true), BR_OK) << "a shown frame asked again goes once";
    ASSERT_EQ(manager.RemoveAllFrames(true, false), BR_OK);
    EXPECT_TRUE(screenDeleted);
    EXPECT_TRUE(splashDeleted);
    EXPECT_EQ(manager.Update(0.0f), BR_OK) << "nothing is left to show";
    EXPECT_TRUE(manager.GetStack().empty());
}

// A widget taken out of a shown frame may be deleted at once: it keeps neither the capture
// nor the frame's hover.
TEST(FrameManager, RemovingAWidgetReleasesItsCaptureAndHover) {
    Log log;
    widget::FrameManager manager;
    ProbeFrame screen(&log, "screen", math::Vector4(0, 0, 800, 600));
    auto* knob = new ProbeWidget(&log, "knob", 150, 150, 50, 50, true);
    ASSERT_EQ(screen.AddChild(knob, nullptr), BR_OK);
    ASSERT_EQ(manager.ShowFrame(&screen, false, true, false), BR_OK);
    ASSERT_EQ(manager.OnMouseMove(math::Vector2(160, 160)), BR_OK);
    ASSERT_EQ(manager.OnMouseDown(math::Vector2(160, 160), 1), BR_OK);
    ASSERT_EQ(screen.GetMouseOverWidget(), knob);
    ASSERT_EQ(screen.RemoveChild(knob), BR_OK);
    delete knob;
    EXPECT_EQ(manager.GetCapture().mWidget, nullptr);
    EXPECT_EQ(screen.GetMouseOverWidget(), nullptr);
    log.clear();
    EXPECT_EQ(manager.OnMouseDrag(math::Vector2(300, 300)), BR_OK);
    EXPECT_EQ(manager.OnMouseUp(math::Vector2(300, 300), 1), BR_OK);
    EXPECT_EQ(log, Log{}) << "nothing reaches the removed widget";
    manager.RemoveAllFrames(false, false);
}

// The cursor follows every mouse event, also while captured, and draws after the frames.
TEST(FrameManager, CursorFollowsTheMouse) {
    Log log;
    widget::FrameManager manager;
    auto* cursor = new widget::CursorWidget;
    cursor->CreateLayer();
    manager.SetCursorWidget(cursor, true);
    EXPECT_EQ(manager.OnMouseMove(math::Vector2(12, 34)), BR_OK);
    EXPECT_EQ(cursor->GetLayer()->mPosition, math::Vector3(12, 34, 0));
    ProbeWidget holder(&log, "holder", 0, 0, 10, 10);
    manager.SetCapture(widget::MouseCapture(&holder, holder.GetLayer(), {}, true));
    EXPECT_EQ(manager.OnMouseDrag(math::Vector2(56, 78)), BR_OK);
    EXPECT_EQ(cursor->GetLayer()->mPosition, math::Vector3(56, 78, 0));
    EXPECT_TRUE(holder.mPressed);
    EXPECT_EQ(manager.ReleaseCapture(false), BR_OK);
    EXPECT_FALSE(holder.mPressed);
    EXPECT_EQ(manager.Draw(nullptr), BR_OK);
    // Replacing an owned cursor deletes it (the sanitizers see a leak otherwise).
    manager.SetCursorWidget(new widget::CursorWidget, true);
}

}  // namespace
