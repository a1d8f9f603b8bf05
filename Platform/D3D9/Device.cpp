/*
 * Implements a Direct3D 9 device on an OpenGL context that belongs to an SDL window. Setters
 * mostly check and store D3D state, while Clear and Present turn it into GL calls. mGl remembers
 * what GL was last told, so code that calls GL directly has to mark the part it changed as
 * unknown. A frame is drawn either into an off-screen framebuffer, whose row 0 is the top, or
 * straight onto the window, whose rows count from the bottom; ChooseBackBufferPath picks one.
 * Initialise has to succeed before the device is used, and Reset repeats its later steps.
 */
#include "Platform/D3D9/Device.h"

#include "Platform/D3D9/Direct3D9.h"
#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/GlTables.h"
#include "Platform/D3D9/TestHooks.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace d3d9 {
namespace {

// Declared ahead because StretchToWindow builds its program before the definition further down.
GLuint CompileStage(GLenum stage, const std::string& source);

// Rectangles without overlap give an empty one, not a negative size: 0 to 10 against 20 to 30
// gives left 20 and right 10, and right is then raised to 20.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

}  // namespace

// No GL object is made here; Initialise does that, since it can return a failure. Both constant
// files get their full size now, and CopyConstants checks its ranges against that size.
IDirect3DDevice9::IDirect3DDevice9(SDL_Window* window, HWND hwnd, void* context)
    : mSdlWindow(window), mWindow(hwnd), mContext(context),
      mVertexConstants(kVertexShaderConstants, {0, 0, 0, 0}), mPixelConstants(kPixelShaderConstants, {0, 0, 0, 0}) {
    RegisterDevice(this);
}

// The order matters: GL names can be deleted only while their context is current, so the context
// goes after them and the window after the context. The back-buffer surface does not own its
// framebuffer, which ReleaseBackBuffer deletes.
IDirect3DDevice9::~IDirect3DDevice9() {
    MakeCurrent();
    UnregisterDevice(this);
    for (auto& entry : mPrograms) glDeleteProgram(entry.second.id);
    mPrograms.clear();
    mTarget = nullptr;
    mBackBuffer.reset();
    ReleaseBackBuffer();
    if (mVao) glDeleteVertexArrays(1, &mVao);
    glDeleteSamplers(static_cast<GLsizei>(mSamplers.size()), mSamplers.data());
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    // OnWindowDestroyed only hid the window, because the context still needed it; now nothing
    // does.
    if (mWindowGone) SDL_DestroyWindow(mSdlWindow);
}

// The SDL window has to stay as long as the GL context, since resources released later still make
// that context current on it. Reset refuses once mWindowGone is set, so the device stays lost for
// good.
void IDirect3DDevice9::OnWindowDestroyed() {
    mWindowGone = true;
    mCooperation = Cooperation::Lost;
    SDL_HideWindow(mSdlWindow);
}

// Buffers call back into the device when they are destroyed, so the bindings are dropped while the
// device is still whole.
void IDirect3DDevice9::OnLastRelease() { DropBindings(); }

// Called ahead of GL work in many methods, so it skips the costly switch when the context is
// current already.
void IDirect3DDevice9::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != mContext) SDL_GL_MakeCurrent(mSdlWindow, static_cast<SDL_GLContext>(mContext));
}

// The context must be current on entry, as the GL queries below run without MakeCurrent. The back
// buffer has to exist before ResetStates, which makes it the render target and takes the viewport
// size from it.
HRESULT IDirect3DDevice9::Initialise(const D3DPRESENT_PARAMETERS& params) {
    mParams = params;
    // Each zero side is filled in by itself: 0 by 600 on a window of 800 by 500 becomes 800 by
    // 600. The floor of 1 keeps the storage valid when the window reports no size.
    if (mParams.BackBufferWidth == 0 || mParams.BackBufferHeight == 0) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(mSdlWindow, &w, &h);
        if (mParams.BackBufferWidth == 0) mParams.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        if (mParams.BackBufferHeight == 0) mParams.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (mParams.BackBufferFormat == D3DFMT_UNKNOWN) mParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    // CreateTexture refuses the DXT formats when this is false.
    mHasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    mHasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                     epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // Xvfb refuses a zero interval; presentation is then vsynced, which only costs time.
    SDL_GL_SetSwapInterval(mParams.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

    // The window's framebuffer can hold the back buffer only with its alpha (targets keep it,
    // and blends read it) and the automatic depth-stencil.
    GLint alphaBits = 0;
    GLint depthBits = 0;
    GLint stencilBits = 0;
    // Framebuffer 0 is the window's own; GL names its attachments GL_BACK_LEFT, GL_DEPTH and
    // GL_STENCIL.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    // A query for a buffer the window lacks may raise an error. It is drained here so that no
    // later check picks it up; the size stays 0 and the window counts as unfit.
    while (glGetError() != GL_NO_ERROR) {
    }
    mWindowFits = alphaBits >= 8 && depthBits >= 24 && stencilBits >= 8;
    ForgetGlState();
    glGenVertexArrays(1, &mVao);
    // Draws in a core profile need a bound vertex array, and this one lasts until the destructor.
    glBindVertexArray(mVao);
    glGenSamplers(static_cast<GLsizei>(mSamplers.size()), mSamplers.data());
    // Rows are taken as tightly packed. With GL's default alignment of 4, a row of 3 bytes would
    // be read as 4 and each later row would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (const HRESULT result = MakeBackBuffer(mParams.BackBufferWidth, mParams.BackBufferHeight); FAILED(result)) {
        return result;
    }
    ResetStates();
    return D3D_OK;
}

