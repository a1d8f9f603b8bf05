// Textures and buffers on the device: masks, pools, locks and their rebuild after a reset.

#include "DX9Fixture.h"

#include "Core/Render/DX9/BufferDX9.h"
#include "Platform/D3D9/TestHooks.h"

#include <cstring>

namespace render::test {
namespace {

using namespace d3d9;

using TextureTest = DX9Fixture;

// Checks Direct3D 9 textures, buffers and render targets by comparing what was asked for with what
// the device objects report: format, pool, size and level count. The objects are built on the
// fixture's renderer, either through its create calls or directly from its pointer. Much of it
// concerns lifetime: default-pool objects vanish when the device is lost and return with the
// reset, while managed ones keep the same device object throughout. Failed creations must leave
// nothing behind, neither a device object nor an entry in the renderer's texture list.
std::unique_ptr<TextureDX9> MakeTextureDX9(RenderDX9& render) {
    Texture* texture = nullptr;
    EXPECT_EQ(render.CreateTexture(texture), BR_OK);
    return std::unique_ptr<TextureDX9>(static_cast<TextureDX9*>(texture));
}

TEST_F(TextureTest, AnImageGivesATextureOfItsSizeWithAPixelMask) {
    // Opaque where (x + 3y) % 7 == 0; alpha 10 is opaque, 9 is not.
    std::vector<std::uint32_t> words(100 * 50);
    // Row y is shifted by 3y, so a mask that mixed up rows would answer wrongly. Pixel (4, 1)
    // gives 4 + 3 = 7 and is opaque; (5, 1) gives 8, remainder 1, and is not.
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) words[y * 100 + x] = (x + 3 * y) % 7 == 0 ? 0x0A112233u : 0x09112233u;
    }
    // The pattern alone would leave the last pixel transparent, since 99 + 147 = 246 has remainder
    // 1. Setting it by hand makes the case (99, 49) prove that the mask's very last bit, 4999, is
    // written and read.
    words[49 * 100 + 99] = 0xFF000000u;
    std::unique_ptr<TextureDX9> texture = MakeTextureDX9(*mRender);
    ASSERT_EQ(texture->CreateFromImage(WordImage(100, 50, words)), BR_OK);
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 50);
    // One bit per pixel with no padding between rows: 100 * 50 = 5000.
    EXPECT_EQ(texture->GetMask().GetBitCount(), 5000u);
    EXPECT_EQ(texture->GetD3DTexture()->GetPool(), D3DPOOL_MANAGED);
    // The last four cases lie one step outside each edge. They must read as transparent and not
    // wrap into a neighbouring row or run off the mask.
    const struct {
        int x, y;
        bool opaque;
    } cases[] = {{0, 0, true}, {1, 0, false}, {7, 0, true}, {4, 1, true}, {5, 1, false}, {99, 49, true},
                 {97, 49, false}, {100, 0, false}, {0, 50, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases) EXPECT_EQ(texture->HitTest(c.x, c.y), c.opaque) << c.x << ", " << c.y;
    // Bit i is bit i mod 8 of byte i / 8, least significant first.
    AlphaMask mask;
    mask.Resize(20, 1);
    // Bit 9 is bit 1 of byte 1. Bit 8 shares that byte and must stay clear, and index 20 is one
    // past the last valid index, 19, so it reads as false.
    mask.Set(9, true);
    EXPECT_TRUE(mask.Get(9));
    EXPECT_FALSE(mask.Get(8));
    EXPECT_FALSE(mask.Get(20));

    // The device holds the pixels the image copied in.
    IDirect3DSurface9* surface = nullptr;
    // GetSurfaceLevel adds a reference to the surface, which the Release below has to give back.
    ASSERT_EQ(texture->GetD3DTexture()->GetSurfaceLevel(0, &surface), D3D_OK);
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 100u);
    surface->Release();
}

