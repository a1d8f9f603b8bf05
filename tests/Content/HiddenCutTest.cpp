// The layout mark under="...": the generator cuts from a picture only pixels that an opaque
// picture above it hides with the margin all round, so the screen never shows the cut, and it
// refuses marks it cannot keep to that.
#include "tests/Content/ContentFixture.h"
#include "tests/ScratchFolder.h"
#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Images.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Png.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gvtest {
namespace {

namespace fs = std::filesystem;

// A picture at its layout place, straight RGBA.
struct Placed {
    int x = 0, y = 0;
    contentgen::RgbaImage image;

    bool Holds(int px, int py) const {
        return px >= x && py >= y && px < x + image.width && py < y + image.height;
    }
    // The pixel at a layout place; transparent outside the picture.
    std::uint32_t At(int px, int py) const {
        if (!Holds(px, py)) return 0;
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(py - y) * image.width + (px - x)) * 4];
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

Rect RectOf(const tinyxml2::XMLElement& entry) {
    return {entry.IntAttribute("x"), entry.IntAttribute("y"), entry.IntAttribute("width"), entry.IntAttribute("height")};
}

const tinyxml2::XMLElement* Find(const tinyxml2::XMLDocument& list, const std::string& name) {
    for (const tinyxml2::XMLElement* entry = list.RootElement()->FirstChildElement("Layer"); entry != nullptr;
         entry = entry->NextSiblingElement("Layer"))
        if (entry->Attribute("name") == name) return entry;
    return nullptr;
}

Placed Paint(const contentgen::ElementPainter& painter, const Rect& rect) {
    contentgen::Canvas canvas(rect.width, rect.height);
    painter(canvas.cr(), rect.width, rect.height);
    return {rect.x, rect.y, contentgen::FromSurface(canvas.surface())};
}

// A part of a placed picture, at its own place.
Placed Crop(const Placed& from, const Rect& part) {
    Placed piece{part.x, part.y, {part.width, part.height, {}}};
    piece.image.pixels.resize(static_cast<std::size_t>(part.width) * part.height * 4, 0);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const std::uint32_t pixel = from.At(part.x + x, part.y + y);
            for (int c = 0; c < 4; ++c)
                piece.image.pixels[(static_cast<std::size_t>(y) * part.width + x) * 4 + c] =
                    static_cast<std::uint8_t>(pixel >> (8 * c));
        }
    return piece;
}

Placed FromDecoded(const Decoded& decoded, const Rect& place) {
    Placed placed{place.x, place.y, {decoded.width, decoded.height, decoded.bgra}};
    for (std::size_t i = 0; i < placed.image.pixels.size(); i += 4) std::swap(placed.image.pixels[i], placed.image.pixels[i + 2]);
    return placed;
}

// Whether every place within margin of (x, y) that the target's rectangle holds is an alpha-255
// pixel of the cover (places outside the rectangle are never drawn by the target).
bool HiddenUnder(const Placed& cover, const Rect& target, int x, int y, int margin) {
    for (int dy = -margin; dy <= margin; ++dy)
        for (int dx = -margin; dx <= margin; ++dx) {
            if (!target.Holds(x + dx, y + dy)) continue;
            if ((cover.At(x + dx, y + dy) >> 24) != 255) return false;
        }
    return true;
}

