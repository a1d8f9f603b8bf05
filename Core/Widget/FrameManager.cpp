/*
 * Runs the stack of shown frames and routes input to it. Events and direct calls change the stack
 * at once, while deferred shows and hides collect in lists that Update runs after the frames,
 * followed by the queued deletions. Mouse events share one routing macro that tries the capture
 * first and then the stack from its top; keys go to a single frame chosen per event. Forget ties
 * this together: it must run while the widget is still alive, because it asks the widget what it
 * contains before dropping the pointers to it.
 */
#include "Core/Widget/FrameManager.h"

#include "Core/Base/Log.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetListener.h"

#include <algorithm>
#include <utility>

namespace widget {

namespace {

// A template because show and hide requests are different types. Entries are nulled instead of
// erased, so a loop running over the list keeps its indexes; the loops skip null frames. The list
// is null when no run is in progress.
template <class List>
void DropRequestsFor(List* requests, const Frame* frame) {
    if (requests == nullptr) return;
    for (auto& request : *requests) {
        if (request.mFrame == frame) request.mFrame = nullptr;
    }
}

}  // namespace

// Blocking only: never deleted when done, never finishing by itself, no lock.
FrameManager::FrameManager() : base::Task(false, false, true, false) {}

FrameManager::~FrameManager() {
    // Frames still stacked may be gone already: the queue is deleted without looking at them.
    mStack.clear();
    base::DeleteAll(*this);
    // Children queued during the last update (a dialog's effects) go with the others.
    mChildren.splice(mChildren.end(), mPendingChildren);
    DeleteChildren();
    mChildren.clear();
    // A cursor widget that is not owned is left alive here; only the pointer to it goes.
    if (mOwnsCursorWidget) delete mCursorWidget;
    mCursorWidget = nullptr;
}

// A frame or cursor that fails ends the update before the requests run; they stay in their lists
// for the next update.
BRResultEnum FrameManager::Update(float seconds) {
    // By index: a frame's update must not change the stack, but if it does no entry is read
    // past the end.
    for (std::size_t index = 0; index < mStack.size(); ++index) {
        const BRResultEnum result = mStack[index].mFrame->Update(seconds);
        if (result != BR_OK) return result;
    }
    if (mCursorWidget != nullptr) {
        const BRResultEnum result = mCursorWidget->Update(seconds);
        if (result != BR_OK) return result;
    }
    // Shows run before hides, so a frame asked to be shown and hidden in the same update ends up
    // hidden. Both runs and the deletions happen before either result is looked at, and a show
    // failure wins over a hide failure.
    const BRResultEnum shown = RunShowRequests();
    const BRResultEnum hidden = RunHideRequests();
    DeleteQueued();
    return shown != BR_OK ? shown : hidden;
}

BRResultEnum FrameManager::RunShowRequests() {
    // Taken out first: requests made while these run wait for the next update.
    std::vector<ShowRequest> requests;
    requests.swap(mShowRequests);
    // Lets Forget reach this local list, so a frame deleted by an earlier request is nulled in the
    // later ones. The pointer must be reset before the list goes out of scope.
    mRunningShows = &requests;
    BRResultEnum first = BR_OK;
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const ShowRequest request = requests[index];
        if (request.mFrame == nullptr) continue;
        BRResultEnum result = BR_OK;
        switch (request.mKind) {
            // The last argument is false in these calls: a deferred one would only put the request
            // back into the list.
            case kFrameNormal: result = ShowFrame(request.mFrame, false, request.mActivate, false); break;
            case kFrameOnTop: result = ShowFrame(request.mFrame, true, request.mActivate, false); break;
            case kFrameModal: result = ShowModalFrame(request.mFrame, false); break;
            default:
                BR_LOG_ERROR(L"frame manager: show request of unknown kind %u skipped\n") % request.mKind;
                // Continues the loop, not just the switch, so an unknown kind is logged but does
                // not become the returned failure.
                continue;
        }
        if (result != BR_OK) {
            BR_LOG_ERROR(L"frame manager: showing a frame failed with %d\n") % static_cast<int>(result);
            if (first == BR_OK) first = result;
        }
    }
    mRunningShows = nullptr;
    return first;
}

