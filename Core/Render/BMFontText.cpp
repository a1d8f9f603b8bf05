// Text layout and glyph drawing of the bitmap font.

#include "Core/Render/BMFont.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Color.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/TextureHandle.h"

#include <algorithm>

namespace render {

namespace {

// Layout, run counting and drawing share this test; if they disagreed, the runs would not match
// the quads DrawText emits. Other blanks, such as code 160, count as word characters.
bool IsSpace(wchar_t c) { return c == 32 || c == 9; }

}  // namespace

const BMGlyph* BMFont::FindGlyph(std::uint32_t code, const BMGlyph* fallback) const {
    // wchar_t holds code points beyond 16 bits here; no glyph stands for those.
    if (code > 0xFFFFu) return fallback;
    const auto found = mGlyphs.find(static_cast<std::uint16_t>(code));
    return found != mGlyphs.end() ? &found->second : fallback;
}

// Code 0 turns the fallback off. The lookup passes null as its own fallback, so a fallback
// character that the font lacks also ends as null, and unknown characters are then skipped.
const BMGlyph* BMFont::FindFallback(const TextStyle& style) const {
    if (style.mFallbackCode == 0) return nullptr;
    return FindGlyph(style.mFallbackCode, nullptr);
}

// Splits the visible glyphs into stretches that share a page, each at most kMaxRunGlyphs long.
// Glyphs on pages 0, 0, 1, 1, 0 give three runs of 2, 2 and 1: order is kept and equal pages are
// not gathered.
BRResultEnum BMFont::CountPageRuns(const std::wstring& text, const TextStyle& style, const BMGlyph* fallback,
                                   PageRunList& runs) const {
    std::uint32_t page = 0;
    std::uint32_t count = 0;
    for (const wchar_t c : text) {
        if (static_cast<std::uint32_t>(c) == style.mNewlineCode || IsSpace(c)) continue;
        const BMGlyph* glyph = FindGlyph(static_cast<std::uint32_t>(c), fallback);
        if (glyph == nullptr) continue;
        if (glyph->mPage != page || count == kMaxRunGlyphs) {
            if (count > 0) runs.Add(PageRun{count, page});
            page = glyph->mPage;
            count = 0;
        }
        ++count;
    }
    if (count > 0) runs.Add(PageRun{count, page});
    return BR_OK;
}

// Breaks the text greedily in one pass, keeping three widths apart: committed, spaces and word. A
// word moves into committed only when a space follows it, so on overflow the line can end at
// wordEnd and the word read so far opens the next line. With a wrap width of 100, committed 60,
// spaces 10 and word 35 sum to 105: the line closes 60 wide and the word takes its 35 along.
BRResultEnum BMFont::LayoutText(const std::wstring& text, const TextStyle& style, const BMGlyph* fallback,
                                TextLineList& lines) const {
    const float indent = style.mFirstLineIndent;
    const float wrap = style.mWrapWidth;
    float committed = indent;  // the line up to the end of its last whole word
    float spaces = 0.0f;       // spaces after that word
    float word = 0.0f;         // the word being read
    std::uint32_t lineStart = 0, wordEnd = 0, wordStart = 0, spaceCount = 0;
    std::uint32_t trailingSpaces = 0;  // spaces since the last word's end
    bool inSpaces = false;
    bool firstLine = true;
    const auto length = static_cast<std::uint32_t>(text.size());

    auto addLine = [&](std::uint32_t first, std::uint32_t count, float width, std::uint32_t inner, bool wrapped) {
        lines.Add(TextLine{width, first, count, inner, firstLine ? indent : 0.0f, static_cast<std::uint8_t>(wrapped)});
    };

    for (std::uint32_t i = 0; i < length; ++i) {
        const auto code = static_cast<std::uint32_t>(text[i]);
        if (code == style.mNewlineCode) {
            // Spaces before a newline are left out of the line; word is 0 in that state, since the
            // first space moved it into committed.
            if (inSpaces) addLine(lineStart, wordEnd - lineStart, committed + word, 0, false);
            else addLine(lineStart, i - lineStart, committed + spaces + word, 0, false);
            committed = spaces = 0.0f;
            spaceCount = 0;
            // The indent enters as the start of the first word, so it counts against the wrap
            // width and in the line's width.
            word = indent;
            lineStart = wordEnd = wordStart = i + 1;
            inSpaces = false;
            firstLine = true;
            continue;
        }
        const BMGlyph* glyph = FindGlyph(code, fallback);
        // Without a glyph even a space is passed over, so it adds no width and does not separate
        // words.
        if (glyph == nullptr) continue;
        const float advance = glyph->mXAdvance + style.mExtraAdvance;
        if (IsSpace(text[i])) {
            if (!inSpaces) {
                // Only the first space of a gap closes the word. The width of the gap before that
                // word goes along, as it now lies inside the line.
                committed += word + spaces;
                spaces = word = 0.0f;
                wordEnd = i;
                trailingSpaces = 0;
            }
            spaces += advance;
            ++spaceCount;
            // Restarts at each gap, so it holds the last gap only. In a b, two spaces, then c, a
            // break before c finds spaceCount 3 and trailingSpaces 2, which leaves one inner
            // space.
            ++trailingSpaces;
            inSpaces = true;
            continue;
        }
        if (inSpaces) {
            inSpaces = false;
            wordStart = i;
        }
        float kerning = 0.0f;
        if (i > 0 && static_cast<std::uint32_t>(text[i - 1]) <= 0xFFFFu) {
            const auto pair = glyph->mKerning.find(static_cast<std::uint16_t>(text[i - 1]));
            if (pair != glyph->mKerning.end()) kerning = pair->second;
        }
        word += advance + kerning;
        // A line always keeps its first character, however wide.
        if (wrap > 0.0f && committed + spaces + word > wrap && i > lineStart) {
            if (wordEnd != lineStart) {
                // The spaces at the break are not inner ones; characters without a glyph among them
                // are no spaces at all.
                addLine(lineStart, wordEnd - lineStart, committed, spaceCount - trailingSpaces, true);
                // word is kept, because its characters read so far belong to the new line, which
                // starts at wordStart.
                lineStart = wordEnd = wordStart;
                committed = spaces = 0.0f;
                spaceCount = 0;
            } else {
                // The word alone is too long: cut it before this character.
                addLine(lineStart, i - lineStart, committed + word - (advance + kerning), 0, true);
                lineStart = wordEnd = wordStart = i;
                committed = spaces = 0.0f;
                spaceCount = 0;
                // The kerning is dropped because this character now has nothing before it on its
                // line.
                word = advance;
            }
            // Cleared only after addLine has used it: the line just closed keeps its indent, and
            // the lines up to the next newline get none.
            firstLine = false;
        }
    }
    // Text that ends in a newline adds no empty last line unless the indent is positive.
    if (committed + word > 0.0f) {
        if (inSpaces) addLine(lineStart, wordEnd - lineStart, committed + word, 0, false);
        else addLine(lineStart, length - lineStart, committed + spaces + word, 0, false);
    }
    return BR_OK;
}

// Lays out and measures first, then draws; with a null graphics it only measures. Each visible
// glyph goes to emit, which writes a quad into locked vertex and index ranges, and flush turns a
// filled batch into one draw call.
BRResultEnum BMFont::DrawText(Graphics* graphics, DrawTextParam* param, const std::wstring& text,
                              const TextStyle& style, float* size) {
    if (graphics == nullptr && size == nullptr) return BR_OK;
    const BMGlyph* fallback = FindFallback(style);
    TextLineList lines;
    LayoutText(text, style, fallback, lines);

    float boxWidth = 0.0f;
    for (std::size_t i = 0; i < lines.Size(); ++i) boxWidth = std::max(boxWidth, lines[i].mWidth);
    if (!style.mWidthFromLines && style.mWrapWidth > 0.0f) boxWidth = style.mWrapWidth;
    float boxHeight = mSize;
    if (lines.Size() > 1) {
        boxHeight += static_cast<float>(lines.Size() - 1) * (GetLineHeight() + style.mExtraLineSpacing);
    }
    if (size != nullptr) {
        size[0] = boxWidth;
        size[1] = boxHeight;
    }
    // The box alignment of each batch below needs the measured size.
    if (param != nullptr) {
        param->mMeasuredWidth = boxWidth;
        param->mMeasuredHeight = boxHeight;
    }
    if (graphics == nullptr || lines.Size() == 0) return BR_OK;

    // Runs over the glyphs the lines hold, so that runs and quads always agree.
    PageRunList runs;
    {
        std::uint32_t page = 0, count = 0;
        for (std::size_t l = 0; l < lines.Size(); ++l) {
            const TextLine& line = lines[l];
            for (std::uint32_t i = line.mFirst; i < line.mFirst + line.mCount; ++i) {
                if (IsSpace(text[i])) continue;
                const BMGlyph* glyph = FindGlyph(static_cast<std::uint32_t>(text[i]), fallback);
                if (glyph == nullptr) continue;
                if (glyph->mPage != page || count == kMaxRunGlyphs) {
                    if (count > 0) runs.Add(PageRun{count, page});
                    page = glyph->mPage;
                    count = 0;
                }
                ++count;
            }
        }
        if (count > 0) runs.Add(PageRun{count, page});
    }
    // A font without its pages (never loaded, failed, or unloaded) draws nothing.
    for (std::size_t r = 0; r < runs.Size(); ++r) {
        if (runs[r].mPage >= mPages.size() || mPages[runs[r].mPage] == nullptr) return BR_OK;
    }

    SetGraphics(graphics);
    Shader* shader = graphics->GetCurrentShader();
    if (shader == nullptr) return BR_FAIL;
    auto* textured = dynamic_cast<ShaderTextured*>(shader);
    SetShader(shader->GetImpl());
    BRResultEnum result = SetProjection(shader);
    if (result != BR_OK) return result;
    const std::uint32_t diffuse = ColorToARGB(graphics->GetColor());
    const std::uint32_t specular = TintToSpecular(graphics->GetTintAmount());

    auto* vertexCache = mRender->GetVertexCache<SVertex2D>();
    IndexCache16* indexCache = mRender->GetIndexCache16();
    if (vertexCache == nullptr || indexCache == nullptr) return BR_FAIL;
    // One batch always fits an overflow buffer of both caches; batches in one buffer merge
    // into one draw.
    const std::uint32_t batchLimit =
        std::max<std::uint32_t>(1, std::min(indexCache->GetOverflowSize() / 6, vertexCache->GetOverflowSize() / 4));

    // flush and emit share the state below. With a batchLimit of 750, a run of 1000 glyphs becomes
    // batches of 750 and 250.
    std::size_t runIndex = 0;
    std::uint32_t runLeft = 0;        // glyphs of the current run not yet in a batch
    SVertex2D* batch = nullptr;
    std::uint32_t batchSize = 0, batchFilled = 0;
    BufferRange<VertexBuffer<SVertex2D>> vertexRange;
    BufferRange<IndexBuffer<unsigned short>> indexRange;
    unsigned short* indices = nullptr;
    TextureHandle* page = nullptr;
    float pageWidth = 1.0f, pageHeight = 1.0f;

    // Draws the pending batch and does nothing when there is none, as on the first emit. Alignment
    // and half-pixel offset change the vertices in place in the locked range, so both come before
    // the draw call.
    auto flush = [&]() -> BRResultEnum {
        if (batchFilled == 0) return BR_OK;
        const VertexFormat* format = &SVertex2D::Format();
        const std::uint32_t vertexCount = batchFilled * 4;
        if (param != nullptr) {
            const BRResultEnum aligned = param->AlignVertices(batch, format, vertexCount);
            if (aligned != BR_OK) return aligned;
        }
        BRResultEnum step = OffsetHalfPixel(batch, format, vertexCount);
        if (step != BR_OK) return step;
        // page still belongs to the pending batch here, because emit calls flush before it moves
        // on to the next run.
        if (textured != nullptr) textured->SetTexture(*page);
        SetVertexBuffer(vertexRange.mBuffer->GetImpl());
        SetIndexBuffer(indexRange.mBuffer->GetImpl());
        step = ApplyState();
        if (step != BR_OK) return step;
        batchFilled = 0;
        return mRender->DrawIndexedPrimitive(PT_TRIANGLELIST, indexRange.mStart, vertexCount / 2, vertexRange.mStart,
                                             vertexCount);
    };

    auto emit = [&](const BMGlyph& glyph, float penX, float penY) -> BRResultEnum {
        if (batchFilled == batchSize) {
            BRResultEnum step = flush();
            if (step != BR_OK) return step;
            if (runLeft == 0) {
                // Reached only if more glyphs are emitted than the runs counted, so the rules for
                // skipping characters must stay the same in both loops.
                if (runIndex >= runs.Size()) return BR_FAIL;
                runLeft = runs[runIndex].mGlyphCount;
                page = mPages[runs[runIndex].mPage];
                ++runIndex;
                pageWidth = static_cast<float>(page->GetWidth());
                pageHeight = static_cast<float>(page->GetHeight());
                if (pageWidth <= 0.0f) pageWidth = 1.0f;
                if (pageHeight <= 0.0f) pageHeight = 1.0f;
            }
            batchSize = std::min(runLeft, batchLimit);
            runLeft -= batchSize;
            step = vertexCache->LockRange(batchSize * 4, batch, vertexRange);
            if (step != BR_OK) return step;
            step = indexCache->LockRange(batchSize * 6, indices, indexRange);
            if (step != BR_OK) return step;
        }
        const float left = penX + glyph.mXOffset;
        const float top = penY + glyph.mYOffset;
        const float right = left + glyph.mWidth;
        const float bottom = top + glyph.mHeight;
        // Page pixels become 0..1 coordinates: on a page 256 wide, mX 64 and mWidth 32 give u0
        // 0.25 and u1 0.375.
        const float u0 = glyph.mX / pageWidth, u1 = (glyph.mX + glyph.mWidth) / pageWidth;
        const float v0 = glyph.mY / pageHeight, v1 = (glyph.mY + glyph.mHeight) / pageHeight;
        SVertex2D* quad = batch + static_cast<std::size_t>(batchFilled) * 4;
        quad[0] = SVertex2D{left, top, 0.0f, 1.0f, diffuse, specular, u0, v0};
        quad[1] = SVertex2D{right, top, 0.0f, 1.0f, diffuse, specular, u1, v0};
        quad[2] = SVertex2D{right, bottom, 0.0f, 1.0f, diffuse, specular, u1, v1};
        quad[3] = SVertex2D{left, bottom, 0.0f, 1.0f, diffuse, specular, u0, v1};
        // Indices count from the start of the vertex buffer, not of the range. With mStart 40 and
        // two quads already in the batch, base is 48 and the six indices are 48, 49, 50, 48, 50,
        // 51.
        const auto base = static_cast<unsigned short>(vertexRange.mStart + batchFilled * 4);
        unsigned short* out = indices + static_cast<std::size_t>(batchFilled) * 6;
        const unsigned short order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) out[k] = static_cast<unsigned short>(base + order[k]);
        ++batchFilled;
        return BR_OK;
    };

