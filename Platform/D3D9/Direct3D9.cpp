/*
 * Answers questions about the one supported adapter and creates devices on top of SDL and OpenGL
 * 3.3 core. Display mode, caps and format queries are translated from SDL and GL, and some answers
 * depend on whether a GL context is current, so they can change once a device exists. CreateDevice
 * checks its arguments and the window, makes the context, and passes both to a new device, which
 * it returns only if Initialise succeeds. The log function used by the draw code is here too.
 */
#include "Platform/D3D9/Direct3D9.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/WindowObject.h"

#include <SDL.h>

namespace d3d9 {

void LogLine(const std::string& text) { win32::OutputDebugStringA(("d3d9: " + text + "\n").c_str()); }

// Returns null for any SDK version but the one this was built with, so the caller has to check the
// result.
IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new IDirect3D9();
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    SDL_DisplayMode desktop{};
    // Asks SDL for display 0, which stands for the default adapter. The format reported below is
    // fixed and does not follow the desktop's real pixel format.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        LogLine(std::string("no display mode: ") + SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    mode->Width = static_cast<UINT>(desktop.w);
    mode->Height = static_cast<UINT>(desktop.h);
    mode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

// Writes a fixed baseline, then raises it from what GL reports.
void FillCaps(D3DCAPS9& caps) {
    caps = D3DCAPS9{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFLINEAR |
                             D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxAnisotropy = 1;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    // The same limit as kMaxPrimitiveCount, which the draw calls enforce; change the two together.
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = kVertexShaderConstants;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    // GL can be queried only with a context. Without one the baseline stands: textures of 4096 and
    // an anisotropy of 1.
    if (!SDL_GL_GetCurrentContext()) return;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    if (size > 0) caps.MaxTextureWidth = caps.MaxTextureHeight = static_cast<DWORD>(size);
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        caps.TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
        // Starts at 1 so that a query that writes nothing still leaves a valid limit.
        GLfloat maxAniso = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        caps.MaxAnisotropy = static_cast<DWORD>(maxAniso);
    }
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (!caps || adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    FillCaps(*caps);
    return D3D_OK;
}

// The adapter format is ignored; only the format asked about, its usage and the resource type
// decide the answer.
HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT checkFormat) {
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
    switch (checkFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return D3D_OK;
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        // Compressed targets do not exist; sampling needs S3TC.
        if (usage & D3DUSAGE_RENDERTARGET) return D3DERR_NOTAVAILABLE;
        // The extension can be looked up only with a context, so without one the DXT formats are
        // reported as not available.
        if (SDL_GL_GetCurrentContext() && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) return D3D_OK;
        return D3DERR_NOTAVAILABLE;
    default:
        // DXT2 and DXT4 (premultiplied alpha) have no GL format.
        return D3DERR_NOTAVAILABLE;
    }
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
    // Checked apart from the other arguments, because the output is set to null next; later
    // failures then leave the caller with null and not an old pointer.
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!params || adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    const DWORD processing = behaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                              D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one processing flag must be set. None at all, or two together, equals none of the
    // three values and is refused.
    if (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    if (const HRESULT failure = TakeFailure(Call::CreateDevice); FAILED(failure)) return failure;
    // The window named in the parameters wins over the focus window.
    HWND hwnd = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    SDL_Window* window = win32::GetSdlWindow(hwnd);
    if (!window) {
        LogLine("CreateDevice: the window has no SDL window");
        return D3DERR_INVALIDCALL;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        LogLine("CreateDevice: the SDL window was not created with SDL_WINDOW_OPENGL");
        return D3DERR_NOTAVAILABLE;
    }
    // Context attributes apply when the context is made, whatever the window was made with.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        LogLine(std::string("CreateDevice: no OpenGL context: ") + SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    // The order matters: the version and the desktop check ask about the current context, so it
    // must be made current first. Version 33 means 3.3. No device holds the context yet, so it is
    // deleted here on failure.
    if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        LogLine("CreateDevice: OpenGL 3.3 core is not available");
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    // Focus and minimise events of the window slice lose a full-screen device.
    win32::SetActivationObserver(&OnWindowActivation);
    win32::SetDestroyObserver(&OnWindowDestroyed);
    auto* created = new IDirect3DDevice9(window, hwnd, context);
    const HRESULT result = created->Initialise(*params);
    // The device was given the context when it was built, so a failed start only releases the
    // device and does not delete the context here.
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

}  // namespace d3d9
