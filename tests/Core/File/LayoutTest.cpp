// Layout containers: layer folders loose and archived, their element descriptions, look-ups
// and listings, and which storage a layout path opens as.
#include "Core/Base/FileStream.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"
#include "Platform/Win32/Process.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;
using Layouts = gvtest::FileLayerTest;

// Opens layouts through the file manager and checks what each container reports. LayerFolder puts
// this list and a few image files on disk. Its tests read the elements, match them to files, list
// them, and repeat part of that from a packed archive mounted over "data/". The tests on the plain
// fixture cover lists that do not parse and the choice between a folder and a Photoshop document.
// A mount affects only layouts opened after it is set, so the order of opening and mounting
// matters.
const char* const kInterface = R"(<Layers>
    <Layer name="background" x="-171" y="0" width="1366" height="768" opacity="255" ind="0"/>
    <Layer name="button" x="10" y="20" width="30" height="40" opacity="128" ind="3"/>
    <Layer name="Logo" x="1" y="2" width="3" height="4"/>
    <Layer name="star" x="5" y="6" width="64" height="32" opacity="200" ind="7" atlas="atlas.png" tu1="0.25" tv1="0.5" tu2="0.75" tv2="1.0"/>
    <Layer name="icons/coin" x="0" y="0" width="16" height="16" ind="8" atlas="sheet/icons.png" tu1="0" tv1="0" tu2="0.5"/>
    <Layer name="icons/gem" width="16" height="16"/>
    <Layer name="panels/top/bar" width="8"/>
    <Layer name="button" x="99" y="99" width="99" height="99" opacity="1" ind="99" atlas="again.png" tu1="0" tv1="0" tu2="1" tv2="0.5"/>
    <Layer x="1"/>
    <Layer name="after the nameless one"/>
</Layers>)";

class LayerFolder : public Layouts {
protected:
    void SetUp() override {
        Layouts::SetUp();
        // The files differ from the list on purpose. "button" has two images, "logo.tga" is lower
        // case while its element is "Logo", and "star", "icons/coin" and "panels/top/bar" have no
        // file at all.
        Put("data/gui/interface/layers.xml", kInterface);
        Put("data/gui/interface/background.jpg", "jpg bytes");
        Put("data/gui/interface/button.dds", "dds bytes");
        Put("data/gui/interface/button.png", "png bytes");
        Put("data/gui/interface/icons/gem.png", "gem");
        Put("data/gui/interface/logo.tga", "tga");
    }
};

