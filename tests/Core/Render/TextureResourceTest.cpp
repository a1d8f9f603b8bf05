// Texture resources by name from the file manager and from layer folders, atlas members
// sharing their atlas, and the texture handles made for them.
#include "tests/Support/ImageFixtures.h"
#include "tests/Support/RecordingRender.h"

#include "Core/File/ImageContainer.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace render::test {
namespace {

using resource::ResourceManager;
using resource::ResourceTexture;

// A renderer whose textures keep their pixels in memory.
class ImageRender : public RecordingRender {
public:
    // Hands out an object even when it reports failure, so the caller has to dispose of a texture
    // it got together with BR_FAIL.
    BRResultEnum CreateTexture(Texture*& out) override {
        out = new MemoryTexture(this);
        return mFailCreate ? BR_FAIL : BR_OK;
    }
    bool mFailCreate = false;
};

std::string Text(const Bytes8& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 512 x 512 atlas, transparent but for the pixels (138, 276) and (0, 0).
Picture Atlas() {
    // Pixels are stored row by row, so (138, 276) is at 276 * 512 + 138 = 141450. That is pixel
    // (10, 20) of the member "star", and (0, 0) is the corner that "sliver" maps to.
    Picture atlas{512, 512, std::vector<Rgba>(512 * 512, Rgba{0, 0, 0, 0})};
    atlas.pixels[276 * 512 + 138] = Rgba{255, 255, 255, 255};
    atlas.pixels[0] = Rgba{255, 255, 255, 255};
    return atlas;
}

// A Photoshop-like layout: one layer of raw pixels, handed out as a memory stream.
class RawLayout : public file::ImageContainer {
public:
    RawLayout() : file::ImageContainer(L"raw/layout", nullptr) {
        // Placed at x 4 and 3 x 2 in size, the size of ThresholdPicture. Raw pixels have no
        // header, so the decoder depends on this description being right.
        mLayer = base::ImageInfo(L"layer", 4, 5, 3, 2, 255, 0, true, true);
    }
    base::Stream* OpenFile(const std::wstring& path) override {
        // Counted before the name is checked, so a try under a wrong name, such as one with an
        // extension added, shows up too.
        ++mOpened;
        if (path != L"layer") return nullptr;
        Bytes8 pixels;
        // Written as blue, green, red, alpha, four bytes a pixel, which makes 3 * 2 * 4 = 24
        // bytes.
        for (const Rgba& p : ThresholdPicture().pixels) pixels.insert(pixels.end(), {p.b, p.g, p.r, p.a});
        return new base::MemoryStream(pixels.data(), static_cast<std::uint32_t>(pixels.size()));
    }
    file::ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const*, std::uint32_t,
                                          std::uint32_t* found) override {
        if (name != L"layer") return nullptr;
        // The index is optional and is written on a match; for an unknown name it is left as it
        // was.
        if (found != nullptr) *found = 0;
        return new file::ImageFileInfo(name, name, this, false, mLayer);
    }
    // The pointer leads into this container, so it is valid just as long as the layout lives.
    const base::ImageInfo* FindImageInfo(const std::wstring& name) override { return name == L"layer" ? &mLayer : nullptr; }
    const base::ImageInfo* GetImageInfo(std::uint32_t index) override { return index == 0 ? &mLayer : nullptr; }
    std::uint32_t GetImageCount() override { return 1; }
    // Both listings report success and leave the caller's list untouched.
    BRResultEnum ListImages(const std::wstring&, bool, std::vector<std::wstring>&, bool) override { return BR_OK; }
    BRResultEnum ListImageFolders(const std::wstring&, std::vector<std::wstring>&, bool) override { return BR_OK; }
    bool ImageExists(const std::wstring& name) override { return name == L"layer"; }
    bool ImageFileExists(const std::wstring& name) override { return name == L"layer"; }
    bool ImageFolderExists(const std::wstring&) override { return false; }

    base::ImageInfo mLayer;
    int mOpened = 0;
};

// The tu and tv attributes give a member's rectangle in its atlas as fractions, with tv counted
// from the bottom edge. "flat" has tu1 equal to tu2 and so no width, "sliver" is almost but not
// quite that thin, and "orphan" names an atlas that is never put on disk. "button" has no atlas
// and comes from a file of its own.
const char* const kLayers = R"(<Layers>
    <Layer name="button" x="10" y="20" width="30" height="40"/>
    <Layer name="star" x="0" y="0" width="128" height="128" atlas="atlas.png" tu1="0.25" tv1="0.25" tu2="0.5" tv2="0.5"/>
    <Layer name="flat" width="128" height="128" atlas="atlas.png" tu1="0.25" tv1="0.25" tu2="0.25" tv2="0.5"/>
    <Layer name="sliver" width="128" height="128" atlas="atlas.png" tu1="0" tv1="0" tu2="0.0000000000000000000000000001" tv2="1"/>
    <Layer name="orphan" width="4" height="4" atlas="missing.png" tu1="0" tv1="0" tu2="1" tv2="1"/>
</Layers>)";

