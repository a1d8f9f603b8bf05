// Mouse and key routing over small frame stacks: each script of events is checked against
// the listener calls it produces.

#include "tests/Core/Widget/WidgetFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace widgettest;

// One value per manager entry point the scripts use. Key and Char are not pointer events, so they
// carry a code where the others carry a point.
enum class Ev { Down, Up, DoubleClick, Move, Drag, Wheel, Key, Char };

// A bare {Ev::Key, 97} puts the key code in x and leaves y at zero. Both coordinates have defaults
// so that such short rows compile to a complete step.
struct Step {
    Ev ev;
    float x = 0.0f;
    float y = 0.0f;
};

// Turns a script row into the matching manager call and hands back its result, so the caller can
// check each step. Presses and releases use button 1 and a wheel step turns by 120, which is the
// number expected in w2.Wheel(120).
BRResultEnum Send(widget::FrameManager& manager, const Step& step) {
    const math::Vector2 p(step.x, step.y);
    switch (step.ev) {
        case Ev::Down: return manager.OnMouseDown(p, 1);
        case Ev::Up: return manager.OnMouseUp(p, 1);
        case Ev::DoubleClick: return manager.OnMouseDoubleClick(p, 1);
        case Ev::Move: return manager.OnMouseMove(p);
        case Ev::Drag: return manager.OnMouseDrag(p);
        case Ev::Wheel: return manager.OnMouseWheel(p, 120);
        // The code travels as a float in x, which holds small whole numbers such as 97 exactly, so
        // the cast loses nothing.
        case Ev::Key: return manager.OnKeyDown(static_cast<int>(step.x));
        case Ev::Char: return manager.OnChar(static_cast<char16_t>(step.x));
    }
    // Reached only by a value outside the enum. Returning a failure makes the caller's check on
    // the step fail instead of letting it pass silently.
    return BR_FAIL;
}

// screen (0,0)-(800,600), normal and active:
//   w1 (100,100) 100x50, captures on press;  w2 (300,100) 100x50
//   panel (100,300) 300x100 with a (0,0) 100x100 and b (150,0) 100x100 inside it
// dialog (200,200)-(400,300) with ok (250,250) 50x20: shown modal by the scripts that want it
// veil (0,0)-(1000,700): a frame without listeners, shown on top by the scripts that want it
// popup (300,50)-(600,250) with p (450,100) 50x50: a listening frame, shown on top without
// activation
struct Stack {
    // The order of the Add calls is part of a test: each logs an Attach, and
    // ShowingNotifiesTheWholeTreeAndActivates expects them in this sequence. The screen is shown
    // last, after every tree is complete, and takes the activation that the scripts start from.
    Stack() {
        screen = new ProbeFrame(&log, "screen", math::Vector4(0, 0, 800, 600));
        w1 = Add(screen, new ProbeWidget(&log, "w1", 100, 100, 100, 50, true));
        w2 = Add(screen, new ProbeWidget(&log, "w2", 300, 100, 100, 50));
        panel = Add(screen, new ProbeWidget(&log, "panel", 100, 300, 300, 100));
        a = Add(panel, new ProbeWidget(&log, "a", 0, 0, 100, 100));
        b = Add(panel, new ProbeWidget(&log, "b", 150, 0, 100, 100));
        dialog = new ProbeFrame(&log, "dialog", math::Vector4(200, 200, 200, 100));
        // Widgets placed directly in a frame use screen coordinates, not offsets from the frame's
        // rectangle: a press at (260,255) reaches ok as (10,5). Inside panel, positions are
        // relative, so a at (0,0) covers the screen from (100,300).
        ok = Add(dialog, new ProbeWidget(&log, "ok", 250, 250, 50, 20));
        // A plain frame has no log, so an event that stops at the veil shows up only as a missing
        // entry.
        veil = new widget::Frame;
        veil->SetRect(math::Vector4(0, 0, 1000, 700));
        popup = new ProbeFrame(&log, "popup", math::Vector4(300, 50, 300, 200));
        p = Add(popup, new ProbeWidget(&log, "p", 450, 100, 50, 50));
        EXPECT_EQ(manager.ShowFrame(screen, false, true, false), BR_OK);
    }
    // The manager is emptied first, without deleting, because it would otherwise still point at
    // frames deleted below. Then all four frames are freed here, including those a test never
    // showed. Their children are cleared before the delete, since a frame's destructor leaves its
    // widgets alone.
    ~Stack() {
        manager.RemoveAllFrames(false, false);
        // The casts give the braced list a single element type; a mix of ProbeFrame and Frame
        // pointers would not deduce one.
        for (widget::Frame* frame : {static_cast<widget::Frame*>(screen), static_cast<widget::Frame*>(dialog), veil,
                                     static_cast<widget::Frame*>(popup)}) {
            frame->ClearChildren(true, true);
            delete frame;
        }
    }
    // Returns the child with its own type, so that the constructor can build and store it in one
    // expression. The check is an EXPECT because a gtest ASSERT returns void and cannot be used in
    // a function that returns a value.
    template <class W>
    W* Add(widget::Widget* parent, W* child) {
        EXPECT_EQ(parent->AddChild(child, nullptr), BR_OK);
        return child;
    }