    float penY = mFirstLineOffset;
    for (std::size_t l = 0; l < lines.Size(); ++l) {
        const TextLine& line = lines[l];
        float penX = line.mIndent;
        float spaceExtra = 0.0f, charExtra = 0.0f;
        const float slack = boxWidth - line.mWidth;
        // A line that ended at a newline or at the end of the text is not stretched, so justify
        // falls back to left for it.
        switch (line.mWrapped ? style.mAlignment : (style.mAlignment == TEXT_ALIGN_JUSTIFY ? TEXT_ALIGN_LEFT
                                                                                            : style.mAlignment)) {
        case TEXT_ALIGN_RIGHT: penX = slack; break;
        case TEXT_ALIGN_CENTER: penX = slack * 0.5f + line.mIndent; break;
        case TEXT_ALIGN_JUSTIFY:
            // A slack of 12 over 3 inner spaces widens each by 4. A line without inner spaces can
            // spread its characters instead: a slack of 10 over 6 characters adds 2 to each
            // advance.
            if (line.mInnerSpaces > 0) spaceExtra = slack / static_cast<float>(line.mInnerSpaces);
            else if (style.mJustifyCharacters && line.mCount > 1) charExtra = slack / static_cast<float>(line.mCount - 1);
            break;
        default: break;
        }
        for (std::uint32_t i = line.mFirst; i < line.mFirst + line.mCount; ++i) {
            const BMGlyph* glyph = FindGlyph(static_cast<std::uint32_t>(text[i]), fallback);
            if (glyph == nullptr) continue;
            const float advance = glyph->mXAdvance + style.mExtraAdvance;
            if (IsSpace(text[i])) {
                penX += advance + spaceExtra;
                continue;
            }
            result = emit(*glyph, penX, penY);
            if (result != BR_OK) return result;
            penX += advance + charExtra;
        }
        penY += GetLineHeight() + style.mExtraLineSpacing;
    }
    // The last batch is still pending here, since emit flushes only when another glyph arrives.
    return flush();
}

}  // namespace render