BRResultEnum FrameManager::RunHideRequests() {
    std::vector<HideRequest> requests;
    requests.swap(mHideRequests);
    // Same scheme as for the shows: hiding with deletion goes through Forget, which nulls further
    // requests for that frame in this list.
    mRunningHides = &requests;
    BRResultEnum first = BR_OK;
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const HideRequest request = requests[index];
        if (request.mFrame == nullptr) continue;
        // HideFrame returns a failure for a frame that is not on the stack, so a repeated request
        // is filtered out here and does not count as one.
        const bool shown = std::any_of(mStack.begin(), mStack.end(),
                                       [&](const StackEntry& entry) { return entry.mFrame == request.mFrame; });
        if (!shown) {
            // Hidden twice, or hidden at once after the request: nothing is left to do.
            BR_LOG(L"frame manager: hide request for a frame that is not shown dropped\n");
            continue;
        }
        const BRResultEnum result = HideFrame(request.mFrame, request.mDelete, false);
        if (result != BR_OK) {
            BR_LOG_ERROR(L"frame manager: hiding a frame failed with %d\n") % static_cast<int>(result);
            if (first == BR_OK) first = result;
        }
    }
    mRunningHides = nullptr;
    return first;
}

void FrameManager::DeleteQueued() {
    // By index: destructors may queue further objects.
    for (std::size_t index = 0; index < mQueue.size(); ++index) {
        // All entries of the object are nulled before it is deleted. For a queue of A, B, A the
        // first step nulls entries 0 and 2 and deletes A, the second deletes B, and the third
        // finds null.
        base::DeferredDeletable* object = mQueue[index];
        if (object == nullptr) continue;
        // The same object queued twice is deleted once.
        std::replace(mQueue.begin() + static_cast<std::ptrdiff_t>(index), mQueue.end(), object,
                     static_cast<base::DeferredDeletable*>(nullptr));
        // Must come before the delete: Forget calls into the widget and walks its subtree. Objects
        // that are not widgets have no pointers here to drop.
        if (auto* widget = dynamic_cast<Widget*>(object)) Forget(widget);
        delete object;
    }
    mQueue.clear();
}

// Does not delete anything itself; the callers do that afterwards, or keep the frame. The capture
// goes first, and its widget is told that it is no longer pressed.
void FrameManager::Forget(Widget* widget) {
    if (mCapture.mWidget != nullptr && widget->Contains(mCapture.mWidget)) {
        mCapture.mWidget->SetPressed(false);
        mCapture.Reset();
    }
    // The frame being forgotten is skipped. In other frames the hover is dropped silently, and a
    // key target inside the subtree falls back to the frame itself, so key events keep a valid
    // target.
    auto forgetIn = [widget](Frame* frame) {
        if (frame == nullptr || frame == widget) return;
        if (widget->Contains(frame->GetMouseOverWidget())) frame->ForgetMouseOverWidget();
        if (widget->Contains(frame->mKeyTarget)) frame->mKeyTarget = frame;
    };
    for (const StackEntry& entry : mStack) forgetIn(entry.mFrame);
    // The widget's own frame may not be on the stack, for example when it is hidden, so it is
    // handled separately. Handling it twice changes nothing.
    forgetIn(widget->GetFrame());
    if (mCursorWidget != nullptr && widget->Contains(mCursorWidget)) {
        mCursorWidget = nullptr;
        // Ownership goes with the pointer, since whoever called Forget is responsible for the
        // widget now; the destructor must not delete it again.
        mOwnsCursorWidget = false;
    }
    if (auto* frame = dynamic_cast<Frame*>(widget)) {
        if (mActiveFrame == frame) mActiveFrame = nullptr;
        if (mHoverFrame == frame) mHoverFrame = nullptr;
        // Removes every entry of the frame, also when it was shown more than once.
        std::erase_if(mStack, [frame](const StackEntry& entry) { return entry.mFrame == frame; });
        DropRequestsFor(&mShowRequests, frame);
        DropRequestsFor(&mHideRequests, frame);
        DropRequestsFor(mRunningShows, frame);
        DropRequestsFor(mRunningHides, frame);
        // Only a link to this manager is cut; a frame held by another manager keeps its own.
        if (frame->GetFrameManager() == this) frame->SetFrameManager(nullptr);
    }
}

