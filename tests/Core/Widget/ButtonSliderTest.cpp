// Button states and clicks through the whole press path, and slider values.

#include "Core/Widget/Button.h"
#include "Core/Widget/CursorWidget.h"
#include "Core/Widget/Slider.h"
#include "tests/Core/Widget/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;

// A button that is its own mediator (as the game's are), logging its states and clicks.
class LoggedButton : public widget::Button, public widget::ButtonListener {
public:
    // Logs each state it is told of and refuses the one equal to mVetoed. The entry is written
    // before the answer, so a refused press still shows as "state2" in the log while the button
    // stays in state 1.
    class Mediator : public widget::ButtonMediator {
    public:
        BRResultEnum OnStateChanged(std::uint32_t state) override {
            mLog->push_back("state" + std::to_string(state));
            return state == mVetoed ? BR_FAIL : BR_OK;
        }
        Log* mLog = nullptr;
        // The cases use states 0, 1 and 2, so with 99 nothing is refused until a test sets this.
        std::uint32_t mVetoed = 99;
    };

    // The hit area is 100 by 40 at (x, y). For the stack's button at (100, 100) it spans x 100 to
    // 200 and y 100 to 140, so (120, 110) and (150, 120) hit it and (500, 500) misses.
    LoggedButton(Log* log, float x, float y) : mLog(log) {
        auto* rect = new layer::RectHitLayer;
        rect->SetRect(math::Vector4(0, 0, 100, 40));
        rect->SetPosition(math::Vector3(x, y, 0));
        SetLayer(rect, true, false);
        auto* mediator = new Mediator;
        // OnStateChanged uses the log without a null check, so it must be set before the mediator
        // is joined to the button and its layer.
        mediator->mLog = log;
        mediator->SetWidget(this, true);
        rect->mHitTestListener = static_cast<widget::WidgetHitTestListener*>(mediator);
        // Both click paths are connected, the listener here and the delegate below. One click
        // therefore leaves two entries, and the log shows which path ran first.
        mButtonListener = this;
        mClickDelegate.Reset(new base::MemberDelegate1<LoggedButton, widget::Button*, BRResultEnum>(
            this, &LoggedButton::OnClickDelegate));
    }
    BRResultEnum OnClickDelegate(widget::Button*) {
        mLog->push_back("delegate");
        return BR_OK;
    }
    BRResultEnum OnButtonClick(widget::Button*) override {
        mLog->push_back("click");
        return BR_OK;
    }
    // The cast is unchecked and holds only while mMediator is the one made in the constructor.
    Mediator& GetMediator() { return *static_cast<Mediator*>(mMediator); }

    // Not owned; it must outlive the button.
    Log* mLog;
};

// The first four send a pointer event at the step's position. The other three act on the panel or
// the button and ignore the position.
enum class Ev { Down, Up, Move, Drag, DisableParent, EnableParent, Disable };

struct Step {
    Ev ev;
    float x = 0.0f;
    float y = 0.0f;
};

// screen (0,0)-(800,600) with a panel holding the button at (100,100) 100x40.
struct ButtonStack {
    // The log is cleared last, so whatever building and showing the frame wrote does not count in
    // a case's expected list.
    ButtonStack() {
        screen = new ProbeFrame(&log, "screen", math::Vector4(0, 0, 800, 600));
        panel = new widget::Widget;
        panel->CreateLayer();
        EXPECT_EQ(screen->AddChild(panel, nullptr), BR_OK);
        button = new LoggedButton(&log, 100, 100);
        EXPECT_EQ(panel->AddChild(button, nullptr), BR_OK);
        EXPECT_EQ(manager.ShowFrame(screen, false, true, false), BR_OK);
        log.clear();
    }
    // The frames go while the log still exists, since members are destroyed only after this body
    // has run.
    ~ButtonStack() {
        manager.RemoveAllFrames(true, true);
    }
    // Gives back the result of the call it makes, so a case can expect a step to fail. The final
    // BR_FAIL is reached only by a value outside the enum.
    BRResultEnum Send(const Step& step) {
        const math::Vector2 p(step.x, step.y);
        switch (step.ev) {
            case Ev::Down: return manager.OnMouseDown(p, 1);
            case Ev::Up: return manager.OnMouseUp(p, 1);
            case Ev::Move: return manager.OnMouseMove(p);
            case Ev::Drag: return manager.OnMouseDrag(p);
            case Ev::DisableParent: return panel->SetDisabled(true);
            case Ev::EnableParent: return panel->SetDisabled(false);
            case Ev::Disable: return button->SetAncestorDisabled(true);
        }
        return BR_FAIL;
    }

