#pragma once
// Hooks through which tests (and the window layer) reach what a real Direct3D 9 does on its
// own: device loss, failing calls, reading back a target's pixels.

#include "Platform/D3D9/Types.h"

#include <vector>

struct SDL_Window;

namespace d3d9 {

class IDirect3DDevice9;
class IDirect3DSurface9;

// The calls FailNext can make fail.
enum class Call {
    CreateDevice,
    TestCooperativeLevel,
    Reset,
    Present,
    Clear,
    BeginScene,
    EndScene,
    GetRenderTarget,
    SetRenderTarget,
    SetViewport,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateVertexShader,
    CreatePixelShader,
    LockRect,
    UnlockRect,
    LockBuffer,
    UnlockBuffer,
    GetSurfaceLevel,
    DrawPrimitive,
    DrawIndexedPrimitive,
    SetRenderState,
    SetSamplerState,
    SetTexture,
    CompileShader,
    Count
};

// The next `times` calls of that kind (on any device) answer result instead of doing their work.
void FailNext(Call call, HRESULT result, int times = 1);
// Drops every pending FailNext.
void ClearFailures();
// Consumed by the stand-in itself: the pending failure of that kind, or D3D_OK.
HRESULT TakeFailure(Call call);

// Device loss as a full-screen device sees it when its window loses focus (lost), then gets it
// back (not reset).
void ForceLost(IDirect3DDevice9* device);
void ForceNotReset(IDirect3DDevice9* device);

// Entry point for the window layer: the window behind hwnd became active or inactive
// (minimised counts as inactive). A full-screen device on it goes lost on deactivation and
// not-reset on the next activation; windowed devices are not affected.
void OnWindowActivation(HWND hwnd, bool active);
// The window destroy observer: a device on that window takes its SDL window over and is lost
// for good. True when a device took it.
bool OnWindowDestroyed(HWND hwnd, SDL_Window* sdlWindow);

// Reads a render target (or the back buffer) as A8R8G8B8 words, row 0 at the top.
HRESULT ReadPixels(IDirect3DSurface9* surface, std::vector<std::uint32_t>& pixels, UINT& width, UINT& height);

// Debug poison: locks with D3DLOCK_DISCARD hand out memory filled with 0xCD bytes, and the
// back buffer turns magenta (0xFFFF00FF) after each Present, so that code reading stale
// vertices or drawing without a clear shows up. Off by default.
void SetDebugPoison(bool on);
bool DebugPoison();
constexpr std::uint8_t kPoisonByte = 0xCD;
constexpr D3DCOLOR kPoisonColor = 0xFFFF00FF;

// Where the back buffer lives. Automatic: on the window when it has the window's size and the
// window has 8 alpha bits, a 24-bit depth and an 8-bit stencil buffer; else off screen.
// OffScreen keeps it off screen at every size. The start value is OffScreen when the
// environment variable GV_D3D9_BACK_BUFFER is "offscreen", so that a whole test program can run
// on either path. Takes effect at the next device creation, reset or Present.
enum class BackBufferPath { Automatic, OffScreen };
void ForceBackBufferPath(BackBufferPath path);
BackBufferPath BackBufferPathForced();

// Full screen draws on the window, whose back buffer a flip leaves undefined. While this is on,
// a full-screen Present keeps a copy of the frame (one more full-screen copy a frame), which
// ReadPixels of the back buffer then reads until something draws on it again; while it is off,
// such a read-back fails with a log line. Off at start: only tests read frames back.
void KeepPresentedFrames(bool on);
bool KeepsPresentedFrames();

// The number of live default-pool objects the application still references.
UINT LiveDefaultPoolObjects(IDirect3DDevice9* device);

}  // namespace d3d9
