/*
 * Implements 2D textures, their per-level surfaces and pixel read-back on top of GL. A lock hands
 * out memory from a CPU-side copy of the level, and the unlock uploads that copy to the GL
 * texture. Level surfaces are created on demand and share the texture's reference count, while a
 * surface without a texture stands for the device's back buffer. Render targets refuse locks and
 * are drawn to through a framebuffer built on first use. Code that binds GL objects directly first
 * tells the device to forget its GL state.
 */
#include "Platform/D3D9/Texture.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/GlTables.h"
#include "Platform/D3D9/TestHooks.h"

#include <algorithm>
#include <string>

namespace d3d9 {
namespace {

// Bytes in one 4x4 block. Callers check IsCompressed first, since anything but DXT1 gets 16.
UINT BlockBytes(D3DFORMAT format) { return format == D3DFMT_DXT1 ? 8 : 16; }

// CreateTexture makes compressed textures of the table's formats only.
GLenum CompressedFormat(D3DFORMAT format) {
    for (const tables::CompressedFormat& entry : tables::kCompressedFormats) {
        if (entry.format == format) return entry.internalFormat;
    }
    LogLine("texture: no GL format for the compressed format " + std::to_string(format));
    return GL_NONE;
}

// Uncompressed rows are padded so that code ignoring the pitch shows up in tests.
constexpr UINT kPitchAlign = 64;

}  // namespace

// Counts the halvings of the larger side down to 1, rounding down: 256x64 gives 9 levels, 100x20
// gives 7 (100, 50, 25, 12, 6, 3, 1).
UINT FullMipChain(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

bool IsCompressed(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// ---- surfaces

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, IDirect3DTexture9* texture, UINT level, UINT width,
                                     UINT height)
    : mDevice(device), mTexture(texture), mLevel(level), mWidth(width), mHeight(height) {}

// The device is told before the name is freed, because GL may hand the same name out again for
// another framebuffer.
IDirect3DSurface9::~IDirect3DSurface9() {
    if (mOwnsFramebuffer && mFramebuffer) {
        mDevice->ForgetFramebuffer(mFramebuffer);
        glDeleteFramebuffers(1, &mFramebuffer);
    }
}

// A level surface has no count of its own: a reference to it keeps the whole texture alive, and
// with it the surface.
ULONG IDirect3DSurface9::AddRef() { return mTexture ? mTexture->AddRef() : ++mOwnRefs; }

ULONG IDirect3DSurface9::Release() {
    if (mTexture) return mTexture->Release();
    // The back buffer belongs to its device; only the application's count changes.
    if (mOwnRefs > 0) --mOwnRefs;
    return mOwnRefs;
}

// A surface without a texture is the back buffer, which can always be drawn to.
bool IDirect3DSurface9::IsRenderTarget() const {
    return !mTexture || (mTexture->Usage() & D3DUSAGE_RENDERTARGET);
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Width = mWidth;
    desc->Height = mHeight;
    desc->Format = mTexture ? mTexture->Format() : D3DFMT_X8R8G8B8;
    desc->Usage = mTexture ? mTexture->Usage() : D3DUSAGE_RENDERTARGET;
    desc->Pool = mTexture ? mTexture->GetPool() : D3DPOOL_DEFAULT;
    return D3D_OK;
}

// Builds the framebuffer of a render-target level on the first call and returns the same one
// afterwards. The result is 0 for a texture level that is not a render target, or when GL finds
// the framebuffer incomplete; in that second case the name is reset, so the next call tries again.
// For the back buffer it returns whatever name is stored, without creating one.
unsigned IDirect3DSurface9::Framebuffer() {
    mDevice->MakeCurrent();
    if (mFramebuffer || !mTexture || !IsRenderTarget()) return mFramebuffer;
    IDirect3DDevice9* device = mDevice;
    glGenFramebuffers(1, &mFramebuffer);
    device->ForgetGlState();
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture->GlTexture(),
                           static_cast<GLint>(mLevel));
    // D3D9 keeps the automatic depth buffer bound across targets; one smaller than the
    // target is invalid there, so such a target draws without depth.
    if (mWidth <= device->BackBufferWidth() && mHeight <= device->BackBufferHeight()) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, device->DepthStencil());
    } else {
        LogLine("render target larger than the depth buffer: no depth");
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogLine("render-target framebuffer is incomplete");
        glDeleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = 0;
    }
    return mFramebuffer;
}