BRResultEnum FrameManager::Draw(render::Graphics* graphics) {
    for (const StackEntry& entry : mStack) {
        // Bottom to top, so later frames paint over earlier ones. A failure ends the pass, leaving
        // the frames above and the cursor undrawn.
        const BRResultEnum result = entry.mFrame->Draw(graphics);
        if (result != BR_OK) return result;
    }
    if (mCursorWidget != nullptr && mCursorWidget->GetLayer() != nullptr) {
        return mCursorWidget->GetLayer()->Draw(graphics);
    }
    return BR_OK;
}

// Null is refused before anything is queued, so a null frame in the request list can only mean one
// that was forgotten.
BRResultEnum FrameManager::ShowFrame(Frame* frame, bool onTop, bool activate, bool deferred) {
    if (frame == nullptr) {
        BR_LOG_ERROR(L"frame manager: no frame to show\n");
        return BR_FAIL;
    }
    if (deferred) {
        mShowRequests.push_back({frame, onTop ? kFrameOnTop : kFrameNormal, activate});
        return BR_OK;
    }
    const FrameMode mode = onTop ? kFrameOnTop : kFrameNormal;
    // Normal frames stay below on-top frames, which stay below modal ones.
    const auto above = [mode](const StackEntry& entry) {
        return mode == kFrameOnTop ? entry.mMode == kFrameModal : entry.mMode != kFrameNormal;
    };
    // Finds the first entry that must stay above the new frame and inserts before it, or at the
    // end when there is none. With a stack of normal A, on-top B and modal C, a new normal frame
    // goes to index 1 and a new on-top frame to index 2. Within its mode the newest frame is
    // therefore the highest.
    const auto place = std::find_if(mStack.begin(), mStack.end(), above);
    mStack.insert(place, StackEntry{frame, mode});
    // Set before the notification, so a listener that hears of the showing can already reach the
    // manager through the frame.
    frame->SetFrameManager(this);
    const BRResultEnum result = frame->NotifyShown(true);
    if (result != BR_OK) return result;
    if (activate) return SetActiveFrame(frame);
    return BR_OK;
}

// A modal frame always goes to the very top, above earlier modal ones, and is always activated;
// there is no flag to prevent it.
BRResultEnum FrameManager::ShowModalFrame(Frame* frame, bool deferred) {
    if (frame == nullptr) {
        BR_LOG_ERROR(L"frame manager: no frame to show\n");
        return BR_FAIL;
    }
    if (deferred) {
        // The activate flag is filled in for completeness; the run calls this method again, which
        // activates in any case.
        mShowRequests.push_back({frame, kFrameModal, true});
        return BR_OK;
    }
    mStack.push_back(StackEntry{frame, kFrameModal});
    frame->SetFrameManager(this);
    const BRResultEnum result = frame->NotifyShown(true);
    if (result != BR_OK) return result;
    return SetActiveFrame(frame);
}

BRResultEnum FrameManager::HideFrame(Frame* frame, bool deleteFrame, bool deferred) {
    if (deferred) {
        mHideRequests.push_back({frame, deleteFrame});
        return BR_OK;
    }
    const auto found = std::find_if(mStack.begin(), mStack.end(),
                                    [frame](const StackEntry& entry) { return entry.mFrame == frame; });
    // The hover is refreshed even though there is nothing to hide. A failure of the refresh is
    // returned as it is, otherwise the result is BR_FAIL.
    if (found == mStack.end()) {
        const BRResultEnum result = RefreshMouse();
        return result != BR_OK ? result : BR_FAIL;
    }
    if (mHoverFrame == frame) mHoverFrame = nullptr;
    if (mActiveFrame == frame) mActiveFrame = nullptr;
    // Taken off the stack before the listeners are told, so what they do in response no longer
    // finds this entry.
    mStack.erase(found);
    // The hide completes even when a listener fails; the failure is returned afterwards.
    const BRResultEnum result = frame->NotifyShown(false);
    frame->SetFrameManager(nullptr);
    if (deleteFrame) {
        // The frame's address is still in other places, such as pending requests or a capture
        // inside it, and these must be cleared while it can be queried.
        Forget(frame);
        delete frame;
    }
    return result;
}

