// One screen layout stored two ways, a Photoshop document written by the test's builder and a
// layer folder of PNG files with its layers.xml, each opened by name through the file manager
// and built by the control helper: both draw the same pixels on the Direct3D 9 back end on GL.
// The two back buffers are written to layout_psd.png and layout_folder.png in the build folder.

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/GameControl.h"
#include "Core/Widget/GameControlHelper.h"
#include "tests/Core/File/Psd/PsdBuilder.h"
#include "tests/Core/Widget/gl/DeviceScene.h"
#include "tests/Support/ImageFixtures.h"
#include "tests/Support/LayersXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using render::test::Picture;
using render::test::Rgba;

constexpr int kWidth = 480;
constexpr int kHeight = 270;
constexpr std::uint32_t kPsdRgb = 3;

// One element: its name in the layout, its rectangle and its picture.
struct Element {
    std::string name;
    int x, y, width, height;
    Picture picture;
};

// Clamps first, because converting an out-of-range double to a byte is undefined, then rounds to
// nearest: 0.5 gives 128 and 1.0 gives 255.
std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// The colour is not multiplied by alpha. A t above 1 runs past b, and Byte then limits the result;
// the gems reach about 1.1 at their far edge.
Rgba Mix(const double a[3], const double b[3], double t, double alpha) {
    return {Byte(a[0] + (b[0] - a[0]) * t), Byte(a[1] + (b[1] - a[1]) * t), Byte(a[2] + (b[2] - a[2]) * t), Byte(alpha)};
}

// Calls pixel with the centre of each pixel, row by row from the top. Record copies the pixels
// into its planes in this same order.
Picture Paint(int width, int height, const std::function<Rgba(double, double)>& pixel) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(pixel(x + 0.5, y + 0.5));
    return p;
}

// Coverage of a rounded rectangle filling the picture, with a one-pixel soft edge.
double RoundedCoverage(double x, double y, double w, double h, double r) {
    // dx and dy measure how far the point lies beyond the inner rectangle that holds the corner
    // centres, and are 0 inside it. On the 300 x 198 panel with radius 22, the middle of the left
    // edge has dx 21.5 and dy 0, so coverage is 1; the corner pixel is 30.4 away and gets 0.
    const double dx = std::max(std::abs(x - w / 2) - (w / 2 - r), 0.0);
    const double dy = std::max(std::abs(y - h / 2) - (h / 2 - r), 0.0);
    return std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
}

// The order matters: loose elements go from the bottom up, and elements sharing a prefix before
// the slash must stand next to each other, because Document turns each unbroken run into one
// group.
std::vector<Element> Screen() {
    const double dusk[3] = {0.42, 0.26, 0.62}, rose[3] = {0.95, 0.58, 0.62};
    const double cream[3] = {1.0, 0.96, 0.88}, sand[3] = {0.98, 0.86, 0.70};
    const double gold[3] = {1.0, 0.90, 0.42}, amber[3] = {0.93, 0.55, 0.12};
    const double mint[3] = {0.52, 0.88, 0.46}, leaf[3] = {0.16, 0.62, 0.30}, moss[3] = {0.10, 0.45, 0.22};
    std::vector<Element> out;
    out.push_back({"bg", 0, 0, kWidth, kHeight, Paint(kWidth, kHeight, [&](double x, double y) {
                       // The divisor is the numerator's value at the bottom right corner, 270 +
                       // 144 = 414, so the blend runs from 0 to 1 along the diagonal.
                       return Mix(dusk, rose, (y + 0.3 * x) / (kHeight + 0.3 * kWidth), 1.0);
                   })});
    out.push_back({"panel", 90, 36, 300, 198, Paint(300, 198, [&](double x, double y) {
                       return Mix(cream, sand, y / 198, 0.96 * RoundedCoverage(x, y, 300, 198, 22));
                   })});
    for (int i = 0; i < 3; ++i) {
        const Picture gem = Paint(52, 52, [&](double x, double y) {
            // The colour spreads from (22, 20), up and left of the disc's centre at (26, 26),
            // which gives an off-centre highlight. The edge fades between radius 24.5 and 25.5.
            const double d = std::hypot(x - 22, y - 20) / 30;
            const double edge = std::clamp(25.5 - std::hypot(x - 26, y - 26), 0.0, 1.0);
            return Mix(gold, amber, d, edge);
        });
        out.push_back({"icons/gem" + std::to_string(i), 150 + 64 * i, 70, 52, 52, gem});
    }
    auto button = [&](const double* top, const double* bottom, int w, int h) {
        return Paint(w, h, [=](double x, double y) {
            // A radius of half the height makes both ends round.
            return Mix(top, bottom, y / h, RoundedCoverage(x, y, w, h, h / 2.0));
        });
    };
    out.push_back({"button/normal", 160, 160, 160, 50, button(mint, leaf, 160, 50)});
    // Smaller than the normal look by 4 pixels each way and centred on the same x, 240, but one
    // pixel lower: 186 against 185.
    out.push_back({"button/pressed", 162, 163, 156, 46, button(leaf, moss, 156, 46)});
    return out;
}