    // Declared before the manager so that it is destroyed after it; the screen and the button
    // write here through a pointer.
    Log log;
    widget::FrameManager manager;
    ProbeFrame* screen;
    widget::Widget* panel;
    LoggedButton* button;
};

// In the expected logs state 0 is normal, 1 is hovered and 2 is pressed. A click is logged after
// the return to state 1, so a release over the button reads "state1", "delegate", "click".
TEST(Button, StateTransitions) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        Log expected;
        std::uint32_t finalState;
        std::uint32_t vetoed = 99;
        // Expected result of the last step only; the steps before it must give BR_OK.
        BRResultEnum failingStep = BR_OK;
    } cases[] = {
        {"hover and leave", {{Ev::Move, 120, 110}, {Ev::Move, 500, 500}}, {"state1", "state0"}, 0},
        {"press and release on it: one click, delegate first",
         {{Ev::Move, 120, 110}, {Ev::Down, 120, 110}, {Ev::Up, 121, 111}},
         {"state1", "state2", "state1", "delegate", "click"}, 1},
        {"a press without a move before it (a touch) hovers the button first",
         {{Ev::Down, 120, 110}, {Ev::Up, 120, 110}},
         {"state1", "state2", "state1", "delegate", "click"}, 1},
        {"a touch dragged off the button leaves it normal: no click",
         {{Ev::Down, 120, 110}, {Ev::Drag, 500, 500}, {Ev::Up, 500, 500}},
         {"state1", "state2", "state0"}, 0},
        {"press, drag off, release elsewhere: no click",
         {{Ev::Move, 120, 110}, {Ev::Down, 120, 110}, {Ev::Drag, 500, 500}, {Ev::Up, 500, 500}},
         {"state1", "state2", "state0"}, 0},
        {"press, drag off and back on, release: one click",
         {{Ev::Move, 120, 110}, {Ev::Down, 120, 110}, {Ev::Drag, 500, 500}, {Ev::Drag, 150, 120}, {Ev::Up, 150, 120}},
         {"state1", "state2", "state0", "state2", "state1", "delegate", "click"}, 1},
        {"a disabled button under the pointer stays normal and never clicks",
         {{Ev::DisableParent}, {Ev::Move, 120, 110}, {Ev::Down, 120, 110}, {Ev::Up, 120, 110}},
         {}, 0},
        {"a button disabled while held takes no click on its release over it",
         {{Ev::Move, 120, 110}, {Ev::Down, 120, 110}, {Ev::DisableParent}, {Ev::Up, 120, 110}},
         {"state1", "state2", "state0"}, 0},
        {"disabled and enabled again while held, it clicks",
         {{Ev::Move, 120, 110}, {Ev::Down, 120, 110}, {Ev::DisableParent}, {Ev::EnableParent}, {Ev::Up, 120, 110}},
         {"state1", "state2", "state0", "state1", "delegate", "click"}, 1},
        {"disabling the parent under the pointer, then enabling it",
         {{Ev::Move, 120, 110}, {Ev::DisableParent}, {Ev::EnableParent}},
         {"state1", "state0", "state1"}, 1},
        {"a vetoed press keeps the old state and the press fails",
         {{Ev::Move, 120, 110}, {Ev::Down, 120, 110}},
         {"state1", "state2"}, 1, 2, BR_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stack for each case keeps hover, press and disabled state from leaking into the
        // next.
        ButtonStack stack;
        stack.button->GetMediator().mVetoed = c.vetoed;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // In the vetoed case, with two steps, the move at index 0 must succeed and the press
            // at index 1 must fail.
            const BRResultEnum expected = i + 1 == c.steps.size() ? c.failingStep : BR_OK;
            EXPECT_EQ(stack.Send(c.steps[i]), expected) << "step " << i;
        }
        EXPECT_EQ(stack.log, c.expected);
        EXPECT_EQ(stack.button->mState, c.finalState);
        // A case can end in the middle of a press, so any capture still held is dropped before the
        // stack removes its frames.
        stack.manager.ReleaseCapture(false);
    }
}

