/*
 * Loads a bitmap font from its XML description into metrics, page textures and a glyph map keyed
 * by 16-bit character code. DoLoad opens the file and passes the stream to ReadXml, which wraps
 * ReadDescription so that any failed read drops pages and glyphs together. ReadDescription works
 * strictly in order: header checks, pages, characters, kerning, since glyphs are checked against
 * loaded pages and kerning is stored inside glyphs. A renderer must be set before a font with
 * pages is loaded. The font owns its page handles and gives them up on unload, on a new read and
 * on destruction.
 */
#include "Core/Render/BMFont.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextTokenizer.h"
#include "Core/Data/XmlRead.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/FilePath.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace render {

namespace {

// Plain comparisons keep the result independent of the locale and work for negative char values
// too.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Leading white space and one sign, as a "%f" or "%u" conversion takes them; false for a minus
// when minusAllowed is false.
const char* SkipPrefix(const char* text, bool minusAllowed, bool& negative) {
    while (IsBlank(*text)) ++text;
    negative = false;
    if (*text == '+') {
        // A plus has to be skipped here, because std::from_chars does not accept one.
        ++text;
    } else if (*text == '-' && minusAllowed) {
        negative = true;
        ++text;
    }
    // With minusAllowed false, a minus is left in place, so the unsigned conversion that follows
    // stops on it and fails: "-5" is an error, not a wrapped value.
    return text;
}

// Reads the attributes of one element in order, naming the first that is missing or does not
// parse.
class AttributeReader {
public:
    // Keeps a reference to the file name, not a copy, so the string must outlive the reader.
    AttributeReader(const tinyxml2::XMLElement* element, const std::wstring& file) : mElement(element), mFile(file) {}

    // Parses with std::from_chars, which ignores the locale, so the decimal separator is always a
    // point. Text after the number is ignored: "12px" reads as 12. On failure out keeps its old
    // value.
    bool Float(const char* name, float& out) {
        const char* text = Text(name);
        if (text == nullptr) return false;
        bool negative = false;
        const char* start = SkipPrefix(text, true, negative);
        float value = 0.0f;
        const auto [end, error] = std::from_chars(start, start + std::strlen(start), value);
        if (error != std::errc() || end == start) return Bad(name, text);
        out = negative ? -value : value;
        return true;
    }

    // Same steps as Float, without a minus. A number beyond 32 bits, such as 4294967296, comes
    // back as a range error and is reported like any other bad text.
    bool Unsigned(const char* name, std::uint32_t& out) {
        const char* text = Text(name);
        if (text == nullptr) return false;
        bool negative = false;
        const char* start = SkipPrefix(text, false, negative);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(start, start + std::strlen(start), value);
        if (error != std::errc() || end == start) return Bad(name, text);
        out = value;
        return true;
    }

    bool Bool(const char* name, bool& out) {
        const char* text = Text(name);
        if (text == nullptr) return false;
        if (!tinyxml2::XMLUtil::ToBool(text, &out)) return Bad(name, text);
        return true;
    }

    // Only a missing attribute fails; an empty one is accepted and gives an empty string.
    bool String(const char* name, std::string& out) {
        const char* text = Text(name);
        if (text == nullptr) return false;
        out = text;
        return true;
    }

    // Tests for presence without logging, for attributes whose absence is not yet an error.
    bool Has(const char* name) const { return mElement->Attribute(name) != nullptr; }

private:
    // The returned text belongs to the XML document and is valid only while that lives. A missing
    // attribute is logged here, so callers just return false on null.
    const char* Text(const char* name) {
        const char* text = mElement->Attribute(name);
        if (text == nullptr) {
            BR_LOG_ERROR(L"font %s: element \"%s\" lacks the attribute \"%s\"\n") % mFile % mElement->Name() % name;
        }
        return text;
    }

    // Always returns false, so a caller can log and fail in one return statement.
    bool Bad(const char* name, const char* text) {
        BR_LOG_ERROR(L"font %s: attribute \"%s\" of \"%s\" is not a number: \"%s\"\n") % mFile % name %
            mElement->Name() % text;
        return false;
    }

