// Bitmap fonts: the ".fnt" reader and its failures, line breaking, measuring, and the glyph
// quads drawn in page runs.
#include "DrawFixture.h"
#include "tests/Support/FontFixtures.h"
#include "tests/Support/ImageFixtures.h"

#include "Core/Render/BMFont.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "tests/Core/File/FileLayerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace render::test {
namespace {

using resource::ResourceManager;

// The iterator pair keeps zero bytes, which PNG data contains; building the string from a bare
// pointer would stop at the first one.
std::string Text(const Bytes8& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A renderer whose textures keep their size (and pixels) in memory.
class ImageRender : public RecordingRender {
public:
    // Reports success every time, so a load that fails in these tests has failed over its
    // description or its files and not over creating a texture.
    BRResultEnum CreateTexture(Texture*& out) override {
        out = new MemoryTexture(this);
        return BR_OK;
    }
};

// Opaque white, `size * size` pixels, so 64 gives 4,096. The tests tell the pages apart by size
// alone: 64 for page0.png and 32 for page1.png.
Picture Page(std::int32_t size) { return Picture{size, size, std::vector<Rgba>(size * size, Rgba{255, 255, 255, 255})}; }

// "text/width", then "/w" for a wrapped line, "/s<n>" for inner spaces, "/i<indent>".
std::string Describe(const std::wstring& text, const TextLine& line) {
    // The cast keeps the low byte of a character, so U+20AC shows as `\xAC` and 0x10061 as `a`;
    // expected strings must be written that way. The stream prints whole floats without decimals,
    // which turns a width of 45.0f into "45".
    std::ostringstream out;
    for (std::uint32_t i = line.mFirst; i < line.mFirst + line.mCount; ++i) out << static_cast<char>(text[i]);
    out << "/" << line.mWidth;
    if (line.mWrapped) out << "/w";
    if (line.mInnerSpaces) out << "/s" << line.mInnerSpaces;
    if (line.mIndent != 0.0f) out << "/i" << line.mIndent;
    return out.str();
}

// Runs a real load against files put into the test's file layer: `Load` writes a description and
// reads it back through the resource manager, and `Lines` turns a layout into strings that can be
// compared. Both work on `mFont`, so a test sees the font left by its latest `Load`.
class FontTest : public gvtest::FileLayerTest {
protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        Put("font/page0.png", Text(MakePng(Page(64))));
        Put("font/page1.png", Text(MakePng(Page(32))));
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
    }
    void TearDown() override {
        // The font has to go before the two checks, because its reference keeps it in the resource
        // map and its pages keep theirs. An entry that remains afterwards means a reference was
        // leaked.
        mFont.Release();
        EXPECT_TRUE(ResourceManager::GetResourceMap<BMFont>().empty());
        EXPECT_TRUE(ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
        FileLayerTest::TearDown();
    }

    // Replaces the description under one fixed name and loads it. The old reference is dropped
    // first so that the manager makes a new font instead of returning the one already loaded. The
    // renderer is set before `Load` because loading the pages creates textures. The result is
    // returned unchecked, since several tests expect a failure.
    BRResultEnum Load(const std::string& fnt) {
        Put("font/test.fnt", fnt);
        mFont.Release();
        mFont = ResourceManager::GetResource<BMFont>(L"font/test");
        mFont->SetRenderer(&mRender);
        return mFont->Load();
    }

    // Resolves the fallback glyph from the style first, as `LayoutText` takes it as a separate
    // argument; a style without a fallback code makes characters lacking a glyph take no room.
    std::vector<std::string> Lines(const std::wstring& text, const TextStyle& style) {
        TextLineList lines;
        mFont->LayoutText(text, style, mFont->FindFallback(style), lines);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < lines.Size(); ++i) out.push_back(Describe(text, lines[i]));
        return out;
    }

    // Declared before `mFont` so that it is destroyed after it: the textures were constructed with
    // a pointer to this renderer.
    ImageRender mRender;
    RefCountedPtr<BMFont> mFont;
};

TEST_F(FontTest, AFontReadsItsMetricsPagesGlyphsAndKerning) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont(true))), BR_OK);
    const BMFont& font = *mFont;
    EXPECT_EQ(font.GetBase(), 19.0f);
    // Matches what the line height leaves below the base: 24 - 19 = 5.
    EXPECT_EQ(font.GetDescent(), 5.0f);
    EXPECT_EQ(font.GetSize(), 24.0f);
    EXPECT_EQ(font.GetLineHeight(), 24.0f);
    EXPECT_EQ(font.GetLineSpacing(), 0.0f);
    EXPECT_EQ(font.mFace, "Test Sans");
    EXPECT_EQ(font.mPadding[0], 1);
    EXPECT_EQ(font.mPadding[3], 4);
    EXPECT_EQ(font.mSpacing[1], 1.0f);
    ASSERT_EQ(font.GetPages().size(), 2u);
    EXPECT_EQ(font.GetPages()[0]->GetWidth(), 64u);
    EXPECT_EQ(font.GetPages()[1]->GetWidth(), 32u);
    const BMGlyph& v = font.GetGlyphs().at('v');
    // The amount is stored with the second character of the pair and keyed by the first, so for
    // "av" the glyph `v` holds the entry `a`. Layout can then look back at the preceding
    // character.
    EXPECT_EQ(v.mKerning.at('a'), -2.0f);
    EXPECT_EQ(v.mXAdvance, 10.0f);
    EXPECT_EQ(font.GetGlyphs().at('z').mPage, 1u);
    EXPECT_TRUE(font.HasGlyph('a'));
    EXPECT_FALSE(font.HasGlyph(0x10000u + 'a'));  // no alias of a 16-bit code
    EXPECT_FALSE(font.HasGlyph('A'));
    // Unloading releases the pages and keeps the glyphs.
    EXPECT_EQ(mFont->UnLoad(), BR_OK);
    // Unloading must also drop the references to the page textures, which is why the resource map
    // is empty below while the font itself is still held.
    EXPECT_TRUE(mFont->GetPages().empty());
    EXPECT_TRUE(mFont->HasGlyph('a'));
    EXPECT_TRUE(ResourceManager::GetResourceMap<resource::ResourceTexture>().empty());
}

