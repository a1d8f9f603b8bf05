// Dialogs on the frame manager's ticks: the Anim effect's show and hide played on the root
// layer, a hide asked for during the show, dialogs without effects, and effects that outlive
// or are replaced on their dialog.
#include "DialogFixture.h"

#include "Core/Input/InputListener.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/FrameManager.h"

#include <gtest/gtest.h>

#include <string>

namespace widgettest {
namespace {

// An exact binary fraction, so that the set ends on a tick.
constexpr float kTick = 0.125f;

const char* const kSlide = R"(<DialogEffects>
    <Data><Anim name="slide" show_anim_data="scene/show.scn" hide_anim_data="scene/hide.scn"/>
          <Anim name="busy" show_anim_data="scene/two.scn" hide_anim_data="scene/hide.scn"/></Data>
    <Dialogs><Options effects="slide"/><Busy effects="busy"/></Dialogs></DialogEffects>)";

std::string Joined(const Events& events) {
    std::string text;
    for (const std::string& event : events) text += (text.empty() ? "" : ", ") + event;
    return text;
}

widget::DialogAnimEffects* AnimOf(widget::Dialog& dialog) {
    return dynamic_cast<widget::DialogAnimEffects*>(dialog.mEffects);
}

struct TickRow {
    // What the test does before the tick: nothing, or Hide(true).
    bool hideFirst;
    // The root layer after the tick, and every event so far.
    float y;
    float alpha;
    const char* events;
};

TEST_F(DialogTest, AHideDuringTheShowWaitsForItsEndThenPlaysAndDeletes) {
    ASSERT_EQ(Load(kSlide), BR_OK);
    Events events;
    widget::FrameManager manager;
    auto* dialog = new LogDialog(&events, "Options");
    ASSERT_EQ(manager.ShowModalFrame(dialog, true), BR_OK);
    EXPECT_TRUE(events.empty());
    layer::Layer* root = dialog->GetLayer();

    const TickRow rows[] = {
        // The show request runs: effects are made and the show starts at its first key.
        {false, -200.0f, 0.0f, "show, show done"},
        // The effects join the frame manager's children after its walk: no time passes yet.
        {false, -200.0f, 0.0f, "show, show done"},
        {false, -150.0f, 0.25f, "show, show done"},
        {false, -100.0f, 0.5f, "show, show done"},
        // Hidden halfway: the show goes on.
        {true, -50.0f, 0.75f, "show, show done"},
        // The show's end: OnShown, then the waiting hide starts at its own first key.
        {false, 0.0f, 1.0f, "show, show done, shown"},
        {false, 100.0f, 1.0f, "show, show done, shown"},
        {false, 200.0f, 1.0f, "show, show done, shown"},
        // The hide's end closes the dialog, which leaves the stack and is deleted in that tick.
        {false, 300.0f, 1.0f, "show, show done, shown, close, hide, deleted"},
    };
    int tick = 0;
    for (const TickRow& row : rows) {
        SCOPED_TRACE("tick " + std::to_string(++tick));
        if (row.hideFirst) {
            ASSERT_EQ(dialog->Hide(true), BR_OK);
            EXPECT_TRUE(AnimOf(*dialog)->IsHidePending());
        }
        const bool last = &row == &rows[std::size(rows) - 1];
        ASSERT_EQ(manager.Tick(kTick), BR_OK);
        EXPECT_EQ(Joined(events), row.events);
        if (last) break;
        EXPECT_NEAR(root->mPosition.y, row.y, 1e-3f);
        EXPECT_NEAR(root->mAlpha, row.alpha, 1e-5f);
        ASSERT_NE(AnimOf(*dialog), nullptr);
    }
    EXPECT_TRUE(manager.GetStack().empty());
    // The finished effects were taken out and deleted before the dialog went.
    EXPECT_TRUE(manager.mChildren.empty());
    EXPECT_TRUE(manager.mPendingChildren.empty());
}

TEST_F(DialogTest, AHideAfterTheShowPlaysAtOnceAndMayKeepTheDialog) {
    ASSERT_EQ(Load(kSlide), BR_OK);
    Events events;
    widget::FrameManager manager;
    LogDialog dialog(&events, "Options");
    ASSERT_EQ(manager.ShowModalFrame(&dialog, true), BR_OK);
    for (int tick = 0; tick < 6; ++tick) ASSERT_EQ(manager.Tick(kTick), BR_OK);
    ASSERT_EQ(Joined(events), "show, show done, shown");
    EXPECT_EQ(AnimOf(dialog)->GetState(), widget::DialogAnimEffects::kShown);

    ASSERT_EQ(dialog.Hide(false), BR_OK);
    EXPECT_EQ(AnimOf(dialog)->GetState(), widget::DialogAnimEffects::kHiding);
    EXPECT_NEAR(dialog.GetLayer()->mPosition.y, 0.0f, 1e-3f);
    for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(manager.Tick(kTick), BR_OK);
    EXPECT_EQ(Joined(events), "show, show done, shown, close, hide");
    EXPECT_TRUE(manager.GetStack().empty());
    EXPECT_EQ(dialog.mEffects, nullptr);
    EXPECT_EQ(dialog.GetFrameManager(), nullptr);

    // Shown again, it gets new effects and plays the show from its start.
    events.clear();
    ASSERT_EQ(manager.ShowModalFrame(&dialog, false), BR_OK);
    EXPECT_EQ(Joined(events), "show, show done");
    ASSERT_NE(AnimOf(dialog), nullptr);
    EXPECT_NEAR(dialog.GetLayer()->mPosition.y, -200.0f, 1e-3f);
    manager.RemoveAllFrames(false, false);
}

TEST_F(DialogTest, WithoutEffectsOnShownRunsInsideOnShowAndCloseAtOnce) {
    ASSERT_EQ(Load(kSlide), BR_OK);
    // No name, and a name that no entry lists.
    for (const char* name : {"", "Exit"}) {
        SCOPED_TRACE(name);
        Events events;
        widget::FrameManager manager;
        auto* dialog = new LogDialog(&events, name);
        ASSERT_EQ(manager.ShowModalFrame(dialog, true), BR_OK);
        ASSERT_EQ(manager.Tick(kTick), BR_OK);
        EXPECT_EQ(Joined(events), "show, shown, show done");
        EXPECT_EQ(dialog->mEffects, nullptr);
        EXPECT_TRUE(manager.mPendingChildren.empty());
        ASSERT_EQ(dialog->Hide(true), BR_OK);
        EXPECT_EQ(Joined(events), "show, shown, show done, close");
        EXPECT_EQ(manager.GetStack().size(), 1u);
        ASSERT_EQ(manager.Tick(kTick), BR_OK);
        EXPECT_EQ(Joined(events), "show, shown, show done, close, hide, deleted");
        EXPECT_TRUE(manager.GetStack().empty());
    }
}

TEST_F(DialogTest, EffectsThatCannotBeMadeFailTheShowAndOnShownNeverRuns) {
    ASSERT_EQ(Load(kSlide), BR_OK);
    Events events;
    widget::FrameManager manager;
    LogDialog dialog(&events, "Busy");
    EXPECT_EQ(manager.ShowModalFrame(&dialog, false), BR_FAIL);
    EXPECT_EQ(Joined(events), "show, show done");
    EXPECT_EQ(dialog.mEffects, nullptr);
    EXPECT_TRUE(manager.mPendingChildren.empty());
    EXPECT_NE(mLog.mText.find(L"scene/two.scn holds 2 objects"), std::wstring::npos);
    manager.RemoveAllFrames(false, false);
}

TEST_F(DialogTest, ReplacedDetachedOrOrphanedEffectsStopAndLeaveTheDialogAlone) {
    ASSERT_EQ(Load(kSlide), BR_OK);
    Events events;
    widget::FrameManager manager;
    auto* dialog = new LogDialog(&events, "Options");
    ASSERT_EQ(manager.ShowModalFrame(dialog, false), BR_OK);
    widget::DialogEffects* first = dialog->mEffects;
    ASSERT_NE(first, nullptr);

    // A second start stops the first effects before it keeps the new ones.
    widget::DialogEffects* second = nullptr;
    ASSERT_EQ(mManager.CreateEffects(dialog, second), BR_OK);
    ASSERT_EQ(dialog->StartEffects(second), BR_OK);
    EXPECT_TRUE(first->mFinished);
    EXPECT_EQ(first->GetDialog(), nullptr);
    EXPECT_EQ(dialog->mEffects, second);
    // The stopped effects are dropped by the frame manager and leave the new pointer alone.
    ASSERT_EQ(manager.Tick(kTick), BR_OK);
    EXPECT_EQ(manager.mChildren.size(), 1u);
    EXPECT_EQ(dialog->mEffects, second);

    // Detached from a parent widget, a dialog stops its effects.
    ASSERT_EQ(dialog->OnDetach(), BR_OK);
    EXPECT_EQ(dialog->mEffects, nullptr);
    EXPECT_TRUE(second->mFinished);

    // A dialog deleted during its show: its effects forget it and are deleted on the next
    // tick without touching it.
    ASSERT_EQ(dialog->StartEffects(nullptr), BR_OK);
    widget::DialogEffects* third = nullptr;
    ASSERT_EQ(mManager.CreateEffects(dialog, third), BR_OK);
    ASSERT_EQ(dialog->StartEffects(third), BR_OK);
    for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(manager.Tick(kTick), BR_OK);
    ASSERT_EQ(manager.HideFrame(dialog, true, false), BR_OK);
    EXPECT_EQ(third->GetDialog(), nullptr);
    for (int tick = 0; tick < 2; ++tick) ASSERT_EQ(manager.Tick(kTick), BR_OK);
    EXPECT_TRUE(manager.mChildren.empty());
}

// A dialog with a cancel and a default button, whose clicks it writes down.
class KeyDialog : public widget::Dialog, public widget::ButtonListener {
public:
    KeyDialog() {
        for (widget::Button* button : {&mCancel, &mOk}) {
            button->CreateLayer();
            button->mButtonListener = this;
            EXPECT_EQ(AddChild(button), BR_OK);
        }
    }
    ~KeyDialog() override {
        RemoveChild(&mCancel);
        RemoveChild(&mOk);
    }
    widget::Button* GetCancelButton() const override { return const_cast<widget::Button*>(&mCancel); }
    widget::Button* GetDefaultButton() const override { return const_cast<widget::Button*>(&mOk); }
    BRResultEnum OnButtonClick(widget::Button* button) override {
        mClicks += button == &mCancel ? "cancel " : "ok ";
        return BR_OK;
    }
    widget::Button mCancel;
    widget::Button mOk;
    std::string mClicks;
};

// Escape presses cancel, Enter and Space the default button, each only where a click would
// reach the button: not disabled (by itself or by the dialog, which a game dialog is while it
// shows or hides), not hidden, and shown by a frame manager.
TEST(DialogKeys, EscapeCancelsEnterAndSpacePressTheDefaultWhereAClickWould) {
    const struct {
        const char* name;
        void (*arrange)(KeyDialog&);
        int key;
        const char* clicks;
    } cases[] = {
        {"Escape", [](KeyDialog&) {}, input::kKeyEscape, "cancel "},
        {"Enter", [](KeyDialog&) {}, input::kKeyEnter, "ok "},
        {"Space", [](KeyDialog&) {}, input::kKeySpace, "ok "},
        {"another key", [](KeyDialog&) {}, 97, ""},
        {"a disabled cancel button", [](KeyDialog& d) { d.mCancel.SetDisabled(true); }, input::kKeyEscape, ""},
        {"a disabled dialog", [](KeyDialog& d) { d.SetDisabled(true); }, input::kKeyEnter, ""},
        {"a hidden default button", [](KeyDialog& d) { d.mOk.GetLayer()->mVisible = false; }, input::kKeySpace, ""},
        {"a hidden dialog layer", [](KeyDialog& d) { d.GetLayer()->mVisible = false; }, input::kKeyEscape, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        widget::FrameManager manager;
        auto* dialog = new KeyDialog;
        ASSERT_EQ(manager.ShowModalFrame(dialog, false), BR_OK);
        c.arrange(*dialog);
        EXPECT_EQ(manager.OnKeyDown(c.key), BR_OK);
        EXPECT_EQ(dialog->mClicks, c.clicks);
        ASSERT_EQ(manager.HideFrame(dialog, true, false), BR_OK);
    }
    KeyDialog unshown;
    EXPECT_EQ(unshown.OnKeyDown(input::kKeyEscape), BR_OK);
    EXPECT_EQ(unshown.mClicks, "") << "no frame manager shows it";
}

}  // namespace
}  // namespace widgettest