    const tinyxml2::XMLElement* mElement;
    const std::wstring& mFile;
};

}  // namespace

BMFont::BMFont() = default;

BMFont::~BMFont() { ReleasePages(); }

// The font is handed back to the resource manager rather than deleted here.
void BMFont::Release() { resource::ResourceManager::ReleaseResource<BMFont>(this); }

// Slots can be null when a read stopped before every page was loaded. The list is emptied at the
// end, so a second call, for example from the destructor after DoUnLoad, finds nothing to release.
void BMFont::ReleasePages() {
    for (TextureHandle* page : mPages) {
        if (page == nullptr) continue;
        page->Release();
        delete page;
    }
    mPages.clear();
}

BRResultEnum BMFont::DoLoad() {
    const std::wstring path = mName + L".fnt";
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance().GetFileInfo(path));
    if (info == nullptr) {
        BR_LOG_ERROR(L"font %s: file not found\n") % path;
        return BR_FAIL;
    }
    // Declared after info, so the stream is destroyed before the file info it was opened from.
    std::unique_ptr<base::Stream> stream(info->Open());
    if (stream == nullptr) {
        BR_LOG_ERROR(L"font %s: cannot open the file\n") % path;
        return BR_FAIL;
    }
    return ReadXml(stream.get());
}

// HasGlyph still answers as before after this, although GetPages is empty, until ReadXml fills
// both anew.
BRResultEnum BMFont::DoUnLoad() {
    ReleasePages();
    return BR_OK;
}

bool BMFont::HasGlyph(std::uint32_t code) const {
    // Glyph codes are 16-bit; a wide character beyond them has none (it must not alias one).
    return code <= 0xFFFFu && mGlyphs.count(static_cast<std::uint16_t>(code)) != 0;
}

BRResultEnum BMFont::ReadXml(base::Stream* stream) {
    // A second read (after a failed load) starts from nothing, and a read that fails keeps
    // nothing: no glyph may name a page that was never loaded.
    ReleasePages();
    mGlyphs.clear();
    // ReadDescription returns from many places without tidying up; the cleanup below covers them
    // all. Plain fields such as mFace or mLineHeightInfo are not reset and may hold values from
    // the failed file.
    const BRResultEnum result = ReadDescription(stream);
    if (result != BR_OK) {
        ReleasePages();
        mGlyphs.clear();
    }
    return result;
}

