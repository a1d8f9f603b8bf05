// Pictures and fonts of the content set: each decodes through the engine's image loader, the
// font descriptions hold what the engine requires, and a review picture of every sheet and
// font page (fonts with a line of sample text set from their own metrics) goes to
// <build>/content_review/.
#include "tests/Content/ContentFixture.h"
#include "tests/Content/ContentNames.h"

#include "tools/contentgen/Png.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace gvtest {
namespace {

namespace fs = std::filesystem;

// A picture for review: a backdrop of two soft plum tones, images blended over it.
class ReviewPicture {
public:
    ReviewPicture(int width, int height) {
        mImage.width = width;
        mImage.height = height;
        mImage.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool light = ((x / 16) + (y / 16)) % 2 == 0;
                std::uint8_t* p = Pixel(x, y);
                p[0] = light ? 86 : 70;
                p[1] = light ? 44 : 34;
                p[2] = light ? 104 : 88;
                p[3] = 255;
            }
    }

    // Blends a region of the decoded image (BGRA) at x, y, tinted by the colour.
    void Blend(const Decoded& image, int sx, int sy, int w, int h, int dx, int dy,
               const std::uint8_t tint[3] = nullptr) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int tx = dx + x;
                const int ty = dy + y;
                if (tx < 0 || ty < 0 || tx >= mImage.width || ty >= mImage.height) continue;
                const std::uint8_t* s = &image.bgra[(static_cast<std::size_t>(sy + y) * image.width + sx + x) * 4];
                const unsigned a = s[3];
                std::uint8_t* d = Pixel(tx, ty);
                const unsigned source[3] = {s[2], s[1], s[0]};
                for (int c = 0; c < 3; ++c) {
                    const unsigned value = tint != nullptr ? source[c] * tint[c] / 255 : source[c];
                    d[c] = static_cast<std::uint8_t>((value * a + d[c] * (255 - a)) / 255);
                }
            }
    }

    bool Save(const std::string& name) const {
        fs::create_directories("content_review");
        return contentgen::WritePng("content_review/" + name + ".png", mImage);
    }

private:
    std::uint8_t* Pixel(int x, int y) { return &mImage.pixels[(static_cast<std::size_t>(y) * mImage.width + x) * 4]; }
    contentgen::RgbaImage mImage;
};

struct Glyph {
    int x, y, width, height, xoffset, yoffset, xadvance, page;
};

struct Font {
    int size = 0;
    int base = 0;
    std::map<unsigned, Glyph> glyphs;
    std::map<std::pair<unsigned, unsigned>, int> kerning;
    std::vector<Decoded> pages;
};

// The description, checked for what the engine's reader requires.
void LoadFont(const std::string& name, Font& font) {
    std::string bytes;
    ASSERT_TRUE(ContentCheck::Read("data/" + name + ".fnt", bytes)) << name;
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS) << name;
    const tinyxml2::XMLElement* root = document.FirstChildElement("font");
    ASSERT_NE(root, nullptr);
    const tinyxml2::XMLElement* info = root->FirstChildElement("info");
    const tinyxml2::XMLElement* common = root->FirstChildElement("common");
    ASSERT_TRUE(info != nullptr && common != nullptr && root->FirstChildElement("pages") != nullptr &&
                root->FirstChildElement("chars") != nullptr);
    for (const char* attribute : {"face", "size", "bold", "italic", "charset", "unicode", "stretchH", "smooth", "aa",
                                  "padding", "spacing", "outline"})
        EXPECT_NE(info->Attribute(attribute), nullptr) << attribute;
    EXPECT_TRUE(info->BoolAttribute("unicode"));
    EXPECT_EQ(common->UnsignedAttribute("packed", 9), 0u);
    EXPECT_EQ(common->UnsignedAttribute("alphaChnl", 9), 0u);
    for (const char* channel : {"redChnl", "greenChnl", "blueChnl"}) EXPECT_EQ(common->UnsignedAttribute(channel), 4u);
    font.size = info->IntAttribute("size");
    font.base = common->IntAttribute("base");
    EXPECT_GT(font.base, font.size / 2);
    EXPECT_LT(font.base, font.size);
    const unsigned pages = common->UnsignedAttribute("pages");
    const int scaleW = common->IntAttribute("scaleW");
    const int scaleH = common->IntAttribute("scaleH");
    font.pages.resize(pages);
    const std::string folder = "data/" + name.substr(0, name.rfind('/') + 1);
    for (const tinyxml2::XMLElement* page = root->FirstChildElement("pages")->FirstChildElement("page"); page != nullptr;
         page = page->NextSiblingElement("page")) {
        const unsigned id = page->UnsignedAttribute("id", 99);
        ASSERT_LT(id, pages);
        ASSERT_TRUE(ContentCheck::Read(folder + page->Attribute("file"), bytes)) << page->Attribute("file");
        ASSERT_TRUE(DecodeImage(bytes, font.pages[id]));
        EXPECT_EQ(font.pages[id].width, scaleW);
        EXPECT_EQ(font.pages[id].height, scaleH);
    }
    for (const tinyxml2::XMLElement* c = root->FirstChildElement("chars")->FirstChildElement("char"); c != nullptr;
         c = c->NextSiblingElement("char")) {
        const Glyph glyph{c->IntAttribute("x"), c->IntAttribute("y"), c->IntAttribute("width"),
                          c->IntAttribute("height"), c->IntAttribute("xoffset"), c->IntAttribute("yoffset"),
                          c->IntAttribute("xadvance"), c->IntAttribute("page")};
        EXPECT_TRUE(glyph.x >= 0 && glyph.y >= 0 && glyph.x + glyph.width <= scaleW && glyph.y + glyph.height <= scaleH);
        EXPECT_LT(static_cast<unsigned>(glyph.page), pages);
        font.glyphs[c->UnsignedAttribute("id")] = glyph;
    }
    if (const tinyxml2::XMLElement* kernings = root->FirstChildElement("kernings")) {
        for (const tinyxml2::XMLElement* k = kernings->FirstChildElement("kerning"); k != nullptr;
             k = k->NextSiblingElement("kerning")) {
            EXPECT_EQ(font.glyphs.count(k->UnsignedAttribute("second")), 1u);
            font.kerning[{k->UnsignedAttribute("first"), k->UnsignedAttribute("second")}] = k->IntAttribute("amount");
        }
    }
}

