// Photoshop layouts: which records become elements and under which names, the "|box" and
// "|center" rules, the element streams, and the writer-made fixtures opened as layouts.
#include "Core/Base/Encoding.h"
#include "Core/Base/Stream.h"
#include "Core/File/Psd/PsdReader.h"
#include "Core/File/PsdFile.h"
#include "tests/Core/File/FileLayerFixture.h"
#include "tests/Core/File/Psd/PsdFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace psdtest;

namespace {

using PsdLayouts = gvtest::FileLayerTest;

// Builds a layer whose pixels can be told apart: red counts up from 1 in row order while alpha,
// green and blue stay fixed. Pixel 0 is 0xFF012030 and pixel 1 is 0xFF022030. Red wraps after 255,
// so in larger layers the values repeat.
LayerPlan Pixels(const std::string& name, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                 std::uint8_t flags = 0) {
    LayerPlan layer;
    layer.name = name;
    layer.top = top, layer.left = left, layer.bottom = bottom, layer.right = right;
    layer.flags = flags;
    const std::size_t count = static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(right - left);
    Bytes red(count);
    for (std::size_t i = 0; i < count; ++i) red[i] = static_cast<std::uint8_t>(i + 1);
    layer.channels = {Filled(-1, count, 0xFF), {0, red}, Filled(1, count, 0x20), Filled(2, count, 0x30)};
    return layer;
}

// A group record has a name and a section divider but no rectangle or channels. The tests use type
// 1 for the record that names the folder and type 3 for the one that ends it.
LayerPlan Group(const std::string& name, std::uint32_t type) {
    LayerPlan layer;
    layer.name = name;
    layer.extra = SectionDivider(type);
    return layer;
}

// Layers listed from the bottom up, as the file stores them.
std::unique_ptr<file::PsdFile> Layout(const std::vector<LayerPlan>& layers) {
    // The document is 200 by 100 with three channels, and the layers are passed on in the given
    // order, so the first one is the bottom layer.
    const Bytes bytes = LayeredDocument(kPsdModeRgb, 200, 100, 3, layers);
    PsdReaderContext* ctx = nullptr;
    // This helper returns a value, so it can't use ASSERT, which needs a void function. The
    // context is not freed here but handed to the PsdFile.
    EXPECT_EQ(PsdReaderLoadFromMemory(&ctx, bytes.data(), bytes.size(), kPsdLoadAll), kPsdOk);
    return std::make_unique<file::PsdFile>(ctx, L"test.psd");
}

// Takes the names from mLayerList in list order, so repeated names show up as often as they are
// listed.
std::vector<std::wstring> ListNames(file::PsdFile& layout) {
    std::vector<std::wstring> names;
    for (const base::ImageInfo* info : layout.mLayerList) names.push_back(info->mName);
    return names;
}

}  // namespace

// Read from the end of the list, which is the top: "menu" opens a folder, "play|center" lies in
// it, the type 3 divider closes it, and "ok|box" and "title" follow without a prefix. The bottom
// layer and the group records give no elements.
TEST_F(PsdLayouts, ElementsFromTheTopDownWithGroupPrefixes) {
    const auto layout = Layout({Pixels("bg", 0, 0, 1, 1), Pixels("title", 0, 0, 1, 1), Pixels("ok|box", 0, 0, 1, 1),
                                Group("</Layer group>", 3), Pixels("play|center", 0, 0, 1, 1), Group("menu", 1)});
    EXPECT_EQ(ListNames(*layout), (std::vector<std::wstring>{L"menu/play|center", L"ok|box", L"title"}));
    EXPECT_EQ(layout->GetImageCount(), 3u);
    EXPECT_EQ(layout->FindImageInfo(L"bg"), nullptr);
    EXPECT_EQ(layout->FindImageInfo(L"menu"), nullptr);
    EXPECT_NE(layout->FindImageInfo(L"menu/play|center"), nullptr);
    // The index is the record's place in the file counted from the bottom, group records included:
    // bg 0, title 1, ok|box 2, the divider 3, play|center 4.
    EXPECT_EQ(layout->FindImageInfo(L"menu/play|center")->mIndex, 4);
    EXPECT_NE(mLog.find(L"Layers count: 6\n"), std::wstring::npos);
}

