#pragma once
// The window layer's shared inner state: SDL video, the live windows, the message queue's
// hooks into the keyboard state, the instance sockets and the close signals. Only the window
// slice of the stand-in includes this.

#include "Platform/Win32/WindowObject.h"

#include <string>

struct SDL_Keysym;

namespace win32::detail {

// Starts SDL video on first use (no SDL signal handlers, text input on); false when SDL has
// no video. Says why once on the debugger output.
bool EnsureVideo();
bool VideoStarted();
// On X11: a BadWindow answer to a question about a window that has gone (the window manager's
// frame, dropped while SDL asked about it) is noted on the debugger output instead of ending the
// process. Called once video has started.
void PassOverVanishedWindows();

// Windows of this process, in creation order.
std::vector<WindowObject*>& LiveWindows();
// The live window behind handle, or null (also for remote proxies and destroyed handles).
WindowObject* FindLiveWindow(HWND handle);
WindowObject* FindWindowBySdlId(std::uint32_t id);

// Milliseconds for MSG::time.
DWORD MessageTime();

// Reads the frame the window manager reports around each framed window (once a pump): the
// frame remembered for its display, and the place asked for before the frame was known.
void TakeFrameReports();

// Drops every queued message and pending paint of the window.
void ForgetWindowMessages(WindowObject* window);

// Keyboard: the virtual key of an SDL key (0 when it has none), whether it is an extended
// key, and the scan-code byte put into key messages.
UINT VirtualKeyFromSdl(const SDL_Keysym& key);
bool IsExtendedKey(const SDL_Keysym& key);
UINT ScanCodeFromSdl(const SDL_Keysym& key);
// A message leaves the queue: key and mouse-button messages update the keyboard state, a
// key-down becomes the key ToUnicode answers for (text: the UTF-16 units typed for it;
// typed: whether the platform reported any text, as opposed to a posted message).
void OnMessageRemoved(const MSG& message, const std::u16string& text, bool fromPlatform);

// The socket through which a window of this class and title is found; empty when there is
// no usable runtime folder.
std::string InstanceSocketPath(const std::wstring& className, const std::wstring& title);

// Instance sockets: a window with a title listens so that FindWindowW in another process
// finds it. Listening fails quietly when another live process holds the name.
void StartInstanceListener(WindowObject* window);
void StopInstanceListener(WindowObject* window);
// Serves pending connections; restore requests restore and raise the named window.
void ServeInstanceListeners();
// True when a live process listens for this class and title; removes a stale socket.
bool InstanceIsListening(const std::wstring& className, const std::wstring& title);
// Asks that process to restore and raise its window; false when nobody listens.
bool SendRestoreRequest(const std::wstring& className, const std::wstring& title);

// SIGINT, SIGTERM and SIGHUP (unless ignored from the start): installed with the first window
// (or earlier, win32::InstallCloseSignals); while windows exist a signal is a close request,
// WM_CLOSE for each of them, and one caught before the first window waits for it. Within
// kCloseSignalGraceMs of a request, a signal while it waits to be taken up, or after the last
// window, is that request. Past the grace, a signal does what it does by default after the
// last window, or when the request was never taken up (the program hangs).
constexpr int kCloseSignalGraceMs = 1500;
void InstallCloseSignals();
// True once for each close request made since the last call.
bool TakeCloseSignal();
// Kept by window creation and destruction for the signal handler.
void SetLiveWindowCount(int count);

}  // namespace win32::detail
