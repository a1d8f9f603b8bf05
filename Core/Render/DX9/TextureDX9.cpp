/*
 * Creates Direct3D 9 textures from images, as render targets or as dynamic textures, and carries
 * them through device loss. The render target and dynamic flags, set by the Create methods, decide
 * what happens then: flagged textures are released in OnLostDevice and created again in
 * OnResetDevice from the stored size, while image textures are left alone. Creation is refused
 * while a texture is still held, so the loss call has to come before the reset call. Only image
 * textures fill the alpha mask that HitTest and GetVisibleCells read.
 */
#include "Core/Render/DX9/TextureDX9.h"

#include "Core/Base/Log.h"
#include "Core/Render/DX9/RenderDX9.h"

namespace render {

using namespace d3d9;

TextureDX9::TextureDX9(RenderDX9* render) : Texture(render), mBackEnd(render) {}

TextureDX9::~TextureDX9() { ReleaseD3D(); }

void TextureDX9::ReleaseD3D() {
    // The surface is a level of the texture with a reference of its own, taken in GetSurface; both
    // must go before the texture is really freed.
    if (mSurface != nullptr) {
        mSurface->Release();
        mSurface = nullptr;
    }
    if (mTexture != nullptr) {
        mTexture->Release();
        mTexture = nullptr;
    }
}

BRResultEnum TextureDX9::CreateFromImage(const ImageData& image) {
    NoteWritten();
    mWidth = image.mWidth;
    mHeight = image.mHeight;
    // With both flags clear, device loss and reset skip this texture: the managed pool restores it
    // by itself.
    mRenderTarget = 0;
    mDynamic = 0;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    switch (image.mCompression) {
    case IMAGE_DXT1: format = D3DFMT_DXT1; break;
    case IMAGE_DXT3: format = D3DFMT_DXT3; break;
    case IMAGE_DXT5: format = D3DFMT_DXT5; break;
    default: break;
    }
    // Sizes come from files: the mask is allocated only for what the device can hold.
    const RenderCaps& caps = mBackEnd->mCaps;
    if (mTexture != nullptr || mWidth <= 0 || mHeight <= 0 || image.mMipLevels < 0 ||
        static_cast<std::uint32_t>(mWidth) > caps.mMaxTextureWidth ||
        static_cast<std::uint32_t>(mHeight) > caps.mMaxTextureHeight) {
        BR_LOG_ERROR(L"cannot create a %d x %d texture with %d levels\n") % mWidth % mHeight % image.mMipLevels;
        return BR_FAIL;
    }
    IDirect3DDevice9* device = mBackEnd->GetDevice();
    if (device->CreateTexture(static_cast<UINT>(mWidth), static_cast<UINT>(mHeight),
                              static_cast<UINT>(image.mMipLevels), 0, format, D3DPOOL_MANAGED, &mTexture,
                              nullptr) != D3D_OK) {
        mTexture = nullptr;
        BR_LOG_ERROR(L"cannot create a %d x %d texture\n") % mWidth % mHeight;
        return BR_FAIL;
    }
    D3DLOCKED_RECT locked;
    if (mTexture->LockRect(0, &locked, nullptr, 0) != D3D_OK) return BR_FAIL;
    // Sized before the copy, which receives the mask together with the locked memory.
    mMask.Resize(mWidth, mHeight);
    const BRResultEnum copied = image.CopyTo(locked.Pitch, locked.pBits, mMask);
    // Unlocked before the copy's result is examined, so a failed copy does not leave the level
    // locked.
    if (mTexture->UnlockRect(0) != D3D_OK) return BR_FAIL;
    if (copied != BR_OK) {
        mMask.Cells().Clear();
        return copied;
    }
    // Further levels are sampled at small scales and hold texels of their own: the cells of
    // level 0 say nothing about them.
    if (image.mMipLevels != 1) mMask.Cells().Clear();
    // The texture has exactly the levels the image holds: each is filled, none sampled empty.
    for (UINT level = 1; level < static_cast<UINT>(image.mMipLevels); ++level) {
        // Level 0 is done above; an image with 3 levels passes here for 1 and 2, each unlocked
        // before its copy is judged.
        if (mTexture->LockRect(level, &locked, nullptr, 0) != D3D_OK) return BR_FAIL;
        const BRResultEnum filled = image.CopyLevelTo(static_cast<std::int32_t>(level), locked.Pitch, locked.pBits);
        if (mTexture->UnlockRect(level) != D3D_OK) return BR_FAIL;
        if (filled != BR_OK) return filled;
    }
    return BR_OK;
}

BRResultEnum TextureDX9::CreateDefaultPool(std::int32_t width, std::int32_t height, DWORD usage) {
    NoteWritten();
    // Stored before the checks, so that a creation that fails can be tried again at this size by a
    // later OnResetDevice.
    mWidth = width;
    mHeight = height;
    if (mTexture != nullptr || width <= 0 || height <= 0) return BR_FAIL;
    if (mBackEnd->GetDevice()->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, usage,
                                             D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mTexture, nullptr) != D3D_OK) {
        mTexture = nullptr;
        BR_LOG_ERROR(L"cannot create a %d x %d %s texture\n") % width % height %
            (usage == D3DUSAGE_RENDERTARGET ? L"render target" : L"dynamic");
        return BR_FAIL;
    }
    return BR_OK;
}