TEST_F(LayerFolder, ElementsNamesRectanglesAndAtlasSubRectangles) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(dynamic_cast<file::PsdFolder*>(layout.get()), nullptr);
    EXPECT_EQ(layout->GetRootPath(), L"data/gui/interface/");

    struct Row {
        const wchar_t* name;
        int x, y, width, height;
        unsigned opacity;
        int index;
        bool atlas;
        float u, v, du, dv;
        const wchar_t* atlasName;
    };
    // Atlas rectangles are flipped vertically: v is 1 - tv2 and dv is tv2 - tv1. For "star", tv1
    // 0.5 and tv2 1.0 give v 0 and dv 0.5. For "button", tv1 0 and tv2 0.5 give v 0.5 and dv 0.5.
    // A missing tv2 counts as 1, so "icons/coin" gets v 0 and dv 1. The repeated "button" keeps
    // the position, size, opacity and index of the first one but hands it the atlas, which is why
    // row 1 is an atlas part too. A missing opacity becomes 255, other missing numbers 0.
    const Row rows[] = {
        {L"background", -171, 0, 1366, 768, 255, 0, false, 0, 0, 1, 1, L""},
        {L"button", 10, 20, 30, 40, 128, 3, true, 0, 0.5f, 1, 0.5f, L"data/gui/interface/again.png"},
        {L"Logo", 1, 2, 3, 4, 255, 0, false, 0, 0, 1, 1, L""},
        {L"star", 5, 6, 64, 32, 200, 7, true, 0.25f, 0, 0.5f, 0.5f, L"data/gui/interface/atlas.png"},
        {L"icons/coin", 0, 0, 16, 16, 255, 8, true, 0, 0, 0.5f, 1, L"data/gui/interface/sheet/icons.png"},
        {L"icons/gem", 0, 0, 16, 16, 255, 0, false, 0, 0, 1, 1, L""},
        {L"panels/top/bar", 0, 0, 8, 0, 255, 0, false, 0, 0, 1, 1, L""},
        {L"button", 10, 20, 30, 40, 128, 3, true, 0, 0.5f, 1, 0.5f, L"data/gui/interface/again.png"},
    };
    // Eight named layers come before the nameless one, the repeated "button" included. "after the
    // nameless one" is therefore not in the list.
    ASSERT_EQ(layout->GetImageCount(), std::size(rows));  // reading stops at the nameless layer
    for (std::uint32_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const base::ImageInfo* image = layout->GetImageInfo(i);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mName, r.name);
        EXPECT_EQ(image->mX, r.x) << i;
        EXPECT_EQ(image->mY, r.y) << i;
        EXPECT_EQ(image->mWidth, r.width) << i;
        EXPECT_EQ(image->mHeight, r.height) << i;
        EXPECT_EQ(image->mOpacity, r.opacity) << i;
        EXPECT_EQ(image->mIndex, r.index) << i;
        // The flag comes from the description, not from a file on disk: it is set for
        // "panels/top/bar" too, which has no image file.
        EXPECT_TRUE(image->mHasImage);
        EXPECT_FALSE(image->mRawPixels);
        EXPECT_EQ(image->mIsAtlas, r.atlas) << i;
        EXPECT_FLOAT_EQ(image->mU, r.u) << i;
        EXPECT_FLOAT_EQ(image->mV, r.v) << i;
        EXPECT_FLOAT_EQ(image->mDU, r.du) << i;
        EXPECT_FLOAT_EQ(image->mDV, r.dv) << i;
        EXPECT_EQ(image->mAtlasName, r.atlasName) << i;
    }
    // The repeat adds no entry: the list refers to the first one again.
    EXPECT_EQ(layout->GetImageInfo(1), layout->GetImageInfo(7));
    EXPECT_EQ(layout->FindImageInfo(L"button"), layout->GetImageInfo(1));
}