// An 8 x 8 image of any compression whose level 0 is pitch x 2 zero bytes (two rows of 4 x 4
// blocks when compressed, which is what the device hands out for it).
class BlankImage : public ImageData {
public:
    // An 8 x 8 image has four possible levels (8, 4, 2 and 1 pixels a side), so the counts of 1 to
    // 3 used below are all valid.
    BlankImage(std::uint32_t compression, std::int32_t levels) {
        mWidth = 8;
        mHeight = 8;
        mBytesPerPixel = 4;
        mCompression = compression;
        mMipLevels = levels;
    }
    BRResultEnum Load(base::Stream*, const wchar_t*) override { return BR_OK; }
    // The mask argument is left untouched, so the 64 bits the test later finds cannot come from
    // the image; the texture has to size the mask itself. Compressed, the pitch covers one row of
    // blocks: 8 pixels are two blocks, or 32 bytes in DXT5.
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask&) const override {
        std::memset(destination, 0, static_cast<std::size_t>(pitch) * 2);
        return BR_OK;
    }
    // Only the first row of a further level; nothing here reads its pixels.
    BRResultEnum CopyLevelTo(std::int32_t, std::int32_t pitch, void* destination) const override {
        std::memset(destination, 0, static_cast<std::size_t>(pitch));
        return BR_OK;
    }
};

TEST_F(TextureTest, TheImagesFormatAndLevelsChooseTheDeviceTexture) {
    // The last row passes a compression value of 7 and expects the plain 32-bit format, so an
    // unmatched value falls back to it and is not refused.
    const struct {
        std::uint32_t compression;
        std::int32_t levels;
        D3DFORMAT format;
        DWORD deviceLevels;
    } cases[] = {{IMAGE_UNCOMPRESSED, 1, D3DFMT_A8R8G8B8, 1}, {IMAGE_UNCOMPRESSED, 3, D3DFMT_A8R8G8B8, 3},
                 {IMAGE_DXT1, 1, D3DFMT_DXT1, 1}, {IMAGE_DXT3, 1, D3DFMT_DXT3, 1},
                 {IMAGE_DXT5, 2, D3DFMT_DXT5, 2}, {7, 1, D3DFMT_A8R8G8B8, 1}};
    for (const auto& c : cases) {
        std::unique_ptr<TextureDX9> texture = MakeTextureDX9(*mRender);
        ASSERT_EQ(texture->CreateFromImage(BlankImage(c.compression, c.levels)), BR_OK) << c.compression;
        EXPECT_EQ(texture->GetD3DTexture()->Format(), c.format);
        EXPECT_EQ(texture->GetD3DTexture()->GetLevelCount(), c.deviceLevels);
        // The mask counts pixels, not blocks or stored bytes, so it has 8 * 8 = 64 bits for
        // compressed formats too.
        EXPECT_EQ(texture->GetMask().GetBitCount(), 64u);
    }
    // The device refuses what it cannot make, and nothing is copied.
    std::unique_ptr<TextureDX9> empty = MakeTextureDX9(*mRender);
    // One more than the width the device reports as its limit, so the case holds whatever that
    // limit is.
    const std::int32_t tooWide = static_cast<std::int32_t>(mRender->mCaps.mMaxTextureWidth) + 1;
    for (const WordImage& refused : {WordImage(0, 4, {}), WordImage(4, -1, {}), WordImage(tooWide, 1, {})}) {
        EXPECT_EQ(empty->CreateFromImage(refused), BR_FAIL) << refused.mWidth << " x " << refused.mHeight;
        EXPECT_EQ(empty->GetD3DTexture(), nullptr);
        // A mask sized before the refusal would leave hit tests answering for a texture that does
        // not exist.
        EXPECT_EQ(empty->GetMask().GetBitCount(), 0u);
    }
}