TEST_F(FontTest, OptionalAndAlternativeFormsLoad) {
    struct Row {
        const char* name;
        std::function<std::string()> fnt;
    };
    // The order matters: the checks after the loop look at the font left by the last row, so the
    // repeated page id has to stay last. That row announces one page and lists two, which loads;
    // announcing more than are listed is a failure.
    const Row rows[] = {
        {"no kernings element",
         [] {
             TestFontDesc font = SyntheticFont();
             font.withKernings = false;
             return WriteFnt(font);
         }},
        {"\"chasrset\" in place of \"charset\"", [] { return Replace(WriteFnt(SyntheticFont()), "charset=", "chasrset="); }},
        {"a kerning whose first character has no glyph",
         [] {
             TestFontDesc font = SyntheticFont();
             // The pair would be stored with its second character, `a`, which has a glyph. A first
             // character without one is harmless, whereas a missing second glyph fails the load.
             font.kernings.push_back(TestKerning{0x2603, 'a', 1});
             return WriteFnt(font);
         }},
        {"a repeated page id replaces the page", [] {
             // Id 0 is listed twice, first with the 64-pixel image and then with the 32-pixel one;
             // the later entry wins.
             return Replace(WriteFnt(SyntheticFont()), "</pages>", "<page id=\"0\" file=\"page1.png\"/></pages>");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Load(row.fnt()), BR_OK) << win32::WideToUtf8(mLog);
    }
    // The replaced page's texture was released: only the second file is held.
    EXPECT_EQ(mFont->GetPages()[0]->GetWidth(), 32u);
    EXPECT_EQ(ResourceManager::GetResourceMap<resource::ResourceTexture>().size(), 1u);
}

TEST_F(FontTest, DamagedDescriptionsFailTheLoadWithALineNamingTheFault) {
    struct Row {
        const char* name;
        std::function<std::string()> fnt;
        const wchar_t* logged;
    };
    // The rows derive their input from this text with a single fault put in, apart from the two
    // that build their own. It also serves as the control after the loop, so a failure there would
    // mean that the base description is at fault.
    const std::string good = WriteFnt(SyntheticFont());
    // Page ids count from zero, so with one page announced the id 1 is already out of range. The
    // count 4000000000 fits an unsigned 32-bit number but not a signed one, and the log must show
    // it unchanged. Faults in glyphs and kernings come after pages have been read, which exercises
    // the clearing of a half-read font.
    const Row rows[] = {
        {"not XML", [] { return std::string("<font><info"); }, L"cannot parse font/test.fnt"},
        {"no font element", [&] { return Replace(good, "font>", "fnot>"); }, L"no element \"font\""},
        {"no info", [&] { return Replace(good, "<info ", "<inf0 "); }, L"no element \"info\""},
        {"missing size", [&] { return Replace(good, " size=\"24\"", ""); }, L"lacks the attribute \"size\""},
        {"size not a number", [&] { return Replace(good, "size=\"24\"", "size=\"big\""); }, L"\"size\" of \"info\" is not a number"},
        {"neither charset nor chasrset", [&] { return Replace(good, " charset=\"\"", ""); }, L"\"charset\""},
        {"not unicode", [&] { return Replace(good, "unicode=\"1\"", "unicode=\"0\""); }, L"only unicode fonts"},
        {"packed", [&] { return Replace(good, "packed=\"0\"", "packed=\"1\""); }, L"white glyphs in alpha (packed 1"},
        {"red channel 0", [&] { return Replace(good, "redChnl=\"4\"", "redChnl=\"0\""); }, L"r0"},
        {"alpha channel 1", [&] { return Replace(good, "alphaChnl=\"0\"", "alphaChnl=\"1\""); }, L"a1"},
        {"negative page count", [&] { return Replace(good, "pages=\"1\"", "pages=\"-1\""); }, L"\"pages\" of \"common\""},
        {"more pages announced than listed", [&] { return Replace(good, "pages=\"1\"", "pages=\"4000000000\""); },
         L"4000000000 pages announced, 1 listed"},
        {"no pages element", [&] { return Replace(Replace(good, "<pages>", ""), "</pages>", ""); }, L"no element \"pages\""},
        {"page id equal to the page count", [&] { return Replace(good, "<page id=\"0\"", "<page id=\"1\""); },
         L"page id 1 beyond the 1 pages"},
        {"missing page image", [&] { return Replace(good, "page0.png", "gone.png"); }, L"gone.png"},
        {"no chars element", [&] { return Replace(Replace(good, "<chars", "<charz"), "</chars>", "</charz>"); },
         L"no element \"chars\""},
        {"glyph id not a number", [&] { return Replace(good, "<char id=\"97\"", "<char id=\"x97\""); },
         L"\"id\" of \"char\""},
        {"glyph on a page that does not exist",
         [] {
             TestFontDesc font = SyntheticFont();
             // The second glyph is `b`, code 98, which is the number the log line must name. The
             // font has a single page, so page 3 does not exist.
             font.glyphs[1].page = 3;
             return WriteFnt(font);
         },
         L"glyph 98 is on page 3"},
        {"glyph missing its chnl", [&] { return Replace(good, " chnl=\"15\"", ""); }, L"\"chnl\""},
        {"kerning without its second glyph", [&] { return Replace(good, "second=\"118\"", "second=\"200\""); },
         L"kerning pair 97, 200"},
        {"kerning without an amount", [&] { return Replace(good, " amount=\"-2\"", ""); }, L"\"amount\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, a line logged by an earlier row could satisfy the search, above all for
        // fragments as short as "r0" or "a1".
        mLog.clear();
        EXPECT_NE(Load(row.fnt()), BR_OK);
        EXPECT_FALSE(mFont->IsLoaded());
        EXPECT_NE(mLog.find(row.logged), std::wstring::npos) << win32::WideToUtf8(mLog);
        // Nothing read before the fault stays: no glyph may name a page that is not there.
        EXPECT_TRUE(mFont->GetGlyphs().empty());
        EXPECT_TRUE(mFont->GetPages().empty());
    }
    // A font that failed keeps no page: a second load reads afresh.
    EXPECT_EQ(Load(good), BR_OK);
    EXPECT_EQ(mFont->GetPages().size(), 1u);
}

TEST_F(FontTest, CharactersAndKerningBeyondSixteenBitsAreLeftOut) {
    TestFontDesc desc = SyntheticFont();
    // 0x10000 + 98 is 65634. Cut to 16 bits it would be 98 again, and its advance of 99 would
    // replace the 10 of the real `b`.
    desc.glyphs.push_back(TestGlyph{0x10000u + 'b', 0, 0, 8, 12, 1, 4, 99, 0});
    desc.kernings.push_back(TestKerning{0x10000u + 'a', 'v', 5});
    desc.kernings.push_back(TestKerning{'a', 0x10000u + 'v', 7});
    // Codes that do not fit are logged and skipped, and the load still succeeds, unlike the faults
    // in the test above.
    ASSERT_EQ(Load(WriteFnt(desc)), BR_OK);
    EXPECT_EQ(mFont->GetGlyphs().at('b').mXAdvance, 10.0f);
    // Compares the whole map. Had either wide pair been cut to 16 bits, it would have become `a`,
    // `v` and changed the amount from -2 to 5 or 7.
    EXPECT_EQ(mFont->GetGlyphs().at('v').mKerning, (std::map<std::uint16_t, float>{{'a', -2.0f}}));
    EXPECT_NE(mLog.find(L"character 65634 is beyond 16 bits"), std::wstring::npos) << win32::WideToUtf8(mLog);
    EXPECT_NE(mLog.find(L"kerning pair 65633, 118 is beyond 16 bits"), std::wstring::npos);
}

TEST_F(FontTest, TextBreaksIntoLinesAtNewlinesAndWrapWidths) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
    struct Row {
        const char* name;
        std::wstring text;
        std::function<void(TextStyle&)> style;
        std::vector<std::string> lines;
    };
    // The inner lambda copies `width`, because it is called long after the outer call and its
    // parameter are gone.
    const auto wrap = [](float width) { return [width](TextStyle& s) { s.mWrapWidth = width; }; };
    const auto none = [](TextStyle&) {};
    // Letters here advance 10, `W` 20, a space 5, `#` 7, and the pair `a`, `v` takes off 2. So "aa
    // bb cc" is 70 wide; at 60 it breaks after "aa bb", 4 * 10 + 5 = 45, and the space at the
    // break counts nowhere. "avva" is 40 - 2 = 38, as only its first pair has kerning. The literal
    // after `\xAC` is split because `b` would otherwise be read as another hex digit.
    const Row rows[] = {
        {"empty", L"", none, {}},
        {"newline", L"ab\ncd", none, {"ab/20", "cd/20"}},
        {"wrap between words drops the space", L"aaa bbb", wrap(50), {"aaa/30/w", "bbb/30"}},
        {"wrapped line keeps its inner space", L"aa bb cc", wrap(60), {"aa bb/45/w/s1", "cc/20"}},
        {"several spaces at the break", L"aa bb   cc", wrap(60), {"aa bb/45/w/s1", "cc/20"}},
        {"a word wider than the wrap is cut", L"aaaaaaaa", wrap(35), {"aaa/30/w", "aaa/30/w", "aa/20"}},
        {"a break at the second character", L"aa", wrap(15), {"a/10/w", "a/10"}},
        {"a glyph wider than the wrap keeps its line", L"Wa", wrap(15), {"W/20/w", "a/10"}},
        {"tab counts as a space", L"a\tb", wrap(15), {"a/10/w", "b/10"}},
        {"trailing spaces are not in the width", L"ab  ", none, {"ab/20"}},
        {"only spaces give no line", L"   ", none, {}},
        {"a trailing newline gives no empty line", L"ab\n", none, {"ab/20"}},
        {"kerning against the preceding character", L"avva", none, {"avva/38"}},
        {"no glyph and no fallback takes no room", L"a\u20ACb", none, {"a\xAC" "b/20"}},
        {"the fallback glyph stands in", L"a\u20ACb", [](TextStyle& s) { s.mFallbackCode = '#'; },
         {"a\xAC" "b/27"}},
        {"codes above 0xFFFF have no glyph", L"a\U00010061", none, {"aa/10"}},
        {"a character without a glyph among the spaces at a break", L"aa \u20AC bb", wrap(40),
         {"aa/20/w", "bb/20"}},
        {"extra advance", L"ab", [](TextStyle& s) { s.mExtraAdvance = 1; }, {"ab/22"}},
        {"indent on every paragraph's first line", L"aa bb\ncc", [](TextStyle& s) {
             // The indent counts towards the wrap: 4 + 20 + 5 leaves no room for a `b` within 30.
             // It belongs to the first line of a paragraph, so "bb", a wrapped line, starts
             // without it, and "cc", after a newline, has it again.
             s.mFirstLineIndent = 4;
             s.mWrapWidth = 30;
         },
         {"aa/24/w/i4", "bb/20", "cc/24/i4"}},
        {"an indent makes a last empty line", L"ab\n", [](TextStyle& s) { s.mFirstLineIndent = 4; },
         {"ab/24/i4", "/4/i4"}},
        {"another newline code", L"ab|cd", [](TextStyle& s) { s.mNewlineCode = '|'; }, {"ab/20", "cd/20"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new style for each row, since a row sets only the fields it cares about and would
        // otherwise inherit those of the row before.
        TextStyle style;
        row.style(style);
        EXPECT_EQ(Lines(row.text, style), row.lines);
    }
}

TEST_F(FontTest, MeasuringGivesTheWidestLineAndTheLineHeightsWithoutRecording) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
    // Added between lines but not above the first: two lines are 24 + (24 + 2) = 50 high, and an
    // extra spacing of 3 makes that 53. An empty text still measures one line height, 24.
    mFont->SetLineSpacing(2);
    struct Row {
        const char* name;
        std::wstring text;
        float wrap, extraSpacing;
        bool widthFromLines;
        // The width is the widest line or the wrap width, as `widthFromLines` chooses. "aaa bb"
        // would be 55 wide, so at 45 it breaks into lines of 30 and 20, giving 30 or 45.
        float width, height;
    };
    const Row rows[] = {
        {"empty", L"", 0, 0, true, 0, 24},
        {"empty, box of the wrap width", L"", 50, 0, false, 50, 24},
        {"two lines", L"ab\nabc", 0, 3, true, 30, 24 + 26 + 3},
        {"wrapped, widest line", L"aaa bb", 45, 0, true, 30, 50},
        {"wrapped, wrap width", L"aaa bb", 45, 0, false, 45, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Start values that no row expects, so an output left unwritten shows up as a mismatch.
        float width = -1, height = -1;
        math::AABB bounds;
        const std::size_t before = mRender.Recorded().size();
        {
            // Kept in its own block because nothing here runs the measurement explicitly; the
            // outputs are read once this object has been destroyed. The variables it points at are
            // declared outside and outlive it.
            auto measure = mFont->MeasureText(row.text);
            measure->mStyle.mWrapWidth = row.wrap;
            measure->mStyle.mExtraLineSpacing = row.extraSpacing;
            measure->mStyle.mWidthFromLines = row.widthFromLines ? 1 : 0;
            measure->SetSizeOutputs(&width, &height).SetBoundsOutput(&bounds).SetBoxAlignment(TEXT_BOX_H_CENTER,
                                                                                             TEXT_BOX_V_BASELINE);
        }
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        // Centring puts half the width on either side of zero, and baseline alignment moves the
        // box up by the base. For a width of 30 and a height of 53 the box runs from (-15, -19) to
        // (15, 34).
        EXPECT_EQ(bounds.min.x, -row.width * 0.5f);
        EXPECT_EQ(bounds.max.x, row.width * 0.5f);
        EXPECT_EQ(bounds.min.y, -19.0f);
        EXPECT_EQ(bounds.max.y, row.height - 19.0f);
        EXPECT_EQ(mRender.Recorded().size(), before);
    }
}

// Glyph quads as drawn: the left edge of each quad (after the half-pixel offset), line by line.
class FontDrawTest : public FontTest {
protected:
    // Draws into a new fixture, so the vertices read back belong to this text alone. The inner
    // block ends the draw object before they are read.
    std::vector<float> Lefts(const std::wstring& text, const TextStyle& style, std::uint32_t boxH = 0,
                             std::uint32_t boxV = 0) {
        DrawFixture f(mRender);
        f.mGraphics->SetFont(mFont.Get());
        {
            auto draw = f.mGraphics->DrawText(text);
            draw->SetStyle(style).SetBoxAlignment(boxH, boxV);
        }
        std::vector<float> lefts;
        const std::vector<SVertex2D> vertices = f.Vertices2D();
        // Four vertices make a quad and the first is its left edge. Writing `i + 3 < size` avoids
        // subtracting from an unsigned size, which would wrap round for an empty list.
        for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) lefts.push_back(vertices[i].x + 0.5f);
        return lefts;
    }
};

TEST_F(FontDrawTest, LinesAreAlignedLeftRightCentredOrJustifiedInTheirBox) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
    struct Row {
        const char* name;
        std::wstring text;
        std::uint32_t alignment;
        float wrap;
        bool justifyCharacters;
        std::vector<float> lefts;
    };
    // Box 60 wide; "aa bb" is 45, "cc" 20; quads sit 1 to the right of the pen.
    const Row rows[] = {
        {"left", L"aa bb cc", TEXT_ALIGN_LEFT, 60, true, {1, 11, 26, 36, 1, 11}},
        {"right", L"aa bb cc", TEXT_ALIGN_RIGHT, 60, true, {16, 26, 41, 51, 41, 51}},
        {"centre", L"aa bb cc", TEXT_ALIGN_CENTER, 60, true, {8.5f, 18.5f, 33.5f, 43.5f, 21, 31}},
        {"justified: inner spaces stretch, the last line stays", L"aa bb cc", TEXT_ALIGN_JUSTIFY, 60, true,
         {1, 11, 41, 51, 1, 11}},
        {"justified without spaces spreads the characters", L"aaaaaaaa", TEXT_ALIGN_JUSTIFY, 35, true,
         {1, 13.5f, 26, 1, 13.5f, 26, 1, 11}},
        {"justified without spreading characters", L"aaaaaaaa", TEXT_ALIGN_JUSTIFY, 35, false,
         {1, 11, 21, 1, 11, 21, 1, 11}},
        {"kerning changes the width, not the positions", L"av", TEXT_ALIGN_RIGHT, 0, true, {1, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextStyle style;
        style.mAlignment = row.alignment;
        style.mWrapWidth = row.wrap;
        // Takes the wrap width as the box. With the widest line instead, "aa bb" would fill its
        // box and leave no slack to align.
        style.mWidthFromLines = 0;
        style.mJustifyCharacters = row.justifyCharacters ? 1 : 0;
        EXPECT_EQ(Lefts(row.text, style), row.lefts);
    }
}

TEST_F(FontDrawTest, GlyphQuadsTakeTheirPageRectangleColourAndTint) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
    mFont->SetFirstLineOffset(-2);
    DrawFixture f(mRender);
    f.mGraphics->SetFont(mFont.Get());
    const float colour[4] = {0.0f, 1.0f, 0.0f, 0.5f};
    f.mGraphics->SetColor(colour);
    f.mGraphics->SetTintAmount(0.5f);
    const std::wstring text = L"b\nc";
    // The temporary draws at the end of this statement, so the translation chained onto it still
    // applies.
    f.mGraphics->DrawText(text).Translate(100, 0);
    const std::vector<SVertex2D> v = f.Vertices2D();
    ASSERT_EQ(v.size(), 8u);
    // "b": page rectangle x 2, 8 x 12, at pen (0, -2) + offset (1, 4); "c" one line lower.
    EXPECT_EQ(v[0].x, 100.5f);
    EXPECT_EQ(v[0].y, 1.5f);
    EXPECT_EQ(v[2].x, 108.5f);
    EXPECT_EQ(v[2].y, 13.5f);
    EXPECT_EQ(v[4].y, 25.5f);
    EXPECT_FLOAT_EQ(v[0].u, 2.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[1].u, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[2].v, 12.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[4].u, 4.0f / 64.0f);
    for (const SVertex2D& vertex : v) {
        // Alpha is the top byte, followed by red, green and blue. The alpha of 0.5 gives 127.5,
        // which is cut to 0x7F, and the full green gives 0xFF.
        EXPECT_EQ(vertex.diffuse, 0x7F00FF00u);
        EXPECT_EQ(vertex.specular, 0x00007F80u);
    }
    // Two triangles share the diagonal from corner 0 to corner 2, and the second quad repeats the
    // pattern 4 higher. Both glyphs are on one page, so they become one draw of four triangles.
    EXPECT_EQ(f.Indices16(), (std::vector<unsigned short>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_EQ(f.Replay(), BR_OK);
    ASSERT_EQ(f.mRender.mDraws.size(), 1u);
    EXPECT_EQ(f.mRender.mDraws[0].mCount, 4u);
    EXPECT_EQ(f.mRender.mDraws[0].mState.mTexture, mFont->GetPages()[0]->GetTexture());
}

TEST_F(FontDrawTest, BoxAlignmentPlacesTheText) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
    TextStyle style;
    // "ab" is 20 wide, so the box moves left by 20 or by 10, and the quad keeps its offset of 1: 1
    // - 20 = -19 and 1 - 10 = -9.
    EXPECT_EQ(Lefts(L"ab", style, TEXT_BOX_H_RIGHT), (std::vector<float>{-19, -9}));
    EXPECT_EQ(Lefts(L"ab", style, TEXT_BOX_H_CENTER), (std::vector<float>{-9, 1}));
    DrawFixture f(mRender);
    f.mGraphics->SetFont(mFont.Get());
    const std::wstring text = L"a";
    // Four draws of one glyph go into the same fixture, so alignment number n starts at vertex 4 *
    // n. The unaligned top edge is 4 - 0.5 = 3.5; the others subtract the height, half of it, or
    // the base.
    for (std::uint32_t vertical : {TEXT_BOX_V_NONE, TEXT_BOX_V_BOTTOM, TEXT_BOX_V_CENTER, TEXT_BOX_V_BASELINE}) {
        f.mGraphics->DrawText(text)->SetBoxAlignment(TEXT_BOX_H_NONE, vertical);
    }
    const std::vector<SVertex2D> v = f.Vertices2D();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[0].y, 3.5f);
    EXPECT_EQ(v[4].y, 3.5f - 24);
    EXPECT_EQ(v[8].y, 3.5f - 12);
    EXPECT_EQ(v[12].y, 3.5f - 19);  // up by the base
}

TEST_F(FontDrawTest, GlyphsOfAlternatingPagesDrawOneRunPerChangeAndLongRunsStaySplit) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont(true))), BR_OK);
    PageRunList runs;
    TextStyle style;
    // Here `z` is on page 1 and the other letters on page 0. Spaces and newlines have no quad and
    // do not count as glyphs; a run ends where the page changes, even across a line break.
    mFont->CountPageRuns(L"aaz a\nzb", style, nullptr, runs);
    std::vector<std::string> counted;
    for (std::size_t i = 0; i < runs.Size(); ++i) {
        counted.push_back(std::to_string(runs[i].mGlyphCount) + "@" + std::to_string(runs[i].mPage));
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"2@0", "1@1", "1@0", "1@1", "1@0"}));
    // A run never exceeds what 16-bit indices can address.
    PageRunList longRuns;
    // 20,000 glyphs need 80,000 vertices, more than the 65,536 that a 16-bit index can tell apart,
    // so the run must be cut although the page stays the same.
    mFont->CountPageRuns(std::wstring(20000, L'b'), style, nullptr, longRuns);
    ASSERT_EQ(longRuns.Size(), 2u);
    EXPECT_EQ(longRuns[0].mGlyphCount, BMFont::kMaxRunGlyphs);
    EXPECT_EQ(longRuns[1].mGlyphCount, 20000u - BMFont::kMaxRunGlyphs);

    {
        DrawFixture f(mRender);
        f.mGraphics->SetFont(mFont.Get());
        const std::wstring text = L"aaz a\nzb";
        f.mGraphics->DrawText(text);
        ASSERT_EQ(f.Replay(), BR_OK);
        std::vector<std::string> draws;
        for (const DeviceDraw& draw : f.mRender.mDraws) {
            // A glyph is two triangles, so half the primitive count is the number of glyphs. The
            // strings then have the form used for the counted runs, and drawing must agree with
            // counting.
            draws.push_back(std::to_string(draw.mCount / 2) + "@" +
                            (draw.mState.mTexture == mFont->GetPages()[0]->GetTexture() ? "0" : "1"));
        }
        EXPECT_EQ(draws, counted);
    }
    // 3,000 glyphs of one page: batches that always fit the caches, each buffer's batches
    // merged into one draw. The 16-bit main buffer holds 1,700 of them (10 batches of 170).
    {
        DrawFixture f(mRender);
        f.mGraphics->SetFont(mFont.Get());
        const std::wstring text(3000, L'b');
        f.mGraphics->DrawText(text);
        const std::vector<unsigned short> indices = f.Indices16();
        // A batch of 170 glyphs takes 1,020 indices. Ten of them use 10,200 of the 10,240 in the
        // main 16-bit index buffer, and the 40 left cannot hold an eleventh. The other 1,300
        // glyphs go to overflow buffers, so they are missing from this list but are included in
        // the 6,000 primitives below.
        ASSERT_EQ(indices.size(), 1700u * 6);
        EXPECT_EQ(indices.back(), 1700 * 4 - 1);
        ASSERT_EQ(f.Replay(), BR_OK);
        EXPECT_EQ(f.DrawnPrimitives(), 6000u);
        ASSERT_FALSE(f.mRender.mDraws.empty());
        EXPECT_EQ(f.mRender.mDraws[0].mCount, 3400u);
        // An odd count would mean that a glyph's two triangles had been split between draws.
        for (const DeviceDraw& draw : f.mRender.mDraws) EXPECT_EQ(draw.mCount % 2, 0u);
    }
}

