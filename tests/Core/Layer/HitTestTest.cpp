// The hit-test walk over one synthetic tree: which listeners hear an event, in which order,
// with which points, for each answer a listener can give.

#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/RectHitLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using math::Vector3;

// Rounds away float noise from rotations, so that points print as the numbers they mean.
std::string PointText(const Vector3& p) {
    char text[64];
    // Two decimals are kept, so 4.9999995 prints as 5. Adding 0.0f turns a negative zero into a
    // plain one, which would otherwise print as "-0" and fail the text comparison.
    std::snprintf(text, sizeof text, "(%g,%g)", std::round(p.x * 100.0f) / 100.0f + 0.0f,
                  std::round(p.y * 100.0f) / 100.0f + 0.0f);
    return text;
}

// Declared ahead because the listener points to its tree while the tree creates listeners. Direct
// and Bubbled are defined below Tree, as they need its members.
struct Tree;

// Logs every call as "name:Kind hit=layer(point) at=(point)" or "name:BubbledKind consumed=0|1"
// and answers with the state the current row gives it.
class RecordingListener : public layer::HitTestListener {
public:
    RecordingListener(Tree* tree, std::string name) : mTree(tree), mName(std::move(name)) {}

    // The button becomes part of the logged kind, as in "Down1", and the wheel does the same with
    // its delta. Bubbled calls log neither these values nor the point.
    BRResultEnum OnMouseDown(const Vector3& p, std::uint32_t button) override {
        return Direct("Down" + std::to_string(button), p);
    }
    BRResultEnum OnMouseUp(const Vector3& p, std::uint32_t button) override {
        return Direct("Up" + std::to_string(button), p);
    }
    BRResultEnum OnMouseDoubleClick(const Vector3& p, std::uint32_t button) override {
        return Direct("DoubleClick" + std::to_string(button), p);
    }
    BRResultEnum OnMouseMove(const Vector3& p) override { return Direct("Move", p); }
    BRResultEnum OnMouseDrag(const Vector3& p) override { return Direct("Drag", p); }
    BRResultEnum OnMouseWheel(const Vector3& p, std::int16_t delta) override {
        return Direct("Wheel" + std::to_string(delta), p);
    }
    BRResultEnum OnBubbledMouseDown(const Vector3&, std::uint32_t) override { return Bubbled("Down"); }
    BRResultEnum OnBubbledMouseUp(const Vector3&, std::uint32_t) override { return Bubbled("Up"); }
    BRResultEnum OnBubbledMouseDoubleClick(const Vector3&, std::uint32_t) override { return Bubbled("DoubleClick"); }
    BRResultEnum OnBubbledMouseMove(const Vector3&) override { return Bubbled("Move"); }
    BRResultEnum OnBubbledMouseDrag(const Vector3&) override { return Bubbled("Drag"); }
    BRResultEnum OnBubbledMouseWheel(const Vector3&, std::int16_t) override { return Bubbled("Wheel"); }

private:
    BRResultEnum Direct(const std::string& kind, const Vector3& p);
    BRResultEnum Bubbled(const std::string& kind);

    Tree* mTree;
    std::string mName;
};

// A rectangle layer at a position.
layer::RectHitLayer* Rect(float x, float y, float w, float h) {
    auto* rect = new layer::RectHitLayer;
    // The vector holds x, y, width and height, not two corners. The offset goes into the rectangle
    // and not into the layer's position, so local points include it: a press at x 70 in b is
    // logged as 70, not 20.
    rect->SetRect(math::Vector4(x, y, w, h));
    return rect;
}