TEST(Button, ClassIdsTellKinds) {
    const widget::WidgetClassId& button = widget::Button::StaticClassId();
    const widget::WidgetClassId& frame = widget::Frame::StaticClassId();
    const widget::WidgetClassId& slider = widget::Slider::StaticClassId();
    const widget::WidgetClassId& cursor = widget::CursorWidget::StaticClassId();
    EXPECT_TRUE(button.IsKindOf(widget::Widget::StaticClassId()));
    EXPECT_TRUE(cursor.IsKindOf(widget::Widget::StaticClassId()));
    EXPECT_FALSE(button.IsKindOf(frame));
    EXPECT_FALSE(slider.IsKindOf(button));
    EXPECT_TRUE(button.IsKindOf(button));
    EXPECT_FALSE(widget::Widget::StaticClassId().IsKindOf(button));

    // Game classes derive further levels; a fourth level is the deepest that keeps a code.
    widget::WidgetClassId game, gameChild, deeper, deepest, tooDeep;
    // InitDerived takes its parent as non-const, hence the cast on Button's shared id. Each parent
    // must be set up before its child, so the order of these calls matters.
    game.InitDerived(const_cast<widget::WidgetClassId&>(widget::Button::StaticClassId()));
    gameChild.InitDerived(game);
    deeper.InitDerived(gameChild);
    tooDeep.InitDerived(deeper);
    deepest = deeper;
    EXPECT_TRUE(deeper.IsKindOf(button));
    EXPECT_TRUE(deeper.IsKindOf(game));
    EXPECT_FALSE(game.IsKindOf(gameChild));
    // Counting one per derivation, Button is at depth 1, game at 2, gameChild at 3 and deeper at
    // 4. tooDeep would be the fifth and gets code 0, so it does not even count as a kind of its
    // own parent.
    EXPECT_EQ(deeper.mDepth, 4u);
    EXPECT_EQ(tooDeep.mCode, 0u);
    EXPECT_FALSE(tooDeep.IsKindOf(deepest)) << "beyond four levels no kind is told";
}

// Records the value seen at each Refresh. This shows which calls refresh the slider and that the
// new value is already stored by then.
class LoggedSlider : public widget::Slider {
public:
    BRResultEnum Refresh() override {
        mRefreshed.push_back(GetValue());
        return BR_OK;
    }
    std::vector<float> mRefreshed;
};

struct SliderLog {
    BRResultEnum Changed(widget::Slider*, float value) {
        // int() cuts and does not round: 0.75 gives 75, but a product just under a whole number
        // would log one less.
        mLog.push_back("changed " + std::to_string(int(value * 100)));
        // The refusal comes after logging, so a refused value still leaves its "changed" entry.
        return mRefuse ? BR_FAIL : BR_OK;
    }
    BRResultEnum Changing(widget::Slider*, float value) {
        mLog.push_back("changing " + std::to_string(int(value * 100)));
        return BR_OK;
    }
    Log mLog;
    bool mRefuse = false;
};

TEST(Slider, ValueTracking) {
    LoggedSlider slider;
    EXPECT_TRUE(slider.mCapturesOnPress);
    // Without delegates values are only stored.
    EXPECT_EQ(slider.TrackValue(0.25f, false), BR_OK);
    EXPECT_EQ(slider.CommitValue(0.5f, true), BR_OK);
    EXPECT_EQ(slider.GetValue(), 0.5f);

    SliderLog log;
    using Hook = base::MemberDelegate2<SliderLog, widget::Slider*, float, BRResultEnum>;
    slider.mChangedDelegate.Reset(new Hook(&log, &SliderLog::Changed));
    slider.mChangingDelegate.Reset(new Hook(&log, &SliderLog::Changing));
    // TrackValue reports to the changing delegate and CommitValue to the changed one. The flag
    // decides on the refresh: 0.6 is refreshed, 0.7 is not.
    EXPECT_EQ(slider.TrackValue(0.6f, true), BR_OK);
    EXPECT_EQ(slider.TrackValue(0.7f, false), BR_OK);
    EXPECT_EQ(slider.CommitValue(0.75f, true), BR_OK);
    log.mRefuse = true;
    EXPECT_EQ(slider.CommitValue(0.1f, true), BR_FAIL);
    EXPECT_EQ(slider.GetValue(), 0.75f) << "a refused value is not stored";
    // mRefuse is still set, yet this succeeds and logs nothing: SetValue does not ask the
    // delegates.
    EXPECT_EQ(slider.SetValue(0.2f, false), BR_OK);
    EXPECT_EQ(log.mLog, (Log{"changing 60", "changing 70", "changed 75", "changed 10"}));
    // Missing are 0.25, 0.7 and 0.2, passed with false, and 0.1, which was refused before any
    // refresh.
    EXPECT_EQ(slider.mRefreshed, (std::vector<float>{0.5f, 0.6f, 0.75f}));
}

}  // namespace