// Every marked picture of the generated set is its painted picture except for pixels made
// transparent that lie, with the margin all round, under alpha-255 pixels of one picture of an
// element named (as painted, within its generated boxes, pieces included); on the main menu that
// takes the sky's bottom, hidden under the ground, off its box.
TEST_F(ContentCheck, CutPixelsLieDeepUnderAnOpaquePictureAbove) {
    contentgen::PrepareDrawing();
    const std::map<std::string, contentgen::LayoutPainters> painters = {
        {"main_menu", contentgen::MainMenuPainters()}};
    std::size_t marked = 0;
    for (const auto& folder : fs::directory_iterator(fs::path(GV_CONTENT_DIR) / "data/gui")) {
        const std::string layoutName = folder.path().filename().string();
        if (!fs::exists(folder.path() / "layers.xml")) continue;
        SCOPED_TRACE(layoutName);
        tinyxml2::XMLDocument source, generated;
        const std::string sourceText = Loose(folder.path() / "layers.xml");
        ASSERT_EQ(source.Parse(sourceText.c_str(), sourceText.size()), tinyxml2::XML_SUCCESS);
        std::string generatedText;
        ASSERT_TRUE(Read("data/gui/" + layoutName + "/layers.xml", generatedText));
        ASSERT_EQ(generated.Parse(generatedText.c_str(), generatedText.size()), tinyxml2::XML_SUCCESS);
        std::unique_ptr<file::ImageContainer> layout(
            Manager().OpenImageContainer(base::ToWide("data/gui/" + layoutName, base::ENCODING_UTF8)));
        ASSERT_NE(layout, nullptr);
        for (const tinyxml2::XMLElement* entry = source.RootElement()->FirstChildElement("Layer"); entry != nullptr;
             entry = entry->NextSiblingElement("Layer")) {
            const char* mark = entry->Attribute(contentgen::kUnderAttribute);
            if (mark == nullptr) continue;
            const std::string name = entry->Attribute("name");
            SCOPED_TRACE(name);
            ++marked;
            const auto found = painters.find(layoutName);
            if (found == painters.end()) {
                ADD_FAILURE() << "this test has no painters for the layout";
                continue;
            }
            const contentgen::LayoutPainters& paint = found->second;
            const Rect rect = RectOf(*entry);
            const Placed before = Paint(paint.at(name), rect);
            Decoded decoded;
            ASSERT_TRUE(DecodeElement(*layout, name, decoded));
            const tinyxml2::XMLElement* cut = Find(generated, name);
            ASSERT_NE(cut, nullptr);
            const Placed after = FromDecoded(decoded, RectOf(*cut));
            std::vector<Placed> covers;
            std::istringstream names(mark);
            for (std::string cover; names >> cover;) {
                const tinyxml2::XMLElement* sourceCover = Find(source, cover);
                ASSERT_NE(sourceCover, nullptr) << cover;
                const Placed painted = Paint(paint.at(cover), RectOf(*sourceCover));
                std::string piece = cover;
                for (int count = 2; Find(generated, piece) != nullptr; ++count) {
                    covers.push_back(Crop(painted, RectOf(*Find(generated, piece))));
                    piece = cover + "+" + std::to_string(count);
                }
            }
            std::size_t hidden = 0, wrong = 0;
            std::string first;
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = rect.x; x < rect.x + rect.width; ++x) {
                    const std::uint32_t was = before.At(x, y), is = after.At(x, y);
                    if ((was >> 24) == 0 ? (is >> 24) == 0 : is == was) continue;
                    bool under = false;
                    for (const Placed& cover : covers)
                        under = under || ((is >> 24) == 0 && HiddenUnder(cover, rect, x, y, contentgen::kHiddenMargin));
                    if (under) {
                        ++hidden;
                    } else if (wrong++ == 0) {
                        first = "at " + std::to_string(x) + ", " + std::to_string(y);
                    }
                }
            EXPECT_EQ(wrong, 0u) << "pixels changed that nothing hides, the first " << first;
            EXPECT_GT(hidden, 0u);
            if (name == "back/back") {
                EXPECT_LT(cut->IntAttribute("height"), rect.height / 2 + rect.height / 4) << "the sky's bottom is cut off";
            }
        }
    }
    EXPECT_GE(marked, 2u) << "the main menu's sky and ground";
}

// A picture's bilinear sample at a layout point, read as the device's filter reads it with
// clamped edges, and what blending it over the frame adds: its colour times its alpha, and its
// alpha. Transparent outside the picture's box, where its quad does not reach.
std::array<double, 4> Sample(const Placed& picture, double u, double v) {
    std::array<double, 4> sample{};
    const int width = picture.image.width, height = picture.image.height;
    if (u < picture.x || v < picture.y || u >= picture.x + width || v >= picture.y + height) return sample;
    const double tx = u - picture.x - 0.5, ty = v - picture.y - 0.5;
    const int left = static_cast<int>(std::floor(tx)), top = static_cast<int>(std::floor(ty));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double weight = (i == 0 ? 1.0 - (tx - left) : tx - left) * (j == 0 ? 1.0 - (ty - top) : ty - top);
            if (weight == 0.0) continue;
            const int x = std::clamp(left + i, 0, width - 1), y = std::clamp(top + j, 0, height - 1);
            const std::uint8_t* pixel = &picture.image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) sample[c] += weight * pixel[c];
        }
    for (int c = 0; c < 3; ++c) sample[c] *= sample[3] / 255.0;
    return sample;
}