// root (0,0)-(400,300), listener root, bubbles presses
// ├ panel at (50,50), no content, listener panel, bubbles presses and moves
// │ ├ a (0,0)-(100,100)          ├ b (50,0)-(150,100), later, so in front of a
// │ ├ deco (0,120)-(40,160), no listener
// │ └ hidden (0,0)-(200,200), not visible
// ├ spin at (300,150) turned a quarter and scaled 2, no listener
// │ └ knob (0,0)-(20,10)         (in root space x 280..300, y 150..190)
// ├ tilt at (200,0), (0,0)-(50,50) turned 0.5 about x
// │ └ tiltChild (0,0)-(50,50)
// ├ card at (200,220), (0,0)-(100,60), hands back presses that hit below it
// │ └ cardIcon (10,10)-(30,30), no listener
// └ off (0,250)-(50,300), not hit-testable
struct Tree {
    // Siblings are tried from the last added to the first, so the order of the Add calls is part
    // of what the table expects. Swapping a and b would change which of them takes the press at
    // (120,60).
    Tree() {
        root = Add(nullptr, Rect(0, 0, 400, 300), "root");
        // The mask belongs to the listener, not the layer, and names the events it hears from
        // layers below. A listener without a mask, such as the one on card, gets direct calls
        // only.
        Listen(root, "root").mBubbleMask = layer::OnMouseDown::kBubbleBit;
        panel = Add(root, new layer::Layer, "panel");
        panel->SetPosition(Vector3(50, 50, 0));
        Listen(panel, "panel").mBubbleMask = layer::OnMouseDown::kBubbleBit | layer::OnMouseMove::kBubbleBit;
        Listen(Add(panel, Rect(0, 0, 100, 100), "a"), "a");
        Listen(Add(panel, Rect(50, 0, 100, 100), "b"), "b");
        Add(panel, Rect(0, 120, 40, 40), "deco");
        layer::Layer* hidden = Add(panel, Rect(0, 0, 200, 200), "hidden");
        Listen(hidden, "hidden");
        // This layer was added last and covers both a and b, so if it were visible it would be
        // tried first and take their presses.
        hidden->mVisible = false;
        layer::Layer* spin = Add(root, new layer::Layer, "spin");
        spin->SetPosition(Vector3(300, 150, 0));
        // With the quarter turn and the scale of 2, a local point (x,y) lands at (300 - 2y, 150 +
        // 2x) in root space. A press at (290,160) is therefore (5,5) in knob, while (290,191)
        // gives a local x of 20.5, past its width of 20.
        spin->SetRotationZ(std::numbers::pi_v<float> / 2.0f);
        spin->SetScale(Vector3(2, 2, 1));
        Listen(Add(spin, Rect(0, 0, 20, 10), "knob"), "knob");
        layer::Layer* tilt = Add(root, Rect(0, 0, 50, 50), "tilt");
        tilt->SetX(200);
        // The turn about x takes the layer out of the plane and shortens its box as seen by the
        // root: 50 times cos(0.5) is about 43.9. The press at y 10 is inside that box, the one at
        // y 45 is not.
        tilt->mRotation.x = 0.5f;
        Listen(tilt, "tilt");
        Listen(Add(tilt, Rect(0, 0, 50, 50), "tiltChild"), "tiltChild");
        layer::Layer* card = Add(root, Rect(0, 0, 100, 60), "card");
        card->SetPosition(Vector3(200, 220, 0));
        Listen(card, "card");
        Add(card, Rect(10, 10, 20, 20), "cardIcon");
        layer::Layer* off = Add(root, Rect(0, 250, 50, 50), "off");
        Listen(off, "off");
        // The press at (10,260) lies inside this rectangle, so the table can tell from the log
        // that the layer was passed over in favour of root.
        off->mHitTestable = false;
    }
    ~Tree() {
        // Layers go first and listeners last, because the layers hold plain pointers to listeners
        // that only the map below owns.
        root->DeleteChildren(true);
        delete root;
        for (auto& [name, listener] : listeners) delete listener;
    }

    layer::Layer* Add(layer::Layer* parent, layer::Layer* child, const std::string& name) {
        if (parent != nullptr) parent->AddChild(child);
        // The names are kept by address so that a listener can log which layer was hit, even one
        // with no listener of its own, such as deco.
        names[child] = name;
        return child;
    }
    // The map keeps the pointer that the destructor deletes, so each name may be used once per
    // tree. The reference returned lets the caller set the bubble mask in the same statement.
    RecordingListener& Listen(layer::Layer* target, const std::string& name) {
        auto* listener = new RecordingListener(this, name);
        listeners[name] = listener;
        target->mHitTestListener = listener;
        return *listener;
    }

