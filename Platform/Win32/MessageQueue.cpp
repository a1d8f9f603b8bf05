// The message queue: SDL events become window messages in their order, posted messages join
// them, and timers and paint are made only when nothing else waits.
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Sync.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

#include <utf8cpp/utf8.h>

namespace win32 {

namespace {

// WM_SETCURSOR's hit-test code for the client area.
constexpr int kHitClient = 1;

// A message with what its MSG cannot carry. Both extra fields go to OnMessageRemoved when the
// message is taken, and the text decides what ToUnicode answers for that key.
struct QueuedMessage {
    MSG message;
    // UTF-16 units typed with a key-down.
    std::u16string text;
    // Made from an SDL event (as opposed to posted).
    bool fromPlatform = false;
};

// Holds posted and platform messages in one order of arrival. WM_PAINT and WM_TIMER are not stored
// by this code; MakeQuietMessage makes them on demand.
struct Queue {
    std::mutex lock;
    std::deque<QueuedMessage> messages;
    // Told of every message queued, for a waiting thread.
    std::condition_variable arrived;
    // The pointer in screen coordinates as the last mouse event left it.
    POINT cursor;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Stamps the message with the present time and the last noted pointer position, so a mouse handler
// must call NoteCursor first. It takes the queue lock itself and must not be called with that lock
// held.
void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::u16string text = {},
             bool fromPlatform = false) {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    QueuedMessage entry;
    entry.message = MSG{window, message, wParam, lParam, detail::MessageTime(), queue.cursor};
    entry.text = std::move(text);
    entry.fromPlatform = fromPlatform;
    queue.messages.push_back(std::move(entry));
    queue.arrived.notify_all();
}

// The newest move wins over a move still waiting at the end of the queue, so that input
// never lags behind the pointer however slowly the queue is emptied.
void EnqueueMove(HWND window, WPARAM wParam, LPARAM lParam) {
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        if (!queue.messages.empty()) {
            QueuedMessage& last = queue.messages.back();
            // Merging with the last entry alone keeps the order of input: move, move, press, move
            // becomes move, press, move, so the press keeps its place between the positions around
            // it.
            if (last.message.message == WM_MOUSEMOVE && last.message.hwnd == window) {
                last.message.wParam = wParam;
                last.message.lParam = lParam;
                last.message.time = detail::MessageTime();
                last.message.pt = queue.cursor;
                return;
            }
        }
    }
    // The lock was released at the end of the block above, because Enqueue takes it again and a
    // std::mutex cannot be locked twice by one thread.
    Enqueue(window, WM_MOUSEMOVE, wParam, lParam, {}, true);
}

bool HasQueued(HWND window, UINT message) {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    return std::any_of(queue.messages.begin(), queue.messages.end(), [&](const QueuedMessage& entry) {
        return entry.message.hwnd == window && entry.message.message == message;
    });
}

// A window with a WM_CLOSE still waiting gets no second one. This matters when the last window is
// closed, as SDL then sends a quit event after the window's own close event.
void CloseEveryWindow() {
    for (WindowObject* window : detail::LiveWindows())
        if (!window->destroying && !HasQueued(window, WM_CLOSE)) Enqueue(window, WM_CLOSE, 0, 0, {}, true);
}

// Turns a client position into a screen position: a window at (100, 50) and an event at (10, 20)
// give (110, 70).
void NoteCursor(WindowObject* window, int clientX, int clientY) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdlWindow, &x, &y);
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.cursor = POINT{x + clientX, y + clientY};
}

WPARAM ModifierBits() {
    // This is SDL's modifier state at the time of translation, not one stored with the mouse
    // event. When several events are translated in one go, they see the same modifiers.
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM bits = 0;
    if ((mod & KMOD_SHIFT) != 0) bits |= MK_SHIFT;
    if ((mod & KMOD_CTRL) != 0) bits |= MK_CONTROL;
    return bits;
}

