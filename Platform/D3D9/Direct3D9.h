#pragma once
// IDirect3D9: the adapter object that answers display-mode, capability and format questions and
// creates the device.

#include "Platform/D3D9/Unknown.h"

namespace d3d9 {

class IDirect3DDevice9;

class IDirect3D9 : public Unknown {
public:
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // Answers from the current GL context when there is one (after CreateDevice), else from
    // conservative defaults.
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
    // Makes an OpenGL 3.3 core context on the window's SDL window (created with SDL_WINDOW_OPENGL).
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

private:
    friend IDirect3D9* Direct3DCreate9(UINT sdkVersion);
    IDirect3D9() = default;
};

// Null for an SDK version other than D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Fills caps from the GL context current on this thread, or defaults when none is current.
void FillCaps(D3DCAPS9& caps);

}  // namespace d3d9