class TextureResources : public gvtest::FileLayerTest {
protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        Put("img/plain.png", Text(MakePng(ThresholdPicture())));
        // The two "both" files differ in size, 1 x 1 against 3 x 2, so a handle's width tells
        // which one was loaded.
        Put("img/both.dds", Text(MakeDds32(Picture{1, 1, {{9, 9, 9, 255}}})));
        Put("img/both.png", Text(MakePng(ThresholdPicture())));
        Put("img/broken.png", "not a png");
        Put("data/gui/interface/layers.xml", kLayers);
        Put("data/gui/interface/button.png", Text(MakePng(ThresholdPicture())));
        Put("data/gui/interface/atlas.png", Text(MakePng(Atlas())));
        // The same layer names under a second root, with "button" as a TGA this time, show that
        // the root is part of a texture's key.
        Put("data/gui/other/layers.xml", kLayers);
        Put("data/gui/other/button.tga", Text(MakeTga32(ThresholdPicture())));
    }
    // The resource map is reached through a static call and outlives the fixture, so an entry left
    // here would be found by later tests. The handles are locals of the test bodies and are gone
    // by now.
    void TearDown() override {
        // Every test gives back what it took: no texture stays registered.
        EXPECT_TRUE(ResourceManager::GetResourceMap<ResourceTexture>().empty());
        FileLayerTest::TearDown();
    }

    // A handle or null; the handle owns its count.
    std::unique_ptr<TextureHandle> Get(const std::wstring& name, file::ImageContainer* container = nullptr,
                                       base::ImageInfo* info = nullptr, BRResultEnum expected = BR_OK) {
        // Starts as a non-null dummy, so a test that expects null passes only if GetTexture writes
        // null itself when it fails.
        TextureHandle* handle = reinterpret_cast<TextureHandle*>(std::uintptr_t{1});
        EXPECT_EQ(mRender.GetTexture(name, container, &handle, info), expected) << win32::WideToUtf8(name);
        return std::unique_ptr<TextureHandle>(handle);
    }
    // Gives null when the handle has no texture, for instance after Release.
    static MemoryTexture* Memory(const TextureHandle& handle) { return dynamic_cast<MemoryTexture*>(handle.GetTexture()); }
    std::size_t Registered() const { return ResourceManager::GetResourceMap<ResourceTexture>().size(); }

    ImageRender mRender;
};

