#pragma once
// The Direct3D 9 textures: decoded images (managed pool, with the alpha mask for hit tests),
// render targets and dynamic textures (default pool: released on device loss, made again at
// the same size on reset).

#include "Core/Render/ImageData.h"
#include "Core/Render/Texture.h"
#include "Platform/D3D9/Texture.h"

namespace render {

class RenderDX9;

class TextureDX9 : public Texture {
public:
    explicit TextureDX9(RenderDX9* render);
    ~TextureDX9() override;

    BRResultEnum CreateFromImage(const ImageData& image) override;
    BRResultEnum CreateRenderTarget(std::int32_t width, std::int32_t height) override;
    BRResultEnum CreateDynamic(std::int32_t width, std::int32_t height) override;
    bool HitTest(std::int32_t x, std::int32_t y) override;
    const VisibleCells* GetVisibleCells() const override;
    BRResultEnum OnResetDevice() override;
    BRResultEnum OnLostDevice() override;
    BRResultEnum Lock(std::uint32_t& wordCount, std::int32_t& pitch, void*& data) override;
    BRResultEnum Unlock() override;

    // The level-0 surface, fetched on first use and held; null when it cannot be had.
    d3d9::IDirect3DSurface9* GetSurface();
    d3d9::IDirect3DTexture9* GetD3DTexture() const { return mTexture; }
    const AlphaMask& GetMask() const { return mMask; }
    bool IsRenderTarget() const { return mRenderTarget != 0; }
    bool IsDynamic() const { return mDynamic != 0; }

private:
    BRResultEnum CreateDefaultPool(std::int32_t width, std::int32_t height, d3d9::DWORD usage);
    void ReleaseD3D();

    d3d9::IDirect3DTexture9* mTexture = nullptr;
    d3d9::IDirect3DSurface9* mSurface = nullptr;
    RenderDX9* mBackEnd;
    AlphaMask mMask;
    std::uint8_t mRenderTarget = 0;
    std::uint8_t mDynamic = 0;
};

}  // namespace render