// ---- textures

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool)
    : DeviceResource(device, pool), mWidth(width), mHeight(height), mUsage(usage), mFormat(format), mLevels(levels) {
    // Each side halves on its own and stops at 1: level 7 of a 256x64 texture is 2x1, since 64 >>
    // 7 would be 0.
    for (UINT i = 0; i < levels; ++i) {
        Level& level = mLevels[i];
        level.width = std::max<UINT>(width >> i, 1);
        level.height = std::max<UINT>(height >> i, 1);
        if (IsCompressed(format)) {
            // Compressed sizes count whole blocks, and a partial block takes a full one: a DXT1
            // level 10 wide and 2 high has a pitch of 3 * 8 = 24 bytes and one row.
            level.pitch = (level.width + 3) / 4 * BlockBytes(format);
            level.rows = (level.height + 3) / 4;
        } else {
            // Four bytes a pixel, rounded up to 64: a width of 10 needs 40 bytes and gets 64, a
            // width of 17 needs 68 and gets 128.
            level.pitch = (level.width * 4 + kPitchAlign - 1) / kPitchAlign * kPitchAlign;
            level.rows = level.height;
        }
    }
}

IDirect3DTexture9::~IDirect3DTexture9() {
    Device()->MakeCurrent();
    // Surfaces go first, so that a framebuffer is deleted before the texture attached to it. Their
    // destructors call GL too, hence the MakeCurrent above.
    for (Level& level : mLevels) level.surface.reset();
    if (mGlTexture) {
        Device()->ForgetTexture(mGlTexture);
        glDeleteTextures(1, &mGlTexture);
    }
}