TEST_F(LayerFolder, ElementFilesAndLookUps) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/interface"));
    std::uint32_t index = 99;
    // No "star" file exists in the folder, so a look-up that tested the disk would return null
    // here.
    std::unique_ptr<file::ImageFileInfo> star(layout->GetImageFileInfo(L"star", file::kTextureExtensions, 6, &index));
    ASSERT_NE(star, nullptr);  // an atlas part tests no file of its own
    EXPECT_EQ(star->mPath, L"star");
    EXPECT_TRUE(star->GetImage().mIsAtlas);

    std::unique_ptr<file::ImageFileInfo> bg(layout->GetImageFileInfo(L"background", file::kTextureExtensions, 6, &index));
    ASSERT_NE(bg, nullptr);
    // The index tells which extension matched: 2 goes with ".jpg" here, and 1 with ".dds" in the
    // test of the two button images.
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(bg->mPath, L"background.jpg");
    EXPECT_EQ(bg->FileInfo::mName, L"background");
    // The info points back at the layout that made it, so the layout has to outlive it. Here the
    // layout is declared first and is therefore destroyed last.
    EXPECT_EQ(bg->mContainer, layout.get());
    std::unique_ptr<base::Stream> stream(bg->Open());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 9u);

    std::unique_ptr<file::ImageFileInfo> gem(layout->GetImageFileInfo(L"icons/gem", file::kTextureExtensions, 6, &index));
    ASSERT_NE(gem, nullptr);
    // The file name loses both the folder and the extension, while the path keeps the folder and
    // gains the extension that was found.
    EXPECT_EQ(gem->FileInfo::mName, L"gem");
    EXPECT_EQ(gem->mPath, L"icons/gem.png");
    EXPECT_EQ(layout->GetImageFileInfo(L"panels/top/bar", file::kTextureExtensions, 6, &index), nullptr);
    EXPECT_EQ(layout->GetImageFileInfo(L"nothing", file::kTextureExtensions, 6, &index), nullptr);

    EXPECT_NE(layout->FindImageInfo(L"Logo"), nullptr);
    // FindImageInfo compares names exactly, whereas ImageExists lowers the case of its argument
    // first. An element with capitals, such as "Logo", is thus found by the former under its own
    // spelling and missed by the latter, while "STAR" still reaches "star".
    EXPECT_EQ(layout->FindImageInfo(L"logo"), nullptr);
    EXPECT_FALSE(layout->ImageExists(L"Logo"));  // looks for "logo"
    EXPECT_TRUE(layout->ImageExists(L"STAR"));
    EXPECT_TRUE(layout->ImageFileExists(L"logo"));
    EXPECT_FALSE(layout->ImageFileExists(L"star"));
    EXPECT_TRUE(layout->ImageFolderExists(L"icons"));
    // There is no "panels" folder on disk; it exists through the element name "panels/top/bar".
    // Case and the trailing backslash do not matter, but a folder has to match as a whole part of
    // the path, so "icon" does not match "icons/coin".
    EXPECT_TRUE(layout->ImageFolderExists(L"PANELS\\"));
    EXPECT_FALSE(layout->ImageFolderExists(L"icon"));
}

TEST_F(LayerFolder, ButtonWithTwoImagesTakesTheFirstExtension) {
    Put("data/gui/plain/layers.xml", R"(<Layers><Layer name="button"/></Layers>)");
    Put("data/gui/plain/button.dds", "d");
    Put("data/gui/plain/button.png", "p");
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/plain"));
    std::uint32_t index = 0;
    std::unique_ptr<file::ImageFileInfo> info(layout->GetImageFileInfo(L"button", file::kTextureExtensions, 6, &index));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mPath, L"button.dds");
    EXPECT_EQ(index, 1u);
    // Without an extension list no file is tested, and the path is the bare element name with
    // nothing added.
    std::unique_ptr<file::ImageFileInfo> unchecked(layout->GetImageFileInfo(L"button", nullptr, 0, nullptr));
    EXPECT_EQ(unchecked->mPath, L"button");
}

TEST_F(LayerFolder, Listings) {
    Put("data/gui/list/layers.xml", R"(<Layers>
        <Layer name="b/z"/><Layer name="top"/><Layer name="a/y"/><Layer name="a/x"/><Layer name="a/deep/w"/>
    </Layers>)");
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/list"));
    struct Case {
        const wchar_t* folder;
        bool recursive;
        bool relative;
        Strings expected;
    };
    // Images come back in the order of the list, not sorted: "y" stands before "x". A search that
    // is not recursive leaves out "a/deep/w". The last flag of a case chooses between names
    // relative to the folder asked for and names from the layout's root, so "A\" with it gives "y"
    // and "a" without it gives "a/y".
    const Case images[] = {
        {L"", false, true, {L"top"}},
        {L"", true, false, {L"b/z", L"top", L"a/y", L"a/x", L"a/deep/w"}},
        {L"A\\", false, true, {L"y", L"x"}},
        {L"a", true, false, {L"a/y", L"a/x", L"a/deep/w"}},
    };
    for (const Case& c : images) {
        Strings list;
        EXPECT_EQ(layout->ListImages(c.folder, c.recursive, list, c.relative), BR_OK);
        EXPECT_EQ(list, c.expected) << testing::PrintToString(std::wstring(c.folder));
    }
    Strings folders;
    layout->ListImageFolders(L"", folders, true);
    // Folders, unlike images, come back sorted and once each: "b" is first in the list and "a"
    // holds three elements. "a/deep" is missing because it is not directly below the root.
    EXPECT_EQ(folders, (Strings{L"a", L"b"}));
    folders.clear();
    layout->ListImageFolders(L"a", folders, false);
    EXPECT_EQ(folders, (Strings{L"a/deep"}));
}

