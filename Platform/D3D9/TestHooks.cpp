/*
 * Keeps process-wide switches and a list of live devices, through which tests and window events
 * steer device behaviour. Failures are queued per call kind and used up as the API methods ask for
 * them. Window events walk the device list and move matching devices between cooperative states.
 * Nothing here takes a lock.
 */
#include "Platform/D3D9/TestHooks.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace d3d9 {
namespace {

struct PendingFailure {
    HRESULT result = D3D_OK;
    int times = 0;
};
std::array<PendingFailure, static_cast<std::size_t>(Call::Count)> gFailures{};
// Holds plain pointers that the window handlers dereference, so a device must be unregistered
// before it is destroyed.
std::vector<IDirect3DDevice9*> gDevices;
bool gPoison = false;
bool gKeepFrames = false;

BackBufferPath StartPath() {
    const char* value = std::getenv("GV_D3D9_BACK_BUFFER");
    return value && std::strcmp(value, "offscreen") == 0 ? BackBufferPath::OffScreen : BackBufferPath::Automatic;
}
// Read once during static initialisation; changing the environment variable later has no effect.
BackBufferPath gPath = StartPath();

}  // namespace

void FailNext(Call call, HRESULT result, int times) {
    // Replaces a failure already pending for this call instead of adding to it; a count of zero or
    // less cancels it.
    gFailures[static_cast<std::size_t>(call)] = PendingFailure{result, times > 0 ? times : 0};
}

void ClearFailures() { gFailures.fill(PendingFailure{}); }

// Each query uses up one failure: after FailNext with times 2, two queries return the result and
// the third D3D_OK. Ask once per API call.
HRESULT TakeFailure(Call call) {
    PendingFailure& pending = gFailures[static_cast<std::size_t>(call)];
    if (pending.times == 0) return D3D_OK;
    --pending.times;
    return pending.result;
}

void SetDebugPoison(bool on) { gPoison = on; }

void ForceBackBufferPath(BackBufferPath path) { gPath = path; }

BackBufferPath BackBufferPathForced() { return gPath; }

bool DebugPoison() { return gPoison; }

void KeepPresentedFrames(bool on) { gKeepFrames = on; }

bool KeepsPresentedFrames() { return gKeepFrames; }

void RegisterDevice(IDirect3DDevice9* device) { gDevices.push_back(device); }

void UnregisterDevice(IDirect3DDevice9* device) {
    gDevices.erase(std::remove(gDevices.begin(), gDevices.end(), device), gDevices.end());
}

void ForceLost(IDirect3DDevice9* device) {
    if (device) device->SetCooperativeState(IDirect3DDevice9::Cooperation::Lost);
}

void ForceNotReset(IDirect3DDevice9* device) {
    if (device) device->SetCooperativeState(IDirect3DDevice9::Cooperation::NotReset);
}

void OnWindowActivation(HWND hwnd, bool active) {
    for (IDirect3DDevice9* device : gDevices) {
        if (device->Window() != hwnd || device->Windowed()) continue;
        if (!active) {
            device->SetCooperativeState(IDirect3DDevice9::Cooperation::Lost);
        } else if (device->CooperativeState() == IDirect3DDevice9::Cooperation::Lost) {
            // Activation moves a device on from Lost only; one in another state stays as it is.
            device->SetCooperativeState(IDirect3DDevice9::Cooperation::NotReset);
        }
    }
}

bool OnWindowDestroyed(HWND hwnd, SDL_Window*) {
    bool taken = false;
    for (IDirect3DDevice9* device : gDevices) {
        if (device->Window() != hwnd || device->WindowGone()) continue;
        // Only one device can own the SDL window; the others are lost without it, so they are
        // never left with a dangling window either (the first one frees it last of all).
        if (!taken) device->OnWindowDestroyed();
        else device->SetCooperativeState(IDirect3DDevice9::Cooperation::Lost);
        taken = true;
    }
    return taken;
}

UINT LiveDefaultPoolObjects(IDirect3DDevice9* device) { return device ? device->LiveDefaultPoolObjects() : 0; }

}  // namespace d3d9