// Creates the GL storage for all levels. The caller must have made the device's context current,
// as GL is called here straight away.
HRESULT IDirect3DTexture9::Allocate() {
    // Drains errors left by earlier calls, so that the check at the end reports this allocation
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &mGlTexture);
    Device()->BindTexture(0, mGlTexture);
    for (UINT i = 0; i < mLevels.size(); ++i) {
        const Level& level = mLevels[i];
        if (IsCompressed(mFormat)) {
            // Compressed levels start as zero bytes; the null pointer in the other branch leaves
            // the contents undefined until the first upload.
            const std::vector<std::uint8_t> zeros(std::size_t(level.pitch) * level.rows, 0);
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), CompressedFormat(mFormat),
                                   static_cast<GLsizei>(level.width), static_cast<GLsizei>(level.height), 0,
                                   static_cast<GLsizei>(zeros.size()), zeros.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, static_cast<GLsizei>(level.width),
                         static_cast<GLsizei>(level.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    // A texture with fewer levels than its full chain stays complete under mipmapped filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mLevels.size()) - 1);
    // The X byte carries no meaning in this format, yet it is stored in the alpha channel;
    // sampling must return 1 whatever was written there.
    if (mFormat == D3DFMT_X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // The GL name is kept on failure; the destructor deletes it.
    if (glGetError() != GL_NO_ERROR) {
        LogLine("CreateTexture: GL could not allocate " + std::to_string(mWidth) + "x" + std::to_string(mHeight));
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

// Returns a pointer into the level's staging copy, which is created zero-filled on the first lock
// and kept after the unlock, so a later lock sees what was written before. Callers must step rows
// by the returned Pitch. A level can be locked once at a time, though different levels may be
// locked together.
HRESULT IDirect3DTexture9::LockRect(UINT index, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (!locked) return D3DERR_INVALIDCALL;
    if (const HRESULT failure = TakeFailure(Call::LockRect); FAILED(failure)) return failure;
    // Render targets live on the GPU only.
    if (index >= mLevels.size() || (mUsage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    Level& level = mLevels[index];
    if (level.locked) return D3DERR_INVALIDCALL;
    if (level.staging.empty()) level.staging.assign(std::size_t(level.pitch) * level.rows, 0);
    // Poison covers the whole level, even when rect names a part of it.
    if ((flags & D3DLOCK_DISCARD) && DebugPoison()) std::fill(level.staging.begin(), level.staging.end(), kPoisonByte);
    std::size_t offset = 0;
    if (rect) {
        // Right and bottom are exclusive, so they may equal the level's size; an empty or inverted
        // rectangle is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(level.width) || rect->bottom > LONG(level.height) ||
            rect->left >= rect->right || rect->top >= rect->bottom) {
            return D3DERR_INVALIDCALL;
        }
        if (IsCompressed(mFormat)) {
            // The OR tests both corner values at once for a multiple of 4: left 4, top 8 passes,
            // left 6, top 8 does not.
            if ((rect->left | rect->top) & 3) return D3DERR_INVALIDCALL;
            // Pixels become blocks first: in a DXT1 level with a pitch of 64, left 8 and top 4
            // give 1 * 64 + 2 * 8 = 80.
            offset = std::size_t(rect->top / 4) * level.pitch + std::size_t(rect->left / 4) * BlockBytes(mFormat);
        } else {
            offset = std::size_t(rect->top) * level.pitch + std::size_t(rect->left) * 4;
        }
    }
    // Set after every check has passed, so a refused lock leaves the level unlocked.
    level.locked = true;
    locked->Pitch = static_cast<std::int32_t>(level.pitch);
    locked->pBits = level.staging.data() + offset;
    return D3D_OK;
}

// Uploads the whole level, even if the lock covered a rectangle, because the staging copy is
// complete. An injected failure returns before the locked flag is cleared, so the unlock can be
// repeated.
HRESULT IDirect3DTexture9::UnlockRect(UINT index) {
    if (const HRESULT failure = TakeFailure(Call::UnlockRect); FAILED(failure)) return failure;
    if (index >= mLevels.size() || !mLevels[index].locked) return D3DERR_INVALIDCALL;
    Level& level = mLevels[index];
    level.locked = false;
    Device()->MakeCurrent();
    Device()->BindTexture(0, mGlTexture);
    if (IsCompressed(mFormat)) {
        // Block rows are stored tightly, as GL wants them.
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), 0, 0, static_cast<GLsizei>(level.width),
                                  static_cast<GLsizei>(level.height), CompressedFormat(mFormat),
                                  static_cast<GLsizei>(level.staging.size()), level.staging.data());
    } else {
        // GL counts the row length in pixels: a level 10 wide has a pitch of 64 bytes, hence 16.
        // Without this the padding would be read as pixels and the rows would shift.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(level.pitch / 4));
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), 0, 0, static_cast<GLsizei>(level.width),
                        static_cast<GLsizei>(level.height), GL_BGRA, GL_UNSIGNED_BYTE, level.staging.data());
        // This setting belongs to the context, not the texture; left in place it would skew later
        // uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    return D3D_OK;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT index, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (const HRESULT failure = TakeFailure(Call::GetSurfaceLevel); FAILED(failure)) return failure;
    if (index >= mLevels.size()) return D3DERR_INVALIDCALL;
    Level& level = mLevels[index];
    // Created once per level, so repeated calls return the same surface. The AddRef below counts
    // on the texture, and the caller must balance it with a Release.
    if (!level.surface) level.surface.reset(new IDirect3DSurface9(Device(), this, index, level.width, level.height));
    level.surface->AddRef();
    *surface = level.surface.get();
    return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT index, D3DSURFACE_DESC* desc) {
    if (!desc || index >= mLevels.size()) return D3DERR_INVALIDCALL;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Format = mFormat;
    desc->Usage = mUsage;
    desc->Pool = GetPool();
    desc->Width = mLevels[index].width;
    desc->Height = mLevels[index].height;
    return D3D_OK;
}

// Picks the source in order: a texture level reads its own framebuffer; the back buffer reads the
// kept copy of the presented frame if there is one, else the window or the off-screen framebuffer.
// After a flip without a kept copy the read is refused, as the contents are undefined. The outputs
// are untouched when no source is found.
HRESULT ReadPixels(IDirect3DSurface9* surface, std::vector<std::uint32_t>& pixels, UINT& width, UINT& height) {
    if (!surface) return D3DERR_INVALIDCALL;
    IDirect3DDevice9* device = surface->mDevice;
    device->MakeCurrent();
    const unsigned kept = surface->Container() ? 0 : device->PresentedFrameCopy();
    if (!surface->Container() && !kept && device->BackBufferFlipped()) {
        LogLine("ReadPixels: the full-screen back buffer was flipped; KeepPresentedFrames keeps a copy to read");
        return D3DERR_INVALIDCALL;
    }
    const bool window = !surface->Container() && device->BackBufferOnWindow() && !kept;
    const unsigned fbo = kept ? kept : device->FramebufferOf(surface);
    // Framebuffer 0 is the window itself, so a 0 is an error unless the window is the source.
    if (!fbo && !window) return D3DERR_INVALIDCALL;
    width = surface->Width();
    height = surface->Height();
    pixels.assign(std::size_t(width) * height, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    device->ForgetGlState();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(window ? GL_BACK : GL_COLOR_ATTACHMENT0);
    // GL row 0 is the framebuffer's first row: the top row in a target, the bottom one on the window.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (window) {
        // Swaps rows from the outside in to put the top row first; with a height of 5, rows 0 and
        // 4 and rows 1 and 3 change places and row 2 stays.
        for (UINT y = 0; y < height / 2; ++y) {
            std::swap_ranges(pixels.begin() + std::ptrdiff_t(y) * width, pixels.begin() + std::ptrdiff_t(y + 1) * width,
                             pixels.begin() + std::ptrdiff_t(height - 1 - y) * width);
        }
    }
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

}  // namespace d3d9