    layer::Layer* root = nullptr;
    layer::Layer* panel = nullptr;
    std::map<const layer::Layer*, std::string> names;
    std::map<std::string, RecordingListener*> listeners;
    std::vector<std::string> log;
    // Per listener: the state it answers and the result it returns (0 when not named).
    std::map<std::string, std::uint32_t> answers;
    // Results for bubbled calls are looked up as the name plus ":bubbled", so a row can make one
    // listener fail in bubbled calls and still succeed in direct ones.
    std::map<std::string, BRResultEnum> results;
    // "card" hands back only presses that hit below its own layer.
    bool cardHandsBack = true;
};

BRResultEnum RecordingListener::Direct(const std::string& kind, const Vector3& p) {
    // A layer that was never passed to Add has no entry, and the lookup then logs an empty name
    // for it.
    mTree->log.push_back(mName + ":" + kind + " hit=" + mTree->names[mHitLayer] + " at=" + PointText(p));
    // mHitLayer is the layer whose content was hit, mLayer the one this listener is attached to.
    // They differ when the hit came from a child without a listener, as with cardIcon.
    if (mName == "card" && mTree->cardHandsBack && mHitLayer != mLayer) mState = layer::kHitTestHandBack;
    // A state given by the row overrides the card rule above. With neither, mState keeps the value
    // it had on entry, and the walk takes the event as consumed.
    if (auto found = mTree->answers.find(mName); found != mTree->answers.end()) mState = found->second;
    if (auto found = mTree->results.find(mName); found != mTree->results.end()) return found->second;
    return BR_OK;
}

// A bubbled call leaves mState alone, so the states in a row affect direct calls only.
BRResultEnum RecordingListener::Bubbled(const std::string& kind) {
    mTree->log.push_back(mName + ":Bubbled" + kind + " consumed=" + (mConsumedBelow ? "1" : "0"));
    if (auto found = mTree->results.find(mName + ":bubbled"); found != mTree->results.end()) return found->second;
    return BR_OK;
}

enum class Kind { Down, Up, DoubleClick, Move, Drag, Wheel };

// The button and delta are fixed for each kind, and releases use button 3 rather than 1, so the
// logged "Up3" shows that the value was carried through.
BRResultEnum Send(layer::Layer* root, Kind kind, const Vector3& p, bool& handled) {
    switch (kind) {
        case Kind::Down: return root->HitTest(p, layer::OnMouseDown{1}, handled);
        case Kind::Up: return root->HitTest(p, layer::OnMouseUp{3}, handled);
        case Kind::DoubleClick: return root->HitTest(p, layer::OnMouseDoubleClick{1}, handled);
        case Kind::Move: return root->HitTest(p, layer::OnMouseMove{}, handled);
        case Kind::Drag: return root->HitTest(p, layer::OnMouseDrag{}, handled);
        case Kind::Wheel: return root->HitTest(p, layer::OnMouseWheel{-120}, handled);
    }
    // Reached only if kind holds a value outside the enumeration, since every case above returns.
    return BR_FAIL;
}

struct HitCase {
    const char* name;
    Kind kind;
    Vector3 point;
    std::map<std::string, std::uint32_t> answers;
    std::vector<std::string> expected;
    // Compared only when the expected result is BR_OK; for a failing walk the row's value merely
    // decides what the flag starts as.
    bool handled;
    BRResultEnum result = BR_OK;
    std::map<std::string, BRResultEnum> results = {};
};

