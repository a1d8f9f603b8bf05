// Widget trees: attach, show and disable notices in their order, child removal, draw hooks.

#include "tests/Core/Widget/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;

// Each probe appends its name and notice to one shared log, so a comparison checks both which
// notices came and their order. The log is declared first so that it outlives the probes that
// point to it.
TEST(WidgetTree, AddingIntoAShownFrameAttachesThenShowsParentsFirst) {
    Log log;
    widget::FrameManager manager;
    ProbeFrame frame(&log, "frame", math::Vector4(0, 0, 100, 100));
    ASSERT_EQ(manager.ShowFrame(&frame, false, false, false), BR_OK);
    ProbeWidget parent(&log, "parent", 0, 0, 10, 10);
    ProbeWidget child(&log, "child", 0, 0, 10, 10);
    ASSERT_EQ(parent.AddChild(&child, nullptr), BR_OK);
    EXPECT_TRUE(log == Log{"frame.Show"}) << "no frame, no notices";
    log.clear();
    // The whole subtree is attached before any of it is shown, so by its Show notice a widget's
    // descendants are attached too.
    ASSERT_EQ(frame.AddChild(&parent, nullptr), BR_OK);
    EXPECT_EQ(log, (Log{"parent.Attach", "child.Attach", "parent.Show", "child.Show"}));
    EXPECT_EQ(child.GetFrame(), &frame);
    EXPECT_EQ(parent.GetLayer()->GetParent(), frame.GetLayer());
    EXPECT_EQ(child.GetLayer()->GetParent(), parent.GetLayer());

    log.clear();
    // Removal mirrors this in two passes, hide then detach, each again parent first.
    ASSERT_EQ(frame.RemoveChild(&parent), BR_OK);
    EXPECT_EQ(log, (Log{"parent.Hide", "child.Hide", "parent.Detach", "child.Detach"}));
    EXPECT_EQ(child.GetFrame(), nullptr);
    EXPECT_EQ(parent.GetParent(), nullptr);
    EXPECT_EQ(parent.GetLayer()->GetParent(), nullptr);

    // Removing a widget that is no child still sends the notices, then fails.
    log.clear();
    EXPECT_EQ(frame.RemoveChild(&parent), BR_FAIL);
    EXPECT_EQ(log, (Log{"parent.Hide", "child.Hide", "parent.Detach", "child.Detach"}));
    // The frame is a local destroyed before the manager, so the manager has to let go of it here.
    manager.RemoveAllFrames(false, false);
}

TEST(WidgetTree, DisablingReachesDescendantsOnly) {
    Log log;
    ProbeWidget root(&log, "root", 0, 0, 10, 10);
    ProbeWidget middle(&log, "middle", 0, 0, 10, 10);
    ProbeWidget leaf(&log, "leaf", 0, 0, 10, 10);
    leaf.mAlternateDisableNotice = true;
    ASSERT_EQ(middle.AddChild(&leaf, nullptr), BR_OK);
    EXPECT_EQ(leaf.SetDisabled(true), BR_OK);
    EXPECT_TRUE(log.empty()) << "a leaf's own state tells nobody";
    EXPECT_EQ(leaf.SetDisabled(false), BR_OK);

    // The root is disabled while childless, so the notices below come from joining a disabled
    // parent.
    ASSERT_EQ(root.SetDisabled(true), BR_OK);
    ASSERT_EQ(root.AddChild(&middle, nullptr), BR_OK);
    EXPECT_EQ(log, (Log{"middle.Disabled", "leaf.AltDisabled"}));
    log.clear();
    ASSERT_EQ(middle.SetDisabled(true), BR_OK);
    EXPECT_TRUE(log.empty()) << "the leaf was disabled by an ancestor already";
    // The middle's notice follows its ancestors' state, not its own flag, which is still set here.
    ASSERT_EQ(root.SetDisabled(false), BR_OK);
    EXPECT_EQ(log, Log{"middle.Enabled"}) << "the middle's own state keeps the leaf disabled";
    log.clear();
    ASSERT_EQ(middle.SetDisabled(false), BR_OK);
    EXPECT_EQ(log, Log{"leaf.AltEnabled"});
    log.clear();
    ASSERT_EQ(root.SetDisabled(true), BR_OK);
    // Leaving a disabled parent lifts the inherited state, hence the two Enabled notices after the
    // two Disabled ones.
    ASSERT_EQ(root.RemoveChild(&middle), BR_OK);
    EXPECT_EQ(log, (Log{"middle.Disabled", "leaf.AltDisabled", "middle.Enabled", "leaf.AltEnabled"}));

    // A failing notice ends the walk with its result.
    log.clear();
    middle.mProbe.mResults["Disabled"] = BR_FAIL;
    // The root is still disabled, so adding notifies the middle first; its failure is returned and
    // the leaf hears nothing.
    EXPECT_EQ(root.AddChild(&middle, nullptr), BR_FAIL);
    EXPECT_EQ(log, Log{"middle.Disabled"});
}

TEST(WidgetTree, DrawHooksFollowTheListener) {
    Log log;
    Probe probe(&log, "probe");
    widget::Widget widget;
    // The hooks sit on the layer, so it has to exist before they are read; the flag sets or clears
    // both together.
    widget.CreateLayer();
    widget.SetListener(&probe, true);
    EXPECT_TRUE(widget.GetLayer()->mPreDrawDelegate);
    EXPECT_TRUE(widget.GetLayer()->mPostDrawDelegate);
    widget.SetListener(&probe, false);
    EXPECT_FALSE(widget.GetLayer()->mPreDrawDelegate);
    EXPECT_FALSE(widget.GetLayer()->mPostDrawDelegate);
}

}  // namespace