TEST_F(FontDrawTest, AFontWithoutItsPagesDrawsNothing) {
    struct Row {
        const char* name;
        // Returns nothing because the rows use `ASSERT_EQ`, which needs a void function. A failing
        // assertion leaves only the lambda; the loop body would carry on.
        std::function<void()> make;
    };
    const Row rows[] = {
        {"never loaded",
         [this] {
             mFont.Release();
             mFont = ResourceManager::GetResource<BMFont>(L"font/test");
             mFont->SetRenderer(&mRender);
         }},
        {"a load that failed after reading glyphs",
         [this] {
             TestFontDesc font = SyntheticFont();
             // Spoils the last glyph, so the ones before it have already been read when the load
             // fails. Had they stayed, they would name pages that are no longer held.
             font.glyphs.back().page = 3;
             EXPECT_NE(Load(WriteFnt(font)), BR_OK);
         }},
        {"unloaded", [this] {
             ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
             // This leaves the glyphs in place without their pages, so drawing must not take the
             // presence of a glyph as proof that its page exists.
             ASSERT_EQ(mFont->UnLoad(), BR_OK);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.make();
        DrawFixture f(mRender);
        f.mGraphics->SetFont(mFont.Get());
        const std::wstring text = L"ab #";
        f.mGraphics->DrawText(text);
        EXPECT_TRUE(f.Vertices2D().empty());
        ASSERT_EQ(f.Replay(), BR_OK);
        EXPECT_TRUE(f.mRender.mDraws.empty());
    }
}

TEST_F(FontDrawTest, NothingIsDrawnForAnEmptyTextOrAFontlessContext) {
    ASSERT_EQ(Load(WriteFnt(SyntheticFont())), BR_OK);
    ::testing::internal::CaptureStderr();
    DrawFixture f(mRender);
    const std::wstring empty;
    // Taken after the fixture is built, so whatever its construction records is not counted
    // against the text draws.
    const std::size_t before = f.mRender.Recorded().size();
    f.mGraphics->SetFont(mFont.Get());
    f.mGraphics->DrawText(empty);
    f.mGraphics->DrawText(L"   ");
    EXPECT_EQ(f.mRender.Recorded().size(), before);
    f.mGraphics->SetFont(nullptr);
    mLog.clear();
    // `Draw` is called explicitly to obtain the result, which the temporaries above discard. Up to
    // the end of the stderr capture the checks are `EXPECT`s, because an early return would leave
    // the capture open for later tests.
    EXPECT_NE(f.mGraphics->DrawText(L"ab").Draw(), BR_OK);
    EXPECT_NE(mLog.find(L"text draw without a font"), std::wstring::npos);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace render::test
