// Pictures and fonts of the content set: each decodes through the engine's image loader, the
// font descriptions hold what the engine requires, and a review picture of every sheet and
// font page (fonts with a line of sample text set from their own metrics) goes to
// <build>/content_review/.
#include "tests/Content/ContentFixture.h"
#include "tests/Content/ContentNames.h"

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/Support/RecordingRender.h"
#include "tools/contentgen/Png.h"
#if defined(GV_WITH_PARTICLE_READER)
#include "Platform/Particles/Magic.h"
#endif

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gvtest {
namespace {

namespace fs = std::filesystem;

// A picture for review: a backdrop of two soft plum tones, images blended over it.
class ReviewPicture {
public:
    // Fills the picture with 16-pixel squares in two tones, opaque from the start. Blend and Put
    // write just the three colour bytes, so alpha stays 255 whatever is drawn later. Pixel (20, 5)
    // has 20/16 + 5/16 = 1, an odd sum, and gets the darker tone.
    ReviewPicture(int width, int height) {
        mImage.width = width;
        mImage.height = height;
        // The cast comes first so that the whole product is computed as size_t and not as int.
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
        // Clips against the picture only, pixel by pixel, so a target position may be negative or
        // run past the edge. The source rectangle is not clipped: sx, sy, w and h must lie inside
        // the decoded image.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int tx = dx + x;
                const int ty = dy + y;
                if (tx < 0 || ty < 0 || tx >= mImage.width || ty >= mImage.height) continue;
                const std::uint8_t* s = &image.bgra[(static_cast<std::size_t>(sy + y) * image.width + sx + x) * 4];
                const unsigned a = s[3];
                std::uint8_t* d = Pixel(tx, ty);
                // The decoded image stores blue first and the picture stores red first, so the
                // source bytes are turned round here. The tint is in the picture's red, green,
                // blue order and is indexed the same way as d.
                const unsigned source[3] = {s[2], s[1], s[0]};
                for (int c = 0; c < 3; ++c) {
                    const unsigned value = tint != nullptr ? source[c] * tint[c] / 255 : source[c];
                    // Straight alpha in integers: value 200 with alpha 128 over 86 gives (200 *
                    // 128 + 86 * 127) / 255 = 143. The weights add up to 255, so the result stays
                    // within a byte.
                    d[c] = static_cast<std::uint8_t>((value * a + d[c] * (255 - a)) / 255);
                }
            }
    }

    // Blends one colour (straight alpha) into a pixel, or adds it for additive particles.
    void Put(int x, int y, const float rgba[4], bool additive) {
        if (x < 0 || y < 0 || x >= mImage.width || y >= mImage.height) return;
        std::uint8_t* d = Pixel(x, y);
        for (int c = 0; c < 3; ++c) {
            // The colour is in 0..1 and the picture in 0..255. With colour 0.5 and alpha 0.5 over
            // 86, the additive branch gives 86 + 63.75, stored as 149, and the blending branch
            // gives 86 + (127.5 - 86) * 0.5, stored as 106. Additive sums can pass 255, so the
            // clamp has to come before the cast to a byte.
            const float value = additive ? d[c] + rgba[c] * rgba[3] * 255 : d[c] + (rgba[c] * 255 - d[c]) * rgba[3];
            d[c] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    }

    bool Save(const std::string& name) const {
        // The folder is relative to the working directory of the test run. An existing folder is
        // no error, so each test can save without caring which one ran first; a picture of the
        // same name is written to the same path.
        fs::create_directories("content_review");
        return contentgen::WritePng("content_review/" + name + ".png", mImage);
    }

private:
    // Does no range check of its own: callers test x and y against the picture's size first, or
    // loop within it.
    std::uint8_t* Pixel(int x, int y) { return &mImage.pixels[(static_cast<std::size_t>(y) * mImage.width + x) * 4]; }
    contentgen::RgbaImage mImage;
};

// The rectangle on the page, the offsets from the pen at which it is drawn, and the step to the
// next pen position. LoadFont fills it by position, so the order of the fields must match the
// order of the values there.
struct Glyph {
    int x, y, width, height, xoffset, yoffset, xadvance, page;
};

// Filled by LoadFont and read by the text functions below. The pages are indexed by their id in
// the description, which is what a glyph's page refers to, and not by the order in which they are
// listed.
struct Font {
    int size = 0;
    int base = 0;
    std::map<unsigned, Glyph> glyphs;
    // Keyed by the code before and the code being set, in that order; the amount moves the second
    // of the two.
    std::map<std::pair<unsigned, unsigned>, int> kerning;
    std::vector<Decoded> pages;
    int lineHeight = 0;
};

// The description, checked for what the engine's reader requires.
void LoadFont(const std::string& name, Font& font) {
    // Returns void because the ASSERT macros need it. A fatal failure leaves only this function,
    // with the font partly filled, so a caller has to test HasFatalFailure before it uses the
    // result.
    std::string bytes;
    ASSERT_TRUE(ContentCheck::Read("data/" + name + ".fnt", bytes)) << name;
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS) << name;
    const tinyxml2::XMLElement* root = document.FirstChildElement("font");
    ASSERT_NE(root, nullptr);
    const tinyxml2::XMLElement* info = root->FirstChildElement("info");
    const tinyxml2::XMLElement* common = root->FirstChildElement("common");
    // The loops further down use the pages and chars elements without another test, so a missing
    // one has to end the function here.
    ASSERT_TRUE(info != nullptr && common != nullptr && root->FirstChildElement("pages") != nullptr &&
                root->FirstChildElement("chars") != nullptr);
    // These failures are not fatal, so one run lists every attribute that is missing.
    for (const char* attribute : {"face", "size", "bold", "italic", "charset", "unicode", "stretchH", "smooth", "aa",
                                  "padding", "spacing", "outline"})
        EXPECT_NE(info->Attribute(attribute), nullptr) << attribute;
    EXPECT_TRUE(info->BoolAttribute("unicode"));
    // The fallback of 9 makes a missing attribute fail. With the usual fallback of 0 it would pass
    // as the expected value. The channel check below needs no such care, since 0 already differs
    // from 4.
    EXPECT_EQ(common->UnsignedAttribute("packed", 9), 0u);
    EXPECT_EQ(common->UnsignedAttribute("alphaChnl", 9), 0u);
    for (const char* channel : {"redChnl", "greenChnl", "blueChnl"}) EXPECT_EQ(common->UnsignedAttribute(channel), 4u);
    font.size = info->IntAttribute("size");
    font.base = common->IntAttribute("base");
    font.lineHeight = common->IntAttribute("lineHeight");
    // The baseline must lie in the lower half of the font size but above its end: for size 42 that
    // allows 22 to 41.
    EXPECT_GT(font.base, font.size / 2);
    EXPECT_LT(font.base, font.size);
    const unsigned pages = common->UnsignedAttribute("pages");
    const int scaleW = common->IntAttribute("scaleW");
    const int scaleH = common->IntAttribute("scaleH");
    font.pages.resize(pages);
    // Page files are named relative to the description: "font/42" gives "data/font/". For a name
    // without a slash, rfind returns npos, adding 1 wraps to 0, and the folder is plain "data/".
    const std::string folder = "data/" + name.substr(0, name.rfind('/') + 1);
    for (const tinyxml2::XMLElement* page = root->FirstChildElement("pages")->FirstChildElement("page"); page != nullptr;
         page = page->NextSiblingElement("page")) {
        // A page without an id gets 99, which fails the next check for any font of fewer than 100
        // pages. The check must come before the id is used as an index.
        const unsigned id = page->UnsignedAttribute("id", 99);
        ASSERT_LT(id, pages);
        // The buffer that held the description is reused for the page picture. This works because
        // the XML document keeps its own copy of the text it parsed.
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
        // Blend trusts its source rectangle, so this is where glyphs are held to the page. A glyph
        // may end exactly at the page's edge: x 240 with width 16 is fine on a page 256 wide.
        EXPECT_TRUE(glyph.x >= 0 && glyph.y >= 0 && glyph.x + glyph.width <= scaleW && glyph.y + glyph.height <= scaleH);
        // The cast turns a negative page number into a very large one, so a single comparison
        // covers both ends of the range.
        EXPECT_LT(static_cast<unsigned>(glyph.page), pages);
        font.glyphs[c->UnsignedAttribute("id")] = glyph;
    }
    // Kerning is optional at this point; FontsAndTheirPages asks for it separately. The glyphs
    // must be read before this block, because each pair is checked against them.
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
    // No letter has come before the first one, so its kerning lookup uses code 0. The pen x is a
    // copy: the caller does not learn where the line ended.
    unsigned previous = 0;
    for (wchar_t character : text) {
        const auto code = static_cast<unsigned>(character);
        const auto found = font.glyphs.find(code);
        // A character without a glyph draws nothing, does not move the pen and does not become the
        // previous letter, so its neighbours are kerned as if they stood side by side.
        if (found == font.glyphs.end()) continue;
        // Kerning moves the pen before the glyph is drawn, so it shifts this letter and everything
        // after it. With the pen at 12, kerning -2, xoffset 1 and xadvance 20, the glyph is drawn
        // at 11 and the next pen position is 30.
        if (const auto kern = font.kerning.find({previous, code}); kern != font.kerning.end()) x += kern->second;
        const Glyph& g = found->second;
        picture.Blend(font.pages[g.page], g.x, g.y, g.width, g.height, x + g.xoffset, top + g.yoffset, tint);
        x += g.xadvance;
        previous = code;
    }
}

// Each font through the engine's reader, its pages through the renderer.
TEST_F(ContentCheck, FontsLoadThroughTheEngine) {
    // Declared before the loop so that it outlives each font that is given a pointer to it.
    render::test::RecordingRender renderer;
    ASSERT_EQ(renderer.InitDefault(), BR_OK);
    for (const std::string& name : content::kFonts) {
        SCOPED_TRACE(name);
        RefCountedPtr<render::BMFont> font =
            resource::ResourceManager::GetResource<render::BMFont>(base::ToWide("data/" + name, base::ENCODING_UTF8));
        ASSERT_TRUE(font);
        font->SetRenderer(&renderer);
        ASSERT_EQ(font->Load(), BR_OK);
        // The part of the name after the slash is the size: "font/42" must report 42.
        EXPECT_EQ(font->GetSize(), std::stof(name.substr(name.rfind('/') + 1)));
        EXPECT_GT(font->GetBase(), font->GetSize() / 2);
        // One sample of each sort of character: A, z, the digit 0, an accented e and the euro
        // sign.
        for (std::uint32_t code : {0x41u, 0x7Au, 0x30u, 0xE9u, 0x20ACu}) EXPECT_TRUE(font->HasGlyph(code)) << code;
        font.Release();
    }
    // The loop holds no font any longer, so an entry that is still registered here means that
    // dropping the last reference did not remove it.
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<render::BMFont>().empty());
}