TEST_F(PsdLayouts, TagsShapeTheRectangle) {
    struct Row {
        const char* name;
        std::int32_t left, width;
        std::int32_t x, y, w, h;
        bool hasImage;
    };
    // A centre tag turns the rectangle into a point without size: left 100 and width 40 give x =
    // 100 + 20 = 120, and top 50 with height 20 gives y = 60. The odd width checks that halves
    // round down: 41 / 2 = 20. A box keeps its rectangle but has no image.
    const Row rows[] = {
        {"p|center", 100, 40, 120, 60, 0, 0, false},
        {"b|box", 100, 40, 100, 50, 40, 20, false},
        {"plain", 100, 40, 100, 50, 40, 20, true},
        {"odd|center", 0, 41, 20, 60, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bottom layer is not listed, so a filler is placed there and the layer under test
        // becomes element 0.
        const auto layout = Layout({Pixels("bg", 0, 0, 1, 1), Pixels(row.name, 50, row.left, 70, row.left + row.width)});
        const base::ImageInfo* info = layout->GetImageInfo(0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mX, row.x);
        EXPECT_EQ(info->mY, row.y);
        EXPECT_EQ(info->mWidth, row.w);
        EXPECT_EQ(info->mHeight, row.h);
        EXPECT_EQ(info->mHasImage, row.hasImage);
        EXPECT_TRUE(info->mRawPixels);
        // Even a centre point's stream holds the record's whole pixels.
        std::unique_ptr<base::Stream> stream(layout->OpenFile(base::ToWide(row.name, base::ENCODING_UTF8)));
        ASSERT_NE(stream, nullptr);
        // Four bytes per pixel over 20 rows: a width of 40 gives 3200 bytes.
        EXPECT_EQ(stream->GetSize(), static_cast<std::uint32_t>(row.width * 20 * 4));
    }
}

// Two layers share the name "icon" but differ in size and opacity, which shows which one a lookup
// returns. The list keeps three entries while the image count takes the shared name once.
TEST_F(PsdLayouts, RepeatedNamesHiddenLayersAndStreams) {
    LayerPlan opaque = Pixels("icon", 0, 0, 2, 3);
    opaque.opacity = 99;
    const auto layout = Layout({Pixels("bg", 0, 0, 1, 1), Pixels("icon", 5, 5, 6, 6), Pixels("hidden", 0, 0, 1, 1, 2),
                                opaque});
    EXPECT_EQ(ListNames(*layout), (std::vector<std::wstring>{L"icon", L"hidden", L"icon"}));
    EXPECT_EQ(layout->GetImageCount(), 2u);
    EXPECT_EQ(layout->GetImageInfo(0), layout->GetImageInfo(2));  // the upper one, twice
    // Indexes run over the list and not over the count: 2 is still valid with an image count of 2,
    // and 3 is the first one past the end.
    EXPECT_EQ(layout->GetImageInfo(3), nullptr);
    EXPECT_EQ(layout->FindImageInfo(L"icon")->mOpacity, 99u);
    std::unique_ptr<base::Stream> stream(layout->OpenFile(L"icon"));
    ASSERT_NE(stream, nullptr);
    // The upper icon is 2 rows by 3 columns, so 6 pixels of 4 bytes. The lower one has a single
    // pixel and would give 4.
    ASSERT_EQ(stream->GetSize(), 24u);
    std::uint32_t pixels[6];
    ASSERT_EQ(stream->Read(pixels, 24), 24u);
    // Alpha, green and blue are constant and red is i + 1, so the last pixel is 0xFF062030. This
    // pins both the channel order and the row order.
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], 0xFF002030u | (i + 1) << 16) << i;
    EXPECT_EQ(layout->OpenFile(L"missing"), nullptr);
    EXPECT_EQ(layout->GetImageFileInfo(L"missing", nullptr, 0, nullptr), nullptr);
    // A layer answers to the empty extension, which stands at 1 and 3. The expected index is 3, so
    // the later match wins, and the starting value 99 would show an index that was not written.
    const wchar_t* extensions[] = {L".png", L"", L".dds", L""};
    std::uint32_t index = 99;
    std::unique_ptr<file::ImageFileInfo> info(layout->GetImageFileInfo(L"icon", extensions, 4, &index));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(info->GetImage().mOpacity, 99u);
    EXPECT_TRUE(info->GetImage().mRawPixels);
}