TEST_F(LayerFolder, ArchivedLayoutMatchesTheLooseOne) {
    Put("source/gui/interface/layers.xml", kInterface);
    Put("source/gui/interface/background.jpg", "archived jpg");
    gvtest::PackFolder(L"source", L"data.dat");

    std::unique_ptr<file::ImageContainer> loose(Manager().OpenImageContainer(L"data/gui/interface"));
    // The mount is set only after the loose layout is open, so the two containers read the same
    // path from different storage. The two background files differ in content, which shows below
    // where the bytes came from.
    Manager().mMounts[L"data/"] = L"data.dat";
    std::unique_ptr<file::ImageContainer> packed(Manager().OpenImageContainer(L"data/gui/interface"));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetRootPath(), loose->GetRootPath());
    EXPECT_EQ(packed->GetImageCount(), loose->GetImageCount());
    // The atlas name is built from the path the layout was opened by, not from the archive's name,
    // so it resolves through the mount table again.
    EXPECT_EQ(packed->FindImageInfo(L"star")->mAtlasName, L"data/gui/interface/atlas.png");
    std::uint32_t index = 0;
    std::unique_ptr<file::ImageFileInfo> bg(packed->GetImageFileInfo(L"background", file::kTextureExtensions, 6, &index));
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->mIsArchive);
    std::unique_ptr<base::Stream> stream(bg->Open());
    ASSERT_NE(stream, nullptr);
    char bytes[32] = {};
    EXPECT_EQ(stream->Read(bytes, 32), 12u);
    EXPECT_EQ(std::string(bytes, 12), "archived jpg");
    // "logo.tga" still lies in the loose folder but was not packed. The null shows that a layout
    // from an archive does not fall back to loose files, and the empty log below shows that a
    // missing image is no error.
    std::unique_ptr<file::ImageFileInfo> logo(packed->GetImageFileInfo(L"Logo", file::kTextureExtensions, 6, &index));
    EXPECT_EQ(logo, nullptr);  // its image is loose only
    EXPECT_EQ(mLog, L"");
}

// A broken list gives an empty layout and says so with the list's path; a folder without a list
// is a folder of loose images and says nothing.
TEST_F(Layouts, BrokenLayerListsGiveEmptyLayouts) {
    // The last text needs its explicit length. Built from the literal alone, the string would end
    // at the first NUL and repeat the empty case.
    const std::pair<std::string, const wchar_t*> broken[] = {
        {"", L"cannot parse"},
        {"<Layers><Layer name=\"a\"", L"cannot parse"},
        {"<Other><Layer name=\"a\"/></Other>", L"no \"Layers\" element in"},
        {std::string("\0\0\0", 3), L"cannot parse"}};
    int i = 0;
    for (const auto& [text, complaint] : broken) {
        const std::string folder = "gui/broken" + std::to_string(i++);
        Put(folder + "/layers.xml", text);
        // Cleared for each text, so that a complaint about an earlier folder cannot satisfy the
        // checks of this one.
        mLog.clear();
        std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(win32::Utf8ToWide(folder)));
        ASSERT_NE(layout, nullptr) << folder;
        EXPECT_EQ(layout->GetImageCount(), 0u) << folder;
        EXPECT_EQ(layout->FindImageInfo(L"a"), nullptr);
        EXPECT_FALSE(layout->ImageExists(L"a"));
        EXPECT_NE(mLog.find(complaint), std::wstring::npos) << testing::PrintToString(mLog);
        EXPECT_NE(mLog.find(win32::Utf8ToWide(folder) + L"/layers.xml"), std::wstring::npos)
            << testing::PrintToString(mLog);
    }
    // The last broken list has left its complaint here, which would fail the check for an empty
    // log below.
    mLog.clear();
    MakeFolder("gui/no_list");
    std::unique_ptr<file::ImageContainer> empty(Manager().OpenImageContainer(L"gui/no_list"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetImageCount(), 0u);
    EXPECT_EQ(mLog, L"");
}