// Serves both Initialise and Reset. The first call makes the GL names and the surface object;
// later calls give the same ones new storage and a new size, so a pointer to the surface stays
// good. mParams is left to the caller.
HRESULT IDirect3DDevice9::MakeBackBuffer(UINT width, UINT height) {
    D3DCAPS9 caps;
    FillCaps(caps);
    // Checked before any GL call, so a refused size leaves the present back buffer as it was.
    if (width > caps.MaxTextureWidth || height > caps.MaxTextureHeight) {
        LogLine("back buffer " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
        return D3DERR_INVALIDCALL;
    }
    if (!mBackBufferFbo) {
        glGenFramebuffers(1, &mBackBufferFbo);
        glGenTextures(1, &mBackBufferColor);
        glGenRenderbuffers(1, &mDepthStencil);
    }
    // Storage is replaced in place so that render targets keep their depth attachment.
    // A texture, so that Present can stretch it with a filtered draw.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mBackBufferColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level. Without this limit a mipmapping filter would find the chain
    // incomplete, and sampling would give black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, mBackBufferFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mBackBufferColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogLine("back-buffer framebuffer is incomplete");
        return D3DERR_NOTAVAILABLE;
    }
    if (!mBackBuffer) {
        mBackBuffer.reset(new IDirect3DSurface9(this, nullptr, 0, width, height));
        // The surface borrows the framebuffer and must not delete it, as ReleaseBackBuffer does.
        mBackBuffer->mFramebuffer = mBackBufferFbo;
        mBackBuffer->mOwnsFramebuffer = false;
    }
    mBackBuffer->mWidth = width;
    mBackBuffer->mHeight = height;
    // Whatever frame was kept went with the old storage.
    mPresentedFrameKept = mFlipped = false;
    ForgetGlState();
    // Comes last because it compares the window with the size just stored in the surface.
    ChooseBackBufferPath();
    return D3D_OK;
}

void IDirect3DDevice9::WindowSurfaceSize(int& width, int& height) const {
    // As the window system has it: SDL may report a size the window never got.
    MakeCurrent();
    if (!CurrentDrawableSize(width, height)) SDL_GL_GetDrawableSize(mSdlWindow, &width, &height);
}

// Drawing straight onto the window saves the copy in Present, but works only when the sizes match
// exactly, since nothing is left to stretch: a back buffer of 800 by 600 on a window of 1024 by
// 768 goes off screen. It runs after the back buffer is made and at the end of Present, so the
// path does not switch between two draws of a frame.
void IDirect3DDevice9::ChooseBackBufferPath() {
    int w = 0;
    int h = 0;
    WindowSurfaceSize(w, h);
    // Full screen draws on the window too: its Present keeps a copy of the frame, since a flip
    // of a double-buffered window leaves the back buffer undefined for read-backs.
    const bool direct = BackBufferPathForced() != BackBufferPath::OffScreen && mWindowFits && mBackBuffer &&
                        static_cast<UINT>(w) == mBackBuffer->Width() && static_cast<UINT>(h) == mBackBuffer->Height();
    if (direct == mDirect) return;
    mDirect = direct;
    mPresentedFrameKept = mFlipped = false;
    // The render states depend on the target's row order.
    mGl.rasterKnown = false;
    // No real framebuffer has this name, so the cached binding counts as unknown.
    mGl.framebuffer = ~0u;
}

// The names are zeroed afterwards, so a second call does nothing and MakeBackBuffer would make new
// ones.
void IDirect3DDevice9::ReleaseBackBuffer() {
    if (mBackBufferFbo) glDeleteFramebuffers(1, &mBackBufferFbo);
    if (mBackBufferColor) glDeleteTextures(1, &mBackBufferColor);
    if (mPresentProgram) glDeleteProgram(mPresentProgram);
    mPresentProgram = 0;
    if (mDepthStencil) glDeleteRenderbuffers(1, &mDepthStencil);
    mBackBufferFbo = mBackBufferColor = mDepthStencil = 0;
}