TEST_F(PsdLayouts, NamesInTheNarrowEncoding) {
    struct Row {
        const char* name;
        std::wstring element;
    };
    // A UTF-8 name must be decoded and not widened byte by byte: the two bytes c3 ab become the
    // single character U+00EB.
    const Row rows[] = {
        {"Play", L"Play"},
        {"Zo\xc3\xab", L"Zo\u00eb"},
        // Windows-1251 bytes are no UTF-8: each becomes the replacement character.
        {"\xcf\xf0\xe8", L"\ufffd\ufffd\ufffd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto layout = Layout({Pixels("bg", 0, 0, 1, 1), Pixels(row.name, 0, 0, 1, 1)});
        ASSERT_EQ(layout->GetImageCount(), 1u);
        EXPECT_EQ(layout->GetImageInfo(0)->mName, row.element);
    }
}

// Walked from the top, 65 groups open and none is closed, so the leaf sits at depth 65. Going over
// the limit empties the whole layout instead of leaving out the one layer.
TEST_F(PsdLayouts, DeepGroupsEmptyTheLayout) {
    std::vector<LayerPlan> layers = {Pixels("bg", 0, 0, 1, 1), Pixels("leaf", 0, 0, 1, 1)};
    for (int i = 0; i < 65; ++i) layers.push_back(Group("g", 1));
    const auto layout = Layout(layers);
    EXPECT_EQ(layout->GetImageCount(), 0u);
    EXPECT_TRUE(layout->mLayerList.empty());
    EXPECT_NE(mLog.find(L"test.psd: layer groups nest deeper than 64"), std::wstring::npos);
    // Drops the last group and leaves 64 above the two pixel layers, which is the deepest nesting
    // still accepted: the leaf is listed again.
    layers.resize(2 + 64);
    EXPECT_EQ(Layout(layers)->GetImageCount(), 1u);
}

// The file has the right signature but ends in its header. Opening it must still give a container,
// an empty one, so callers need no null check for a damaged document.
TEST_F(PsdLayouts, UnreadableDocumentsGiveEmptyLayouts) {
    Put("gui/broken.psd", "8BPS but nothing more");
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"gui/broken"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetImageCount(), 0u);
    EXPECT_EQ(layout->GetImageInfo(0), nullptr);
    // The log is compared whole, so any further message about the broken file would fail the test.
    EXPECT_EQ(mLog, L"Layers count: 0\n");
}

TEST_F(PsdLayouts, WriterFixturesOpenThroughTheFileManager) {
    for (const char* name : {"rgb_layers", "rgb_layers_zip", "rgb16_layers", "grey_layers", "cmyk_layers"}) {
        SCOPED_TRACE(name);
        const Fixture fixture = ReadFixture(name);
        // The string is built from a pair of iterators, as the bytes contain zeros that would cut
        // a C string short.
        Put(std::string("gui/") + name + ".psd", std::string(fixture.bytes.begin(), fixture.bytes.end()));
        std::unique_ptr<file::ImageContainer> layout(
            Manager().OpenImageContainer(L"gui/" + base::ToWide(name, base::ENCODING_UTF8)));
        // The path was given without an extension, so this checks that the manager found the .psd
        // file and chose the Photoshop container for it.
        ASSERT_NE(dynamic_cast<file::PsdFile*>(layout.get()), nullptr);
        std::size_t elements = 0;
        // The bottom layer ("back") is never an element; groups are folders, not elements.
        for (const FixtureLayer& layer : fixture.layers) {
            if (layer.group) continue;
            SCOPED_TRACE(layer.name);
            const base::ImageInfo* info = layout->FindImageInfo(base::ToWide(layer.name, base::ENCODING_UTF8));
            if (layer.name == "back") {
                EXPECT_EQ(info, nullptr);
                continue;
            }
            ++elements;
            ASSERT_NE(info, nullptr);
            const std::int32_t width = layer.right - layer.left, height = layer.bottom - layer.top;
            const bool center = layer.name.find("|center") != std::string::npos;
            // Same rule as in the tag test, here with the fixture's own rectangle: half the size,
            // rounded down, is added to the corner.
            EXPECT_EQ(info->mX, center ? layer.left + width / 2 : layer.left);
            EXPECT_EQ(info->mY, center ? layer.top + height / 2 : layer.top);
            EXPECT_EQ(info->mWidth, center ? 0 : width);
            EXPECT_EQ(info->mOpacity, static_cast<std::uint32_t>(layer.opacity));
            EXPECT_EQ(info->mHasImage, layer.name.find('|') == std::string::npos);
            std::unique_ptr<base::Stream> stream(layout->OpenFile(info->mName));
            ASSERT_NE(stream, nullptr);
            // Sized from the layer's rectangle and not from the element, whose width is 0 for a
            // centre point although its stream holds all the pixels.
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
            ASSERT_EQ(stream->Read(pixels.data(), static_cast<std::uint32_t>(pixels.size() * 4)), pixels.size() * 4);
            for (const FixtureSample& sample : layer.samples) {
                // Sample positions are relative to the layer's corner, not to the document, so
                // they index the layer's own rows directly.
                const std::uint32_t argb = pixels[static_cast<std::size_t>(sample.y * width + sample.x)];
                EXPECT_TRUE(SameArgb(argb, sample.argb)) << std::hex << argb << " not " << sample.argb;
            }
        }
        // The image count takes a repeated name once while this loop counts layers, so the two
        // agree only if element names within a fixture differ.
        EXPECT_EQ(layout->GetImageCount(), elements);
    }
}