TEST_F(TextureTest, DefaultPoolTexturesComeBackAfterAResetAtTheirSize) {
    std::unique_ptr<TextureDX9> target = MakeTextureDX9(*mRender);
    std::unique_ptr<TextureDX9> dynamic = MakeTextureDX9(*mRender);
    std::unique_ptr<TextureDX9> image = MakeTextureDX9(*mRender);
    ASSERT_EQ(target->CreateRenderTarget(24, 16), BR_OK);
    ASSERT_EQ(dynamic->CreateDynamic(64, 64), BR_OK);
    ASSERT_EQ(image->CreateFromImage(WordImage(2, 2, {1, 2, 3, 4})), BR_OK);
    ASSERT_NE(target->GetSurface(), nullptr);
    EXPECT_EQ(target->GetD3DTexture()->GetPool(), D3DPOOL_DEFAULT);
    EXPECT_EQ(target->GetD3DTexture()->Usage(), D3DUSAGE_RENDERTARGET);
    EXPECT_FALSE(target->HitTest(0, 0));
    // Kept for comparing addresses: a managed texture must be the same object after the reset, not
    // a recreated one.
    IDirect3DTexture9* kept = image->GetD3DTexture();

    // Dynamic textures lock whole, with discard; the others refuse.
    std::uint32_t words = 0;
    std::int32_t pitch = 0;
    void* data = nullptr;
    ASSERT_EQ(dynamic->Lock(words, pitch, data), BR_OK);
    // The size counts 32-bit words over the whole pitch, padding included. A row needs at least 64
    // * 4 = 256 bytes; at exactly that pitch the lock covers 64 * 256 / 4 = 4096 words.
    EXPECT_EQ(words, static_cast<std::uint32_t>(64 * pitch / 4));
    EXPECT_GE(pitch, 256);
    EXPECT_EQ(dynamic->Unlock(), BR_OK);
    EXPECT_EQ(target->Lock(words, pitch, data), BR_FAIL);
    EXPECT_EQ(image->Unlock(), BR_FAIL);

    // Direct3D 9 refuses a reset while default-pool resources are still held, so these textures
    // have to drop theirs first.
    mRender->LostDevice();
    EXPECT_EQ(target->GetD3DTexture(), nullptr);
    EXPECT_EQ(dynamic->GetD3DTexture(), nullptr);
    EXPECT_EQ(image->GetD3DTexture(), kept);
    ForceNotReset(mRender->GetDevice());
    ASSERT_EQ(mRender->ResetDevice(), BR_OK);
    ASSERT_NE(target->GetD3DTexture(), nullptr);
    // The size comes from the original request, as nothing passes it in again. The surface is
    // fetched anew too, because the old one belonged to the texture that was dropped.
    EXPECT_EQ(target->GetWidth(), 24);
    ASSERT_NE(target->GetSurface(), nullptr);
    EXPECT_EQ(target->GetSurface()->Width(), 24u);
    EXPECT_NE(dynamic->GetD3DTexture(), nullptr);
    EXPECT_EQ(image->GetD3DTexture(), kept);
}