TEST(HitTestWalk, TableOfEvents) {
    // A press at (120,60) is (70,10) inside panel, where a and b overlap. When b answers 1, panel
    // and root still hear the bubbled press, with consumed=0, before a is tried and the bubbling
    // repeats. At (215,235) the point is (15,15) in card: its listener first hears of cardIcon and
    // hands back, then is called again for card's own content and consumes. A hand-back from a
    // itself finds no such second catch, so even root's own content is not tried.
    const HitCase cases[] = {
        {"a press on a reaches a, then the enclosing listeners that bubble presses, nearest first",
         Kind::Down, {60, 60, 0}, {},
         {"a:Down1 hit=a at=(10,10)", "panel:BubbledDown consumed=1", "root:BubbledDown consumed=1"}, true},
        {"of two overlapping siblings the later one takes the press", Kind::Down, {120, 60, 0}, {},
         {"b:Down1 hit=b at=(70,10)", "panel:BubbledDown consumed=1", "root:BubbledDown consumed=1"}, true},
        {"state 1 passes the press on to the sibling behind", Kind::Down, {120, 60, 0}, {{"b", 1}},
         {"b:Down1 hit=b at=(70,10)", "panel:BubbledDown consumed=0", "root:BubbledDown consumed=0",
          "a:Down1 hit=a at=(70,10)", "panel:BubbledDown consumed=1", "root:BubbledDown consumed=1"},
         true},
        {"nobody consuming reports not handled", Kind::Down, {120, 60, 0}, {{"a", 1}, {"b", 1}, {"root", 1}},
         {"b:Down1 hit=b at=(70,10)", "panel:BubbledDown consumed=0", "root:BubbledDown consumed=0",
          "a:Down1 hit=a at=(70,10)", "panel:BubbledDown consumed=0", "root:BubbledDown consumed=0",
          "root:Down1 hit=root at=(120,60)"},
         false},
        {"the maximum edge misses and the minimum edge hits", Kind::Down, {150, 60, 0}, {},
         {"b:Down1 hit=b at=(100,10)", "panel:BubbledDown consumed=1", "root:BubbledDown consumed=1"}, true},
        {"a layer without a listener delivers to the nearest enclosing one", Kind::Down, {60, 175, 0}, {},
         {"panel:Down1 hit=deco at=(10,125)", "root:BubbledDown consumed=1"}, true},
        {"a hidden layer and its box's area below hide nothing else", Kind::Down, {240, 200, 0}, {},
         {"root:Down1 hit=root at=(240,200)"}, true},
        {"a turned and scaled subtree is hit in its own space", Kind::Down, {290, 160, 0}, {},
         {"knob:Down1 hit=knob at=(5,5)", "root:BubbledDown consumed=1"}, true},
        {"the turned subtree misses beyond its far edge", Kind::Down, {290, 191, 0}, {},
         {"root:Down1 hit=root at=(290,191)"}, true},
        {"a tilted layer is hit at the local point zero, its children never", Kind::Down, {210, 10, 0}, {},
         {"tilt:Down1 hit=tilt at=(0,0)", "root:BubbledDown consumed=1"}, true},
        {"a tilted layer is pruned by its parent box", Kind::Down, {210, 45, 0}, {},
         {"root:Down1 hit=root at=(210,45)"}, true},
        {"a layer that is not hit-testable lets the press through", Kind::Down, {10, 260, 0}, {},
         {"root:Down1 hit=root at=(10,260)"}, true},
        {"outside every box nothing hears the press", Kind::Down, {500, 10, 0}, {}, {}, false},
        {"a hand-back from below is caught by the receiving layer's own content", Kind::Down, {215, 235, 0}, {},
         {"card:Down1 hit=cardIcon at=(15,15)", "root:BubbledDown consumed=0", "card:Down1 hit=card at=(15,15)",
          "root:BubbledDown consumed=1"},
         true},
        {"a hand-back by the hit layer itself unwinds to the entry", Kind::Down, {60, 60, 0}, {{"a", 2}},
         {"a:Down1 hit=a at=(10,10)", "panel:BubbledDown consumed=0", "root:BubbledDown consumed=0"}, false},
        {"moves bubble only to listeners asking for moves", Kind::Move, {60, 60, 0}, {},
         {"a:Move hit=a at=(10,10)", "panel:BubbledMove consumed=1"}, true},
        {"drags bubble to nobody", Kind::Drag, {60, 60, 0}, {}, {"a:Drag hit=a at=(10,10)"}, true},
        {"a release carries its button", Kind::Up, {60, 60, 0}, {}, {"a:Up3 hit=a at=(10,10)"}, true},
        {"a double click reaches its own slot", Kind::DoubleClick, {60, 60, 0}, {},
         {"a:DoubleClick1 hit=a at=(10,10)"}, true},
        {"a wheel turn carries its delta", Kind::Wheel, {60, 60, 0}, {}, {"a:Wheel-120 hit=a at=(10,10)"}, true},
        {"a failing direct handler ends the walk with its result", Kind::Down, {120, 60, 0}, {{"b", 1}},
         {"b:Down1 hit=b at=(70,10)"}, true, BR_FAIL, {{"b", BR_FAIL}}},
        {"a failing bubbled handler is ignored", Kind::Down, {60, 60, 0}, {},
         {"a:Down1 hit=a at=(10,10)", "panel:BubbledDown consumed=1", "root:BubbledDown consumed=1"}, true,
         BR_OK, {{"panel:bubbled", BR_FAIL}}},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each row keeps logs, listener states and computed boxes from reaching
        // the next one.
        Tree tree;
        tree.answers = c.answers;
        tree.results = c.results;
        // The flag starts as the opposite of the expected value, so a walk that forgets to write
        // it fails the check. In the row that returns BR_FAIL it starts false and must stay false.
        bool handled = !c.handled;
        const bool untouched = handled;
        EXPECT_EQ(Send(tree.root, c.kind, c.point, handled), c.result);
        EXPECT_EQ(tree.log, c.expected);
        EXPECT_EQ(handled, c.result == BR_OK ? c.handled : untouched);
    }
}