TEST_F(Layouts, PhotoshopDocumentsAreLooseFilesOnly) {
    // Four bytes of signature with no header behind them are enough, because these checks need
    // only the file to exist under its name. The document opens with no images instead of being
    // refused, as the checks on "menu" below show.
    Put("gui/menu.psd", "8BPS");
    Put("gui/both.psd", "8BPS");
    Put("gui/both/layers.xml", "<Layers><Layer name=\"x\"/></Layers>");
    Put("gui/plain", "not a document");
    struct Case {
        const wchar_t* path;
        const char* kind;  // "folder", "psd" or null
        const wchar_t* root;
    };
    const Case cases[] = {
        {L"gui/menu", "psd", L"gui/menu.psd/"},
        {L"gui/menu.psd", "psd", L"gui/menu.psd/"},
        {L"gui/both", "folder", L"gui/both/"},  // a folder wins over a document of its name
        {L"gui/plain", nullptr, nullptr},
        {L"gui/none", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(c.path));
        const std::string what = testing::PrintToString(std::wstring(c.path));
        if (c.kind == nullptr) {
            EXPECT_EQ(layout, nullptr) << what;
            continue;
        }
        ASSERT_NE(layout, nullptr) << what;
        // Comparing two truths checks both directions at once: a "psd" case has to give a PsdFile,
        // and a "folder" case must not.
        EXPECT_EQ(dynamic_cast<file::PsdFile*>(layout.get()) != nullptr, std::string(c.kind) == "psd") << what;
        EXPECT_EQ(layout->GetRootPath(), c.root) << what;
    }
    std::unique_ptr<file::ImageContainer> menu(Manager().OpenImageContainer(L"gui/menu"));
    auto* document = dynamic_cast<file::PsdFile*>(menu.get());
    EXPECT_EQ(document->mDiskPath, L"gui/menu.psd");
    EXPECT_EQ(document->GetImageCount(), 0u);
    EXPECT_EQ(document->FindImageInfo(L"x"), nullptr);
    EXPECT_EQ(document->OpenFile(L"x"), nullptr);

    // Inside an archive a ".psd" entry is not a layout: it would be looked for on disk.
    Put("source/gui/inside.psd", "8BPS");
    gvtest::PackFolder(L"source", L"data.dat");
    Manager().mMounts[L"data/"] = L"data.dat";
    // Shows that the mount works and the entry is there, so the null layout below comes from the
    // kind of storage and not from a wrong path.
    EXPECT_TRUE(Manager().FileExists(L"data/gui/inside.psd"));
    EXPECT_EQ(Manager().OpenImageContainer(L"data/gui/inside"), nullptr);
}

TEST(PsdFileLayer, FlagsFollowTheName) {
    struct Case {
        const wchar_t* name;
        bool hasImage;
    };
    // A '|' in the name marks a layer without an image, whether or not a group stands before it.
    // "group/button" shows that the '/' alone does not.
    for (const Case& c : {Case{L"group/button", true}, Case{L"group/hit|box", false},
                          Case{L"pivot|center", false}, Case{L"box", true}}) {
        const file::PsdFileLayer layer(c.name, 1, 2, 3, 4, 255, 5);
        EXPECT_EQ(layer.mHasImage, c.hasImage) << testing::PrintToString(std::wstring(c.name));
        EXPECT_TRUE(layer.mRawPixels);
        EXPECT_FALSE(layer.mIsAtlas);
    }
}

}  // namespace