// Sets a line of text from the font's own metrics: pen at the top of the line.
void SetText(ReviewPicture& picture, const Font& font, const std::wstring& text, int x, int top,
             const std::uint8_t tint[3]) {
    unsigned previous = 0;
    for (wchar_t character : text) {
        const auto code = static_cast<unsigned>(character);
        const auto found = font.glyphs.find(code);
        if (found == font.glyphs.end()) continue;
        if (const auto kern = font.kerning.find({previous, code}); kern != font.kerning.end()) x += kern->second;
        const Glyph& g = found->second;
        picture.Blend(font.pages[g.page], g.x, g.y, g.width, g.height, x + g.xoffset, top + g.yoffset, tint);
        x += g.xadvance;
        previous = code;
    }
}

TEST_F(ContentCheck, FontsAndTheirPages) {
    const std::uint8_t cream[3] = {255, 244, 220};
    const std::uint8_t gold[3] = {252, 204, 82};
    for (const std::string& name : content::kFonts) {
        SCOPED_TRACE(name);
        Font font;
        LoadFont(name, font);
        if (HasFatalFailure()) return;
        EXPECT_GE(font.glyphs.size(), 95u + 224u);
        EXPECT_FALSE(font.kerning.empty());
        const std::string label = name.substr(name.rfind('/') + 1);
        for (std::size_t page = 0; page < font.pages.size(); ++page) {
            const Decoded& image = font.pages[page];
            const int lines = 4;
            ReviewPicture picture(std::max(image.width, font.size * 22), image.height + lines * font.size + 24);
            SetText(picture, font, L"Gleamvale \u2014 Play, Options, Exit", 12, 8, gold);
            SetText(picture, font, L"Level 3-14: 12 800 points!", 12, 8 + font.size, cream);
            SetText(picture, font, L"AVATAR Type \u201cWow\u201d \u00e9\u00e8\u00fc\u00df\u0141\u0105", 12, 8 + 2 * font.size, cream);
            SetText(picture, font, L"0123456789 %+-=/?()\u20ac", 12, 8 + 3 * font.size, cream);
            picture.Blend(image, 0, 0, image.width, image.height, 0, lines * font.size + 24);
            EXPECT_TRUE(picture.Save("font_" + label + "_" + std::to_string(page)));
        }
    }
}

TEST_F(ContentCheck, PicturesDecode) {
    // The logo list, split the way the splash screen reads it.
    std::string list;
    ASSERT_TRUE(Read("logo/logo.ini", list));
    std::vector<std::string> logos;
    std::stringstream fields(list);
    for (std::string field; std::getline(fields, field, ';');) {
        field.erase(0, field.find_first_not_of(" \t"));
        field.erase(field.find_last_not_of(" \t\r\n") + 1);
        if (field == "LogoList") continue;
        std::stringstream names(field);
        for (std::string logo; std::getline(names, logo, ',');) logos.push_back("logo/" + logo);
    }
    EXPECT_EQ(logos.size(), 2u);

    struct Sheet {
        std::string path;
        int width, height;
    };
    std::vector<Sheet> sheets = {{"data/gui/cursor.png", 48, 48}, {"data/fx/fx_atlas.png", 256, 256}};
    for (const std::string& logo : logos) sheets.push_back({logo, 1024, 768});
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.path);
        std::string bytes;
        ASSERT_TRUE(Read(sheet.path, bytes));
        Decoded image;
        ASSERT_TRUE(DecodeImage(bytes, image));
        EXPECT_EQ(image.width, sheet.width);
        EXPECT_EQ(image.height, sheet.height);
        const int scale = image.width < 128 ? 4 : 1;  // the cursor is shown large as well
        ReviewPicture picture(image.width * (scale + 1) + 16, image.height * scale + 16);
        picture.Blend(image, 0, 0, image.width, image.height, 8, 8);
        if (scale > 1) {
            Decoded large;
            large.width = image.width * scale;
            large.height = image.height * scale;
            large.bgra.resize(static_cast<std::size_t>(large.width) * large.height * 4);
            for (int y = 0; y < large.height; ++y)
                for (int x = 0; x < large.width; ++x)
                    std::copy_n(&image.bgra[(static_cast<std::size_t>(y / scale) * image.width + x / scale) * 4], 4,
                                &large.bgra[(static_cast<std::size_t>(y) * large.width + x) * 4]);
            picture.Blend(large, 0, 0, large.width, large.height, image.width + 16, 8);
        }
        const std::string file = fs::path(sheet.path).stem().string();
        EXPECT_TRUE(picture.Save(file));
    }
    // The cursor's hot spot is its top-left corner: the arrow's tip is there.
    std::string bytes;
    Decoded cursor;
    ASSERT_TRUE(Read("data/gui/cursor.png", bytes) && DecodeImage(bytes, cursor));
    EXPECT_GT(cursor.bgra[(3 * 48 + 3) * 4 + 3], 200);
}

}  // namespace
}  // namespace gvtest