// A hit in a tree where nobody listens delivers nothing and lets the walk go on.
TEST(HitTestWalk, ContentWithoutAnyListenerIsSkipped) {
    layer::RectHitLayer root;
    root.SetRect(math::Vector4(0, 0, 100, 100));
    layer::RectHitLayer child;
    child.SetRect(math::Vector4(0, 0, 10, 10));
    root.AddChild(&child);
    // Starts as true so that the check below proves the walk wrote false. The point lies in both
    // child and root, and neither has a listener.
    bool handled = true;
    EXPECT_EQ(root.HitTest(Vector3(5, 5, 0), layer::OnMouseDown{1}, handled), BR_OK);
    EXPECT_FALSE(handled);
}

// Boxes follow changes made after a hit test: a moved layer, a new rectangle, a layer moved
// in from a tree that was hit-tested before.
TEST(HitTestWalk, BoxesFollowChanges) {
    Tree tree;
    bool handled = false;
    // This first walk makes the tree compute its boxes. Without it, the changes below would have
    // no earlier boxes to make stale.
    ASSERT_EQ(Send(tree.root, Kind::Down, {60, 60, 0}, handled), BR_OK);
    tree.log.clear();
    tree.panel->SetX(60);
    // Drags are used from here on because no listener bubbles them, so each hit leaves exactly one
    // line. With panel moved from x 50 to 60, the point (65,60) becomes (5,10) in a.
    ASSERT_EQ(Send(tree.root, Kind::Drag, {65, 60, 0}, handled), BR_OK);
    EXPECT_EQ(tree.log, std::vector<std::string>{"a:Drag hit=a at=(5,10)"});

    tree.log.clear();
    auto* rootRect = static_cast<layer::RectHitLayer*>(tree.root);
    rootRect->SetRect(math::Vector4(0, 0, 600, 300));
    // x 500 was outside the old width of 400, so a hit here needs the root's box to be computed
    // again.
    ASSERT_EQ(Send(tree.root, Kind::Drag, {500, 10, 0}, handled), BR_OK);
    EXPECT_EQ(tree.log, std::vector<std::string>{"root:Drag hit=root at=(500,10)"});

    // A subtree hit-tested under another root keeps valid boxes; it still joins the new one,
    // here beyond the panel's box as it stood.
    layer::RectHitLayer otherRoot;
    otherRoot.SetRect(math::Vector4(0, 0, 1000, 1000));
    layer::RectHitLayer* moved = Rect(0, 0, 10, 10);
    tree.Listen(moved, "moved");
    moved->SetPosition(Vector3(300, 0, 0));
    otherRoot.AddChild(moved);
    ASSERT_EQ(otherRoot.HitTest(Vector3(305, 5, 0), layer::OnMouseDrag{}, handled), BR_OK);
    // Drops the line from the walk under otherRoot, which was logged with an empty layer name
    // because moved is not named until the next line.
    tree.log.clear();
    // The layer is added to panel while otherRoot is still its parent. Panel now stands at
    // (60,50), which puts moved at (360,50) in root space, so the drag at (365,55) arrives as
    // (5,5).
    tree.Add(tree.panel, moved, "moved");
    ASSERT_EQ(Send(tree.root, Kind::Drag, {365, 55, 0}, handled), BR_OK);
    EXPECT_EQ(tree.log, std::vector<std::string>{"moved:Drag hit=moved at=(5,5)"});
}

}  // namespace
