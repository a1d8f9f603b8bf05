#pragma once
// Textures with their mip levels, and surfaces (a texture level or the back buffer).
// Memory row 0 is the top row, as in D3D9; GL's t coordinate then equals D3D's v.

#include "Platform/D3D9/DeviceResource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9 {

class IDirect3DTexture9;

class IDirect3DSurface9 : public Unknown {
public:
    // A texture's surface shares the texture's reference count, as in D3D9.
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc);

    UINT Width() const { return mWidth; }
    UINT Height() const { return mHeight; }
    IDirect3DTexture9* Container() const { return mTexture; }
    ULONG BackBufferRefs() const { return mOwnRefs; }
    bool IsRenderTarget() const;
    // The framebuffer object drawing into this surface (made on first use); 0 on failure.
    unsigned Framebuffer();

private:
    friend class IDirect3DTexture9;
    friend class IDirect3DDevice9;
    friend HRESULT ReadPixels(IDirect3DSurface9*, std::vector<std::uint32_t>&, UINT&, UINT&);
    IDirect3DSurface9(IDirect3DDevice9* device, IDirect3DTexture9* texture, UINT level, UINT width, UINT height);
    ~IDirect3DSurface9() override;

    IDirect3DDevice9* mDevice;
    IDirect3DTexture9* mTexture;  // null for the back buffer
    UINT mLevel;
    UINT mWidth;
    UINT mHeight;
    unsigned mFramebuffer = 0;
    bool mOwnsFramebuffer = true;
    ULONG mOwnRefs = 0;  // application references to the back buffer

    friend struct std::default_delete<IDirect3DSurface9>;
};

class IDirect3DTexture9 : public DeviceResource {
public:
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    DWORD GetLevelCount() const { return static_cast<DWORD>(mLevels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);

    D3DFORMAT Format() const { return mFormat; }
    DWORD Usage() const { return mUsage; }
    unsigned GlTexture() const { return mGlTexture; }

private:
    friend class IDirect3DDevice9;
    friend class IDirect3DSurface9;
    IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool);
    ~IDirect3DTexture9() override;
    HRESULT Allocate();

    struct Level {
        UINT width = 0;
        UINT height = 0;
        UINT pitch = 0;  // bytes per row (A8R8G8B8) or per row of 4x4 blocks (DXT)
        UINT rows = 0;   // pixel rows or block rows
        std::vector<std::uint8_t> staging;
        bool locked = false;
        std::unique_ptr<IDirect3DSurface9> surface;
    };

    UINT mWidth;
    UINT mHeight;
    DWORD mUsage;
    D3DFORMAT mFormat;
    unsigned mGlTexture = 0;
    std::vector<Level> mLevels;
};

// Level count of a full chain for a w x h texture.
UINT FullMipChain(UINT width, UINT height);
bool IsCompressed(D3DFORMAT format);

}  // namespace d3d9