// Each coordinate has 16 signed bits in the result. Without the clamp 40000 would wrap round to
// -25536; with it the value stops at 32767.
LPARAM ClampedPoint(int x, int y) {
    const auto clamp = [](int v) { return std::clamp(v, -32768, 32767); };
    return MAKELPARAM(clamp(x), clamp(y));
}

std::u16string Utf16(const char* utf8) {
    std::u16string units;
    const std::string text(utf8);
    try {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
    } catch (const utf8::exception&) {
        // Malformed text may fail halfway, so the units already written are dropped too and the
        // key counts as having typed nothing.
        units.clear();
    }
    return units;
}

// Makes one key message from an SDL key event and attaches the text typed with it. The caller
// passes the event that follows, or null at the end, and must skip it when consumedNext comes back
// true.
void TranslateKey(const SDL_KeyboardEvent& event, const SDL_Event* next, bool& consumedNext) {
    WindowObject* window = detail::FindWindowBySdlId(event.windowID);
    const bool down = event.type == SDL_KEYDOWN;
    std::u16string text;
    // The text event is taken even if the key is dropped below for want of a window or a virtual
    // key; its text is then lost with the key.
    if (down && next != nullptr && next->type == SDL_TEXTINPUT && next->text.windowID == event.windowID) {
        text = Utf16(next->text.text);
        consumedNext = true;
    }
    if (window == nullptr) return;
    const UINT key = detail::VirtualKeyFromSdl(event.keysym);
    if (key == 0) return;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool control = (event.keysym.mod & KMOD_CTRL) != 0;
    // Alt makes a key a system key, but Ctrl with Alt does not, since AltGr may arrive as that
    // pair. The Alt key itself and F10 are system keys whatever else is held.
    const bool system = key == VK_MENU || (alt && !control) || key == VK_F10;
    // The low word is a repeat count of 1 and the scan code sits in bits 16 to 23. A first press
    // of the A key, SDL scan code 4, gives 0x00040001.
    LPARAM lParam = 1;
    lParam |= static_cast<LPARAM>(detail::ScanCodeFromSdl(event.keysym)) << 16;
    if (detail::IsExtendedKey(event.keysym)) lParam |= KF_EXTENDED_BIT;
    if (system && (alt || key == VK_MENU)) lParam |= KF_ALTDOWN_BIT;
    // The bit means that the key was down before this message, which is true of an auto-repeat and
    // of a release. SetKey relies on it to flip lock keys once per press.
    if (!down || event.repeat != 0) lParam |= KF_REPEAT_BIT;
    if (!down) lParam |= KF_UP_BIT;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Enqueue(window, message, key, lParam, std::move(text), true);
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
    // Touches arrive as the mouse events SDL makes from them (which is SDL_TOUCH_MOUSEID) and
    // are taken like any other: Windows, too, turns the touches of a program that never asks
    // for touch input into mouse messages.
    WindowObject* window = detail::FindWindowBySdlId(event.windowID);
    if (window == nullptr) return;
    // For a window class that asks for double clicks, SDL click counts 1, 2, 3, 4 become down,
    // double, down, double; other classes get plain downs.
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Windows replaces every second press within the double-click time with a double click.
    const bool doubleClick = down && (window->classStyle & CS_DBLCLKS) != 0 && event.clicks >= 2 && event.clicks % 2 == 0;
    UINT message = 0;
    WPARAM bit = 0;
    WPARAM high = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        message = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        bit = MK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        bit = MK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        bit = MK_MBUTTON;
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
        message = down ? (doubleClick ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
        bit = event.button == SDL_BUTTON_X1 ? MK_XBUTTON1 : MK_XBUTTON2;
        high = event.button == SDL_BUTTON_X1 ? 1 : 2;
        break;
    default: return;
    }
    // The held buttons change before wParam is built, so a press message includes its own button
    // and a release message no longer does.
    if (down) window->buttons |= bit;
    else window->buttons &= ~bit;
    NoteCursor(window, event.x, event.y);
    // The high word names the X button, 1 or 2, and is 0 for the other buttons.
    const WPARAM wParam = MAKEWPARAM(static_cast<int>(window->buttons | ModifierBits()), static_cast<int>(high));
    Enqueue(window, message, wParam, ClampedPoint(event.x, event.y), {}, true);
}