// Puts the device back to its start values, for Initialise and after a successful Reset. It
// changes just the stored state, and needs the back buffer to exist because the render target and
// viewport come from it.
void IDirect3DDevice9::ResetStates() {
    // A state without a line below starts at 0.
    mRenderStates.fill(0);
    auto rs = [this](D3DRENDERSTATETYPE state, DWORD value) { mRenderStates[state] = value; };
    // An automatic depth buffer exists, so depth testing starts enabled as in D3D9.
    rs(D3DRS_ZENABLE, mParams.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, 3);
    rs(D3DRS_SHADEMODE, 2);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    rs(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    rs(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);

    for (std::size_t stage = 0; stage < mStageStates.size(); ++stage) {
        auto& s = mStageStates[stage];
        s.fill(0);
        // Stage 0 is on and the later stages are off, as D3D9 starts.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
    for (auto& s : mSamplerStates) {
        s.fill(0);
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (auto& c : mVertexConstants) c = {0, 0, 0, 0};
    for (auto& c : mPixelConstants) c = {0, 0, 0, 0};
    // The register files were changed without the setters, so their serials are moved on here.
    ++mVertexSerial;
    ++mPixelSerial;
    mFvf = 0;
    DropBindings();
    mTarget = mBackBuffer.get();
    // DropBindings has already pointed the target at the back buffer, but leaves the viewport and
    // scissor alone. This fits both to its size.
    TargetChanged(mTarget);
}

// mTarget is a bare pointer into the texture that mTargetTexture holds, so it moves to the back
// buffer before that texture is let go. The viewport, FVF and states stay as they are.
void IDirect3DDevice9::DropBindings() {
    mTarget = mBackBuffer.get();
    Rebind(mTargetTexture, static_cast<IDirect3DTexture9*>(nullptr));
    for (auto& texture : mTextures) Rebind(texture, static_cast<IDirect3DTexture9*>(nullptr));
    Rebind(mStream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    mStreamOffset = mStreamStride = 0;
    Rebind(mIndices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    Rebind(mVertexShader, static_cast<IDirect3DVertexShader9*>(nullptr));
    Rebind(mPixelShader, static_cast<IDirect3DPixelShader9*>(nullptr));
}

void IDirect3DDevice9::TargetChanged(IDirect3DSurface9* surface) {
    // D3D9 resets the viewport and the scissor rectangle to the whole new target.
    const UINT w = surface ? surface->Width() : 0;
    // Without a target both rectangles become empty.
    const UINT h = surface ? surface->Height() : 0;
    mViewport = D3DVIEWPORT9{0, 0, w, h, 0.0f, 1.0f};
    mScissor = RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
}

// An object whose AppRefs is 0, such as one still bound here but released by the application, is
// not counted and so does not block a Reset.
UINT IDirect3DDevice9::LiveDefaultPoolObjects() const {
    UINT live = 0;
    for (const Unknown* object : mDefaultPool) {
        if (object->AppRefs() > 0) ++live;
    }
    return live;
}

void IDirect3DDevice9::AddDefaultPoolObject(Unknown* object) { mDefaultPool.push_back(object); }

// Does nothing when the object is not in the list.
void IDirect3DDevice9::RemoveDefaultPoolObject(Unknown* object) {
    mDefaultPool.erase(std::remove(mDefaultPool.begin(), mDefaultPool.end(), object), mDefaultPool.end());
}

// Lost tells the application to wait, NotReset to call Reset. A destroyed window is tested first,
// since no Reset gets past it.
HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    if (const HRESULT failure = TakeFailure(Call::TestCooperativeLevel); FAILED(failure)) return failure;
    if (mWindowGone) return D3DERR_DEVICELOST;
    switch (mCooperation) {
    case Cooperation::Lost:
        return D3DERR_DEVICELOST;
    case Cooperation::NotReset:
        return D3DERR_DEVICENOTRESET;
    case Cooperation::Ok:
        break;
    }
    return D3D_OK;
}

// A lost device is turned away before anything changes and stays lost. Any other outcome sets the
// state: success gives Ok, while a null argument, an injected failure or a failed ResetDevice
// gives NotReset, which makes Present fail until a Reset succeeds.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
    if (mCooperation == Cooperation::Lost || mWindowGone) return D3DERR_DEVICELOST;
    HRESULT result = TakeFailure(Call::Reset);
    if (SUCCEEDED(result)) result = params ? ResetDevice(*params) : D3DERR_INVALIDCALL;
    // A failed reset leaves the device waiting for another one, as D3D9 does once the
    // device can be restored.
    mCooperation = SUCCEEDED(result) ? Cooperation::Ok : Cooperation::NotReset;
    return result;
}

// The reference checks come before DropBindings, so a refusal there leaves bindings and storage
// untouched. mParams is replaced only once the new back buffer exists.
HRESULT IDirect3DDevice9::ResetDevice(const D3DPRESENT_PARAMETERS& params) {
    MakeCurrent();
    const UINT live = LiveDefaultPoolObjects();
    if (live > 0) {
        LogLine("Reset: " + std::to_string(live) + " default-pool object(s) still referenced");
        return D3DERR_INVALIDCALL;
    }
    // The surface object is reused with another size, so the application must not hold on to it
    // across a Reset.
    if (mBackBuffer && mBackBuffer->BackBufferRefs() > 0) {
        LogLine("Reset: the back buffer is still referenced");
        return D3DERR_INVALIDCALL;
    }
    // Zero sizes are filled in on a copy; the caller's structure is not written.
    D3DPRESENT_PARAMETERS next = params;
    if (next.BackBufferWidth == 0 || next.BackBufferHeight == 0) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(mSdlWindow, &w, &h);
        if (next.BackBufferWidth == 0) next.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        if (next.BackBufferHeight == 0) next.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (next.BackBufferFormat == D3DFMT_UNKNOWN) next.BackBufferFormat = D3DFMT_X8R8G8B8;
    DropBindings();
    if (const HRESULT result = MakeBackBuffer(next.BackBufferWidth, next.BackBufferHeight); FAILED(result)) return result;
    mParams = next;
    SDL_GL_SetSwapInterval(mParams.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // A Reset in the middle of a scene ends it, so the next BeginScene is accepted.
    mInScene = false;
    ResetStates();
    return D3D_OK;
}

// Shows the frame by one of two paths. On the direct path the picture is on the window already and
// a swap is enough. Off screen, it is blitted or stretched onto the window first. Partial presents
// are refused, and the window argument is ignored.
HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* dest, HWND, const void*) {
    if (const HRESULT failure = TakeFailure(Call::Present); FAILED(failure)) return failure;
    if (mCooperation != Cooperation::Ok || mWindowGone) return D3DERR_DEVICELOST;
    if (source || dest) return D3DERR_INVALIDCALL;
    int w = 0;
    int h = 0;
    WindowSurfaceSize(w, h);
    const GLint bw = static_cast<GLint>(mParams.BackBufferWidth);
    const GLint bh = static_cast<GLint>(mParams.BackBufferHeight);
    MarkFrameEnd();
    if (mDirect) {
        // The frame is on the window already. Full screen keeps a copy (top row first, as in a
        // render target) for read-backs when they are asked for.
        if (!mParams.Windowed && KeepsPresentedFrames()) KeepPresentedFrame(bw, bh);
        // A full-screen flip gives the frame away, so the window's back buffer can no longer be
        // read as the presented frame. Clear takes the mark off again.
        mFlipped = !mParams.Windowed;
        SDL_GL_SwapWindow(mSdlWindow);
        // Fills the buffer with magenta, so that a frame relying on what the last one left behind
        // shows it at once.
        if (DebugPoison()) {
            BindFramebuffer(0);
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // The scissor test and colour mask were set past the cache.
            mGl.rasterKnown = false;
        }
        // The window may have changed size since the last frame, so the path is chosen anew
        // between frames.
        ChooseBackBufferPath();
        return D3D_OK;
    }
    ForgetGlState();
    // Leftover draw state would spoil the picture: the scissor test cuts blits and draws alike,
    // and the colour mask could drop channels from the stretched draw.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (w == bw && h == bh) {
        // Row 0 of the back buffer is the top: flip onto the window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mBackBufferFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The target's y runs backwards, from h down to 0, which mirrors the rows. On a window 600
        // high, source row 0 covers y 600 to 599, the top line of the window.
        glBlitFramebuffer(0, 0, bw, bh, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // Stretched as D3D9 stretches a back buffer onto the client area, filtered.
        StretchToWindow(w, h);
    }
    SDL_GL_SwapWindow(mSdlWindow);
    if (DebugPoison()) {
        // D3D9 leaves the back buffer undefined after Present.
        glBindFramebuffer(GL_FRAMEBUFFER, mBackBufferFbo);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The blit, the stretched draw and the poison clear all went past the cache, so what it holds
    // is stale.
    ForgetGlState();
    ChooseBackBufferPath();
    return D3D_OK;
}

// Has to run before the swap, while the window still holds the frame. It copies into the
// off-screen texture, which the direct path does not draw to, and turns the rows over so the top
// comes first. Source and target have the same size, as the direct path requires.
void IDirect3DDevice9::KeepPresentedFrame(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mBackBufferFbo);
    // A blit is cut by the scissor rectangle.
    glDisable(GL_SCISSOR_TEST);
    mGl.rasterKnown = false;
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER joins the read and draw bindings that were split above, so the single cached
    // name is right again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mGl.framebuffer = 0;
    mPresentedFrameKept = true;
}

// Draws the back buffer over the whole window as one textured strip. It overwrites viewport,
// blend, depth, cull, program, texture and sampler state, so the caller has to call ForgetGlState
// afterwards, as Present does.
void IDirect3DDevice9::StretchToWindow(int width, int height) {
    // Built on first use and kept until ReleaseBackBuffer, so windows of a matching size never pay
    // for it.
    if (!mPresentProgram) {
        // The corners come from gl_VertexID: 0 to 3 give (0,0), (1,0), (0,1) and (1,1). The v
        // coordinate is turned over because row 0 of the texture is the top: corner (0,1), the
        // window's top left, reads uv (0,0).
        static const char* const kVertex = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
        static const char* const kFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D backBuffer;
layout(location = 0) out vec4 color;
void main() { color = texture(backBuffer, uv); }
)";
        const GLuint vs = CompileStage(GL_VERTEX_SHADER, kVertex);
        const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kFragment);
        mPresentProgram = glCreateProgram();
        glAttachShader(mPresentProgram, vs);
        glAttachShader(mPresentProgram, fs);
        glLinkProgram(mPresentProgram);
        // GL keeps an attached shader until its program goes, so both names can be given up now.
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(mVao);
    // The vertex shader reads no attributes. An array left enabled by an earlier draw could still
    // make GL fetch from a buffer that is too short or gone.
    for (GLuint i = 0; i <= kAttribPointSize; ++i) glDisableVertexAttribArray(i);
    glUseProgram(mPresentProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mBackBufferColor);
    // A bound sampler object overrides the texture's own parameters. This borrows the one of slot
    // 0, whose settings then no longer match the stored sampler states.
    glBindSampler(0, mSamplers[0]);
    glSamplerParameteri(mSamplers[0], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(mSamplers[0], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With repeat, GL's default, linear filtering would blend pixels from the opposite edge into
    // the border.
    glSamplerParameteri(mSamplers[0], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(mSamplers[0], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    FillCaps(*caps);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (!mode || swapChain != 0) return D3DERR_INVALIDCALL;
    // Once the window is gone, the first display answers instead.
    const int display = mSdlWindow != nullptr && !mWindowGone ? SDL_GetWindowDisplayIndex(mSdlWindow) : 0;
    SDL_DisplayMode current{};
    // SDL reports a failed display lookup as a negative index.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0) return D3DERR_NOTAVAILABLE;
    mode->Width = static_cast<UINT>(current.w);
    mode->Height = static_cast<UINT>(current.h);
    // SDL gives 0 when it does not know the rate, and so does this.
    mode->RefreshRate = current.refresh_rate > 0 ? static_cast<UINT>(current.refresh_rate) : 0;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

// mInScene pairs the two calls: a second BeginScene, or an EndScene without an open scene, is
// refused. Neither does any GL work.
HRESULT IDirect3DDevice9::BeginScene() {
    if (const HRESULT failure = TakeFailure(Call::BeginScene); FAILED(failure)) return failure;
    if (mInScene) return D3DERR_INVALIDCALL;
    mInScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (const HRESULT failure = TakeFailure(Call::EndScene); FAILED(failure)) return failure;
    if (!mInScene) return D3DERR_INVALIDCALL;
    mInScene = false;
    return D3D_OK;
}

// Clears by rectangle: the viewport, cut by the scissor rectangle when that test is on, bounds the
// area, and each rectangle in it becomes one scissored glClear. Off-screen targets and the window
// differ just in the direction of y.
HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (const HRESULT failure = TakeFailure(Call::Clear); FAILED(failure)) return failure;
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || !mTarget) {
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    const bool window = mTarget == mBackBuffer.get() && mDirect;
    const unsigned fbo = FramebufferOf(mTarget);
    // Framebuffer 0 is the window, so a 0 is right only on the direct path; otherwise the target
    // has nothing to draw into.
    if (!fbo && !window) return D3DERR_INVALIDCALL;
    // From here on the window holds a new frame, so the kept copy and the flip mark no longer
    // describe it.
    if (window) mPresentedFrameKept = mFlipped = false;
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER) bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL) bits |= GL_STENCIL_BUFFER_BIT;
    BindFramebuffer(fbo);
    // The colour is packed as ARGB: 0xFF804020 gives red 0x80 / 255, about 0.50, green 0.25, blue
    // 0.13 and alpha 1.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 ((color >> 24) & 0xFF) / 255.0f);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(static_cast<GLint>(stencil));
    // D3D9's Clear ignores the write masks but clears only the viewport, within the scissor
    // rectangle when the scissor test is on.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // glClear ignores the viewport but obeys the scissor box, so the box carries each rectangle.
    glEnable(GL_SCISSOR_TEST);
    // The masks and the scissor test now differ from the render states, which have to be applied
    // again before the next draw.
    mGl.rasterKnown = false;
    const LONG targetHeight = static_cast<LONG>(mTarget->Height());
    RECT area{static_cast<LONG>(mViewport.X), static_cast<LONG>(mViewport.Y),
              static_cast<LONG>(mViewport.X + mViewport.Width), static_cast<LONG>(mViewport.Y + mViewport.Height)};
    if (mRenderStates[D3DRS_SCISSORTESTENABLE]) area = Intersect(area, mScissor);
    auto clearRect = [&](const RECT& r) {
        if (r.right <= r.left || r.bottom <= r.top) return;
        // glScissor takes the lower edge in GL rows. On a window target 600 high, a rectangle from
        // 10 to 110 starts at 600 - 110 = 490 and is 100 high. Off screen, row 0 is the top and
        // r.top fits as it is.
        glScissor(r.left, window ? targetHeight - r.bottom : r.top, r.right - r.left, r.bottom - r.top);
        glClear(bits);
    };
    if (count == 0) {
        clearRect(area);
    } else {
        // The caller's rectangles are cut to the area first; those left empty are skipped by
        // clearRect.
        for (DWORD i = 0; i < count; ++i) clearRect(Intersect(area, rects[i]));
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (const HRESULT failure = TakeFailure(Call::GetRenderTarget); FAILED(failure)) return failure;
    if (index != 0 || !mTarget) return index != 0 ? D3DERR_NOTFOUND : D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and has to release it.
    mTarget->AddRef();
    *surface = mTarget;
    return D3D_OK;
}

// Switches the target and resets viewport and scissor, so a caller that wants a smaller viewport
// has to set it after this call. The checks come first: a refused surface leaves the old target in
// place.
HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (const HRESULT failure = TakeFailure(Call::SetRenderTarget); FAILED(failure)) return failure;
    // Render target 0 can never be null, and only render-target textures can be drawn into.
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    MakeCurrent();
    // The back buffer has no container texture and always qualifies; for other surfaces the
    // container tells which device they belong to.
    if (surface != mBackBuffer.get()) {
        if (!surface->IsRenderTarget() || surface->Container()->Device() != this) return D3DERR_INVALIDCALL;
        if (!surface->Framebuffer()) return D3DERR_INVALIDCALL;
    }
    // The texture is held, not the surface. For the back buffer the container is null, which lets
    // go of the previous target's texture.
    Rebind(mTargetTexture, surface->Container());
    mTarget = surface;
    TargetChanged(surface);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
    if (const HRESULT failure = TakeFailure(Call::SetViewport); FAILED(failure)) return failure;
    if (!viewport || !mTarget) return D3DERR_INVALIDCALL;
    // The viewport must lie wholly inside the target; unlike the scissor rectangle, it is refused
    // and not clamped.
    if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > mTarget->Width() ||
        viewport->Y + viewport->Height > mTarget->Height() || viewport->MinZ < 0.0f || viewport->MaxZ > 1.0f) {
        return D3DERR_INVALIDCALL;
    }
    mViewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = mViewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
    if (!rect || !mTarget) return D3DERR_INVALIDCALL;
    const RECT full{0, 0, static_cast<LONG>(mTarget->Width()), static_cast<LONG>(mTarget->Height())};
    // On a target 800 wide, a rectangle from 700 to 900 is stored as 700 to 800. One that lies
    // outside or is turned inside out becomes empty, and then clears nothing.
    RECT clamped = Intersect(*rect, full);
    if (clamped.left != rect->left || clamped.top != rect->top || clamped.right != rect->right ||
        clamped.bottom != rect->bottom) {
        // An inverted rectangle is stored as empty without a log line, as it was not merely too
        // large.
        if (rect->right >= rect->left && rect->bottom >= rect->top) LogLine("SetScissorRect: clamped to the target");
    }
    mScissor = clamped;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = mScissor;
    return D3D_OK;
}

// Stores the value without calling GL. Values with no mapping are refused here, where the caller
// can still see which call was wrong, and the old value stays.
HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (const HRESULT failure = TakeFailure(Call::SetRenderState); FAILED(failure)) return failure;
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    // The states a draw maps to GL take only the values it has a mapping for.
    bool known = true;
    switch (state) {
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_SRCBLENDALPHA:
    // The range tests rely on the enumerators being consecutive. In D3D9 these sets start at 1, so
    // a 0 is refused.
    case D3DRS_DESTBLENDALPHA: known = value >= D3DBLEND_ZERO && value <= D3DBLEND_SRCALPHASAT; break;
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA: known = value >= D3DBLENDOP_ADD && value <= D3DBLENDOP_MAX; break;
    case D3DRS_ZFUNC: known = value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS; break;
    case D3DRS_CULLMODE: known = value >= D3DCULL_NONE && value <= D3DCULL_CCW; break;
    default: break;
    }
    if (!known) {
        LogLine("SetRenderState: unknown value " + std::to_string(value) + " for state " + std::to_string(state));
        return D3DERR_INVALIDCALL;
    }
    mRenderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    *value = mRenderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Stored only: every draw here runs a shader pair.
    if (stage >= mStageStates.size() || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    mStageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= mStageStates.size() || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    *value = mStageStates[stage][type];
    return D3D_OK;
}

// Works like SetRenderState: address modes and filters are range-checked, other types are stored
// as given, and a refused value leaves the old one.
HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (const HRESULT failure = TakeFailure(Call::SetSamplerState); FAILED(failure)) return failure;
    if (sampler >= kSamplerCount || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    bool known = true;
    switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW: known = value >= D3DTADDRESS_WRAP && value <= D3DTADDRESS_BORDER; break;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER: known = value <= tables::kLastFilter; break;
    default: break;
    }
    if (!known) {
        LogLine("SetSamplerState: unknown value " + std::to_string(value) + " for state " + std::to_string(type));
        return D3DERR_INVALIDCALL;
    }
    mSamplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value || sampler >= kSamplerCount || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    *value = mSamplerStates[sampler][type];
    return D3D_OK;
}

// Checks size, levels, pool and format before it allocates. On every failure the caller's pointer
// stays null.
HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, void*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (const HRESULT failure = TakeFailure(Call::CreateTexture); FAILED(failure)) return failure;
    D3DCAPS9 caps;
    FillCaps(caps);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight) {
        return D3DERR_INVALIDCALL;
    }
    const UINT chain = FullMipChain(width, height);
    // Zero levels asks for the full chain: 256 by 64 then gets 9 levels, down to 1 by 1, and
    // asking for 10 is refused.
    if (levels == 0) levels = chain;
    if (levels > chain) return D3DERR_INVALIDCALL;
    const bool target = usage & D3DUSAGE_RENDERTARGET;
    const bool dynamic = usage & D3DUSAGE_DYNAMIC;
    // As in D3D9, render targets and dynamic textures live in the default pool only, so the
    // application has to release them before a Reset.
    if ((target || dynamic) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        break;
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        // Compressed textures cannot be drawn into, and they need the extension that Initialise
        // looked for.
        if (target || !mHasS3tc) return D3DERR_INVALIDCALL;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    auto* created = new IDirect3DTexture9(this, width, height, levels, usage, format, pool);
    // Allocation is a step of its own because a constructor cannot return a result; Release then
    // disposes of the half-made texture.
    if (const HRESULT result = created->Allocate(); FAILED(result)) {
        created->Release();
        return result;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, void*) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (const HRESULT failure = TakeFailure(Call::CreateVertexBuffer); FAILED(failure)) return failure;
    // Dynamic buffers must be in the default pool, and pools other than default and managed are
    // not served.
    if (length == 0 || ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT) ||
        (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)) {
        return D3DERR_INVALIDCALL;
    }
    // The buffer's constructor creates its GL store.
    MakeCurrent();
    *buffer = new IDirect3DVertexBuffer9(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, void*) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (const HRESULT failure = TakeFailure(Call::CreateIndexBuffer); FAILED(failure)) return failure;
    // IndexSize knows two widths, 4 bytes for INDEX32 and 2 otherwise, so no other format may get
    // in.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT) || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)) {
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    *buffer = new IDirect3DIndexBuffer9(this, length, usage, format, pool);
    return D3D_OK;
}