BRResultEnum FrameManager::RemoveAllFrames(bool deleteFrames, bool clearChildren) {
    std::vector<StackEntry> stack;
    // The loop runs over a private copy: Forget erases from mStack, and listeners may change it,
    // without disturbing the iteration.
    stack.swap(mStack);
    std::vector<Frame*> done;
    BRResultEnum first = BR_OK;
    for (const StackEntry& entry : stack) {
        Frame* frame = entry.mFrame;
        // A frame shown twice is removed, and deleted, once.
        if (std::find(done.begin(), done.end(), frame) != done.end()) continue;
        done.push_back(frame);
        // Frames that are kept together with their children are taken off without being told that
        // they are hidden.
        if (deleteFrames || clearChildren) {
            const BRResultEnum result = frame->NotifyShown(false);
            // Later results replace the stored one only while it is BR_OK, so the first failure
            // survives and the remaining frames are still processed.
            if (first == BR_OK) first = result;
        }
        frame->SetFrameManager(nullptr);
        // Runs even when the frame is kept, so its pending requests are dropped and it does not
        // reappear at the next update.
        Forget(frame);
        if (clearChildren) {
            const BRResultEnum result = frame->ClearChildren(deleteFrames, clearChildren);
            if (first == BR_OK) first = result;
        }
        if (deleteFrames) delete frame;
    }
    if (deleteFrames) {
        // Frames waiting for the next update to be shown (a run closed before its first frame)
        // were handed over too.
        std::vector<ShowRequest> waiting;
        waiting.swap(mShowRequests);
        for (const ShowRequest& request : waiting) {
            Frame* frame = request.mFrame;
            // Needed for a frame that waits twice: the list was swapped out, so Forget does not
            // null its second entry. Only the address is compared, as the frame may be deleted by
            // then.
            if (frame == nullptr || std::find(done.begin(), done.end(), frame) != done.end()) continue;
            done.push_back(frame);
            Forget(frame);
            delete frame;
        }
    }
    return first;
}

// The old frame is deactivated first; if that fails, it stays the active one and the new frame is
// not touched.
BRResultEnum FrameManager::SetActiveFrame(Frame* frame) {
    if (frame == mActiveFrame) return BR_OK;
    if (mActiveFrame != nullptr) {
        const BRResultEnum result = mActiveFrame->SetActive(false);
        if (result != BR_OK) return result;
    }
    // Set before the activation, so code run by OnActivate sees the new frame as the active one.
    // Null simply leaves no frame active.
    mActiveFrame = frame;
    if (frame != nullptr) return frame->SetActive(true);
    return BR_OK;
}

BRResultEnum FrameManager::SetHoverFrame(Frame* frame) {
    if (frame == mHoverFrame) return BR_OK;
    Frame* old = mHoverFrame;
    // Must be replaced before the old frame clears its hover. That frame asks whether it is still
    // the hover frame and, if so, resets it to null; going from A to B, it finds B here and leaves
    // it alone.
    mHoverFrame = frame;
    if (old != nullptr) return old->SetMouseOverWidget(nullptr);
    return BR_OK;
}

BRResultEnum FrameManager::SetCapture(const MouseCapture& capture) {
    mCapture = capture;
    if (mCapture.mWidget != nullptr) return mCapture.mWidget->SetPressed(true);
    return BR_OK;
}

BRResultEnum FrameManager::ReleaseCapture(bool refresh) {
    if (mCapture.mWidget != nullptr) {
        const BRResultEnum result = mCapture.mWidget->SetPressed(false);
        if (result != BR_OK) return result;
    }
    // The capture has to be gone before the refresh, or the replayed move would go to the captured
    // widget's listener and not to the frames.
    mCapture.Reset();
    if (refresh) return RefreshMouse();
    return BR_OK;
}