BRResultEnum TextureDX9::CreateRenderTarget(std::int32_t width, std::int32_t height) {
    // Counted even if creation fails; the contents of a new render target are undefined.
    ++mContentsSerial;
    mRenderTarget = 1;
    mDynamic = 0;
    return CreateDefaultPool(width, height, D3DUSAGE_RENDERTARGET);
}

BRResultEnum TextureDX9::CreateDynamic(std::int32_t width, std::int32_t height) {
    mRenderTarget = 0;
    mDynamic = 1;
    return CreateDefaultPool(width, height, D3DUSAGE_DYNAMIC);
}

bool TextureDX9::HitTest(std::int32_t x, std::int32_t y) {
    // The bounds are checked before the mask is asked, and a mask with a bit count of zero gives
    // no hit at any point.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || mMask.GetBitCount() == 0) return false;
    return mMask.Get(x, y);
}

// The result points into this texture's own mask and must not outlive it.
const VisibleCells* TextureDX9::GetVisibleCells() const {
    return mMask.Cells().IsCompleteFor(mWidth, mHeight) ? &mMask.Cells() : nullptr;
}

BRResultEnum TextureDX9::OnResetDevice() {
    if (mRenderTarget) return CreateRenderTarget(mWidth, mHeight);
    if (mDynamic) return CreateDynamic(mWidth, mHeight);
    return BR_OK;
}

BRResultEnum TextureDX9::OnLostDevice() {
    // Direct3D 9 refuses to reset a device while default-pool resources exist, so the held surface
    // has to go as well as the texture.
    if (mRenderTarget || mDynamic) {
        ReleaseD3D();
        ++mContentsSerial;
        NoteWritten();
    }
    return BR_OK;
}

// The outputs are written only on success. Unlock must follow before the texture is drawn with.
BRResultEnum TextureDX9::Lock(std::uint32_t& wordCount, std::int32_t& pitch, void*& data) {
    if (!mDynamic || mTexture == nullptr) return BR_FAIL;
    NoteWritten();
    D3DLOCKED_RECT locked;
    // Discarding gives up the old contents: the caller has to write every texel it wants to see.
    if (mTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD) != D3D_OK) return BR_FAIL;
    data = locked.pBits;
    pitch = locked.Pitch;
    // Counts 32-bit words including the padding at row ends: 10 rows at a pitch of 256 bytes give
    // 640. The product is formed in 64 bits so that it cannot overflow.
    wordCount = static_cast<std::uint32_t>(static_cast<std::int64_t>(mHeight) * locked.Pitch / 4);
    return BR_OK;
}

BRResultEnum TextureDX9::Unlock() {
    if (!mDynamic || mTexture == nullptr) return BR_FAIL;
    NoteWritten();
    return mTexture->UnlockRect(0) == D3D_OK ? BR_OK : BR_FAIL;
}

// The texture keeps the reference, so callers do not release the surface and must ask again after
// a device loss, which drops it.
IDirect3DSurface9* TextureDX9::GetSurface() {
    if (mSurface == nullptr && mTexture != nullptr && mTexture->GetSurfaceLevel(0, &mSurface) != D3D_OK) {
        mSurface = nullptr;
    }
    return mSurface;
}

}  // namespace render