namespace {

// Compiles one stage; 0 (with the info log written out) on failure.
GLuint CompileStage(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating NUL and is 0 for an empty log, so at least one byte is
    // reserved. Going through c_str below cuts the text at the NUL.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    LogLine("GLSL compile failed: " + std::string(log.c_str()));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// Unpacks the GLSL from the code words and compiles it at once, so a faulty stage is reported here
// and not at the first draw. The new shader object takes over the GL name.
HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (const HRESULT failure = TakeFailure(Call::CreateVertexShader); FAILED(failure)) return failure;
    ShaderCodeInfo info;
    // The kind is checked because pixel code comes in the same packed form and would otherwise
    // reach the wrong GL stage.
    if (!ParseShaderCode(code, info) || info.kind != ShaderKind::Vertex) return D3DERR_INVALIDCALL;
    MakeCurrent();
    const GLuint id = CompileStage(GL_VERTEX_SHADER, info.glsl);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new IDirect3DVertexShader9(this, id, info);
    return D3D_OK;
}

// The counterpart of CreateVertexShader for the fragment stage; vertex code is refused.
HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (const HRESULT failure = TakeFailure(Call::CreatePixelShader); FAILED(failure)) return failure;
    ShaderCodeInfo info;
    if (!ParseShaderCode(code, info) || info.kind != ShaderKind::Pixel) return D3DERR_INVALIDCALL;
    MakeCurrent();
    const GLuint id = CompileStage(GL_FRAGMENT_SHADER, info.glsl);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new IDirect3DPixelShader9(this, id, info);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    if (const HRESULT failure = TakeFailure(Call::SetTexture); FAILED(failure)) return failure;
    if (stage >= kSamplerCount) return D3DERR_INVALIDCALL;
    // An object of another device has its GL name in another context, where the same number may
    // mean something else. The other binding setters check this for the same reason.
    if (texture && texture->Device() != this) return D3DERR_INVALIDCALL;
    Rebind(mTextures[stage], texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    mFvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = mFvf;
    return D3D_OK;
}

// Just stream 0 exists. A null buffer unbinds it and clears offset and stride, so no old layout
// stays behind.
HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (buffer && buffer->Device() != this) return D3DERR_INVALIDCALL;
    Rebind(mStream, buffer);
    mStreamOffset = buffer ? offset : 0;
    mStreamStride = buffer ? stride : 0;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    if (buffer && buffer->Device() != this) return D3DERR_INVALIDCALL;
    Rebind(mIndices, buffer);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (shader && shader->Device() != this) return D3DERR_INVALIDCALL;
    Rebind(mVertexShader, shader);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (shader && shader->Device() != this) return D3DERR_INVALIDCALL;
    Rebind(mPixelShader, shader);
    return D3D_OK;
}

