/*
 * Records what widgets and frames are told as lines of text in one vector supplied by the test, so
 * the order of events across several objects can be compared in one go. EventRecorder writes the
 * lines and picks the return value; the probes override the listener calls and pass each event to
 * it. A ProbeWidget connects a single probe to both the widget and its layer, while a ProbeFrame
 * listens to itself. The vector is only pointed to, so it must outlive every object that writes to
 * it.
 */
#pragma once
// Widgets and frames that write what they hear into one shared log, as "name.Event(args)".

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace widgettest {

using Log = std::vector<std::string>;

// Adding 0.0f turns negative zero into plain zero, so a point prints as "0,5" and never as "-0,5",
// which would break string comparisons. The z coordinate is dropped.
inline std::string Text(const math::Vector3& p) {
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", p.x + 0.0f, p.y + 0.0f);
    return text;
}

// Writes "name.event" into the log and answers with the result set for that event (0 otherwise).
class EventRecorder {
public:
    EventRecorder(Log* log, std::string name) : mLog(log), mName(std::move(name)) {}

    // The entry is written before the result is looked up, so an event answered with a failure
    // still appears in the log. Checking count first keeps the lookup from inserting entries for
    // events that were not preset.
    BRResultEnum Put(const std::string& event) {
        mLog->push_back(mName + "." + event);
        return mResults.count(event) ? mResults[event] : BR_OK;
    }

    Log* mLog;
    std::string mName;
    // Keys are the event text without the object's name but with its arguments, so a preset for
    // "KeyDown(13)" does not affect "KeyDown(14)".
    std::map<std::string, BRResultEnum> mResults;
};

// What a widget's listener and its layer's hit-test listener hear. Mouse-over and the
// widget's own mouse events are logged; the captured handlers log, then do their default.
class Probe : public widget::WidgetListener, public widget::WidgetHitTestListener, public EventRecorder {
public:
    Probe(Log* log, std::string name) : EventRecorder(log, std::move(name)) {}

    BRResultEnum OnAttach() override { return Put("Attach"); }
    BRResultEnum OnDetach() override { return Put("Detach"); }
    BRResultEnum OnShow() override { return Put("Show"); }
    BRResultEnum OnHide() override { return Put("Hide"); }
    BRResultEnum OnUpdate(float) override { return Put("Update"); }
    BRResultEnum OnMouseOver(bool over) override { return Put(over ? "Over" : "Out"); }
    BRResultEnum OnChildMouseOver(bool over) override { return Put(over ? "ChildOver" : "ChildOut"); }
    BRResultEnum OnDisabledChanged(bool disabled) override { return Put(disabled ? "Disabled" : "Enabled"); }
    BRResultEnum OnDisabledChangedAlternate(bool disabled) override {
        return Put(disabled ? "AltDisabled" : "AltEnabled");
    }
    BRResultEnum OnKeyDown(int key) override { return Put("KeyDown(" + std::to_string(key) + ")"); }
    BRResultEnum OnKeyUp(int key) override { return Put("KeyUp(" + std::to_string(key) + ")"); }
    // The character is logged as its number, so 'A' appears as Char(65).
    BRResultEnum OnChar(char16_t c) override { return Put("Char(" + std::to_string(int(c)) + ")"); }

    // The last argument is ignored, so presses that differ only in it give identical entries.
    BRResultEnum OnWidgetMouseDown(const math::Vector3& p, std::uint32_t) override { return Put("Down(" + Text(p) + ")"); }
    BRResultEnum OnWidgetMouseUp(const math::Vector3& p, std::uint32_t) override { return Put("Up(" + Text(p) + ")"); }
    BRResultEnum OnWidgetMouseWheel(const math::Vector3&, std::int16_t d) override {
        return Put("Wheel(" + std::to_string(d) + ")");
    }

    // The result of Put is discarded here and in the other captured handlers, so a preset in
    // mResults has no effect on them; the base class's answer is returned. The qualified call
    // reaches the default behaviour without coming back into this override.
    BRResultEnum OnCapturedMouseDown(const widget::MouseCapture& c, const math::Vector3& p, std::uint32_t b) override {
        Put("CapturedDown(" + Text(p) + ")");
        return WidgetListener::OnCapturedMouseDown(c, p, b);
    }
    BRResultEnum OnCapturedMouseUp(const widget::MouseCapture& c, const math::Vector3& p, std::uint32_t b) override {
        Put("CapturedUp(" + Text(p) + ")");
        return WidgetListener::OnCapturedMouseUp(c, p, b);
    }
    BRResultEnum OnCapturedMouseMove(const widget::MouseCapture& c, const math::Vector3& p) override {
        Put("CapturedMove(" + Text(p) + ")");
        return WidgetListener::OnCapturedMouseMove(c, p);
    }
    BRResultEnum OnCapturedMouseDrag(const widget::MouseCapture& c, const math::Vector3& p) override {
        Put("CapturedDrag(" + Text(p) + ")");
        return WidgetListener::OnCapturedMouseDrag(c, p);
    }

};

// A widget with a rectangle root layer at (x, y), its probe as listener and as the layer's
// hit-test listener.
class ProbeWidget : public widget::Widget {
public:
    // The rectangle starts at the layer's own origin and the layer is moved to (x, y), so a 30 by
    // 20 widget at (100, 50) covers 100 to 130 and 50 to 70 in its parent.
    ProbeWidget(Log* log, const std::string& name, float x, float y, float w, float h, bool captures = false)
        : mProbe(log, name) {
        auto* rect = new layer::RectHitLayer;
        rect->SetRect(math::Vector4(0, 0, w, h));
        rect->SetPosition(math::Vector3(x, y, 0));
        rect->mHitTestListener = &mProbe;
        SetLayer(rect, true, false);
        // The probe is a member and dies with this object, so it must not be deleted through the
        // listener pointers.
        SetListener(&mProbe, false);
        mProbe.mWidget = this;
        mCapturesOnPress = captures;
    }
    Probe mProbe;
};

// A screen or dialog: a frame that is its own listener, logging as a probe does.
class ProbeFrame : public widget::BaseBoard, public EventRecorder {
public:
    ProbeFrame(Log* log, std::string name, const math::Vector4& rect) : EventRecorder(log, std::move(name)) {
        SetRect(rect);
    }
    // Lets a test learn that the frame was destroyed, even when other code deletes it.
    ~ProbeFrame() override {
        if (mDeleted != nullptr) *mDeleted = true;
    }

    BRResultEnum OnActivate() override { return Put("Activate"); }
    BRResultEnum OnDeactivate() override { return Put("Deactivate"); }
    BRResultEnum OnShow() override { return Put("Show"); }
    BRResultEnum OnHide() override { return Put("Hide"); }
    BRResultEnum OnUpdate(float) override { return Put("Update"); }
    BRResultEnum OnKeyDown(int key) override { return Put("KeyDown(" + std::to_string(key) + ")"); }
    BRResultEnum OnKeyUp(int key) override { return Put("KeyUp(" + std::to_string(key) + ")"); }
    BRResultEnum OnChar(char16_t c) override { return Put("Char(" + std::to_string(int(c)) + ")"); }
    BRResultEnum OnWidgetMouseDown(const math::Vector3& p, std::uint32_t) override { return Put("Down(" + Text(p) + ")"); }

    // Optional; null means that nobody is watching. The bool it points to must outlive the frame.
    bool* mDeleted = nullptr;
};

}  // namespace widgettest