// The element's picture as the generator would write it unmarked: painted, cut to its visible box.
Placed PaintTrimmed(const contentgen::ElementPainter& painter, const Rect& rect) {
    contentgen::Canvas canvas(rect.width, rect.height);
    painter(canvas.cr(), rect.width, rect.height);
    const contentgen::VisibleBox box = contentgen::FindVisibleBox(canvas.surface());
    contentgen::Canvas trimmed(box.width, box.height);
    cairo_set_operator(trimmed.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(trimmed.cr(), canvas.surface(), -box.x, -box.y);
    cairo_paint(trimmed.cr());
    return {rect.x + box.x, rect.y + box.y, contentgen::FromSurface(trimmed.surface())};
}

// The main menu's landscape filtered at window scales other than 1, off the pixel grid: wherever
// a marked picture samples otherwise than it would unmarked, a picture above it that is the same
// as ever is opaque, so nothing drawn between them (lights, particles) nor below shows the cut.
TEST_F(ContentCheck, AtOtherWindowScalesAnOpaquePictureStillHidesTheCut) {
    contentgen::PrepareDrawing();
    const contentgen::LayoutPainters paint = contentgen::MainMenuPainters();
    tinyxml2::XMLDocument source, generated;
    const std::string sourceText = Loose(fs::path(GV_CONTENT_DIR) / "data/gui/main_menu/layers.xml");
    ASSERT_EQ(source.Parse(sourceText.c_str(), sourceText.size()), tinyxml2::XML_SUCCESS);
    std::string generatedText;
    ASSERT_TRUE(Read("data/gui/main_menu/layers.xml", generatedText));
    ASSERT_EQ(generated.Parse(generatedText.c_str(), generatedText.size()), tinyxml2::XML_SUCCESS);
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/main_menu"));
    ASSERT_NE(layout, nullptr);
    // Back to front.
    std::vector<Placed> unmarked, drawn;
    for (const char* name : {"back/back", "back/ground", "middle/bushes", "middle/trees", "middle/trees+2"}) {
        const tinyxml2::XMLElement* entry = Find(generated, name);
        ASSERT_NE(entry, nullptr) << name;
        Decoded decoded;
        ASSERT_TRUE(DecodeElement(*layout, name, decoded)) << name;
        drawn.push_back(FromDecoded(decoded, RectOf(*entry)));
        const tinyxml2::XMLElement* written = Find(source, name);
        const bool marked = written != nullptr && written->Attribute(contentgen::kUnderAttribute) != nullptr;
        unmarked.push_back(marked ? PaintTrimmed(paint.at(name), RectOf(*written)) : drawn.back());
    }
    struct View {
        double scale, left, top;  // a screen pixel's centre c is the layout point c / scale + (left, top)
    };
    for (const View view : {View{0.6, -171.3, 0.4}, View{1.3, -170.6, -0.2}}) {
        SCOPED_TRACE(view.scale);
        std::size_t changed = 0, shown = 0;
        std::string first;
        for (int sy = 0; sy < static_cast<int>(768 * view.scale); ++sy)
            for (int sx = 0; sx < static_cast<int>(1366 * view.scale); ++sx) {
                const double u = (sx + 0.5) / view.scale + view.left, v = (sy + 0.5) / view.scale + view.top;
                int top = -1;
                for (std::size_t k = 0; k < drawn.size(); ++k)
                    if (Sample(drawn[k], u, v) != Sample(unmarked[k], u, v)) top = static_cast<int>(k);
                if (top < 0) continue;
                ++changed;
                bool hidden = false;
                for (std::size_t k = static_cast<std::size_t>(top) + 1; k < drawn.size() && !hidden; ++k)
                    hidden = Sample(drawn[k], u, v)[3] >= 255.0 - 1e-9;
                if (!hidden && shown++ == 0) first = std::to_string(u) + ", " + std::to_string(v);
            }
        EXPECT_EQ(shown, 0u) << "places where the cut shows, the first at " << first;
        EXPECT_GT(changed, 0u);
    }
}

// The generator on a small layout: "low" (opaque, 200 x 60) under "top", trimmed in pieces, two
// opaque blocks 40 rows high at the left and right ends with 80 columns between them; marks the
// generator cannot keep fail the layout.
TEST(HiddenCut, AMarkCutsOnlyPixelsDeepUnderItsCoversAndRefusesWhatItCannotHold) {
    const auto opaque = [](cairo_t* cr, int width, int height) {
        cairo_set_source_rgba(cr, 0.8, 0.4, 0.2, 1.0);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
    };
    const contentgen::LayoutPainters painters = {
        {"low", opaque},
        {"top",
         [](cairo_t* cr, int, int) {
             cairo_set_source_rgba(cr, 0.2, 0.5, 0.9, 1.0);
             cairo_rectangle(cr, 0, 20, 60, 40);
             cairo_rectangle(cr, 140, 20, 60, 40);
             cairo_fill(cr);
         }},
        {"loose", opaque},
        {"faint", opaque},
        {"whole", opaque},
    };
    struct Case {
        const char* what;
        const char* low;  // the marked element's own attributes
        const char* top;
        bool generated;
    };
    const Case cases[] = {
        {"a sound mark", R"(trim="visible" under="top")", "", true},
        {"names nothing", R"(trim="visible" under=" ")", "", false},
        {"a name not in the list", R"(trim="visible" under="top gone")", "", false},
        {"a cover that may be moved", R"(trim="visible" under="loose")", "", false},
        {"a cover not at full opacity", R"(trim="visible" under="faint")", "", false},
        {"a cover below it", R"(trim="visible")", R"(under="low")", false},
        {"a marked element that may be moved", R"(under="top")", "", false},
        {"a picture hidden whole", R"(trim="visible" under="whole")", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        scratch.Put("layers.xml", std::string("<Layers>\n") +
                                      R"(<Layer name="low" x="0" y="0" width="200" height="60" opacity="255" ind="0" )" +
                                      c.low + "/>\n" +
                                      R"(<Layer name="top" x="0" y="0" width="200" height="60" opacity="255" ind="1" trim="pieces" )" +
                                      c.top + "/>\n" +
                                      R"(<Layer name="loose" x="0" y="0" width="200" height="60" opacity="255" ind="2"/>
<Layer name="faint" x="0" y="0" width="200" height="60" opacity="128" ind="3" trim="visible"/>
<Layer name="whole" x="0" y="0" width="200" height="60" opacity="255" ind="4" trim="visible"/>
</Layers>
)");
        ASSERT_EQ(contentgen::DrawLayout(scratch.Root().string(), painters), c.generated);
        if (!c.generated) continue;
        Decoded low;
        ASSERT_TRUE(DecodeImage(scratch.Get("low.png"), low));
        ASSERT_EQ(low.width, 200);
        ASSERT_EQ(low.height, 60);
        const auto alpha = [&low](int x, int y) { return low.bgra[(static_cast<std::size_t>(y) * low.width + x) * 4 + 3]; };
        // The two blocks' outer sides and bottom meet the picture's edges, which need no margin.
        struct Probe {
            int x, y, alpha;
        };
        const Probe probes[] = {
            {0, 22, 0},      {57, 22, 0},  {57, 59, 0},   {142, 40, 0}, {199, 59, 0},  // deep inside a block
            {30, 21, 255},   {170, 21, 255},                                               // the blocks' top margin
            {58, 40, 255},   {141, 40, 255},                                               // their inner sides' margin
            {100, 50, 255},  {100, 0, 255},                                                // between and above them
        };
        for (const Probe& probe : probes) EXPECT_EQ(alpha(probe.x, probe.y), probe.alpha) << probe.x << ", " << probe.y;
    }
}

}  // namespace
}  // namespace gvtest