namespace {

// Copies whole registers of four floats in either direction: with write set, from data into the
// registers, otherwise from the registers to out. Nothing is copied when the range does not fit.
HRESULT CopyConstants(std::vector<std::array<float, 4>>& registers, UINT start, const float* data, UINT count,
                      bool write, float* out) {
    // The count is compared with the room left, not added to start, since a sum could wrap round.
    // With 256 registers, start 250 and count 10, the room is 6 and the call is refused. A start
    // at the very end passes with count 0.
    if ((!data && write) || (!out && !write) || start > registers.size() || count > registers.size() - start) {
        return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < count; ++i) {
        if (write) std::memcpy(registers[start + i].data(), data + 4 * i, sizeof(float) * 4);
        else std::memcpy(out + 4 * i, registers[start + i].data(), sizeof(float) * 4);
    }
    return D3D_OK;
}

}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    // The serial marks the register file as changed. It goes up before the range check, so a
    // refused call counts as a change too.
    ++mVertexSerial;
    return CopyConstants(mVertexConstants, start, data, count, true, nullptr);
}

HRESULT IDirect3DDevice9::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
    return CopyConstants(mVertexConstants, start, nullptr, count, false, data);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    ++mPixelSerial;
    return CopyConstants(mPixelConstants, start, data, count, true, nullptr);
}

HRESULT IDirect3DDevice9::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    return CopyConstants(mPixelConstants, start, nullptr, count, false, data);
}

// Linked programs are cached by the addresses of their two shaders. Every entry with this shader
// has to go, because a later shader could get the same address and would then find the old
// program. The context must be current, as the programs are deleted here.
void IDirect3DDevice9::ForgetShader(const ShaderObject* shader) {
    // This may point at an entry erased below, so the shortcut to the last pair is dropped first.
    mLastProgram = nullptr;
    mLastVs = mLastPs = nullptr;
    // GL may hand out a deleted program's number again, so the cached name must not match it.
    mGl.program = ~0u;
    for (auto it = mPrograms.begin(); it != mPrograms.end();) {
        if (it->first.first == shader || it->first.second == shader) {
            glDeleteProgram(it->second.id);
            // Erasing ends the current iterator; erase returns the next one, so the loop advances
            // by itself only in the other branch.
            it = mPrograms.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace d3d9