void TranslateMotion(const SDL_MouseMotionEvent& event) {
    WindowObject* window = detail::FindWindowBySdlId(event.windowID);
    if (window == nullptr) return;
    // The position is noted before the bounds check, so later messages carry the true pointer
    // position even when this move is not reported.
    NoteCursor(window, event.x, event.y);
    // Only moves over the client area are reported, as without capture; the window's own
    // cursor poll reports leaving it.
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    // The right and bottom edges are exclusive: in a window 800 wide, x runs from 0 to 799.
    if (event.x < 0 || event.y < 0 || event.x >= width || event.y >= height) return;
    EnqueueMove(window, window->buttons | ModifierBits(), ClampedPoint(event.x, event.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
    WindowObject* window = detail::FindWindowBySdlId(event.windowID);
    if (window == nullptr || event.which == SDL_TOUCH_MOUSEID) return;
    int notches = event.y;
    // SDL marks a wheel whose direction the system has reversed; undoing that gives the same sign
    // on such systems as on others.
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    // A purely horizontal scroll has no vertical notches and produces no message.
    if (notches == 0) return;
    // The delta travels in a signed 16-bit half of wParam. One notch is 120, and 300 notches would
    // be 36000, which is held at 32767.
    const int delta = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdlWindow, &x, &y);
    NoteCursor(window, event.mouseX, event.mouseY);
    // The wheel reports the pointer in screen coordinates.
    Enqueue(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(window->buttons | ModifierBits()), delta),
            ClampedPoint(x + event.mouseX, y + event.mouseY), {}, true);
}

ActivationObserver gActivationObserver = nullptr;

// The observer runs at once, inside the pump, before the program takes the matching message from
// the queue. It can hear the same state twice, for instance when a window is minimized and also
// loses the focus.
void NotifyActivation(WindowObject* window, bool active) {
    if (gActivationObserver != nullptr) gActivationObserver(window, active);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    WindowObject* window = detail::FindWindowBySdlId(event.windowID);
    if (window == nullptr) return;
    int width = 0, height = 0;
    // Size and maximized state are read now, not from the event. If several size events wait in
    // one batch, each resulting WM_SIZE carries the window's present size.
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    const bool maximized = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    switch (event.event) {
    // Nothing is queued here. The flag makes MakeQuietMessage offer a WM_PAINT once no queued
    // message matches, so many exposures end in one repaint.
    case SDL_WINDOWEVENT_EXPOSED: window->needsPaint = true; break;
    case SDL_WINDOWEVENT_MOVED: Enqueue(window, WM_MOVE, 0, ClampedPoint(event.data1, event.data2), {}, true); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Enqueue(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, ClampedPoint(width, height), {}, true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        NotifyActivation(window, false);
        Enqueue(window, WM_SIZE, SIZE_MINIMIZED, 0, {}, true);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Enqueue(window, WM_SIZE, SIZE_MAXIMIZED, ClampedPoint(width, height), {}, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        NotifyActivation(window, true);
        Enqueue(window, WM_SIZE, SIZE_RESTORED, ClampedPoint(width, height), {}, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        NotifyActivation(window, true);
        Enqueue(window, WM_ACTIVATEAPP, 1, 0, {}, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        NotifyActivation(window, false);
        Enqueue(window, WM_ACTIVATEAPP, 0, 0, {}, true);
        break;
    case SDL_WINDOWEVENT_CLOSE: Enqueue(window, WM_CLOSE, 0, 0, {}, true); break;
    default: break;
    }
}

// Takes every pending SDL event first, so that a key-down and the text typed with it are
// seen together.
void PumpPlatform() {
    // Checked before the video test, so that a close signal is taken up even while SDL's video is
    // not running.
    if (detail::TakeCloseSignal()) CloseEveryWindow();
    if (!detail::VideoStarted()) return;
    // Serving a connection may wait for the other process to send its request, so a pump can take
    // noticeably longer when one is waiting.
    detail::ServeInstanceListeners();
    SDL_PumpEvents();
    std::vector<SDL_Event> events;
    SDL_Event batch[64];
    for (;;) {
        // Empties SDL's queue in batches: 150 waiting events come as 64, 64 and 22, and the next
        // call returns 0. Translating batch by batch could part a key-down from its text at a
        // batch boundary.
        const int count = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0) break;
        events.insert(events.end(), batch, batch + count);
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& event = events[i];
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool consumedNext = false;
            TranslateKey(event.key, i + 1 < events.size() ? &events[i + 1] : nullptr, consumedNext);
            // The text now travels with its key-down, so its event is stepped over. A text event
            // that does not directly follow its key-down falls to the default case and is ignored.
            if (consumedNext) ++i;
            break;
        }
        case SDL_MOUSEMOTION: TranslateMotion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
        case SDL_QUIT: CloseEveryWindow(); break;
        case SDL_DISPLAYEVENT:
            for (WindowObject* window : detail::LiveWindows())
                if (!window->destroying) Enqueue(window, WM_DISPLAYCHANGE, 0, 0, {}, true);
            break;
        default: break;
        }
    }
    detail::TakeFrameReports();
}

// Tests a message against the window and number filters of PeekMessageW. A null window lets all
// windows through, two zeros switch off the number range, and otherwise both ends of the range are
// included.
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && message.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return message.message >= filterMin && message.message <= filterMax;
}

