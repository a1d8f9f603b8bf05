// Finding a window of another process of the same user, and the signals that close windows.
//
// A window with a title listens on a Unix socket in the per-user runtime folder, named from a
// hash of its class and title. Connecting tells whether a live process holds it; a restore
// request is the bytes 'R', class, NUL, title, NUL (UTF-8).
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowSystem.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace win32::detail {

namespace {

constexpr int kRequestTimeoutMs = 200;
constexpr int kBusyRetryMs = 20;

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) return runtime;
    // No session folder: a private one under /tmp, refused when someone else owns it.
    const std::string folder = "/tmp/gleamvale-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return {};
    return folder;
}

}  // namespace

std::string InstanceSocketPath(const std::wstring& className, const std::wstring& title) {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return {};
    // FNV-1a over "class\ntitle": a fixed-length name whatever the caption holds.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char byte : WideToUtf8(className + L"\n" + title)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/gleamvale-window-%016llx.sock", static_cast<unsigned long long>(hash));
    const std::string path = folder + name;
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
    return path;
}

namespace {

std::string SocketPath(const std::wstring& className, const std::wstring& title) {
    return InstanceSocketPath(className, title);
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Busy: a live process listens but has not taken up the connections already waiting, so no
// more fit (it is loading, stopped or hung).
enum class Probe { Listening, Busy, Stale, Missing };

// Connects without waiting: a blocking connect to a listener whose queue is full would wait
// for as long as that process does not look at its queue. On success the connected socket
// is left in *connected (or closed when null).
Probe Connect(const std::string& path, int* connected) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Probe::Missing;
    const sockaddr_un address = Address(path);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        if (connected != nullptr) *connected = fd;
        else close(fd);
        return Probe::Listening;
    }
    const int error = errno;
    close(fd);
    if (error == ECONNREFUSED) return Probe::Stale;
    return error == EAGAIN ? Probe::Busy : Probe::Missing;
}

std::string RestoreRequest(const std::wstring& className, const std::wstring& title) {
    std::string request = "R";
    request += WideToUtf8(className);
    request.push_back('\0');
    request += WideToUtf8(title);
    request.push_back('\0');
    return request;
}

void ServeConnection(int fd, WindowObject* window) {
    std::string request;
    char buffer[512];
    const std::string wanted = RestoreRequest(window->className, window->title);
    while (request.size() < wanted.size() + 1) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, kRequestTimeoutMs) <= 0) break;
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        request.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    if (request != wanted) return;
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    OutputDebugStringW((L"window \"" + window->title + L"\" restored at the request of another instance\n").c_str());
}

// A close request: the monotonic time of the signal that made it while the message queue has
// not taken it up yet (0: none waits), and the time of the last request made.
std::atomic<long long> gPendingSince{0};
std::atomic<long long> gLastRequest{0};
std::atomic<int> gWindowsAlive{0};
std::atomic<bool> gWindowMade{false};
static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);
bool gSignalsInstalled = false;

long long MonotonicNs() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Never 0, which stands for "none".
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec + 1;
}

bool WithinGrace(long long since, long long now) {
    return since != 0 && now - since < static_cast<long long>(kCloseSignalGraceMs) * 1'000'000;
}

// Only async-signal-safe calls in here: lock-free atomics, clock_gettime, signal and raise.
// The signals that come within the grace of a request are that request, as when a process
// group is stopped (timeout(1), a session or a service manager signal the program and then its
// group) or Ctrl+C is pressed twice: its close, and the teardown after it, go on. Two signals
// may be handled at once on two threads; the compare-exchange lets one of them make the request.
void OnCloseSignal(int signal) {
    const long long now = MonotonicNs();
    // Before the first window a request waits for it (start-up ends through the teardown).
    const bool closable = gWindowsAlive.load() != 0 || !gWindowMade.load();
    if (closable) {
        long long waiting = 0;
        if (gPendingSince.compare_exchange_strong(waiting, now)) {
            gLastRequest.store(now);
            return;
        }
        // A request waits: this signal is part of it, unless it has waited past the grace
        // (the program hangs).
        if (WithinGrace(waiting, now)) return;
    } else if (WithinGrace(gLastRequest.load(), now)) {
        // The windows are gone: the teardown of the request runs.
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void StartInstanceListener(WindowObject* window) {
    const std::string path = SocketPath(window->className, window->title);
    if (path.empty()) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const sockaddr_un address = Address(path);
    bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound && errno == EADDRINUSE && Connect(path, nullptr) == Probe::Stale) {
        unlink(path.c_str());
        bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    if (!bound || listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    window->instanceSocket = fd;
    window->instanceSocketPath = path;
}

void StopInstanceListener(WindowObject* window) {
    if (window->instanceSocket >= 0) {
        close(window->instanceSocket);
        unlink(window->instanceSocketPath.c_str());
    }
    window->instanceSocket = -1;
    window->instanceSocketPath.clear();
}

void ServeInstanceListeners() {
    for (WindowObject* window : LiveWindows()) {
        if (window->destroying || window->instanceSocket < 0) continue;
        for (;;) {
            const int fd = accept4(window->instanceSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) break;
            ServeConnection(fd, window);
        }
    }
}

bool InstanceIsListening(const std::wstring& className, const std::wstring& title) {
    const std::string path = SocketPath(className, title);
    if (path.empty()) return false;
    switch (Connect(path, nullptr)) {
    case Probe::Listening:
    case Probe::Busy: return true;
    case Probe::Stale: unlink(path.c_str()); return false;
    case Probe::Missing: return false;
    }
    return false;
}

bool SendRestoreRequest(const std::wstring& className, const std::wstring& title) {
    const std::string path = SocketPath(className, title);
    if (path.empty()) return false;
    int fd = -1;
    // A busy instance gets a short while to make room; after that the request is dropped.
    Probe probe = Connect(path, &fd);
    for (int waited = 0; probe == Probe::Busy && waited < kRequestTimeoutMs; waited += kBusyRetryMs) {
        poll(nullptr, 0, kBusyRetryMs);
        probe = Connect(path, &fd);
    }
    if (probe != Probe::Listening) return false;
    const std::string request = RestoreRequest(className, title);
    std::size_t written = 0;
    while (written < request.size()) {
        const ssize_t count = send(fd, request.data() + written, request.size() - written, MSG_NOSIGNAL);
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    close(fd);
    return written == request.size();
}

void InstallCloseSignals() {
    if (gSignalsInstalled) return;
    gSignalsInstalled = true;
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal that started the program went away: a close like SIGTERM, unless the
    // program was started to outlive it (nohup leaves SIGHUP ignored).
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

bool TakeCloseSignal() {
    // A signal caught before the first window is kept for it.
    if (gWindowsAlive.load() == 0) return false;
    return gPendingSince.exchange(0) != 0;
}

void SetLiveWindowCount(int count) {
    if (count > 0) gWindowMade.store(true);
    gWindowsAlive.store(count);
}

}  // namespace win32::detail

namespace win32 {

void InstallCloseSignals() { detail::InstallCloseSignals(); }

}  // namespace win32