TEST_F(TextureResources, FileManagerNamesTakeTheFirstCandidateOrTheirOwnExtension) {
    base::ImageInfo info;
    std::unique_ptr<TextureHandle> plain = Get(L"img/plain", nullptr, &info);
    ASSERT_NE(plain, nullptr);
    // The decoded size, since a file-manager image has no description of its own.
    EXPECT_EQ(info.mWidth, 3);
    EXPECT_EQ(info.mHeight, 2);
    EXPECT_EQ(plain->GetWidth(), 3u);
    EXPECT_EQ(Memory(*plain)->Word(0, 0), ThresholdPicture().At(0, 0).Word());

    // ".dds" comes before ".png" among the candidates.
    std::unique_ptr<TextureHandle> both = Get(L"img/both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetWidth(), 1u);
    // A name with its extension is found unchanged and decoded by that extension.
    std::unique_ptr<TextureHandle> named = Get(L"img/both.png");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetWidth(), 3u);
    // The name with its extension is a key of its own, so the two handles hold separate resources.
    EXPECT_NE(named->GetResource().Get(), both->GetResource().Get());
}

TEST_F(TextureResources, MissingBrokenAndUncreatableImagesGiveNoHandleAndLeaveNoEntry) {
    EXPECT_EQ(Get(L"img/none", nullptr, nullptr, BR_FAIL), nullptr);
    EXPECT_EQ(Get(L"img/broken", nullptr, nullptr, BR_FAIL), nullptr);
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    // The layout knows this member but its atlas file is missing, so the failure comes while
    // loading the atlas, and the member's own entry has to go as well.
    EXPECT_EQ(Get(L"orphan", layout.get(), nullptr, BR_FAIL), nullptr);
    EXPECT_EQ(Get(L"no such element", layout.get(), nullptr, BR_FAIL), nullptr);
    // The image decodes and then the texture fails, which leaves a half-made object to clean up.
    mRender.mFailCreate = true;
    EXPECT_EQ(Get(L"img/plain", nullptr, nullptr, BR_FAIL), nullptr);
    mRender.mFailCreate = false;
    // Larger than the device allows.
    mRender.mCaps.mMaxTextureWidth = 2;
    // The picture is 3 wide and the limit is now 2, so it is refused, not scaled down.
    EXPECT_EQ(Get(L"img/plain", nullptr, nullptr, BR_FAIL), nullptr);
    EXPECT_EQ(Registered(), 0u);
    // Checked once after all the failures: a texture kept by any of them would still be listed by
    // the renderer.
    EXPECT_TRUE(mRender.GetTextures().empty());
}

TEST_F(TextureResources, LayoutImagesAreKeyedByTheLayoutsRootAndReportTheLayoutsRectangle) {
    // Two separate containers are opened on the same root and a third on another, to tell sharing
    // by root from sharing by container object.
    std::unique_ptr<file::ImageContainer> interface(Manager().OpenImageContainer(L"data/gui/interface"));
    std::unique_ptr<file::ImageContainer> again(Manager().OpenImageContainer(L"data/gui/interface"));
    std::unique_ptr<file::ImageContainer> other(Manager().OpenImageContainer(L"data/gui/other"));
    base::ImageInfo info;
    std::unique_ptr<TextureHandle> a = Get(L"button", interface.get(), &info);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(info.mX, 10);
    // The layout's 30 x 40 is reported although the PNG behind it is 3 x 2.
    EXPECT_EQ(info.mWidth, 30);
    EXPECT_EQ(info.mHeight, 40);
    EXPECT_EQ(a->GetResource()->GetName(), L"data/gui/interface/button");
    std::unique_ptr<TextureHandle> b = Get(L"button", again.get());
    std::unique_ptr<TextureHandle> c = Get(L"button", other.get());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    // Different container objects with equal roots give the same key, "data/gui/interface/button",
    // and so one resource.
    EXPECT_EQ(a->GetResource().Get(), b->GetResource().Get());
    EXPECT_NE(a->GetResource().Get(), c->GetResource().Get());
    // The container is only read while loading: deleting it leaves the texture usable.
    interface.reset();
    EXPECT_EQ(a->GetResource()->mContainer, nullptr);
    EXPECT_TRUE(a->HitTest(0, 0));
}