std::int64_t Now() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

std::int64_t TicksFromMilliseconds(UINT milliseconds) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // Multiplying before dividing keeps the precision for counter frequencies that are not a
    // multiple of 1000.
    return static_cast<std::int64_t>(milliseconds) * frequency.QuadPart / 1000;
}

// Paint, then the earliest due timer, for the windows the filter lets through.
bool MakeQuietMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    for (WindowObject* window : detail::LiveWindows()) {
        if (window->destroying || !window->needsPaint || (filter != nullptr && filter != window)) continue;
        // The paint flag is not cleared here, even when the caller removes messages. The same
        // WM_PAINT is offered again until other code resets needsPaint, so a window that never
        // does so keeps the timers below from being reached in an unfiltered call.
        MSG paint{window, WM_PAINT, 0, 0, detail::MessageTime(), TheQueue().cursor};
        if (!Matches(paint, filter, filterMin, filterMax)) continue;
        *out = paint;
        return true;
    }
    const std::int64_t now = Now();
    WindowObject* dueWindow = nullptr;
    WindowTimer* dueTimer = nullptr;
    for (WindowObject* window : detail::LiveWindows()) {
        if (window->destroying || (filter != nullptr && filter != window)) continue;
        for (WindowTimer& timer : window->timers) {
            if (timer.due > now) continue;
            // The strict comparison lets the timer found first win when two are due at the same
            // moment.
            if (dueTimer == nullptr || timer.due < dueTimer->due) {
                dueTimer = &timer;
                dueWindow = window;
            }
        }
    }
    // A late timer does not catch up. With an interval of 10 ms, a tick due at 10 and taken at 45
    // is next due at 55, and the ticks missed in between are dropped. A mere look leaves the due
    // time alone.
    if (dueTimer == nullptr) return false;
    MSG tick{dueWindow, WM_TIMER, dueTimer->id, 0, detail::MessageTime(), TheQueue().cursor};
    if (!Matches(tick, filter, filterMin, filterMax)) return false;
    // One waiting timer message at most: the next one is due a whole interval later.
    if (remove) dueTimer->due = now + dueTimer->interval;
    *out = tick;
    return true;
}

}  // namespace

// One observer is held at a time: a new one replaces the last, and null turns the notices off.
void SetActivationObserver(ActivationObserver observer) { gActivationObserver = observer; }

