// The layer tree: child lists, the draw walk and its hooks, opacity, the sticky transform
// flag, and the conversion of points into a layer's own space.

#include "Core/Layer/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using math::Vector3;

// Logs its draws as "name@opacity".
class LoggingLayer : public layer::Layer {
public:
    // The log is shared by all layers of a test and only pointed to, so it has to be declared
    // before them.
    LoggingLayer(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    // The entry is written before the result is returned, so a failing draw still appears in the
    // log. The opacity logged is the effective one, which the draw walk must have worked out
    // before it calls this.
    BRResultEnum DoDraw(render::Graphics*) override {
        char opacity[16];
        std::snprintf(opacity, sizeof opacity, "%g", mEffectiveOpacity);
        mLog->push_back(mName + "@" + opacity);
        return mResult;
    }
    std::vector<std::string>* mLog;
    std::string mName;
    BRResultEnum mResult = BR_OK;
};

// A draw hook that logs and answers with a given result.
struct Hook {
    // Logs first and answers afterwards, so a hook that stops the walk is still seen as having
    // run.
    BRResultEnum Run(render::Graphics*, layer::Layer*) {
        mLog->push_back(mName);
        return mResult;
    }
    // Each call makes a new delegate that points back at this hook. The hook must not move or go
    // away while a layer may still draw with the handle.
    layer::DrawDelegateHandle Handle() {
        return layer::DrawDelegateHandle(
            new base::MemberDelegate2<Hook, render::Graphics*, layer::Layer*, BRResultEnum>(this, &Hook::Run));
    }
    std::vector<std::string>* mLog;
    std::string mName;
    BRResultEnum mResult = BR_OK;
};

// Joins the children's names in list order, so one string shows the whole order. The cast is
// unchecked, so every child has to be a LoggingLayer.
std::string Names(const layer::Layer& parent) {
    std::string text;
    for (const layer::Layer* child : parent.GetChildren()) {
        text += static_cast<const LoggingLayer*>(child)->mName;
    }
    return text;
}

TEST(LayerTree, ChildListOrder) {
    std::vector<std::string> log;
    LoggingLayer p(&log, "p"), q(&log, "q"), a(&log, "a"), b(&log, "b"), c(&log, "c");
    p.AddChild(&a);
    p.AddChild(&b);
    // Index 0 puts c before the existing "ab".
    p.InsertChild(&c, 0);
    EXPECT_EQ(Names(p), "cab");
    p.AddChild(&c);
    EXPECT_EQ(Names(p), "abc") << "re-adding a child moves it to the end";
    // Taking a out of "abc" leaves "bc", and index 2 of that is the end. Counted before the
    // detach, the same index would have given "bac".
    p.InsertChild(&a, 2);
    EXPECT_EQ(Names(p), "bca") << "the index counts after the detach";
    p.InsertChild(&b, 99);
    EXPECT_EQ(Names(p), "cab") << "an index past the end appends";
    // Adding a to q also takes it out of p, so a layer is never in two child lists.
    q.AddChild(&a);
    EXPECT_EQ(Names(p), "cb");
    EXPECT_EQ(a.GetParent(), &q);
    // By now a belongs to q, so p has to leave it where it is instead of detaching it from its
    // real parent.
    p.RemoveChild(&a);
    EXPECT_EQ(Names(q), "a") << "a layer that is not a child is ignored";
    // Needs no mention of the parent: the layer is removed from the list of whichever parent it
    // has.
    layer::DetachLayer(&a);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_TRUE(q.GetChildren().empty());
}

TEST(LayerTree, DestroyAndDeleteLeaveNoDanglingPointers) {
    std::vector<std::string> log;
    LoggingLayer root(&log, "root");
    layer::Layer* child = new LoggingLayer(&log, "child");
    auto* grandchild = new LoggingLayer(&log, "grandchild");
    root.AddChild(child);
    child->AddChild(grandchild);
    // Takes the pointer by reference, deletes the layer and sets the pointer to null, so the
    // caller keeps no stale address.
    layer::DestroyLayer(child);
    EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(root.GetChildren().empty());
    // The test still owns the grandchild and uses it again below.
    EXPECT_EQ(grandchild->GetParent(), nullptr) << "the children of a deleted layer are orphaned, not deleted";
    layer::Layer* none = nullptr;
    // A null pointer is accepted and stays null.
    layer::DestroyLayer(none);
    EXPECT_EQ(none, nullptr);

    // A layer deleted while it hangs in a tree leaves it.
    root.AddChild(grandchild);
    delete grandchild;
    EXPECT_TRUE(root.GetChildren().empty());
    // The walk goes through the child list, so a pointer left behind by the delete would be
    // followed here.
    EXPECT_EQ(root.Draw(nullptr), BR_OK);

    auto* a = new LoggingLayer(&log, "a");
    // No variable keeps a1, so it can be reached only through a. Deleting a on its own would
    // orphan it, as shown above with the grandchild.
    a->AddChild(new LoggingLayer(&log, "a1"));
    root.AddChild(a);
    root.AddChild(new LoggingLayer(&log, "b"));
    root.DeleteChildren(true);
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(LayerTree, DrawWalkOrderAndHooks) {
    struct Case {
        const char* name;
        // Which hook or draw fails, or none.
        const char* failing;
        // Hides a, not its child a1. The expected log shows that a1 is skipped all the same.
        bool childHidden;
        std::vector<std::string> expected;
        BRResultEnum result;
    };
    // All cases use one tree: root holds a and b, and a holds a1. Only root and a have hooks,
    // which is why b and a1 appear in the logs without pre or post entries.
    const Case cases[] = {
        {"pre hook, own draw, children in order, post hook", "", false,
         {"root.pre", "root@1", "a.pre", "a@1", "a1@1", "a.post", "b@1", "root.post"}, BR_OK},
        {"a hidden child draws nothing below it and runs no hook", "", true,
         {"root.pre", "root@1", "b@1", "root.post"}, BR_OK},
        {"a failing pre hook stops the walk before the layer draws", "a.pre", false,
         {"root.pre", "root@1", "a.pre"}, BR_FAIL},
        {"a failing draw stops its children and later siblings", "a", false,
         {"root.pre", "root@1", "a.pre", "a@1"}, BR_FAIL},
        {"a failing child stops the post hooks above it", "a1", false,
         {"root.pre", "root@1", "a.pre", "a@1", "a1@1"}, BR_FAIL},
        {"a failing post hook is the walk's result", "a.post", false,
         {"root.pre", "root@1", "a.pre", "a@1", "a1@1", "a.post"}, BR_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh layers and an empty log for each case, since results, hooks and visibility are
        // changed on them.
        std::vector<std::string> log;
        LoggingLayer root(&log, "root"), a(&log, "a"), a1(&log, "a1"), b(&log, "b");
        root.AddChild(&a);
        a.AddChild(&a1);
        root.AddChild(&b);
        Hook rootPre{&log, "root.pre"}, rootPost{&log, "root.post"}, aPre{&log, "a.pre"}, aPost{&log, "a.post"};
        for (Hook* hook : {&rootPre, &rootPost, &aPre, &aPost}) {
            // Hook names and layer names never coincide, so the failing name picks at most one of
            // the eight objects, and the empty string picks none.
            if (hook->mName == c.failing) hook->mResult = BR_FAIL;
        }
        for (LoggingLayer* layer : {&root, &a, &a1, &b}) {
            if (layer->mName == c.failing) layer->mResult = BR_FAIL;
        }
        root.SetPreDrawDelegate(rootPre.Handle());
        root.SetPostDrawDelegate(rootPost.Handle());
        a.SetPreDrawDelegate(aPre.Handle());
        a.SetPostDrawDelegate(aPost.Handle());
        a.mVisible = !c.childHidden;
        // No context is needed, because neither the logging layers nor the hooks use the one they
        // are given.
        EXPECT_EQ(root.Draw(nullptr), c.result);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(LayerTree, OpacityRules) {
    struct Case {
        bool parentInherits;
        float parentAlpha;
        bool childInherits;
        float childAlpha;
        bool grandchildInherits;
        float grandchildAlpha;
        // The effective opacities expected for the child and the grandchild after one draw from
        // the parent.
        float child;
        float grandchild;
    };
    // The child gets 0.5 * 0.5 = 0.25 whether it inherits or not, as it sits right under the top
    // layer. A grandchild that does not inherit leaves out the child's alpha but keeps the top
    // layer's: 0.5 * 1 = 0.5. If the top layer does not inherit either, its alpha is left out too,
    // so the grandchild keeps its own 0.5 instead of 0.25. A top layer at 0 hides everything,
    // whatever the flags.
    const Case cases[] = {
        {true, 0.5f, true, 0.5f, true, 1.0f, 0.25f, 0.25f},
        {true, 0.5f, false, 0.5f, true, 1.0f, 0.25f, 0.25f},
        {true, 0.5f, false, 0.5f, false, 1.0f, 0.25f, 0.5f},
        {true, 0.5f, true, 0.5f, false, 1.0f, 0.25f, 0.5f},
        {false, 0.5f, true, 1.0f, false, 0.5f, 0.5f, 0.5f},
        {true, 0.0f, false, 1.0f, false, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LoggingLayer parent(&log, "p"), child(&log, "c"), grandchild(&log, "g");
        parent.AddChild(&child);
        child.AddChild(&grandchild);
        parent.mInheritsOpacity = c.parentInherits;
        parent.mAlpha = c.parentAlpha;
        child.mInheritsOpacity = c.childInherits;
        child.mAlpha = c.childAlpha;
        grandchild.mInheritsOpacity = c.grandchildInherits;
        grandchild.mAlpha = c.grandchildAlpha;
        // The effective opacities are worked out during the draw walk, so they can be read only
        // after it.
        ASSERT_EQ(parent.Draw(nullptr), BR_OK);
        EXPECT_FLOAT_EQ(child.mEffectiveOpacity, c.child);
        EXPECT_FLOAT_EQ(grandchild.mEffectiveOpacity, c.grandchild);
    }
}

TEST(LayerTree, HiddenLayerKeepsTheValuesOfItsLastDraw) {
    std::vector<std::string> log;
    LoggingLayer parent(&log, "p"), child(&log, "c");
    parent.AddChild(&child);
    parent.mAlpha = 0.5f;
    ASSERT_EQ(parent.Draw(nullptr), BR_OK);
    child.mVisible = false;
    parent.mAlpha = 0.25f;
    parent.SetX(10.0f);
    ASSERT_EQ(parent.Draw(nullptr), BR_OK);
    // The second walk skips the hidden child. Had it been visited, its opacity would now be 0.25
    // and its world origin would have moved to x 10.
    EXPECT_FLOAT_EQ(child.mEffectiveOpacity, 0.5f);
    Vector3 origin;
    child.mWorldTransform.TransformPoint(Vector3(), origin);
    EXPECT_EQ(origin.x, 0.0f);
}

// The image of the local zero point is the translation of the world transform. It is as fresh as
// the last draw or UpdateTransforms, because setters alone do not recompose it.
Vector3 WorldOrigin(layer::Layer& layer) {
    Vector3 origin;
    layer.mWorldTransform.TransformPoint(Vector3(), origin);
    return origin;
}

TEST(LayerTree, TransformSetIsStickyAndSettersCompareFirst) {
    std::vector<std::string> log;
    LoggingLayer untouched(&log, "u");
    untouched.SetX(0.0f);
    // Differences of 0.0001 count as no change, so the setters compare with a tolerance rather
    // than exactly.
    untouched.SetPosition(Vector3(0.0001f, -0.0001f, 0.0f));
    untouched.SetScale(Vector3(1.0001f, 1.0f, 1.0f));
    untouched.SetRotationZ(0.0f);
    EXPECT_FALSE(untouched.mTransformSet) << "unchanged values set no flag";
    // A setter that changes nothing must not mark the parent's box as outdated either.
    EXPECT_TRUE(untouched.mParentBoxValid);

    // A child added to a layer never moved is not told; it follows its parent only once the
    // parent's own draw recomposes.
    LoggingLayer parent(&log, "p"), child(&log, "c"), late(&log, "late");
    parent.AddChild(&child);
    // The parent has never been moved, so adding a child to it raises no notice.
    EXPECT_FALSE(child.mParentChanged);
    ASSERT_EQ(parent.Draw(nullptr), BR_OK);
    EXPECT_FALSE(parent.mTransformSet);
    EXPECT_FALSE(child.mTransformSet) << "a tree never touched keeps the identity";

    // The position ends where it began, but the first call was a real change. The flag records
    // that the layer was ever moved, not that it is away from the origin now.
    parent.SetX(5.0f);
    parent.SetX(0.0f);
    EXPECT_TRUE(parent.mTransformSet) << "moving back does not clear the flag";
    parent.AddChild(&late);
    EXPECT_TRUE(late.mParentChanged) << "a parent that was ever moved tells a new child";
    ASSERT_EQ(parent.Draw(nullptr), BR_OK);
    EXPECT_TRUE(child.mTransformSet) << "composition under a moved layer is sticky too";
    // The draw has used up the notice by recomposing the child's transform.
    EXPECT_FALSE(child.mParentChanged);

    // Every later draw recomposes the whole subtree.
    parent.mPosition = Vector3(7.0f, 3.0f, 0.0f);
    ASSERT_EQ(parent.Draw(nullptr), BR_OK);
    EXPECT_EQ(WorldOrigin(child).x, 7.0f);
    EXPECT_EQ(WorldOrigin(late).y, 3.0f);
}

TEST(LayerTree, DepthOrderFollowsWorldZ) {
    std::vector<std::string> log;
    LoggingLayer parent(&log, "p"), near(&log, "n"), far(&log, "f");
    parent.AddChild(&near);
    parent.AddChild(&far);
    parent.SetPosition(Vector3(0, 0, 10));
    near.SetPosition(Vector3(0, 0, -4));
    far.SetPosition(Vector3(0, 0, 2));
    // Composes the world transforms without a draw. The depth comparison reads world values, so it
    // needs this step first.
    parent.UpdateTransforms(true);
    // World depths are the sums along the chain: 10 - 4 = 6 for near and 10 + 2 = 12 for far. The
    // smaller world z comes first.
    EXPECT_TRUE(layer::CompareDepth(&near, &far));
    EXPECT_FALSE(layer::CompareDepth(&far, &near));
    EXPECT_EQ(WorldOrigin(near).z, 6.0f);
}

// Points carried from a layer's space through the composed world transforms come back
// through ToLayerSpace, whatever the ancestors' scale and rotation.
TEST(LayerTree, ToLayerSpaceInvertsTheDrawTransform) {
    // One layer of a chain, with its values relative to the layer above it.
    struct Level {
        Vector3 position;
        float rotation;
        Vector3 scale;
    };
    // Each chain lists the outermost layer first. Uneven scales combined with rotations, as in the
    // third chain, give a shear that a single position, angle and scale cannot undo. No scale is
    // zero, so every chain can be inverted.
    const std::vector<std::vector<Level>> chains = {
        {{{100, 50, 0}, 0.0f, {1, 1, 1}}, {{10, 20, 0}, 0.0f, {1, 1, 1}}},
        {{{100, 50, 0}, 0.0f, {2, 2, 1}}, {{10, 20, 0}, 0.0f, {1, 1, 1}}},
        {{{100, 50, 0}, 0.3f, {2, 0.5f, 1}}, {{10, 20, 0}, -1.1f, {1.5f, 1.5f, 1}}, {{5, 5, 0}, 0.7f, {1, 3, 1}}},
        {{{0, 0, 0}, 3.0f, {0.25f, 0.25f, 1}}, {{-40, 8, 0}, 1.5f, {4, 1, 1}}},
    };
    const Vector3 points[] = {{0, 0, 0}, {12.5f, -3, 0}, {100, 40, 0}};
    for (std::size_t chainIndex = 0; chainIndex < chains.size(); ++chainIndex) {
        SCOPED_TRACE(chainIndex);
        std::vector<std::string> log;
        // Layers refer to each other by address. Holding them through pointers keeps those
        // addresses fixed when the vector grows.
        std::vector<std::unique_ptr<LoggingLayer>> layers;
        for (const Level& level : chains[chainIndex]) {
            layers.push_back(std::make_unique<LoggingLayer>(&log, "l"));
            LoggingLayer& layer = *layers.back();
            layer.SetPosition(level.position);
            layer.SetRotationZ(level.rotation);
            layer.SetScale(level.scale);
            // The new layer is already the last entry, so its parent is the one at size minus 2.
            // The first layer has none and becomes the root.
            if (layers.size() > 1) layers[layers.size() - 2]->AddChild(&layer);
        }
        // Drawing the root composes the world transforms of the entire chain, which the loop below
        // reads from the innermost layer.
        ASSERT_EQ(layers.front()->Draw(nullptr), BR_OK);
        for (const Vector3& point : points) {
            Vector3 world;
            layers.back()->mWorldTransform.TransformPoint(point, world);
            Vector3 back;
            layers.back()->ToLayerSpace(world, back);
            // The round trip goes through several float products, so the points come back only
            // approximately. The layers work in the plane, so z is not compared.
            EXPECT_NEAR(back.x, point.x, 1e-3f);
            EXPECT_NEAR(back.y, point.y, 1e-3f);
        }
    }
}

}  // namespace
