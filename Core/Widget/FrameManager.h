#pragma once
// The single entry of the GUI: keeps the stack of shown frames (normal below on-top below
// modal), updates and draws them with the cursor widget last, and routes every mouse, key and
// character event. Mouse events go to the widget holding the capture when there is one, else
// to the frames from the top down until one handles the event or a modal frame had its turn.
// Keys go to the key frame: the top modal frame (which keeps them from the frames below, as
// it keeps the clicks), else the active frame, else the top normal frame (the screen, which
// a closed dialog or a click on nothing left inactive); a frame that takes no keys is passed
// over as active or normal frame.
// Frames change only between updates through deferred show and hide requests.
//
// A frame or widget the manager deletes (hidden with deletion, removed with all frames, or
// queued for deferred deletion) first loses the capture, the active and hover pointers and the
// pending requests that name it, so no later event reaches a deleted object.

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Task.h"
#include "Core/Base/Vector.h"
#include "Core/Input/InputListener.h"
#include "Core/Widget/MouseCapture.h"

#include <cstdint>
#include <vector>

namespace render {
class Graphics;
}

namespace widget {

class Frame;
class Widget;

enum FrameMode : std::uint32_t {
    kFrameNormal = 0,
    kFrameOnTop = 1,
    kFrameModal = 2,
};

class FrameManager : public base::Task, public base::DeferredDeleteManager {
public:
    FrameManager();
    // Deletes the queued deferred deletions, the child tasks (queued ones too) and an owned
    // cursor widget.
    // Frames still in the stack are neither told nor deleted.
    ~FrameManager() override;

    // Updates the frames bottom to top and the cursor, then runs the show requests, the hide
    // requests and the deferred deletions. Each request runs once; a failing one is logged,
    // the others still run, and the first failure is returned afterwards.
    BRResultEnum Update(float seconds) override;
    // The frames bottom to top, then the cursor widget's layer.
    BRResultEnum Draw(render::Graphics* graphics);

    BRResultEnum ShowFrame(Frame* frame, bool onTop, bool activate, bool deferred);
    BRResultEnum ShowModalFrame(Frame* frame, bool deferred);
    // 1 for a frame that is not shown (after refreshing the hover).
    BRResultEnum HideFrame(Frame* frame, bool deleteFrame, bool deferred);
    // Takes every frame off the stack; deleteFrames deletes them, and the frames still waiting
    // for a deferred show as well.
    BRResultEnum RemoveAllFrames(bool deleteFrames, bool clearChildren);

    BRResultEnum SetActiveFrame(Frame* frame);
    BRResultEnum SetHoverFrame(Frame* frame);
    // Copies the record and sets the capturing widget's pressed flag.
    BRResultEnum SetCapture(const MouseCapture& capture);
    // With refresh, replays a move at the last position, so hover follows at once.
    BRResultEnum ReleaseCapture(bool refresh);
    BRResultEnum RefreshMouse();
    void MoveCursor(const math::Vector2& position);
    void SetCursorWidget(Widget* cursor, bool owns);

    BRResultEnum OnMouseDown(const math::Vector2& position, std::uint32_t button);
    BRResultEnum OnMouseUp(const math::Vector2& position, std::uint32_t button);
    BRResultEnum OnMouseDoubleClick(const math::Vector2& position, std::uint32_t button);
    BRResultEnum OnMouseMove(const math::Vector2& position);
    BRResultEnum OnMouseDrag(const math::Vector2& position);
    BRResultEnum OnMouseWheel(const math::Vector2& position, std::int16_t delta);
    BRResultEnum OnKeyDown(int keyCode);
    BRResultEnum OnKeyUp(int keyCode);
    BRResultEnum OnChar(char16_t character);
    // The first touch only, as a left-button press, drag and release.
    BRResultEnum OnTouchBegin(const input::TouchList& touches, std::uint32_t count);
    BRResultEnum OnTouchMove(const input::TouchList& touches, std::uint32_t count);
    BRResultEnum OnTouchEnd(const input::TouchList& touches, std::uint32_t count);

    // Drops every pointer to widget and its subtree: capture, active and hover frame, hovered
    // widgets, key targets, the cursor, pending requests. Run before a widget the manager may
    // still reach goes away.
    void Forget(Widget* widget);

    struct StackEntry {
        Frame* mFrame = nullptr;
        FrameMode mMode = kFrameNormal;
    };
    const std::vector<StackEntry>& GetStack() const { return mStack; }
    Frame* GetActiveFrame() const { return mActiveFrame; }
    // Where OnKeyDown, OnKeyUp and OnChar go; null without frames.
    Frame* GetKeyFrame() const;
    Frame* GetHoverFrame() const { return mHoverFrame; }
    const MouseCapture& GetCapture() const { return mCapture; }
    const math::Vector2& GetLastMousePosition() const { return mLastMousePosition; }
    Widget* GetCursorWidget() const { return mCursorWidget; }

private:
    struct ShowRequest {
        Frame* mFrame = nullptr;
        std::uint32_t mKind = kFrameNormal;
        bool mActivate = false;
    };
    struct HideRequest {
        Frame* mFrame = nullptr;
        bool mDelete = false;
    };

    BRResultEnum RunShowRequests();
    BRResultEnum RunHideRequests();
    void DeleteQueued();
    // The captured point: in the capture layer's space, or in its parent's.
    math::Vector3 CapturePoint(const math::Vector2& position) const;
    bool IsModalOnTop(Frame* frame) const;

    Frame* mActiveFrame = nullptr;
    Frame* mHoverFrame = nullptr;
    std::vector<StackEntry> mStack;
    std::vector<ShowRequest> mShowRequests;
    std::vector<HideRequest> mHideRequests;
    // The requests being run by Update, so that a deletion among them can scrub the rest.
    std::vector<ShowRequest>* mRunningShows = nullptr;
    std::vector<HideRequest>* mRunningHides = nullptr;
    MouseCapture mCapture;
    math::Vector2 mLastMousePosition;
    Widget* mCursorWidget = nullptr;
    bool mOwnsCursorWidget = false;
};

}  // namespace widget