namespace detail {

// Needed when a window goes away: queued messages name it by its pointer, and a later window given
// the same address would otherwise receive them.
void ForgetWindowMessages(WindowObject* window) {
    window->needsPaint = false;
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    std::erase_if(queue.messages, [&](const QueuedMessage& entry) { return entry.message.hwnd == window; });
}

}  // namespace detail

// Looks for the first queued message that passes the filter, and makes a paint or timer message
// only when there is none. A filtered call can therefore take a message ahead of older ones that
// do not match.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (message == nullptr) return FALSE;
    PumpPlatform();
    const bool removing = (remove & PM_REMOVE) != 0;
    QueuedMessage taken;
    bool found = false;
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> hold(queue.lock);
        for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
            if (!Matches(it->message, window, filterMin, filterMax)) continue;
            // Copied out before the erase, which destroys the entry. The lock ends with this
            // block, so the window procedure called below is free to post messages.
            taken = *it;
            if (removing) queue.messages.erase(it);
            found = true;
            break;
        }
    }
    if (found) {
        *message = taken.message;
        // A look without removal leaves the keyboard state alone, so the key table and ToUnicode
        // follow what the program has really taken.
        if (removing) {
            detail::OnMessageRemoved(taken.message, taken.text, taken.fromPlatform);
            // As on Windows, the pointer's shape is asked for while its message is taken.
            const UINT kind = taken.message.message;
            // Posted mouse messages do not ask for the cursor shape, and neither does the wheel.
            if (taken.fromPlatform && kind >= WM_MOUSEMOVE && kind <= WM_XBUTTONDBLCLK && kind != WM_MOUSEWHEEL)
                SendMessageW(taken.message.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(taken.message.hwnd),
                             MAKELPARAM(kHitClient, static_cast<int>(kind)));
        }
        return TRUE;
    }
    return MakeQuietMessage(message, window, filterMin, filterMax, removing) ? TRUE : FALSE;
}

// Posts no character message. It merely reports whether the message is a key-down; the typed text
// is fetched through ToUnicode.
BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr) return FALSE;
    return message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr) return 0;
    WindowObject* window = detail::FindLiveWindow(message->hwnd);
    // The window may have been destroyed between taking the message and dispatching it, in which
    // case the message is dropped.
    if (window == nullptr) return 0;
    return window->procedure(window, message->message, message->wParam, message->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && detail::FindLiveWindow(window) == nullptr) {
        SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
        return FALSE;
    }
    // Queued without text and marked as not from the platform, which is what lets ToUnicode use
    // the US layout for a posted key. A null window is accepted and stored as it is.
    Enqueue(window, message, wParam, lParam);
    return TRUE;
}