// Covers the element size in bytes choosing the index format, the dynamic flag choosing the pool,
// and the strict pairing of Lock and Unlock.
TEST_F(TextureTest, BuffersTakeTheirFormatAndPoolAndAreMadeOnce) {
    const struct {
        std::uint32_t size;
        bool dynamic;
        D3DFORMAT format;
        D3DPOOL pool;
    } cases[] = {{2, true, D3DFMT_INDEX16, D3DPOOL_DEFAULT}, {4, true, D3DFMT_INDEX32, D3DPOOL_DEFAULT},
                 {2, false, D3DFMT_INDEX16, D3DPOOL_MANAGED}, {4, false, D3DFMT_INDEX32, D3DPOOL_MANAGED}};
    for (const auto& c : cases) {
        IndexBufferImplDX9 buffer(mRender.get());
        ASSERT_EQ(buffer.Create(c.size, 16, c.dynamic), BR_OK);
        EXPECT_EQ(buffer.GetD3DBuffer()->Format(), c.format);
        EXPECT_EQ(buffer.GetD3DBuffer()->GetPool(), c.pool);
        // Length is in bytes while Create takes a count of elements: 16 indices take 32 bytes at
        // size 2 and 64 at size 4.
        EXPECT_EQ(buffer.GetD3DBuffer()->Length(), 16u * c.size);
        EXPECT_EQ(buffer.Create(c.size, 16, c.dynamic), BR_FAIL);
        // Only dynamic buffers go with the device.
        buffer.OnLostDevice();
        // Compares two truth values: the device buffer must be null exactly when the buffer is
        // dynamic.
        EXPECT_EQ(buffer.GetD3DBuffer() == nullptr, c.dynamic);
        buffer.OnResetDevice();
        EXPECT_NE(buffer.GetD3DBuffer(), nullptr);
    }
    // A failed creation keeps the dynamic flag.
    IndexBufferImplDX9 failed(mRender.get());
    // The failure is armed for the next index buffer creation, so it has to stand directly before
    // the Create it is meant for.
    FailNext(Call::CreateIndexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(failed.Create(2, 16, true), BR_FAIL);
    EXPECT_TRUE(failed.IsDynamic());
    // Without a device buffer there is nothing to lock, and the refused lock must not count as
    // held.
    EXPECT_EQ(failed.Lock(), BR_FAIL);
    EXPECT_EQ(failed.CheckLocked(), BR_FAIL);

    VertexBufferImplDX9 vertices(mRender.get());
    ASSERT_EQ(vertices.Create(SVertex2D::Format(), 8, false), BR_OK);
    EXPECT_EQ(vertices.GetD3DBuffer()->Fvf(), 0x41C2u);
    // Eight fields of four bytes each: x, y, z, w, diffuse, specular, u and v.
    EXPECT_EQ(vertices.GetElementSize(), 32u);
    EXPECT_EQ(vertices.GetD3DBuffer()->GetPool(), D3DPOOL_MANAGED);
    // Locks do not nest. Unlocking fails before the first lock and after the matching unlock, and
    // a second Lock fails while the first is held.
    EXPECT_EQ(vertices.Unlock(), BR_FAIL);
    ASSERT_EQ(vertices.Lock(), BR_OK);
    EXPECT_EQ(vertices.CheckLocked(), BR_OK);
    EXPECT_EQ(vertices.Lock(), BR_FAIL);
    ASSERT_EQ(vertices.Unlock(), BR_OK);
    EXPECT_EQ(vertices.Unlock(), BR_FAIL);
    EXPECT_EQ(vertices.Create(SVertex2D::Format(), 8, false), BR_FAIL);
}

TEST_F(TextureTest, ARenderTargetOwnsItsTextureAndKeepsItsProjection) {
    // Counts are compared with this starting value, so textures the fixture may already have made
    // do not matter.
    const std::size_t textures = mRender->GetTextures().size();
    const struct {
        bool makeProjection;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        RenderTarget* target = nullptr;
        ASSERT_EQ(mRender->CreateRenderTarget(40, 20, target, c.makeProjection), BR_OK);
        std::unique_ptr<RenderTarget> owned(target);
        auto* texture = static_cast<TextureDX9*>(target->GetTexture());
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->IsRenderTarget());
        EXPECT_EQ(target->GetWidth(), 40u);
        EXPECT_EQ(target->GetHeight(), 20u);
        math::Matrix4 expected;
        if (c.makeProjection) mRender->MakeOrthoProjection(40.0f, 20.0f, expected);
        // Without makeProjection, expected stays as Matrix4 constructs it, so the target's matrix
        // must be left at that default.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(target->mProjection[i], expected[i]) << "element " << i;
        EXPECT_EQ(target->mScale.x, 1.0f);
        EXPECT_EQ(target->mOffset.y, 0.0f);
        EXPECT_EQ(mRender->GetTextures().size(), textures + 1);
        // Releasing the handle deletes the texture.
        target->Release();
        // The RenderTarget object is still alive in owned here, so it is Release and not the
        // destructor that removed the texture.
        EXPECT_EQ(mRender->GetTextures().size(), textures);
    }
    // A target the device refuses is not made, and its texture is gone.
    RenderTarget* refused = nullptr;
    // A width of 0 fails after the request was otherwise valid. The out pointer must stay null,
    // and the count must show no texture left from the attempt.
    EXPECT_EQ(mRender->CreateRenderTarget(0, 20, refused, true), BR_FAIL);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(mRender->GetTextures().size(), textures);
}

}  // namespace
}  // namespace render::test
