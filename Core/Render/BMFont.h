#pragma once
// A bitmap font read from an XML ".fnt" description: metrics, page textures and every glyph's
// rectangle on its page, with kerning pairs; and its text layout and drawing.

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Render/Font.h"
#include "Core/Render/GraphicsFriend.h"

#include <cstdint>
#include <map>
#include <new>
#include <type_traits>
#include <string>
#include <vector>

namespace render {

class Render;
class TextureHandle;

struct BMGlyph {
    float mX = 0.0f, mY = 0.0f, mWidth = 0.0f, mHeight = 0.0f;  // rectangle on the page, pixels
    float mXOffset = 0.0f, mYOffset = 0.0f;  // pen position to the quad's top-left corner
    float mXAdvance = 0.0f;
    std::uint32_t mPage = 0;
    std::uint32_t mChannel = 0;
    // Preceding character -> amount added to the advance when this glyph follows it.
    std::map<std::uint16_t, float> mKerning;
};

// One laid-out line.
struct TextLine {
    float mWidth = 0.0f;
    std::uint32_t mFirst = 0;  // index into the text
    std::uint32_t mCount = 0;
    std::uint32_t mInnerSpaces = 0;  // spaces inside a wrapped line, without those at the break
    float mIndent = 0.0f;            // the first-line indent on a paragraph's first line
    std::uint8_t mWrapped = 0;       // ended at a wrap, not at a newline or the end
};

// Consecutive drawn glyphs on one page.
struct PageRun {
    std::uint32_t mGlyphCount = 0;
    std::uint32_t mPage = 0;
};

// A list that keeps its first N entries in place and spills the rest to the heap. The in-place
// entries are not constructed until added, so a list costs nothing until it is used.
template <class T, std::size_t N>
class ScratchList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ScratchList() = default;
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    void Add(const T& value) {
        if (mSize < N) new (mLocal + mSize * sizeof(T)) T(value);
        else mSpill.push_back(value);
        ++mSize;
    }
    T& operator[](std::size_t index) {
        return index < N ? *std::launder(reinterpret_cast<T*>(mLocal + index * sizeof(T))) : mSpill[index - N];
    }
    const T& operator[](std::size_t index) const {
        return index < N ? *std::launder(reinterpret_cast<const T*>(mLocal + index * sizeof(T))) : mSpill[index - N];
    }
    std::size_t Size() const { return mSize; }
    void Clear() {
        mSize = 0;
        mSpill.clear();
    }

private:
    alignas(T) unsigned char mLocal[N * sizeof(T)];
    std::vector<T> mSpill;
    std::size_t mSize = 0;
};

using TextLineList = ScratchList<TextLine, 1024>;
using PageRunList = ScratchList<PageRun, 256>;

class BMFont : public Font, public GraphicsFriend {
public:
    // Glyphs of one run are split at this count, so that 16-bit indices never overflow.
    static constexpr std::uint32_t kMaxRunGlyphs = 16384;

    BMFont();
    ~BMFont() override;

    void Release() override;
    // Reads name + ".fnt" through the file manager.
    BRResultEnum DoLoad() override;
    // Releases the page textures; the glyphs stay.
    BRResultEnum DoUnLoad() override;
    BRResultEnum DrawText(Graphics* graphics, DrawTextParam* param, const std::wstring& text,
                          const TextStyle& style, float* size) override;
    // False for codes above 0xFFFF.
    bool HasGlyph(std::uint32_t code) const override;

    // Reads a whole description; the page textures are loaded through the renderer, from the
    // folder of the font's name. 1 on any fault (logged with the font's name); a failed read
    // leaves no pages, glyphs or kerning. Characters beyond 16 bits are left out.
    BRResultEnum ReadXml(base::Stream* stream);

    // Line breaking; always 0.
    BRResultEnum LayoutText(const std::wstring& text, const TextStyle& style, const BMGlyph* fallback,
                            TextLineList& lines) const;
    // Runs of consecutive drawn glyphs sharing a page, in text order; always 0.
    BRResultEnum CountPageRuns(const std::wstring& text, const TextStyle& style, const BMGlyph* fallback,
                               PageRunList& runs) const;

    // The glyph of a character (none above 0xFFFF), else the fallback; null when neither.
    const BMGlyph* FindGlyph(std::uint32_t code, const BMGlyph* fallback) const;
    // The style's fallback glyph, or null.
    const BMGlyph* FindFallback(const TextStyle& style) const;

    void SetRenderer(Render* render) { mRenderer = render; }
    Render* GetRenderer() const { return mRenderer; }
    // The vertical pen position of the first line.
    void SetFirstLineOffset(float offset) { mFirstLineOffset = offset; }
    float GetFirstLineOffset() const { return mFirstLineOffset; }
    const std::map<std::uint16_t, BMGlyph>& GetGlyphs() const { return mGlyphs; }
    const std::vector<TextureHandle*>& GetPages() const { return mPages; }

    // Font information; layout and drawing use only the metrics, pages and glyphs.
    std::string mFace;
    bool mBold = false;
    bool mItalic = false;
    std::string mCharset;
    float mStretchH = 0.0f;
    bool mSmooth = false;
    std::uint32_t mAA = 0;
    std::int32_t mPadding[4] = {0, 0, 0, 0};  // up, right, down, left
    float mSpacing[2] = {0.0f, 0.0f};         // horizontal, vertical
    std::uint32_t mOutline = 0;
    float mLineHeightInfo = 0.0f;
    float mScaleW = 0.0f;
    float mScaleH = 0.0f;

private:
    void ReleasePages();
    BRResultEnum ReadDescription(base::Stream* stream);

    Render* mRenderer = nullptr;
    std::map<std::uint16_t, BMGlyph> mGlyphs;
    std::vector<TextureHandle*> mPages;  // owned, by page id
    float mFirstLineOffset = 0.0f;
};

}  // namespace render