psdtest::LayerPlan Record(const std::string& name, const Element* e) {
    psdtest::LayerPlan plan;
    plan.name = name;
    // A null element gives a record with just a name, leaving the rectangle and channels as the
    // builder sets them.
    if (e == nullptr) return plan;
    // Right and bottom are exclusive: the first gem starts at x 150 and ends at 202.
    plan.left = e->x, plan.top = e->y, plan.right = e->x + e->width, plan.bottom = e->y + e->height;
    psdtest::Bytes a, r, g, b;
    for (const Rgba& p : e->picture.pixels) a.push_back(p.a), r.push_back(p.r), g.push_back(p.g), b.push_back(p.b);
    // A Photoshop layer stores each channel as a separate plane. Channel -1 is the transparency,
    // and 0, 1 and 2 are red, green and blue.
    plan.channels = {{-1, a}, {0, r}, {1, g}, {2, b}};
    return plan;
}

// Document passes type 3 for the marker that closes a group from below and type 1 for the record
// that names an open group.
psdtest::LayerPlan Group(const std::string& name, std::uint32_t type) {
    psdtest::LayerPlan plan;
    plan.name = name;
    plan.extra = psdtest::SectionDivider(type);
    return plan;
}

// Bottom layer first: the background record the layout passes over, the loose elements, then
// each group as its end marker, its members from the bottom up and its opening record.
psdtest::Bytes Document(const std::vector<Element>& elements) {
    std::vector<psdtest::LayerPlan> layers = {Record("Background", nullptr)};
    std::string open;
    for (auto e = elements.begin(); e != elements.end();) {
        const std::size_t slash = e->name.find('/');
        if (slash == std::string::npos) {
            layers.push_back(Record(e->name, &*e));
            ++e;
            continue;
        }
        const std::string group = e->name.substr(0, slash);
        // Finds the end of the run. The slash in the prefix keeps a name that merely begins with
        // the same letters out of the group.
        auto end = std::find_if(e, elements.end(), [&](const Element& o) { return o.name.rfind(group + "/", 0) != 0; });
        layers.push_back(Group("</Layer group>", 3));
        // Walks the run backwards, so its first element ends up on top. The icons become the end
        // marker, gem2, gem1, gem0 and then the record named icons.
        for (auto m = end; m != e;) {
            --m;
            // The prefix is dropped, since the enclosing group supplies it.
            layers.push_back(Record(m->name.substr(slash + 1), &*m));
        }
        layers.push_back(Group(group, 1));
        e = end;
    }
    return psdtest::LayeredDocument(kPsdRgb, kWidth, kHeight, 3, layers);
}

// The stream closes on return, so the content is written out before the file manager opens the
// file. Binary mode keeps the bytes unchanged.
void Put(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The button: two looks from the layout, the pressed one hidden.
class PlayButton : public gui::GameControl {
public:
    PlayButton() {
        // The base works on this object's own array, whose two entries start null and are filled
        // by LoadStateImage.
        mStateLayers = mStates;
        mStateCount = 2;
    }
    layer::ImageLayer* mStates[2] = {nullptr, nullptr};
};

class LayoutSources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mDevice.Open(L"GleamvaleLayoutSourcesTest", kWidth, kHeight));
        // The global has to point at this device before a layout is built, and TearDown clears it
        // before the fixture destroys the device.
        gRender = mDevice.Render();
    }
    void TearDown() override { gRender = nullptr; }

    // Builds the screen from the layout by element name, draws it once and reads it back.
    void Draw(const std::wstring& layoutName, const std::vector<Element>& elements,
              std::vector<std::uint32_t>& pixels) {
        // Declared first and so destroyed last: the helper and the button are both initialised
        // with this container and this screen.
        std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(layoutName));
        ASSERT_NE(layout, nullptr);
        auto screen = std::make_unique<widget::BaseBoard>();
        screen->SetRect(math::Vector4(0, 0, kWidth, kHeight));
        {
            gui::GameControlHelper helper;
            ASSERT_EQ(helper.InitWithContainer(layout.get(), screen.get(), nullptr, nullptr, false), BR_OK);
            for (const Element& e : elements) {
                // The button's two looks are loaded by PlayButton below; adding them here too
                // would draw them a second time, with the pressed one visible.
                if (e.name.rfind("button/", 0) == 0) continue;
                ASSERT_EQ(helper.AddImageLayer(std::wstring(e.name.begin(), e.name.end()), gui::kHitNone, nullptr,
                                               nullptr),
                          BR_OK);
            }
            auto* play = new PlayButton;
            ASSERT_EQ(play->InitWithContainer(layout.get(), screen.get(), nullptr, nullptr, false), BR_OK);
            ASSERT_EQ(play->LoadStateImage(0, L"button/normal", nullptr), BR_OK);
            ASSERT_EQ(play->LoadStateImage(1, L"button/pressed", nullptr), BR_OK);
            // Called once both looks are loaded. The pressed look is hidden afterwards, so the
            // pictures show the normal one.
            play->ArrangeStates();
            play->mStates[1]->mVisible = false;
            ASSERT_EQ(helper.AddLayer(play, gui::kHitKeep, nullptr), BR_OK);

            widget::FrameManager manager;
            ASSERT_EQ(manager.ShowFrame(screen.get(), false, true, false), BR_OK);
            ASSERT_NO_FATAL_FAILURE(mDevice.DrawAndRead(
                [&](render::Graphics& graphics) { ASSERT_EQ(manager.Draw(&graphics), BR_OK); }, pixels));
            // The screen belongs to the unique_ptr above, so the manager gives it up before either
            // is destroyed.
            manager.RemoveAllFrames(false, false);
        }
    }

    void Write(const std::string& name, const std::vector<std::uint32_t>& pixels) const {
        EXPECT_TRUE(gvtest::WritePixelsPng((mOutput / name).string(), pixels, kWidth, kHeight)) << name;
    }

    // The build folder, where the pictures are kept; the test works in a scratch folder.
    const std::filesystem::path mOutput = std::filesystem::current_path();
    // Members are built in order, so the current path above is read before the scratch folder
    // takes effect. In reverse, the device goes before the folder.
    gvtest::SceneFolder mFolder;
    gvtest::DeviceScene mDevice;
};