TEST_F(TextureResources, RawLayerPixelsOfALayoutDecodeByTheirDescriptionWithoutAnExtension) {
    RawLayout layout;
    base::ImageInfo info;
    std::unique_ptr<TextureHandle> layer = Get(L"layer", &layout, &info);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetResource()->GetName(), L"raw/layout/layer");
    EXPECT_EQ(info.mX, 4);
    EXPECT_TRUE(info.mRawPixels);
    const MemoryTexture& texture = *Memory(*layer);
    EXPECT_EQ(texture.GetWidth(), 3);
    EXPECT_EQ(texture.Word(2, 1), ThresholdPicture().At(2, 1).Word());
    // Alpha 10 at (1, 0) is opaque, 9 at (2, 0) is not.
    EXPECT_TRUE(layer->HitTest(1, 0));
    EXPECT_FALSE(layer->HitTest(2, 0));
    // Loaded once: a second handle shares it.
    std::unique_ptr<TextureHandle> again = Get(L"layer", &layout);
    // The count of 1 also shows that the first load asked for the plain layer name at once, since
    // OpenFile counts failed tries too.
    EXPECT_EQ(layout.mOpened, 1);
}

TEST_F(TextureResources, AnAtlasMemberMapsItsRectangleAndSharesTheAtlasTexture) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    std::unique_ptr<TextureHandle> star = Get(L"star", layout.get());
    ASSERT_NE(star, nullptr);
    const ResourceTexture& member = *star->GetResource();
    ASSERT_TRUE(member.mAtlas);
    // A member has no texture itself and keeps a reference to its atlas, through which the handle
    // reaches the shared one.
    EXPECT_EQ(member.mTexture, nullptr);
    EXPECT_EQ(member.mAtlas->GetName(), L"data/gui/interface/atlas.png");
    EXPECT_EQ(star->GetTexture(), member.mAtlas->mTexture);
    // The left edge is 0.25 * 512 = 128. As tv runs from the bottom, the top edge is (1 - 0.5) *
    // 512 = 256.
    EXPECT_EQ(star->GetPixelOffsetX(), 128);
    EXPECT_EQ(star->GetPixelOffsetY(), 256);
    // The scale is the image's size over its size in the atlas: 128 / (0.25 * 512) = 1.
    EXPECT_FLOAT_EQ(star->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(star->GetScaleY(), 1.0f);
    EXPECT_EQ(star->GetWidth(), 128u);

    // Image pixel (10, 20) is atlas pixel (138, 276).
    EXPECT_TRUE(star->HitTest(10, 20));
    EXPECT_FALSE(star->HitTest(11, 20));
    EXPECT_FALSE(star->HitTest(10, 21));

    SVertex2D quad[2] = {};
    quad[0].u = 0.0f;
    quad[0].v = 0.0f;
    quad[1].u = 1.0f;
    quad[1].v = 1.0f;
    // Each coordinate is moved into the member's rectangle: u becomes 0.25 + 0.25 * u and v
    // becomes 0.5 + 0.25 * v, so the corner (1, 1) ends at (0.5, 0.75).
    ASSERT_EQ(star->AdjustTexCoords(quad, 2, 0, &SVertex2D::Format()), BR_OK);
    EXPECT_FLOAT_EQ(quad[0].u, 0.25f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.5f);
    EXPECT_FLOAT_EQ(quad[1].u, 0.5f);
    EXPECT_FLOAT_EQ(quad[1].v, 0.75f);
    EXPECT_EQ(star->AdjustTexCoords(quad, 2, 1, &SVertex2D::Format()), BR_FAIL);
    EXPECT_EQ(star->AdjustTexCoords(quad, 2, 0, &SVertexGeom::Format()), BR_FAIL);

    // An image with its own texture: no offset, scale 1, coordinates unchanged.
    std::unique_ptr<TextureHandle> button = Get(L"button", layout.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPixelOffsetX(), 0);
    SVertex2D own[1] = {};
    own[0].u = 1.0f;
    // Index 1 failed for the atlas member above, but here there is nothing to map, so the call
    // succeeds and leaves the vertices alone.
    EXPECT_EQ(button->AdjustTexCoords(own, 1, 1, &SVertex2D::Format()), BR_OK);
    EXPECT_FLOAT_EQ(own[0].u, 1.0f);
}

