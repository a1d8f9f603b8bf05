// Decoded images on the Direct3D 9 device: every mip level of a DDS file reaches the device
// and is sampled, and texture resources hit-test through the device textures' masks.

#include "DX9Fixture.h"

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/Support/ImageFixtures.h"
#include "tests/ScratchFolder.h"

#include <filesystem>
#include <memory>

namespace render::test {
namespace {

// Writes image files into a scratch folder, loads them by name through the renderer and checks
// what reached the device. Mip levels are proved twice, by the colour a drawn quad shows and by
// comparing locked texture bytes with the file's payload. Hit tests are followed from an atlas
// member to the mask of the shared atlas texture. Names are relative, so the fixture makes the
// scratch folder the current directory while a test runs.
std::string Text(const Bytes8& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Uncompressed levels of one colour each (B, G, R, A in memory).
Bytes8 SolidLevels(std::uint32_t size, const std::vector<std::uint32_t>& colours) {
    Bytes8 payload;
    for (std::size_t level = 0; level < colours.size(); ++level) {
        // Sides halve and stop at 1: size 16 with five colours gives 16, 8, 4, 2 and 1.
        const std::uint32_t side = std::max<std::uint32_t>(1, size >> level);
        for (std::uint32_t i = 0; i < side * side; ++i) {
            // The lowest byte goes first, so 0xFFFF0000 is stored as 00 00 FF FF.
            for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<std::uint8_t>(colours[level] >> shift));
        }
    }
    return payload;
}

// Adds a private working folder to the device fixture, along with helpers that load a texture by
// name and draw it for one frame.
class DeviceTextures : public DX9Fixture {
protected:
    void SetUp() override {
        DX9Fixture::SetUp();
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mScratch.Root());
    }
    // The folder is left before mScratch is destroyed with the fixture, because Windows will not
    // delete a directory that is a process's current one.
    void TearDown() override {
        std::filesystem::current_path(mPrevious);
        DX9Fixture::TearDown();
    }

    // The caller owns the handle. A failed load is reported here, but the test goes on, so callers
    // must check for null before using the result.
    std::unique_ptr<TextureHandle> Get(const std::wstring& name, file::ImageContainer* container = nullptr) {
        TextureHandle* handle = nullptr;
        EXPECT_EQ(mRender->GetTexture(name, container, &handle, nullptr), BR_OK) << win32::WideToUtf8(name);
        return std::unique_ptr<TextureHandle>(handle);
    }
    // Gives null when the handle's texture is not a device texture. For an atlas member the result
    // is the atlas's texture.
    static TextureDX9* Device(const TextureHandle& handle) { return dynamic_cast<TextureDX9*>(handle.GetTexture()); }

    // One frame showing the texture at (x, y) as size x size pixels.
    void Show(Texture* texture, float x, float y, float size) {
        // ASSERT in a helper leaves just the helper, so after a failure here the calling test
        // still runs on to its pixel checks.
        ASSERT_TRUE(mRender->BeginFrame());
        ASSERT_EQ(mRender->BeginScene(), BR_OK);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ASSERT_EQ(mRender->Clear(3, black, 1.0f, 0), BR_OK);
        Quad(Mult(), x, y, size, size, 0xFFFFFFFFu, 0.0f, texture);
        ASSERT_EQ(mRender->EndScene(), BR_OK);
        ASSERT_EQ(mRender->Present(), BR_OK);
        ASSERT_EQ(mRender->ExecuteCommands(), BR_OK);
    }

    gvtest::ScratchFolder mScratch;
    std::filesystem::path mPrevious;
};

TEST_F(DeviceTextures, EveryMipLevelOfADdsFileIsOnTheDeviceAndDrawnSmaller) {
    // Each level has its own colour, so the colour on screen tells which level was sampled.
    const std::vector<std::uint32_t> colours = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFF00u};
    mScratch.Put("img/mips.dds", Text(Concat(MakeDdsHeader(16, 16, 5, nullptr), SolidLevels(16, colours))));
    std::unique_ptr<TextureHandle> mips = Get(L"img/mips");
    ASSERT_NE(mips, nullptr);
    ASSERT_NE(Device(*mips), nullptr);
    EXPECT_EQ(Device(*mips)->GetD3DTexture()->GetLevelCount(), 5u);

