#include "Platform/D3D9/TestHooks.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"

#include <algorithm>
#include <array>

namespace d3d9 {
namespace {

std::array<HRESULT, static_cast<std::size_t>(Call::Count)> gFailures{};
std::vector<IDirect3DDevice9*> gDevices;

}  // namespace

void FailNext(Call call, HRESULT result) { gFailures[static_cast<std::size_t>(call)] = result; }

void ClearFailures() { gFailures.fill(D3D_OK); }

HRESULT TakeFailure(Call call) {
    HRESULT& pending = gFailures[static_cast<std::size_t>(call)];
    const HRESULT result = pending;
    pending = D3D_OK;
    return result;
}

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
            device->SetCooperativeState(IDirect3DDevice9::Cooperation::NotReset);
        }
    }
}

UINT LiveDefaultPoolObjects(IDirect3DDevice9* device) { return device ? device->LiveDefaultPoolObjects() : 0; }

}  // namespace d3d9