TEST_F(TextureResources, HandlesShareTheirTextureAndTheLastReleaseFreesMemberAndAtlas) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    std::unique_ptr<TextureHandle> first = Get(L"star", layout.get());
    std::unique_ptr<TextureHandle> second = Get(L"star", layout.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetResource().Get(), second->GetResource().Get());
    // The count is that of the two handles. The map's entry adds nothing to it, or the resource
    // could never be freed by the last handle.
    EXPECT_EQ(first->GetResource().UseCount(), 2);
    EXPECT_EQ(Registered(), 2u);  // the member and its atlas
    EXPECT_EQ(mRender.GetTextures().size(), 1u);

    // Release empties the handle but leaves the handle object usable, so asking it for a texture
    // gives null.
    first->Release();
    EXPECT_EQ(first->GetTexture(), nullptr);
    EXPECT_EQ(Registered(), 2u);
    EXPECT_TRUE(second->HitTest(10, 20));
    // The last handle frees the member, which drops its reference to the atlas, and the atlas then
    // frees the texture: both entries go.
    second.reset();
    EXPECT_EQ(Registered(), 0u);
    EXPECT_TRUE(mRender.GetTextures().empty());
}

TEST_F(TextureResources, ARenderTargetsHandleOwnsItsTextureAndAResourcesHandleNever) {
    auto* target = new MemoryTexture(&mRender);
    target->CreateRenderTarget(64, 32);
    TextureHandle handle;
    // Ownership passes to the handle here, so the test never deletes the target itself.
    handle.SetOwnTexture(target);
    EXPECT_EQ(handle.GetWidth(), 64u);
    EXPECT_FALSE(handle.HitTest(0, 0));
    EXPECT_EQ(mRender.GetTextures().size(), 1u);
    handle.Release();
    EXPECT_TRUE(mRender.GetTextures().empty());

    std::unique_ptr<TextureHandle> one = Get(L"img/plain");
    std::unique_ptr<TextureHandle> two = Get(L"img/plain");
    // Dropping one handle must not destroy the texture, because it belongs to the resource that
    // the other handle still holds.
    one.reset();
    EXPECT_EQ(mRender.GetTextures().size(), 1u);
    EXPECT_TRUE(two->HitTest(0, 0));
}

TEST_F(TextureResources, ZeroAndTinyAtlasRectanglesGiveSafeScalesAndHitTests) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    std::unique_ptr<TextureHandle> flat = Get(L"flat", layout.get());
    ASSERT_NE(flat, nullptr);
    // The rectangle has no width, so 128 / 0 has no usable result; the scale falls back to 1 and
    // the log says why.
    EXPECT_FLOAT_EQ(flat->GetScaleX(), 1.0f);
    EXPECT_NE(mLog.find(L"empty atlas rectangle"), std::wstring::npos);
    // The offset of (128, 256) still applies with the fallback scale, so (10, 20) reaches the
    // opaque pixel (138, 276).
    EXPECT_TRUE(flat->HitTest(10, 20));

    // A scale so large that the mapped pixel is beyond any integer.
    std::unique_ptr<TextureHandle> sliver = Get(L"sliver", layout.get());
    ASSERT_NE(sliver, nullptr);
    EXPECT_GT(sliver->GetScaleX(), 1e20f);
    // Zero times any finite scale is 0, so this reaches the opaque corner pixel of the atlas.
    EXPECT_TRUE(sliver->HitTest(0, 0));
    // One pixel to the right maps past 1e20. Converting such a float to an integer is undefined in
    // C++, so the range has to be tested before the conversion; the negative side needs the same.
    EXPECT_FALSE(sliver->HitTest(1, 0));
    EXPECT_FALSE(sliver->HitTest(-1, 0));
}

}  // namespace
}  // namespace render::test