TEST_F(LayoutSources, ADocumentAndALayerFolderDrawTheSamePixels) {
    const std::vector<Element> elements = Screen();
    // The folder is chosen for a name that is a folder, the document for one that needs ".psd".
    for (const Element& e : elements) {
        const render::test::Bytes8 png = render::test::MakePng(e.picture);
        Put("folder/screen/" + e.name + ".png", png.data(), png.size());
    }
    // The PNG files carry only pixels, so the layout's placement has to come from this list, made
    // from the same elements as the document.
    const std::string xml = gvtest::LayersXml(elements);
    Put("folder/screen/layers.xml", xml.data(), xml.size());
    const psdtest::Bytes psd = Document(elements);
    Put("document/screen.psd", psd.data(), psd.size());

    for (const auto& [name, isDocument] : {std::pair{L"document/screen", true}, std::pair{L"folder/screen", false}}) {
        std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance().OpenImageContainer(name));
        // A container that failed to open is null and so is its cast, which makes one of the two
        // checks fail for either row.
        EXPECT_EQ(dynamic_cast<file::PsdFile*>(layout.get()) != nullptr, isDocument);
        EXPECT_EQ(dynamic_cast<file::PsdFolder*>(layout.get()) != nullptr, !isDocument);
    }
    std::vector<std::uint32_t> fromDocument, fromFolder;
    Draw(L"document/screen", elements, fromDocument);
    Draw(L"folder/screen", elements, fromFolder);
    // Draw's own assertions return only from Draw. Stopping here keeps the loop below from
    // indexing pixels that were never read.
    ASSERT_FALSE(HasFatalFailure());
    Write("layout_psd.png", fromDocument);
    Write("layout_folder.png", fromFolder);
    // Both screens are gone by now, so a texture still in the map was not given back.
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());

    int differing = 0;
    for (std::size_t i = 0; i < fromDocument.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((fromDocument[i] >> shift) & 0xFFu);
            const int b = static_cast<int>((fromFolder[i] >> shift) & 0xFFu);
            // A difference of one step per channel is allowed for rounding. The break counts a
            // pixel once however many channels differ, and the top byte is not compared.
            if (std::abs(a - b) > 1) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0);

    // The drawing is the screen, not an empty target: the card, a gem and the green button.
    auto at = [&](int x, int y) { return fromDocument[static_cast<std::size_t>(y) * kWidth + x]; };
    auto channel = [](std::uint32_t w, int shift) { return static_cast<int>((w >> shift) & 0xFFu); };
    // The card is about 249 in red here, while the background alone would be near 168. A black
    // target would fail this check and the three after it.
    EXPECT_GT(channel(at(120, 150), 16), 230);
    EXPECT_GT(channel(at(176, 96), 16), channel(at(176, 96), 0) + 80);
    // The button's centre: about 0.75 green against 0.34 red, a difference near 105.
    EXPECT_GT(channel(at(240, 185), 8), channel(at(240, 185), 16) + 60);
    EXPECT_LT(channel(at(5, 5), 8), channel(at(5, 5), 0));
}

}  // namespace