    // Drawn at 1/1, 1/2 and 1/4 of its size, the sampler picks levels 0, 1 and 2.
    const struct {
        float size;
        std::uint32_t colour;
    } rows[] = {{16.0f, colours[0]}, {8.0f, colours[1]}, {4.0f, colours[2]}};
    for (const auto& row : rows) {
        // The 16-pixel texture drawn 8 wide is halved once, which selects level 1. Pixel (9, 9)
        // lies inside even the smallest quad, which covers 8 to 12.
        Show(mips->GetTexture(), 8.0f, 8.0f, row.size);
        const std::uint32_t got = Pixel(9, 9) & 0xFFFFFFu;
        EXPECT_TRUE(Near(got, row.colour & 0xFFFFFFu, 8)) << "drawn " << row.size << ": " << Hex(got);
    }
}

TEST_F(DeviceTextures, ADxtFileGetsTheLevelsItsPayloadHoldsEachAsStored) {
    // 24 x 24 DXT5 levels take 576, 144, 64, 16 and 16 bytes; the payload stops inside level 3.
    Bytes8 payload(576 + 144 + 64 + 10);
    // The factor 13 is odd, so the values repeat only after 256 bytes and a shifted row or level
    // start shows up as a mismatch.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 13 + 5);
    mScratch.Put("img/blocks.dds", Text(Concat(MakeDdsHeader(24, 24, 5, "DXT5"), payload)));
    std::unique_ptr<TextureHandle> blocks = Get(L"img/blocks");
    ASSERT_NE(blocks, nullptr);
    d3d9::IDirect3DTexture9* texture = Device(*blocks)->GetD3DTexture();
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    std::size_t offset = 0;
    const std::size_t sizes[3] = {576, 144, 64};
    for (d3d9::UINT level = 0; level < 3; ++level) {
        d3d9::D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), d3d9::D3D_OK);
        const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
        // Level sizes divided by their rows of blocks: 576 / 6 = 96, 144 / 3 = 48 and 64 / 2 = 32
        // bytes.
        const std::size_t rowBytes = sizes[level] / (level == 0 ? 6 : level == 1 ? 3 : 2);
        for (std::size_t i = 0; i < sizes[level]; ++i) {
            // The file packs its rows, while the device may pad them to the pitch. Byte 100 of
            // level 0 is byte 4 of row 1, found at Pitch + 4.
            const std::size_t at = i / rowBytes * static_cast<std::size_t>(locked.Pitch) + i % rowBytes;
            ASSERT_EQ(bytes[at], payload[offset + i]) << "level " << level << " byte " << i;
        }
        offset += sizes[level];
        texture->UnlockRect(level);
    }
}

TEST_F(DeviceTextures, HitTestsReadTheDeviceTexturesMaskThroughTheAtlas) {
    // Alpha 9 is just below the opaque threshold of 10, so the single pixel set next is the one
    // hit in the whole atlas.
    Picture atlas{64, 64, std::vector<Rgba>(64 * 64, Rgba{0, 0, 0, 9})};
    atlas.pixels[40 * 64 + 37] = Rgba{1, 2, 3, 10};
    mScratch.Put("gui/layers.xml", R"(<Layers>
        <Layer name="member" width="16" height="16" atlas="atlas.png" tu1="0.5" tv1="0.25" tu2="0.75" tv2="0.5"/>
    </Layers>)");
    mScratch.Put("gui/atlas.png", Text(MakePng(atlas)));
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(L"gui"));
    ASSERT_NE(layout, nullptr);
    std::unique_ptr<TextureHandle> member = Get(L"member", layout.get());
    ASSERT_NE(member, nullptr);
    ASSERT_NE(Device(*member), nullptr);
    // The mask belongs to the 64 x 64 atlas, not to the 16 x 16 member.
    EXPECT_EQ(Device(*member)->GetMask().GetBitCount(), 64u * 64u);
    // The member starts at atlas pixel (32, 32): its pixel (5, 8) is (37, 40), alpha 10.
    EXPECT_TRUE(member->HitTest(5, 8));
    // The neighbours to the left and below have alpha 9, so an offset wrong by one pixel would be
    // noticed.
    EXPECT_FALSE(member->HitTest(4, 8));
    EXPECT_FALSE(member->HitTest(5, 9));
    // Dropping the handle must release the member's resource and the atlas it refers to, even
    // while the layout is still open.
    member.reset();
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
}

}  // namespace
}  // namespace render::test