    // The probes keep the address of this log, so it must outlive them. Declared first, it is also
    // destroyed after the manager.
    Log log;
    widget::FrameManager manager;
    ProbeFrame* screen;
    ProbeWidget *w1, *w2, *panel, *a, *b, *ok, *p;
    ProbeFrame* dialog;
    widget::Frame* veil;
    ProbeFrame* popup;
};

struct Script {
    const char* name;
    // Shown above the screen, in order: "dialog" modal, "veil" on top, "popup" on top.
    std::vector<std::string> above;
    std::vector<Step> steps;
    // The whole log after the frames are shown, compared in order, so an extra call fails as
    // surely as a missing one. Down and Up points are relative to the widget: a press at (120,120)
    // on w1 at (100,100) gives (20,20). Captured points for w1 stay as sent, such as (130,125).
    Log expected;
};

TEST(FrameRouting, ScriptsPerRule) {
    // In the veil script, (900,10) lies right of the 800 wide screen but inside the veil, so
    // nobody takes the press and the screen is deactivated. The hover on w2 survives that, which
    // is why w2.Out comes only with the later press at (50,50).
    const Script scripts[] = {
        {"a modal frame ends the walk and stays active",
         {"dialog"},
         {{Ev::Down, 10, 10}, {Ev::Down, 260, 255}, {Ev::Up, 260, 255}, {Ev::Key, 97}, {Ev::Char, 65},
          {Ev::Move, 120, 120}, {Ev::Down, 120, 120}},
         {"ok.Over", "ok.Down(10,5)", "ok.Up(10,5)", "dialog.KeyDown(97)", "dialog.Char(65)", "ok.Out"}},
        {"an on-top frame lets through what it does not take; a press nobody takes deactivates, and the keys "
         "still reach the screen",
         {"veil"},
         {{Ev::Down, 320, 120}, {Ev::Up, 320, 120}, {Ev::Down, 900, 10}, {Ev::Key, 13}, {Ev::Down, 50, 50},
          {Ev::Key, 13}},
         {"w2.Over", "w2.Down(20,20)", "w2.Up(20,20)", "screen.Deactivate", "screen.KeyDown(13)", "screen.Activate",
          "w2.Out", "screen.Down(50,50)", "screen.KeyDown(13)"}},
        {"hover moves between widgets; shared ancestors hear nothing; a move over nothing clears it",
         {},
         {{Ev::Move, 120, 320}, {Ev::Move, 260, 320}, {Ev::Move, 260, 330}, {Ev::Move, 120, 120},
          {Ev::Move, 900, 650}, {Ev::Drag, 320, 120}, {Ev::Drag, 900, 650}},
         {"a.Over", "panel.ChildOver", "a.Out", "b.Over", "b.Out", "panel.ChildOut", "w1.Over", "w1.Out", "w2.Over",
          "w2.Out"}},
        {"hover passes from a widget of one frame to one of another and back, each hearing it once",
         {"popup"},
         {{Ev::Move, 120, 120}, {Ev::Move, 460, 110}, {Ev::Move, 120, 120}, {Ev::Move, 900, 650}},
         {"w1.Over", "w1.Out", "p.Over", "p.Out", "w1.Over", "w1.Out"}},
        {"a capture takes every mouse event, across another frame, dragged off and back on",
         {"popup"},
         {{Ev::Down, 120, 120}, {Ev::Drag, 130, 125}, {Ev::Drag, 350, 100}, {Ev::Drag, 150, 130},
          {Ev::Wheel, 350, 100}, {Ev::Up, 150, 130}, {Ev::Move, 350, 100}},
         {"w1.Over", "w1.Down(20,20)", "w1.CapturedDrag(130,125)", "w1.CapturedDrag(350,100)", "w1.Out",
          "w1.CapturedDrag(150,130)", "w1.Over", "w1.CapturedUp(150,130)", "w1.Out"}},
        {"a press without a move first (a touch) hovers its widget, so dragging off clears the hover; a release "
         "off it ends the capture and hover goes where the pointer is",
         {},
         {{Ev::Down, 120, 120}, {Ev::Drag, 320, 120}, {Ev::Up, 320, 120}, {Ev::Drag, 330, 120}},
         {"w1.Over", "w1.Down(20,20)", "w1.CapturedDrag(320,120)", "w1.Out", "w1.CapturedUp(320,120)", "w2.Over"}},
        {"a double click reaches the layers as a further press; wheels reach the widget",
         {"veil"},
         {{Ev::DoubleClick, 320, 120}, {Ev::Wheel, 320, 120}},
         {"w2.Over", "w2.Down(20,20)", "w2.Wheel(120)"}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // A new stack for each script keeps hover, capture and activation from leaking into the
        // next one.
        Stack stack;
        for (const std::string& name : script.above) {
            // Starting from a failure makes a misspelled frame name in the table fail the check
            // below.
            BRResultEnum result = BR_FAIL;
            if (name == "dialog") result = stack.manager.ShowModalFrame(stack.dialog, false);
            if (name == "veil") result = stack.manager.ShowFrame(stack.veil, true, false, false);
            if (name == "popup") result = stack.manager.ShowFrame(stack.popup, true, false, false);
            EXPECT_EQ(result, BR_OK) << name;
        }
        // Drops the Attach, Show and activation entries, so the expected log begins with the first
        // step.
        stack.log.clear();
        // Events that no widget takes must succeed too, such as the move to (900,650) outside the
        // screen.
        for (const Step& step : script.steps) EXPECT_EQ(Send(stack.manager, step), BR_OK);
        EXPECT_EQ(stack.log, script.expected);
        // Scripts that press w1 also release it, so neither a capture nor its pressed state may
        // remain at the end.
        EXPECT_EQ(stack.manager.GetCapture().mWidget, nullptr);
        EXPECT_FALSE(stack.w1->mPressed);
    }
}

// Keys go to the top modal frame, which keeps them from the frames below as it keeps the
// clicks; without one to the active frame; without that to the top normal frame (the screen a
// closed dialog or a click on nothing left inactive).
TEST(FrameRouting, KeysGoToTheTopModalFrameElseTheActiveOneElseTheScreen) {
    const struct {
        const char* name;
        void (*arrange)(Stack&);
        const char* receiver;
    } cases[] = {
        {"the active screen", [](Stack&) {}, "screen"},
        {"the screen after a press on nothing took its activation",
         [](Stack& s) { EXPECT_EQ(s.manager.OnMouseDown(math::Vector2(900, 650), 1), BR_OK); }, "screen"},
        {"an active on-top frame", [](Stack& s) { EXPECT_EQ(s.manager.ShowFrame(s.popup, true, true, false), BR_OK); },
         "popup"},
        {"the screen under an on-top frame shown without activation, the screen inactive",
         [](Stack& s) {
             // The constructor already activated the screen, so it has to be made inactive
             // explicitly to reach the fallback to the top normal frame.
             EXPECT_EQ(s.manager.SetActiveFrame(nullptr), BR_OK);
             EXPECT_EQ(s.manager.ShowFrame(s.popup, true, false, false), BR_OK);
         },
         "screen"},
        {"the screen under an on-top frame that takes no keys (the dimming), made active by a click",
         [](Stack& s) {
             // The popup is then shown and made the active frame, so only this flag can send the
             // keys past it to the screen.
             s.popup->mTakesKeys = false;
             EXPECT_EQ(s.manager.ShowFrame(s.popup, true, false, false), BR_OK);
             EXPECT_EQ(s.manager.SetActiveFrame(s.popup), BR_OK);
         },
         "screen"},
        {"a modal dialog under an on-top frame activated after it",
         [](Stack& s) {
             EXPECT_EQ(s.manager.ShowModalFrame(s.dialog, false), BR_OK);
             // The popup asks for activation after the dialog has it, which tells the modal rule
             // apart from a rule that follows the latest activation.
             EXPECT_EQ(s.manager.ShowFrame(s.popup, true, true, false), BR_OK);
         },
         "dialog"},
        {"the screen once the modal dialog is hidden",
         [](Stack& s) {
             EXPECT_EQ(s.manager.ShowModalFrame(s.dialog, false), BR_OK);
             // Hiding the active dialog leaves no active frame rather than reactivating the
             // screen, so the keys arrive through the fallback.
             EXPECT_EQ(s.manager.HideFrame(s.dialog, false, false), BR_OK);
         },
         "screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stack stack;
        c.arrange(stack);
        // Cleared after the arranging, whose Show and activation entries are not under test.
        stack.log.clear();
        EXPECT_EQ(stack.manager.OnKeyDown(27), BR_OK);
        EXPECT_EQ(stack.manager.OnChar(u'a'), BR_OK);
        EXPECT_EQ(stack.manager.OnKeyUp(0), BR_OK);
        const std::string who = c.receiver;
        // Key down, character and key up must all pick the same receiver; u'a' is logged as 97.
        EXPECT_EQ(stack.log, (Log{who + ".KeyDown(27)", who + ".Char(97)", who + ".KeyUp(0)"}));
    }
    // With no frame at all there is no receiver, yet a key still counts as handled without error.
    widget::FrameManager empty;
    EXPECT_EQ(empty.GetKeyFrame(), nullptr);
    EXPECT_EQ(empty.OnKeyDown(27), BR_OK);
}

TEST(FrameRouting, ShowingNotifiesTheWholeTreeAndActivates) {
    Stack stack;
    // ok and p are attached but get no Show, because their frames are not on the stack yet.
    // Parents hear Show before their children, and activation follows once the whole tree has been
    // told.
    EXPECT_EQ(stack.log, (Log{"w1.Attach", "w2.Attach", "panel.Attach", "a.Attach", "b.Attach", "ok.Attach",
                              "p.Attach", "screen.Show", "w1.Show", "w2.Show", "panel.Show", "a.Show", "b.Show",
                              "screen.Activate"}));
    stack.log.clear();
    EXPECT_EQ(stack.manager.ShowModalFrame(stack.dialog, false), BR_OK);
    // The new frame's tree is shown before the activation moves, and the old frame is deactivated
    // before the new one is activated.
    EXPECT_EQ(stack.log, (Log{"dialog.Show", "ok.Show", "screen.Deactivate", "dialog.Activate"}));
    stack.log.clear();
    EXPECT_EQ(stack.manager.HideFrame(stack.dialog, false, false), BR_OK);
    EXPECT_EQ(stack.log, (Log{"dialog.Hide", "ok.Hide"})) << "the hidden active frame is not told";
    EXPECT_EQ(stack.manager.GetActiveFrame(), nullptr);
}

// Captured points are given in the capture layer's own space when asked, undoing a scaled
// ancestor as well.
TEST(FrameRouting, CapturedPointsInTheCaptureLayersSpace) {
    Stack stack;
    // With panel at (100,300) and scaled by 2, the screen point (120,310) becomes ((120-100)/2,
    // (310-300)/2) = (10,5) inside it.
    stack.panel->GetLayer()->SetScale(math::Vector3(2, 2, 1));
    stack.log.clear();
    const struct {
        bool parentSpace;
        const char* expected;
    } cases[] = {{false, "a.CapturedMove(10,5)"}, {true, "a.CapturedMove(10,5)"}};
    // a hangs at (0,0) in the panel, so its own space and its parent's agree here; b shows
    // the difference below.
    for (const auto& c : cases) {
        stack.log.clear();
        // Without hover tracking no Over or Out entries mix with the captured moves, so the log
        // holds just the point being checked.
        stack.a->mTracksHoverWhileCaptured = false;
        stack.manager.SetCapture(widget::MouseCapture(stack.a, stack.a->GetLayer(), {}, c.parentSpace));
        EXPECT_EQ(stack.manager.OnMouseMove(math::Vector2(120, 310)), BR_OK);
        EXPECT_EQ(stack.log, Log{c.expected});
        stack.manager.ReleaseCapture(false);
    }
    stack.b->mTracksHoverWhileCaptured = false;
    stack.log.clear();
    stack.manager.SetCapture(widget::MouseCapture(stack.b, stack.b->GetLayer(), {}, false));
    // In panel space the point is ((420-100)/2, (310-300)/2) = (160,5). Taking off b's own offset
    // of 150 gives (10,5) for the first capture; the second, in the parent's space, keeps (160,5).
    EXPECT_EQ(stack.manager.OnMouseMove(math::Vector2(420, 310)), BR_OK);
    stack.manager.SetCapture(widget::MouseCapture(stack.b, stack.b->GetLayer(), {}, true));
    EXPECT_EQ(stack.manager.OnMouseMove(math::Vector2(420, 310)), BR_OK);
    EXPECT_EQ(stack.log, (Log{"b.CapturedMove(10,5)", "b.CapturedMove(160,5)"}));
    stack.manager.ReleaseCapture(false);
}

TEST(FrameRouting, TouchesArriveAsTheLeftButton) {
    Stack stack;
    stack.log.clear();
    // The second touch lies on w1, which must stay silent: of the two, only the one on w2 is
    // passed on. The point (320,120) less w2's origin (300,100) gives (20,20).
    input::TouchList touches{{7, math::Vector2(320, 120)}, {8, math::Vector2(120, 120)}};
    EXPECT_EQ(stack.manager.OnTouchBegin(touches, 2), BR_OK);
    EXPECT_EQ(stack.manager.OnTouchEnd(touches, 2), BR_OK);
    // An empty touch list is accepted and adds nothing to the log.
    EXPECT_EQ(stack.manager.OnTouchMove({}, 0), BR_OK);
    EXPECT_EQ(stack.log, (Log{"w2.Over", "w2.Down(20,20)", "w2.Up(20,20)"}));
}

}  // namespace