BRResultEnum BMFont::ReadDescription(base::Stream* stream) {
    const std::wstring file = mName + L".fnt";
    if (stream == nullptr) return BR_FAIL;
    tinyxml2::XMLDocument document;
    if (data::ParseXml(document, *stream, file) != BR_OK) return BR_FAIL;

    // Logs and yields BR_FAIL, so each check for a required element stays a single return.
    auto missing = [&file](const char* element) {
        BR_LOG_ERROR(L"font %s: no element \"%s\"\n") % file % element;
        return BR_FAIL;
    };
    const tinyxml2::XMLElement* font = document.FirstChildElement("font");
    if (font == nullptr) return missing("font");
    const tinyxml2::XMLElement* info = font->FirstChildElement("info");
    if (info == nullptr) return missing("info");
    {
        AttributeReader read(info, file);
        float size = 0.0f;
        bool unicode = false;
        std::string padding, spacing;
        // The || chain stops at the first fault, so one broken element logs one message. The
        // spelling "chasrset" is used only when that attribute exists and "charset" does not; with
        // neither present, the error names "charset".
        if (!read.String("face", mFace) || !read.Float("size", size) || !read.Bool("bold", mBold) ||
            !read.Bool("italic", mItalic) ||
            !read.String(read.Has("charset") || !read.Has("chasrset") ? "charset" : "chasrset", mCharset) ||
            !read.Bool("unicode", unicode) || !read.Float("stretchH", mStretchH) || !read.Bool("smooth", mSmooth) ||
            !read.Unsigned("aa", mAA) || !read.String("padding", padding) || !read.String("spacing", spacing) ||
            !read.Unsigned("outline", mOutline))
            return BR_FAIL;
        mSize = size;
        if (!unicode) {
            BR_LOG_ERROR(L"font %s: only unicode fonts are supported (unicode=\"0\")\n") % file;
            return BR_FAIL;
        }
        base::TextTokenizer paddingParts(padding.c_str(), ',', false);
        for (std::int32_t& value : mPadding) paddingParts >> value;
        base::TextTokenizer spacingParts(spacing.c_str(), ',', false);
        for (float& value : mSpacing) spacingParts >> value;
    }

    const tinyxml2::XMLElement* common = font->FirstChildElement("common");
    if (common == nullptr) return missing("common");
    std::uint32_t pageCount = 0;
    {
        AttributeReader read(common, file);
        float base = 0.0f;
        std::uint32_t packed = 0, alpha = 0, red = 0, green = 0, blue = 0;
        if (!read.Float("lineHeight", mLineHeightInfo) || !read.Float("base", base) || !read.Float("scaleW", mScaleW) ||
            !read.Float("scaleH", mScaleH) || !read.Unsigned("pages", pageCount) || !read.Unsigned("packed", packed) ||
            !read.Unsigned("alphaChnl", alpha) || !read.Unsigned("redChnl", red) ||
            !read.Unsigned("greenChnl", green) || !read.Unsigned("blueChnl", blue))
            return BR_FAIL;
        mBase = base;
        // Just one channel layout is accepted, and it is checked before any page is loaded, so an
        // unsupported font costs no texture work.
        if (packed != 0 || alpha != 0 || red != 4 || green != 4 || blue != 4) {
            BR_LOG_ERROR(L"font %s: pages must hold white glyphs in alpha (packed %u, channels a%u r%u g%u b%u)\n") %
                file % packed % alpha % red % green % blue;
            return BR_FAIL;
        }
    }
    const tinyxml2::XMLElement* pages = font->FirstChildElement("pages");
    if (pages == nullptr) return missing("pages");
    // Each page needs its own element, so the page count cannot exceed what the file holds.
    std::uint32_t pageElements = 0;
    for (const tinyxml2::XMLElement* page = pages->FirstChildElement("page"); page != nullptr;
         page = page->NextSiblingElement("page"))
        ++pageElements;
    // Extra elements pass this check but must reuse an announced id: with pages="2" and three
    // elements, the third has to be 0 or 1. The check also keeps a huge announced count from
    // sizing the list below.
    if (pageCount > pageElements) {
        BR_LOG_ERROR(L"font %s: %u pages announced, %u listed\n") % file % pageCount % pageElements;
        return BR_FAIL;
    }
    // Every slot starts null, which marks a page without an image for both ReleasePages and the
    // glyph check further down.
    mPages.assign(pageCount, nullptr);
    const std::wstring folder = file::GetFolder(mName);
    for (const tinyxml2::XMLElement* page = pages->FirstChildElement("page"); page != nullptr;
         page = page->NextSiblingElement("page")) {
        AttributeReader read(page, file);
        std::uint32_t id = 0;
        std::string name;
        if (!read.Unsigned("id", id)) return BR_FAIL;
        // The id indexes mPages directly, so with 2 pages only 0 and 1 are valid.
        if (id >= pageCount) {
            BR_LOG_ERROR(L"font %s: page id %u beyond the %u pages\n") % file % id % pageCount;
            return BR_FAIL;
        }
        if (!read.String("file", name)) return BR_FAIL;
        // Tested inside the loop, so a description that lists no pages needs no renderer.
        if (mRenderer == nullptr) {
            BR_LOG_ERROR(L"font %s: no renderer to load its pages\n") % file;
            return BR_FAIL;
        }
        TextureHandle* handle = nullptr;
        // Page file names are UTF-8 and relative to the folder of the font's own name.
        const BRResultEnum result =
            mRenderer->GetTexture(folder + base::ToWide(name, base::ENCODING_UTF8), nullptr, &handle, nullptr);
        if (result != BR_OK) {
            // The handle is not in mPages yet, so ReleasePages would not reach it; deleting a null
            // one does nothing.
            delete handle;
            return result;
        }
        // A repeated id replaces the page; the handle it held is released.
        if (mPages[id] != nullptr) {
            mPages[id]->Release();
            delete mPages[id];
        }
        // From here on the list owns the handle, and a later failure frees it through ReadXml.
        mPages[id] = handle;
    }

    const tinyxml2::XMLElement* chars = font->FirstChildElement("chars");
    if (chars == nullptr) return missing("chars");
    for (const tinyxml2::XMLElement* element = chars->FirstChildElement("char"); element != nullptr;
         element = element->NextSiblingElement("char")) {
        AttributeReader read(element, file);
        std::uint32_t id = 0;
        if (!read.Unsigned("id", id)) return BR_FAIL;
        // Glyph codes are 16-bit: a character beyond them is left out rather than cut to
        // another character's code.
        if (id > 0xFFFFu) {
            // Cut to 16 bits, 128512 (0x1F600) would become 0xF600 and overwrite that character's
            // glyph.
            BR_LOG_ERROR(L"font %s: character %u is beyond 16 bits; its glyph is left out\n") % file % id;
            continue;
        }
        // Creates the entry before its attributes are read; if one of them fails, ReadXml clears
        // the whole map. A repeated id fills the same entry again, so the last element wins.
        BMGlyph& glyph = mGlyphs[static_cast<std::uint16_t>(id)];
        if (!read.Float("x", glyph.mX) || !read.Float("y", glyph.mY) || !read.Float("width", glyph.mWidth) ||
            !read.Float("height", glyph.mHeight) || !read.Float("xoffset", glyph.mXOffset) ||
            !read.Float("yoffset", glyph.mYOffset) || !read.Float("xadvance", glyph.mXAdvance) ||
            !read.Unsigned("page", glyph.mPage) || !read.Unsigned("chnl", glyph.mChannel))
            return BR_FAIL;
        // Drawing a glyph needs its page's texture.
        if (glyph.mPage >= mPages.size() || mPages[glyph.mPage] == nullptr) {
            // Announced ids can stay unloaded when another id is repeated. Such a gap is accepted
            // as long as no glyph refers to it.
            BR_LOG_ERROR(L"font %s: glyph %u is on page %u, which has no image\n") % file % id % glyph.mPage;
            return BR_FAIL;
        }
    }

    // Kerning is optional: a font without this element loads with no pairs, while the elements
    // above are required.
    if (const tinyxml2::XMLElement* kernings = font->FirstChildElement("kernings")) {
        for (const tinyxml2::XMLElement* element = kernings->FirstChildElement("kerning"); element != nullptr;
             element = element->NextSiblingElement("kerning")) {
            AttributeReader read(element, file);
            std::uint32_t first = 0, second = 0;
            float amount = 0.0f;
            if (!read.Unsigned("first", first) || !read.Unsigned("second", second) || !read.Float("amount", amount))
                return BR_FAIL;
            if (first > 0xFFFFu || second > 0xFFFFu) {
                BR_LOG_ERROR(L"font %s: kerning pair %u, %u is beyond 16 bits; it is left out\n") % file % first %
                    second;
                continue;
            }
            // Looked up with find, because operator[] would add an empty glyph and make HasGlyph
            // true for a character the font lacks. The first character is not checked; a pair
            // whose first character has no glyph is simply stored.
            const auto glyph = mGlyphs.find(static_cast<std::uint16_t>(second));
            if (glyph == mGlyphs.end()) {
                BR_LOG_ERROR(L"font %s: kerning pair %u, %u names a character without a glyph\n") % file % first %
                    second;
                return BR_FAIL;
            }
            // The pair lives in the second glyph, keyed by the first: first 65, second 86, amount
            // -2 sets entry 65 in glyph 86 to -2. A repeated pair overwrites the earlier amount.
            glyph->second.mKerning[static_cast<std::uint16_t>(first)] = amount;
        }
    }
    return BR_OK;
}

}  // namespace render