TEST_F(ContentCheck, FontsAndTheirPages) {
    const std::uint8_t cream[3] = {255, 244, 220};
    const std::uint8_t gold[3] = {252, 204, 82};
    for (const std::string& name : content::kFonts) {
        SCOPED_TRACE(name);
        Font font;
        LoadFont(name, font);
        // An ASSERT inside LoadFont returns from LoadFont alone. Without this test the loop would
        // go on with a half-filled font.
        if (HasFatalFailure()) return;
        EXPECT_GE(font.glyphs.size(), 95u + 224u);
        EXPECT_FALSE(font.kerning.empty());
        const std::string label = name.substr(name.rfind('/') + 1);
        for (std::size_t page = 0; page < font.pages.size(); ++page) {
            const Decoded& image = font.pages[page];
            const int lines = 4;
            // Room for four sample lines above the page, at least 22 font sizes wide. For size 42
            // the page starts at 4 * 42 + 24 = 192; the text starts at 8, which leaves 16 pixels
            // between the last line's space and the page.
            ReviewPicture picture(std::max(image.width, font.size * 22), image.height + lines * font.size + 24);
            SetText(picture, font, L"Gleamvale \u2014 Play, Options, Exit", 12, 8, gold);
            SetText(picture, font, L"Level 3-14: 12 800 points!", 12, 8 + font.size, cream);
            // Pairs such as AV and Ty stand next to each other here, where kerning shows best,
            // followed by curly quotes and accented letters from outside ASCII.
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
    // Fields end at semicolons and names at commas: "LogoList; a.png,b.png;" yields logo/a.png and
    // logo/b.png. Blanks are trimmed from a whole field only, so a space after a comma would
    // become part of the name.
    for (std::string field; std::getline(fields, field, ';');) {
        field.erase(0, field.find_first_not_of(" \t"));
        // In a field of nothing but line breaks, find_last_not_of returns npos, which wraps to 0
        // here and empties the field. An empty field then yields no names, so a line break after
        // the last semicolon does no harm.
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
        // For the 48-pixel cursor the scale is 4 and the picture 48 * 5 + 16 = 256 wide. The plain
        // copy starts at 8, and the large one starts at 64 and ends exactly at the right edge.
        ReviewPicture picture(image.width * (scale + 1) + 16, image.height * scale + 16);
        picture.Blend(image, 0, 0, image.width, image.height, 8, 8);
        if (scale > 1) {
            Decoded large;
            large.width = image.width * scale;
            large.height = image.height * scale;
            large.bgra.resize(static_cast<std::size_t>(large.width) * large.height * 4);
            // Enlarges by repeating pixels, alpha included, with no smoothing: at scale 4 the
            // large pixel (9, 5) is a copy of (2, 1).
            for (int y = 0; y < large.height; ++y)
                for (int x = 0; x < large.width; ++x)
                    std::copy_n(&image.bgra[(static_cast<std::size_t>(y / scale) * image.width + x / scale) * 4], 4,
                                &large.bgra[(static_cast<std::size_t>(y) * large.width + x) * 4]);
            picture.Blend(large, 0, 0, large.width, large.height, image.width + 16, 8);
        }
        // The picture is named after the file without its folder, so two sheets with the same file
        // name would overwrite each other's picture.
        const std::string file = fs::path(sheet.path).stem().string();
        EXPECT_TRUE(picture.Save(file));
    }
    // The cursor's hot spot is its top-left corner: the arrow's tip is there.
    std::string bytes;
    Decoded cursor;
    ASSERT_TRUE(Read("data/gui/cursor.png", bytes) && DecodeImage(bytes, cursor));
    // Tests the alpha byte of pixel (3, 3), at (3 * 48 + 3) * 4 + 3 = 591. The 48 is the sheet's
    // width from the list above and has to change with it.
    EXPECT_GT(cursor.bgra[(3 * 48 + 3) * 4 + 3], 200);
}


// The width of a line set with the given letter spacing.
int TextWidth(const Font& font, const std::wstring& text, int spacing) {
    // Adds spacing after each glyph and takes the last one off again: advances of 20 and 18 with
    // spacing 2 and no kerning give 40. Characters without a glyph add nothing, neither advance
    // nor spacing.
    int width = 0;
    unsigned previous = 0;
    for (wchar_t character : text) {
        const auto code = static_cast<unsigned>(character);
        const auto found = font.glyphs.find(code);
        if (found == font.glyphs.end()) continue;
        if (const auto kern = font.kerning.find({previous, code}); kern != font.kerning.end()) width += kern->second;
        width += found->second.xadvance + spacing;
        previous = code;
    }
    return width - spacing;
}

void SetSpacedText(ReviewPicture& picture, const Font& font, const std::wstring& text, int x, int top, int spacing,
                   const std::uint8_t tint[3]) {
    // SetText takes its pen by value and returns nothing, so each letter goes to it as a string of
    // its own and the pen is moved here, by the advance plus the spacing.
    for (wchar_t character : text) {
        const std::wstring one(1, character);
        SetText(picture, font, one, x, top, tint);
        const auto found = font.glyphs.find(static_cast<unsigned>(character));
        if (found != font.glyphs.end()) x += found->second.xadvance + spacing;
    }
}

// A caption centred on a rectangle, the way the menu and dialog centre theirs.
void CentredCaption(ReviewPicture& picture, const Font& font, const std::wstring& text, int cx, int cy,
                    const std::uint8_t tint[3]) {
    // The spacing of 2 is passed to both the measuring and the drawing call, and the two must
    // agree for the text to sit in the middle. A width of 100 around cx 500 starts at 450; a line
    // height of 48 around cy 300 puts the top at 276.
    SetSpacedText(picture, font, text, cx - TextWidth(font, text, 2) / 2, cy - font.lineHeight / 2, 2, tint);
}

// A GUI text of the language file, with its "\n" pairs as line breaks.
std::wstring GuiText(const std::string& id) {
    // Uses EXPECT because ASSERT cannot return from a function with a result. If the root or the
    // GUI element is absent, gui is null, the loop does not run, and the call ends in the failure
    // below with an empty text.
    std::string bytes;
    EXPECT_TRUE(ContentCheck::Read("data/lang.xml", bytes));
    tinyxml2::XMLDocument document;
    document.Parse(bytes.data(), bytes.size());
    const tinyxml2::XMLElement* gui = document.RootElement() ? document.RootElement()->FirstChildElement("GUI") : nullptr;
    for (const tinyxml2::XMLElement* entry = gui ? gui->FirstChildElement() : nullptr; entry != nullptr;
         entry = entry->NextSiblingElement()) {
        // Attribute with a second argument returns null unless the value matches as well. A
        // matching entry without text is passed over, so a later one with the same id can still
        // answer.
        if (entry->Attribute("id", id.c_str()) == nullptr || entry->GetText() == nullptr) continue;
        std::wstring text = base::ToWide(entry->GetText(), base::ENCODING_UTF8);
        // The pattern is two characters, a backslash and an n, and each pair becomes one real line
        // break. The replacement holds no backslash, so the search from the start comes to an end.
        for (std::size_t at; (at = text.find(L"\\n")) != std::wstring::npos;) text.replace(at, 2, L"\n");
        return text;
    }
    ADD_FAILURE() << "no GUI text " << id;
    return L"";
}

// The composite of a layout: its elements blended at their positions into a picture of the
// widest visible area (design x 0 at picture x 171).
class LayoutComposite {
public:
    // The margin on either side of a 1024-wide design in a 1366-wide picture: 171 + 1024 + 171 =
    // 1366.
    static constexpr int kLeft = 171;

    LayoutComposite(ReviewPicture& picture, const std::string& path)
        : mPicture(picture),
          mLayout(ContentCheck::Manager().OpenImageContainer(base::ToWide(path, base::ENCODING_UTF8))) {}

    // To be asked before drawing. On a layout that did not open, Find returns null and the draw
    // calls return false, so nothing crashes but nothing appears either.
    bool Opened() const { return mLayout != nullptr; }

    // Draws one element; false when it is missing or does not decode.
    bool Draw(const std::string& name) { return DrawAt(name, kLeft, 0); }
    // The same, moved by dx, dy from the element's layout position.
    bool DrawAt(const std::string& name, int dx, int dy) {
        const base::ImageInfo* info = Find(name);
        Decoded image;
        // The order of the two tests matters: Find returns null when there is no layout, so
        // mLayout is dereferenced only when it exists.
        if (info == nullptr || !DecodeElement(*mLayout, name, image)) return false;
        mPicture.Blend(image, 0, 0, image.width, image.height, info->mX + dx, info->mY + dy);
        return true;
    }
    // Lends the pointer without giving up ownership: it is good for as long as this composite
    // lives, and null when the layout did not open.
    file::ImageContainer* Layout() const { return mLayout.get(); }

    const base::ImageInfo* Find(const std::string& name) {
        return mLayout ? mLayout->FindImageInfo(base::ToWide(name, base::ENCODING_UTF8)) : nullptr;
    }

private:
    // Held by reference, so the picture must outlive the composite. Several composites may draw
    // into the same picture, as the button sheet does.
    ReviewPicture& mPicture;
    std::unique_ptr<file::ImageContainer> mLayout;
};

// The title screen's landscape, back to front (the sky is cut where the pictures above hide it).
constexpr const char* kLandscape[] = {"back/back",     "back/ground",   "middle/bushes", "middle/light1",
                                      "middle/light2", "middle/trees", "middle/trees+2"};

// The title screen as the menu builds it (its particle effects aside), the play button
// highlighted as under the pointer. Under a dialog the buttons have faded out.
void ComposeMainMenu(ReviewPicture& picture, const Font& large, const Font& small, bool buttonsShown) {
    // The calls run from back to front, since each one blends over what is already there:
    // landscape, then button shadows, faces and captions, then the logo and the two spell
    // pictures. A fatal failure returns early, and callers test for it.
    LayoutComposite menu(picture, "data/gui/main_menu");
    ASSERT_TRUE(menu.Opened());
    for (const char* name : kLandscape) EXPECT_TRUE(menu.Draw(name)) << name;
    // The engine sets its captions in the font's own white.
    const std::uint8_t white[3] = {255, 255, 255};
    const struct {
        const char* name;
        const char* text;
        // A reference, so the table does not copy a font with all its decoded pages.
        const Font& font;
        const char* state;
    } buttons[] = {{"play", "MenuPlay", large, "ac"}, {"options", "MenuOptions", small, "in"}, {"exit", "MenuExit", small, "in"}};
    for (const auto& button : buttons) {
        if (!buttonsShown) break;
        const std::string prefix = std::string("buttons/") + button.name + "/";
        EXPECT_TRUE(menu.Draw(prefix + "sh"));
        EXPECT_TRUE(menu.Draw(prefix + button.state));
        // The caption is centred on the "in" picture even when "ac" was drawn, so it does not move
        // with the state. Draw adds kLeft by itself; the caption works in picture coordinates and
        // needs it added here.
        const base::ImageInfo* in = menu.Find(prefix + "in");
        ASSERT_NE(in, nullptr);
        CentredCaption(picture, button.font, GuiText(button.text), in->mX + in->mWidth / 2 + LayoutComposite::kLeft,
                       in->mY + in->mHeight / 2, white);
    }
    for (const char* name : {"logo", "spell_2", "spell_1"}) EXPECT_TRUE(menu.Draw(name)) << name;
}

TEST_F(ContentCheck, LayoutReview) {
    Font large;
    Font small;
    LoadFont("font/42", large);
    LoadFont("font/32", small);
    if (HasFatalFailure()) return;
    ReviewPicture picture(1366, 768);
    ComposeMainMenu(picture, large, small, true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(picture.Save("layout_main_menu"));

    // Every button in each of its states, shadow behind, on the landscape: normal above, active below.
    {
        ReviewPicture sheet(1060, 300);
        LayoutComposite sky(sheet, "data/gui/main_menu");
        ASSERT_TRUE(sky.Opened());
        // Moves the landscape up by 150 and to x 21, so that a middle strip of it fills the small
        // sheet. Blend cuts off whatever falls outside.
        for (const char* name : kLandscape) EXPECT_TRUE(sky.DrawAt(name, LayoutComposite::kLeft - 150, -150)) << name;
        const struct {
            const char* layout;
            const char* button;
            bool shadow;
        } buttons[] = {{"data/gui/main_menu", "play", true}, {"data/gui/main_menu", "options", true},
                       {"data/gui/dialog", "menu", false}, {"data/gui/dialog", "next", false}};
        int x = 20;
        for (const auto& button : buttons) {
            LayoutComposite layout(sheet, button.layout);
            ASSERT_TRUE(layout.Opened());
            const std::string prefix = std::string("buttons/") + button.button + "/";
            const base::ImageInfo* in = layout.Find(prefix + "in");
            ASSERT_NE(in, nullptr);
            for (int row = 0; row < 2; ++row) {
                // Subtracting the layout position puts the "in" picture exactly at x and at y 20
                // or 160. The shadow and the active picture are moved by the same amount, so they
                // keep their offsets from it.
                const int dx = x - in->mX;
                const int dy = 20 + row * 140 - in->mY;
                if (button.shadow) {
                    EXPECT_TRUE(layout.DrawAt(prefix + "sh", dx, dy));
                }
                EXPECT_TRUE(layout.DrawAt(prefix + (row == 0 ? "in" : "ac"), dx, dy));
            }
            x += in->mWidth + 20;
        }
        EXPECT_TRUE(sheet.Save("layout_buttons"));
    }

    ReviewPicture covered(1366, 768);
    ComposeMainMenu(covered, large, small, false);
    if (HasFatalFailure()) return;

    // The exit confirmation over the dimmed menu: title centred on its box, the body wrapped to
    // its box's width with every line centred, lines 5 units closer than the font's.
    const float dim[4] = {0.05f, 0.0f, 0.08f, 0.55f};
    // Must run before the dialog is drawn, or the dialog would be dimmed too. Each channel keeps
    // 45 percent of itself: a red of 86 becomes 86 + (12.75 - 86) * 0.55, stored as 45.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1366; ++x) covered.Put(x, y, dim, false);
    LayoutComposite dialog(covered, "data/gui/dialog");
    ASSERT_TRUE(dialog.Opened());
    EXPECT_TRUE(dialog.Draw("title"));
    // These two elements are only looked up for their rectangles and are not drawn.
    const base::ImageInfo* titleBox = dialog.Find("defolt_menu/def_title");
    const base::ImageInfo* textBox = dialog.Find("defolt_menu/def_txt");
    ASSERT_TRUE(titleBox != nullptr && textBox != nullptr);
    const std::uint8_t white[3] = {255, 255, 255};
    const int left = LayoutComposite::kLeft;
    const std::wstring title = GuiText("ExitTitle");
    // The title is not wrapped, so it has to fit its box as one line.
    EXPECT_LE(TextWidth(large, title, 2), titleBox->mWidth);
    CentredCaption(covered, large, title, titleBox->mX + titleBox->mWidth / 2 + left,
                   titleBox->mY + titleBox->mHeight / 2, white);
    std::vector<std::wstring> lines;
    std::wstringstream paragraphs(GuiText("ExitText"));
    for (std::wstring paragraph; std::getline(paragraphs, paragraph, L'\n');) {
        std::wstringstream words(paragraph);
        std::wstring line;
        for (std::wstring word; words >> word;) {
            const std::wstring longer = line.empty() ? word : line + L" " + word;
            // A line is closed when the next word would make it wider than the box. The test for
            // an empty line lets a word that is too wide by itself stand alone instead of pushing
            // an empty line before it.
            if (!line.empty() && TextWidth(large, longer, 2) > textBox->mWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Closes the last line of the paragraph. A paragraph without words lands here with an
        // empty line, which keeps a blank line in the body.
        lines.push_back(line);
    }
    const int step = large.lineHeight - 5;
    // The body stays inside its box, clear of the buttons below it.
    EXPECT_LE(static_cast<int>(lines.size()) * step, textBox->mHeight);
    for (std::size_t i = 0; i < lines.size(); ++i)
        SetSpacedText(covered, large, lines[i],
                      textBox->mX + left + (textBox->mWidth - TextWidth(large, lines[i], 2)) / 2,
                      textBox->mY + static_cast<int>(i) * step, 2, white);
    EXPECT_TRUE(dialog.Draw("buttons/menu/in"));
    EXPECT_TRUE(dialog.Draw("buttons/next/ac"));
    EXPECT_TRUE(covered.Save("layout_dialog"));
}

#if defined(GV_WITH_PARTICLE_READER)
// Every emitter simulated through the particle stand-in and its quads drawn from the atlas, one
// cell each, with its name set in the small font.
TEST_F(ContentCheck, ParticleEffectsReview) {
    std::string bytes;
    ASSERT_TRUE(Read("data/fx/fx2.ptc", bytes));
    const magic::HM_FILE file = magic::Magic_OpenFileInMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_NE(file, 0) << magic::Magic_GetLastError();
    Decoded atlas;
    ASSERT_TRUE(Read("data/fx/fx_atlas.png", bytes) && DecodeImage(bytes, atlas));
    Font label;
    LoadFont("font/24", label);

    constexpr int kCell = 220;
    constexpr int kColumns = 7;
    // Rounds up so that a partly filled last row gets its space: 15 emitters in 7 columns need (15
    // + 6) / 7 = 3 rows.
    const int rows = static_cast<int>((content::kEmitters.size() + kColumns - 1) / kColumns);
    ReviewPicture picture(kCell * kColumns, kCell * rows);
    const std::set<std::string> looping = {"clouds", "vol_a", "fly", "star", "btn_ef_0", "scroll",
                                           "bonus_lg", "bonus_sp", "sshh"};
    const std::set<std::string> forever = {"btn_over_2", "slot"};
    for (std::size_t i = 0; i < content::kEmitters.size(); ++i) {
        const std::string& name = content::kEmitters[i];
        SCOPED_TRACE(name);
        // The emitter in whichever top-level folder holds it.
        magic::HM_EMITTER emitter = 0;
        // The folder names are collected completely before any folder is entered, so the search
        // runs in the root throughout. The empty name stands for the root itself and is tried
        // first.
        magic::Magic_SetCurrentFolder(file, "");
        std::vector<std::string> folders = {""};
        magic::MAGIC_FIND_DATA find;
        for (const char* item = magic::Magic_FindFirst(file, &find, magic::MAGIC_FOLDER_FOLDER); item != nullptr;
             item = magic::Magic_FindNext(file, &find))
            folders.push_back(item);
        for (const std::string& folder : folders) {
            // Back to the root before each folder, because the names were listed from there. The
            // first folder that yields the emitter wins; later ones load nothing.
            magic::Magic_SetCurrentFolder(file, "");
            if (!folder.empty()) magic::Magic_SetCurrentFolder(file, folder.c_str());
            if (emitter == 0) emitter = magic::Magic_LoadEmitter(file, name.c_str());
        }
        ASSERT_NE(emitter, 0u);
        const bool ambient = looping.count(name) != 0;
        magic::Magic_SetLoopMode(emitter, ambient ? magic::MAGIC_LOOP : forever.count(name) ? magic::MAGIC_FOREVER
                                                                                          : magic::MAGIC_NOLOOP);
        magic::Magic_SetRandomMode(emitter, 0);
        magic::Magic_EmitterToInterval1(emitter, 1.0f, nullptr);
        // Steps of a sixtieth of a second. Looping and endless effects run for 2.5 seconds; the
        // others get 11 steps, the last starting at about 167 ms, and must still have live
        // particles for the check below.
        for (double ms = 0; ms < (ambient || forever.count(name) ? 2500.0 : 180.0); ms += 1000.0 / 60)
            magic::Magic_Update(emitter, 1000.0 / 60);
        EXPECT_GT(magic::Magic_GetParticleCount(emitter), 0u);

        // The effect's quads, fitted into the cell.
        std::vector<std::pair<magic::MAGIC_PARTICLE_VERTEXES, bool>> quads;
        magic::MAGIC_RENDERING list;
        // Particles come in lists, and a list with count 0 ends them. Each quad keeps its list's
        // intense flag, which later chooses adding over blending in Put.
        for (magic::Magic_CreateFirstRenderedParticlesList(emitter, &list); list.count != 0;
             magic::Magic_CreateNextRenderedParticlesList(&list)) {
            magic::MAGIC_PARTICLE_VERTEXES quad;
            for (std::uint32_t k = 0; k < list.count && magic::Magic_GetNextParticleVertexes(&quad) == magic::MAGIC_SUCCESS; ++k)
                quads.push_back({quad, list.intense != 0});
        }
        // Starts at 1, so the division below is defined even when no quad reaches away from the
        // origin.
        float extent = 1;
        for (const auto& [q, additive] : quads)
            for (float v : {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4}) extent = std::max(extent, std::fabs(v));
        // Shrinks a large effect and never enlarges a small one: the limit is 220 / 2 - 14 = 96,
        // so an extent of 192 gives 0.5 and one of 50 stays at 1. Moved down by 8 for the caption,
        // the quads reach at most 104 from the middle and stay inside the cell.
        const float scale = std::min(1.0f, (kCell / 2 - 14) / extent);
        const float cx = static_cast<float>((i % kColumns) * kCell + kCell / 2);
        const float cy = static_cast<float>((i / kColumns) * kCell + kCell / 2 + 8);
        for (const auto& [q, additive] : quads) {
            // The quad is drawn as a parallelogram with corner 1 as its origin, one side towards
            // corner 2 and the other towards corner 4. Corner 3 counts only for the extent above.
            const float ox = cx + q.x1 * scale, oy = cy + q.y1 * scale;
            const float ax = (q.x2 - q.x1) * scale, ay = (q.y2 - q.y1) * scale;
            const float bx = (q.x4 - q.x1) * scale, by = (q.y4 - q.y1) * scale;
            const float det = ax * by - ay * bx;
            // A determinant near zero means a quad without area, and both formulas below divide by
            // it.
            if (std::fabs(det) < 1e-3f) continue;
            // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF0000
            // is pure red with alpha 128 / 255, about 0.5.
            const float tint[4] = {((q.color >> 16) & 0xFF) / 255.0f, ((q.color >> 8) & 0xFF) / 255.0f,
                                   (q.color & 0xFF) / 255.0f, (q.color >> 24) / 255.0f};
            const float xs[4] = {ox, ox + ax, ox + ax + bx, ox + bx};
            const float ys[4] = {oy, oy + ay, oy + ay + by, oy + by};
            const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
            const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
            const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
            const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f - ox, py = y + 0.5f - oy;
                    // Solves for the pixel centre's position along the two sides; inside the quad
                    // both values lie in 0..1. With sides (10, 0) and (0, 20) the determinant is
                    // 200, and the point (5, 5) gives a = 0.5 and b = 0.25.
                    const float a = (px * by - py * bx) / det;
                    const float b = (ax * py - ay * px) / det;
                    if (a < 0 || a > 1 || b < 0 || b > 1) continue;
                    const float u = q.u1 + a * (q.u2 - q.u1) + b * (q.u4 - q.u1);
                    const float v = q.v1 + a * (q.v2 - q.v1) + b * (q.v4 - q.v1);
                    // Takes the nearest texel. The clamp is needed at the far edge: u = 1 on an
                    // atlas 256 wide gives 256, one past the last column, and becomes 255.
                    const int tx = std::clamp(static_cast<int>(u * atlas.width), 0, atlas.width - 1);
                    const int ty = std::clamp(static_cast<int>(v * atlas.height), 0, atlas.height - 1);
                    const std::uint8_t* t = &atlas.bgra[(static_cast<std::size_t>(ty) * atlas.width + tx) * 4];
                    const float rgba[4] = {t[2] / 255.0f * tint[0], t[1] / 255.0f * tint[1], t[0] / 255.0f * tint[2],
                                           t[3] / 255.0f * tint[3]};
                    picture.Put(x, y, rgba, additive);
                }
        }
        const std::uint8_t cream[3] = {255, 244, 220};
        std::wstring caption(name.begin(), name.end());
        SetText(picture, label, caption, static_cast<int>((i % kColumns) * kCell) + 8, static_cast<int>((i / kColumns) * kCell) + 4, cream);
        // Each emitter is released before the next is loaded, and the file is closed only after
        // the last one.
        magic::Magic_UnloadEmitter(emitter);
    }
    magic::Magic_CloseFile(file);
    EXPECT_TRUE(picture.Save("fx_effects"));
}
#endif

}  // namespace
}  // namespace gvtest