BRResultEnum FrameManager::RefreshMouse() { return OnMouseMove(mLastMousePosition); }

// The position is recorded even without a cursor widget, because RefreshMouse replays it.
void FrameManager::MoveCursor(const math::Vector2& position) {
    mLastMousePosition = position;
    if (mCursorWidget == nullptr || mCursorWidget->GetLayer() == nullptr) return;
    mCursorWidget->GetLayer()->SetX(position.x);
    mCursorWidget->GetLayer()->SetY(position.y);
}

void FrameManager::SetCursorWidget(Widget* cursor, bool owns) {
    // Setting the same widget again only changes the ownership flag; deleting it here would leave
    // the pointer below dangling.
    if (mOwnsCursorWidget && mCursorWidget != cursor) delete mCursorWidget;
    mCursorWidget = cursor;
    mOwnsCursorWidget = owns;
}

// Without a capture layer, or when the parent's space is asked for and the layer has no parent,
// the point stays as it came, with z = 0.
math::Vector3 FrameManager::CapturePoint(const math::Vector2& position) const {
    const math::Vector3 point(position.x, position.y, 0.0f);
    const layer::Layer* space = mCapture.mLayer;
    if (space != nullptr && mCapture.mParentSpace) space = space->GetParent();
    if (space == nullptr) return point;
    math::Vector3 out;
    space->ToLayerSpace(point, out);
    return out;
}

// Searches from the top, so a frame shown twice is judged by its higher entry. A frame that is not
// on the stack counts as not modal.
bool FrameManager::IsModalOnTop(Frame* frame) const {
    for (auto entry = mStack.rbegin(); entry != mStack.rend(); ++entry) {
        if (entry->mFrame == frame) return entry->mMode == kFrameModal;
    }
    return false;
}

namespace {

// A move or drag nobody takes leaves the hovered frame: its hovered widget is cleared and the
// manager has no hover frame.
BRResultEnum LeaveHoverFrame(Frame*& hover) {
    if (hover == nullptr) return BR_OK;
    const BRResultEnum result = hover->SetMouseOverWidget(nullptr);
    hover = nullptr;
    return result;
}

}  // namespace

// The routing shared by the six mouse events: the cursor moves, a capture takes the event in
// its captured form, otherwise the frames hit-test it from the top down.
#define GV_ROUTE_MOUSE(position, capturedCall, hitTestCall)                                    \
    MoveCursor(position);                                                                      \
    if (mCapture.mWidget != nullptr) {                                                         \
        WidgetListener* listener = mCapture.mWidget->GetListener();                            \
        if (listener == nullptr) return BR_OK;                                                 \
        const MouseCapture capture = mCapture;                                                 \
        const math::Vector3 point = CapturePoint(position);                                    \
        return listener->capturedCall;                                                         \
    }                                                                                          \
    for (std::size_t level = mStack.size(); level > 0; --level) {                              \
        if (level > mStack.size()) continue;                                                   \
        const StackEntry entry = mStack[level - 1];                                            \
        bool handled = false;                                                                  \
        const BRResultEnum result = entry.mFrame->hitTestCall;                                 \
        if (result != BR_OK) return result;                                                    \
        if (handled) return BR_OK;                                                             \
        if (entry.mMode == kFrameModal) break;                                                 \
    }

BRResultEnum FrameManager::OnMouseDown(const math::Vector2& position, std::uint32_t button) {
    // The macro returns from this function when a capture takes the event, a frame handles it or a
    // call fails; what follows runs only when nobody took the press. The capture is copied because
    // the listener may release it during the call. If the stack shrinks from 3 to 1 entries while
    // level 3 is tested, level 2 is skipped and level 1 still gets its turn.
    GV_ROUTE_MOUSE(position, OnCapturedMouseDown(capture, point, button),
                   HitTestMouseDown(position, button, handled))
    // A press nobody takes deactivates the active frame, unless it is modal.
    if (mActiveFrame != nullptr && !IsModalOnTop(mActiveFrame)) {
        Frame* old = mActiveFrame;
        // Cleared before the frame is told, so code run by OnDeactivate finds no active frame.
        mActiveFrame = nullptr;
        return old->SetActive(false);
    }
    return BR_OK;
}