// Calls the procedure directly on the calling thread, ahead of all that is queued. The queue lock
// must not be held, since a procedure that posts a message would need it.
LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = detail::FindLiveWindow(handle);
    if (window == nullptr) return 0;
    return window->procedure(window, message, wParam, lParam);
}

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT milliseconds, TIMERPROC callback) {
    WindowObject* window = detail::FindLiveWindow(handle);
    // Timer callbacks are not supported, so passing one is refused instead of being silently
    // ignored.
    if (window == nullptr || callback != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // At least 1 ms, because an interval of 0 would leave the timer due again the moment its
    // message was taken.
    const std::int64_t interval = TicksFromMilliseconds(std::max<UINT>(milliseconds, 1));
    const std::int64_t due = Now() + interval;
    for (WindowTimer& timer : window->timers) {
        // Setting an id that is already in use restarts that timer with the new interval instead
        // of adding a second one.
        if (timer.id == id) {
            timer.interval = interval;
            timer.due = due;
            return id;
        }
    }
    window->timers.push_back(WindowTimer{id, interval, due});
    return id;
}

// No cleaning of the queue is needed here: timer messages are made from the timer list when asked
// for, so removing the entry stops them at once.
BOOL KillTimer(HWND handle, UINT_PTR id) {
    WindowObject* window = detail::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    const auto removed = std::erase_if(window->timers, [&](const WindowTimer& timer) { return timer.id == id; });
    return removed != 0 ? TRUE : FALSE;
}

namespace {

// When set, this replaces the real wait in MsgWaitForMultipleObjects, so that a test can control
// how time passes.
void (*gFakeWait)(DWORD, void*) = nullptr;
void* gFakeWaitContext = nullptr;

// The platform's events and the close signal arrive without waking a waiting thread: the wait
// looks for them this often, while a window can receive events and otherwise.
constexpr auto kPlatformLook = std::chrono::milliseconds(2);
constexpr auto kSignalLook = std::chrono::milliseconds(50);

bool MessageWaits() {
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> hold(queue.lock);
        if (!queue.messages.empty()) return true;
    }
    MSG quiet;
    // Asks without removal, or the check itself would use up the timer tick that it found.
    return MakeQuietMessage(&quiet, nullptr, 0, 0, false);
}

// Until the earliest timer of a live window is due; max when there is none.
std::chrono::nanoseconds UntilNextTimer() {
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (WindowObject* window : detail::LiveWindows()) {
        if (window->destroying) continue;
        for (const WindowTimer& timer : window->timers) earliest = std::min(earliest, timer.due);
    }
    if (earliest == std::numeric_limits<std::int64_t>::max()) return std::chrono::nanoseconds::max();
    // An overdue timer gives 0 instead of a negative wait. The tick difference is used directly as
    // nanoseconds, so the performance counter must tick once per nanosecond for this to be exact.
    return std::chrono::nanoseconds(std::max<std::int64_t>(0, earliest - Now()));
}

}  // namespace

namespace test {
void SetFakeWait(void (*wait)(DWORD milliseconds, void* context), void* context) {
    gFakeWait = wait;
    gFakeWaitContext = context;
}
}  // namespace test

// Waits for messages alone: a call with handles fails, and the wake mask is ignored. With a count
// of 0, WAIT_OBJECT_0 means that a message or a due paint or timer is there to be taken, not that
// it has been removed.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    PumpPlatform();
    if (MessageWaits()) return WAIT_OBJECT_0;
    if (gFakeWait != nullptr) {
        // The fake wait is called once with the whole timeout, even INFINITE. If it brings no
        // message, the result is WAIT_TIMEOUT.
        gFakeWait(milliseconds, gFakeWaitContext);
        PumpPlatform();
        return MessageWaits() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    using Clock = std::chrono::steady_clock;
    const bool forever = milliseconds == INFINITE;
    // For an infinite wait the end is not used; the 0 keeps INFINITE from being added to the clock
    // as a real duration.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    Queue& queue = TheQueue();
    for (;;) {
        const Clock::time_point now = Clock::now();
        // A timeout of 0 ends here on the first pass, after the pump and check above have already
        // looked once.
        if (!forever && now >= end) return WAIT_TIMEOUT;
        std::chrono::nanoseconds slice = UntilNextTimer();
        if (!forever) slice = std::min<std::chrono::nanoseconds>(slice, end - now);
        // The shortest limit wins: with a timer due in 30 ms, 10 ms left to wait and video
        // running, the slice is 2 ms.
        slice = std::min<std::chrono::nanoseconds>(slice, detail::VideoStarted() ? kPlatformLook : kSignalLook);
        {
            std::unique_lock<std::mutex> hold(queue.lock);
            // A message queued by another thread ends the slice early. The predicate also covers
            // one queued just before the wait began, whose notice would otherwise be missed.
            queue.arrived.wait_for(hold, slice, [&] { return !queue.messages.empty(); });
        }
        // Runs after the lock is released, because translating events takes it again. The check
        // that follows comes before the time limit is tested, so a message arriving in the last
        // slice is still reported.
        PumpPlatform();
        if (MessageWaits()) return WAIT_OBJECT_0;
    }
}

}  // namespace win32