BRResultEnum FrameManager::OnMouseUp(const math::Vector2& position, std::uint32_t button) {
    GV_ROUTE_MOUSE(position, OnCapturedMouseUp(capture, point, button), HitTestMouseUp(position, button, handled))
    return BR_OK;
}

// Only a capturing listener can tell a double click from a press. Unlike a plain press, one that
// nobody takes leaves the active frame as it is.
BRResultEnum FrameManager::OnMouseDoubleClick(const math::Vector2& position, std::uint32_t button) {
    // The layers see a double click as a further press.
    GV_ROUTE_MOUSE(position, OnCapturedMouseDoubleClick(capture, point, button),
                   HitTestMouseDown(position, button, handled))
    return BR_OK;
}

BRResultEnum FrameManager::OnMouseMove(const math::Vector2& position) {
    GV_ROUTE_MOUSE(position, OnCapturedMouseMove(capture, point), HitTestMouseMove(position, handled))
    return LeaveHoverFrame(mHoverFrame);
}

BRResultEnum FrameManager::OnMouseDrag(const math::Vector2& position) {
    // A drag affects the hover just as a move does; only the event passed to the listeners and
    // layers differs.
    GV_ROUTE_MOUSE(position, OnCapturedMouseDrag(capture, point), HitTestMouseDrag(position, handled))
    return LeaveHoverFrame(mHoverFrame);
}

// An unhandled wheel event changes neither the hover nor the active frame.
BRResultEnum FrameManager::OnMouseWheel(const math::Vector2& position, std::int16_t delta) {
    GV_ROUTE_MOUSE(position, OnCapturedMouseWheel(capture, point, delta),
                   HitTestMouseWheel(position, delta, handled))
    return BR_OK;
}

#undef GV_ROUTE_MOUSE

// The highest modal frame wins even if it takes no keys. With a normal screen S below an on-top
// veil V that is active but takes no keys, the first scan finds nothing, V is passed over and the
// last scan returns S. An on-top frame gets keys only while it is active.
Frame* FrameManager::GetKeyFrame() const {
    for (auto entry = mStack.rbegin(); entry != mStack.rend(); ++entry) {
        if (entry->mMode == kFrameModal) return entry->mFrame;
    }
    if (mActiveFrame != nullptr && mActiveFrame->mTakesKeys) return mActiveFrame;
    for (auto entry = mStack.rbegin(); entry != mStack.rend(); ++entry) {
        if (entry->mMode == kFrameNormal && entry->mFrame->mTakesKeys) return entry->mFrame;
    }
    return nullptr;
}

BRResultEnum FrameManager::OnKeyDown(int keyCode) {
    Frame* frame = GetKeyFrame();
    // Without a key frame the event is dropped and reported as success.
    return frame != nullptr ? frame->OnKeyDown(keyCode) : BR_OK;
}

BRResultEnum FrameManager::OnKeyUp(int keyCode) {
    Frame* frame = GetKeyFrame();
    return frame != nullptr ? frame->OnKeyUp(keyCode) : BR_OK;
}

BRResultEnum FrameManager::OnChar(char16_t character) {
    Frame* frame = GetKeyFrame();
    return frame != nullptr ? frame->OnChar(character) : BR_OK;
}

// Touches enter through the mouse handlers, so captures, modal frames and deactivation work the
// same way for them. The list is tested first because front needs at least one element.
BRResultEnum FrameManager::OnTouchBegin(const input::TouchList& touches, std::uint32_t) {
    if (touches.empty()) return BR_OK;
    return OnMouseDown(touches.front().position, 1);
}

BRResultEnum FrameManager::OnTouchMove(const input::TouchList& touches, std::uint32_t) {
    if (touches.empty()) return BR_OK;
    // Sent as a drag, not as a move, since a finger that moves is also pressing.
    return OnMouseDrag(touches.front().position);
}

BRResultEnum FrameManager::OnTouchEnd(const input::TouchList& touches, std::uint32_t) {
    if (touches.empty()) return BR_OK;
    return OnMouseUp(touches.front().position, 1);
}

}  // namespace widget
