/*
 * Keeps the picture of a layer subtree in a render target and lays it back while nothing its
 * drawing reads has changed. Each draw flattens the subtree's state into a list of 64-bit words
 * and compares it with the last draw's list and with the one the picture was made from; that
 * decides between reusing, redrawing and drawing live. After a redraw the picture is sorted into
 * tiles from the layers' geometry, so that opaque parts are laid without blending and empty parts
 * not at all. The same opaque tiles tell a caller, ahead of the draw, whether the picture will
 * fill the target.
 */
#include "Core/Layer/LayerCache.h"

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Texture.h"
#include "Core/Render/TextureHandle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace layer {

namespace {

// Shared by every cache: while set, Draw goes live and CoversTarget answers false.
bool gAllLive = false;
// A picture is being drawn: cached layers inside it draw live into it.
bool gDrawingPicture = false;

// Tiles of the picture, in target pixels: each is drawn opaque, blended or not at all.
constexpr std::int32_t kTile = 16;

// The kind is also a word of the snapshot, so a layer of another kind at a reused address does not
// read as the old one. Zero stays free for no kind.
enum Kind : std::uint64_t { kKindPlain = 1, kKindImage, kKindText, kKindRect };

// Only the plain kinds are known to draw exactly what their fields say (a button's root among
// the plain layers: it shows its children alone).
bool KindOf(const Layer& layer, std::uint64_t& kind) {
    // Exact types again: a class derived from ImageLayer or TextLayer may draw more than the
    // snapshot records, so it is refused unless it says it draws as a plain layer.
    const std::type_info& type = typeid(layer);
    if (layer.DrawsAsPlainLayer()) {
        kind = kKindPlain;
    } else if (type == typeid(ImageLayer)) {
        kind = kKindImage;
    } else if (type == typeid(TextLayer)) {
        kind = kKindText;
    } else if (type == typeid(RectHitLayer) || type == typeid(ViewportLayer)) {
        kind = kKindRect;
    } else {
        return false;
    }
    return true;
}

// Bits are compared, not values: 0.0 and -0.0 count as a change, which costs one redraw at most,
// while a NaN equals itself and does not force one every time.
void Push(std::vector<std::uint64_t>& out, float value) { out.push_back(std::bit_cast<std::uint32_t>(value)); }
// Records identity only. Whatever can change behind the same address needs words of its own.
void Push(std::vector<std::uint64_t>& out, const void* pointer) {
    out.push_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}
void Push(std::vector<std::uint64_t>& out, const math::Matrix4& matrix) {
    for (int i = 0; i < 16; ++i) Push(out, matrix[i]);
}

// Game units (after the layer transform) to target pixel edges, as the device places them:
// the engine's half pixel taken off, the projection, the device's half pixel added.
struct PixelMap {
    float scaleX = 1.0f, offsetX = 0.0f, scaleY = 1.0f, offsetY = 0.0f;
    bool valid = false;

    PixelMap(const math::Matrix4& projection, std::int32_t width, std::int32_t height) {
        // A projection that turns or shears is not one a picture can be laid back with.
        valid = projection[1] == 0.0f && projection[4] == 0.0f && projection[0] != 0.0f && projection[5] != 0.0f;
        // Clip space is two units wide, hence the half. With projection[0] = 0.0025,
        // projection[12] = -1 and a width of 1600, scaleX is 2 and offsetX is 0 + 0.5 - 1 = -0.5,
        // so game x 10 falls on pixel edge 19.5. Compose divides by both scales, so a map that is
        // not valid must not reach it.
        scaleX = projection[0] * static_cast<float>(width) * 0.5f;
        offsetX = (projection[12] + 1.0f) * static_cast<float>(width) * 0.5f + 0.5f - 0.5f * scaleX;
        // Negated because clip space runs upwards and pixel rows run downwards.
        scaleY = -projection[5] * static_cast<float>(height) * 0.5f;
        offsetY = (1.0f - projection[13]) * static_cast<float>(height) * 0.5f + 0.5f - 0.5f * scaleY;
    }
    float X(float game) const { return game * scaleX + offsetX; }
    float Y(float game) const { return game * scaleY + offsetY; }
};

// Per-pixel marks of a picture being sorted: 1 something shows, 2 opaque.
class CoverageMap {
public:
    CoverageMap(std::int32_t width, std::int32_t height)
        : mWidth(width), mHeight(height), mMarks(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

    // Pixels whose centres lie within [x0, x1] x [y0, y1] (pixel edges), grown or shrunk by
    // margin whole pixels.
    void Mark(double x0, double y0, double x1, double y1, std::int32_t margin, std::uint8_t mark) {
        // Example: x0 = 2.3 and x1 = 5.6 give ceil(1.8) = 2 and floor(5.1) = 5, the pixels with
        // centres 2.5 to 5.5. A margin of 2 widens that to 0 to 7.
        const double first = std::ceil(x0 - 0.5) - margin, last = std::floor(x1 - 0.5) + margin;
        const double top = std::ceil(y0 - 0.5) - margin, bottom = std::floor(y1 - 0.5) + margin;
        // Clamping to the map also handles a box wholly outside it: the first index ends up above
        // the last and the loops mark nothing.
        const std::int32_t c0 = static_cast<std::int32_t>(std::max(first, 0.0));
        const std::int32_t c1 = static_cast<std::int32_t>(std::min(last, static_cast<double>(mWidth - 1)));
        const std::int32_t r0 = static_cast<std::int32_t>(std::max(top, 0.0));
        const std::int32_t r1 = static_cast<std::int32_t>(std::min(bottom, static_cast<double>(mHeight - 1)));
        for (std::int32_t row = r0; row <= r1; ++row) {
            std::uint8_t* marks = mMarks.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth);
            // Marks add up and are not cleared, so a pixel once opaque stays so when a later layer
            // marks it 1, and the order of marking does not matter.
            for (std::int32_t column = c0; column <= c1; ++column) marks[column] |= mark;
        }
    }

    // 0 nothing shows in the tile, 1 something, 2 all of it opaque.
    std::uint8_t Tile(std::int32_t column, std::int32_t row) const {
        const std::int32_t x0 = column * kTile, y0 = row * kTile;
        // Tiles at the right and bottom edges are cut to the map: at a width of 100 the seventh
        // tile holds pixels 96 to 99 only.
        const std::int32_t x1 = std::min(x0 + kTile, mWidth), y1 = std::min(y0 + kTile, mHeight);
        bool any = false, all = true;
        for (std::int32_t y = y0; y < y1; ++y) {
            const std::uint8_t* marks = mMarks.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
            for (std::int32_t x = x0; x < x1; ++x) {
                any = any || marks[x] != 0;
                all = all && (marks[x] & 2) != 0;
            }
        }
        // One pixel short of opaque makes the whole tile 1, since a tile drawn without blending
        // would overwrite what lies behind that pixel.
        return all ? 2 : any ? 1 : 0;
    }

private:
    std::int32_t mWidth;
    std::int32_t mHeight;
    std::vector<std::uint8_t> mMarks;
};

// The tiles of one state as rectangles in pixels: runs along each tile row, equal runs of
// neighbouring rows joined.
void TileRects(const std::vector<std::uint8_t>& tiles, std::int32_t columns, std::int32_t rows, std::uint8_t state,
               std::int32_t width, std::int32_t height, std::vector<render::TexelRect>& out) {
    out.clear();
    // Rectangles that still reach the previous row, in tile units. Example for state 1: rows 011,
    // 011, 111 first grow a rectangle at column 1, two wide and two high. The third row's run
    // starts elsewhere, so that rectangle is finished and a new one, three wide, begins.
    std::vector<render::TexelRect> open;
    // Runs one row past the end: that pass finds no runs, so every rectangle still open is moved
    // to out.
    for (std::int32_t row = 0; row <= rows; ++row) {
        std::vector<render::TexelRect> runs;
        for (std::int32_t column = 0; row < rows && column < columns;) {
            if (tiles[static_cast<std::size_t>(row) * columns + column] != state) {
                ++column;
                continue;
            }
            std::int32_t end = column;
            while (end < columns && tiles[static_cast<std::size_t>(row) * columns + end] == state) ++end;
            runs.push_back(render::TexelRect{column, row, end - column, 1});
            column = end;
        }
        std::vector<render::TexelRect> still;
        for (render::TexelRect& rect : open) {
            auto same = std::find_if(runs.begin(), runs.end(), [&](const render::TexelRect& run) {
                return run.mX == rect.mX && run.mWidth == rect.mWidth;
            });
            // Only a run with the same left edge and width continues a rectangle. It is taken out
            // of runs, so those left over are the ones that start new rectangles.
            if (same != runs.end()) {
                ++rect.mHeight;
                runs.erase(same);
                still.push_back(rect);
            } else {
                out.push_back(rect);
            }
        }
        still.insert(still.end(), runs.begin(), runs.end());
        open.swap(still);
    }
    for (render::TexelRect& rect : out) {
        // Tile units become pixels, cut at the picture's edge: at a height of 40, a rectangle in
        // tile row 2 starts at 32 and is 8 high, not 16. CoversTarget needs these exact areas for
        // its sum.
        const std::int32_t x0 = rect.mX * kTile, y0 = rect.mY * kTile;
        rect = render::TexelRect{x0, y0, std::min((rect.mX + rect.mWidth) * kTile, width) - x0,
                                 std::min((rect.mY + rect.mHeight) * kTile, height) - y0};
    }
}

// The size of the target a context draws into.
void TargetSize(render::Graphics* graphics, std::int32_t& width, std::int32_t& height) {
    // A context without a target texture draws to the back buffer, so its size is used instead.
    if (graphics->GetTarget() != nullptr && graphics->GetTarget()->GetTexture() != nullptr) {
        width = graphics->GetTarget()->GetTexture()->GetWidth();
        height = graphics->GetTarget()->GetTexture()->GetHeight();
        return;
    }
    width = static_cast<std::int32_t>(graphics->GetRender()->GetBackBufferPixelWidth());
    height = static_cast<std::int32_t>(graphics->GetRender()->GetBackBufferPixelHeight());
}

}  // namespace

void LayerCache::DrawAllLive(bool live) { gAllLive = live; }

LayerCache::LayerCache(std::wstring name) : mName(std::move(name)) {}

LayerCache::~LayerCache() {
    // The cache owns its target; Release comes before delete, as in Redraw when the size changes.
    if (mTarget != nullptr) {
        mTarget->Release();
        delete mTarget;
    }
}

void LayerCache::LogLiveOnce(bool& logged, const wchar_t* why) {
    // Each reason has its own flag, so a layer drawn live frame after frame does not fill the log.
    if (logged) return;
    logged = true;
    BR_LOG(L"cached layer %s is drawn live: %s\n") % mName % std::wstring(why);
}

// Fills mCurrent with all that the picture depends on. The layer's own transform and opacity must
// be up to date on entry; those of its visible descendants are updated on the way. On false the
// list is incomplete and must not be compared.
bool LayerCache::TakeSnapshot(render::Graphics* graphics, Layer& layer) {
    mCurrent.clear();
    std::int32_t width = 0, height = 0;
    TargetSize(graphics, width, height);
    // Where the picture goes: its size, its projection and which target.
    mCurrent.push_back(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
    Push(mCurrent, graphics->GetTarget());
    if (graphics->GetProjection() != nullptr) Push(mCurrent, *graphics->GetProjection());
    // The switch alters how image layers draw, so flipping it has to lead to a new picture.
    mCurrent.push_back(ImageLayer::DrawsPicturesWhole() ? 1 : 0);
    std::uint64_t kind = 0;
    if (!KindOf(layer, kind)) return false;
    // The layer's own state (its delegates run outside the picture).
    mCurrent.push_back(kind);
    Push(mCurrent, layer.mWorldTransform.GetMatrix());
    Push(mCurrent, layer.mEffectiveOpacity);
    Push(mCurrent, layer.mPassedOpacity);
    return SnapshotChildren(layer);
}

bool LayerCache::SnapshotChildren(Layer& layer) {
    // What DoDraw of each kind reads, for this layer; then each child as the draw walk would
    // bring it up to date.
    std::uint64_t kind = 0;
    // The result can be ignored: callers have already checked that this layer is of a known kind.
    KindOf(layer, kind);
    // Plain and rectangle kinds record no colour, so changing it on them does not cost a redraw.
    if (kind == kKindImage || kind == kKindText) {
        Push(mCurrent, layer.mColor.r);
        Push(mCurrent, layer.mColor.g);
        Push(mCurrent, layer.mColor.b);
        mCurrent.push_back(static_cast<std::uint64_t>(layer.mTinted) | static_cast<std::uint64_t>(layer.mAdditive) << 1);
        Push(mCurrent, layer.mTintAmount);
    }
    if (kind == kKindImage) {
        const render::TextureHandle* image = static_cast<ImageLayer&>(layer).GetImage();
        Push(mCurrent, image);
        if (image != nullptr) {
            const render::Texture* texture = image->GetTexture();
            Push(mCurrent, texture);
            // Size, offsets and scale are recorded beside the addresses because they can change
            // while the handle and texture stay the same.
            mCurrent.push_back(static_cast<std::uint64_t>(image->GetWidth()) << 32 | image->GetHeight());
            // The casts through 32 bits keep a negative offset in its own half; sign extension of
            // a lower -1 would fill the upper half with ones.
            mCurrent.push_back(static_cast<std::uint64_t>(static_cast<std::uint32_t>(image->GetPixelOffsetX())) << 32 |
                               static_cast<std::uint32_t>(image->GetPixelOffsetY()));
            Push(mCurrent, image->GetScaleX());
            Push(mCurrent, image->GetScaleY());
            // A picture loaded again gets a new map of its cells.
            const render::VisibleCells* cells = texture != nullptr ? texture->GetVisibleCells() : nullptr;
            mCurrent.push_back(cells != nullptr ? cells->GetSerial() : 0);
        }
    } else if (kind == kKindText) {
        const auto& text = static_cast<TextLayer&>(layer);
        Push(mCurrent, text.mFont.Get());
        const render::TextStyle& style = text.mTextStyle;
        Push(mCurrent, style.mExtraAdvance);
        Push(mCurrent, style.mWrapWidth);
        Push(mCurrent, style.mExtraLineSpacing);
        Push(mCurrent, style.mFirstLineIndent);
        // Several settings share a word, each from its own bit position (0, 32 and 48 here). A
        // setting added later needs free bits or a new word, or two different states could read
        // alike.
        mCurrent.push_back(static_cast<std::uint64_t>(style.mAlignment) | static_cast<std::uint64_t>(style.mNewlineCode) << 32 |
                           static_cast<std::uint64_t>(style.mFallbackCode) << 48);
        mCurrent.push_back(static_cast<std::uint64_t>(style.mJustifyCharacters) | static_cast<std::uint64_t>(style.mWidthFromLines) << 8 |
                           static_cast<std::uint64_t>(text.mWidthFromLines) << 16 |
                           static_cast<std::uint64_t>(text.mHorizontalBoxAlign) << 24 |
                           static_cast<std::uint64_t>(text.mVerticalBoxAlign) << 40);
        // The length goes first, so that characters cannot be mistaken for the words that follow
        // them. The child count below does the same for the tree.
        mCurrent.push_back(text.GetText().size());
        for (wchar_t c : text.GetText()) mCurrent.push_back(static_cast<std::uint64_t>(c));
    }
    mCurrent.push_back(layer.GetChildren().size());
    for (Layer* child : layer.GetChildren()) {
        // Recorded in list order, which is the draw order, so swapping two children counts as a
        // change.
        Push(mCurrent, child);
        mCurrent.push_back(child->mVisible ? 1 : 0);
        // A hidden child keeps the state of its last draw, as the draw walk leaves it.
        if (!child->mVisible) continue;
        std::uint64_t childKind = 0;
        // A hook inside the subtree would not run when the picture is reused, so its presence
        // rules the cache out. The cached layer's own hooks are run by Layer::Draw around the
        // cache and do not matter.
        if (!KindOf(*child, childKind) || child->mPreDrawDelegate || child->mPostDrawDelegate) return false;
        // Must come before the words are pushed, and parent before child, as the recursion does.
        // The live walk repeats the update from the same fields with the same result.
        child->UpdateTransform();
        child->UpdateOpacity();
        mCurrent.push_back(childKind);
        Push(mCurrent, child->mWorldTransform.GetMatrix());
        Push(mCurrent, child->mEffectiveOpacity);
        Push(mCurrent, child->mPassedOpacity);
        if (!SnapshotChildren(*child)) return false;
    }
    return true;
}

// Reuses the picture when it matches, redraws it after a single change and goes live while changes
// continue. From a steady state, a change in one draw makes the run 1 and redraws; a change in the
// next makes it 2 and draws live; the first draw without a change resets it to 0 and redraws, and
// later ones reuse.
BRResultEnum LayerCache::Draw(render::Graphics* graphics, Layer& layer) {
    mLastOutcome = Outcome::Live;
    if (gAllLive || gDrawingPicture || graphics == nullptr || graphics->GetRender() == nullptr) {
        return layer.DrawContent(graphics);
    }
    if (!TakeSnapshot(graphics, layer)) {
        // Emptied so that the next complete snapshot counts as a change.
        mPrevious.clear();
        mValid = false;
        LogLiveOnce(mLoggedKind, L"a layer inside draws by itself (particles, meshes, draw hooks)");
        return layer.DrawContent(graphics);
    }
    const bool changed = mCurrent != mPrevious;
    mChangedRun = changed ? mChangedRun + 1 : 0;
    // From here mPrevious is this draw's state; the comparison with mDrawn and the copy made in
    // Redraw both rely on that.
    mPrevious.swap(mCurrent);
    // The serial was noted right after the last redraw; a different one means the target no longer
    // holds that picture, even if the layers are unchanged.
    const bool lost = mTarget != nullptr && mTarget->GetTexture() != nullptr &&
                      mTarget->GetTexture()->GetContentsSerial() != mContentsSerial;
    if (mValid && !lost && mPrevious == mDrawn) {
        mLastOutcome = Outcome::Reused;
        return Compose(graphics);
    }
    if (mChangedRun >= 2) {
        // The picture is given up too, so CoversTarget answers false while the layer draws live.
        mValid = false;
        LogLiveOnce(mLoggedMoving, L"something inside it moves or fades");
        return layer.DrawContent(graphics);
    }
    // A translucent picture laid with blending is not the same pixels as its layers blended
    // one by one: a layer shown at part opacity (as in a fade) draws live.
    if (layer.mEffectiveOpacity < 1.0f) {
        mValid = false;
        return layer.DrawContent(graphics);
    }
    const BRResultEnum result = Redraw(graphics, layer);
    if (result != BR_OK) return result;
    // Redraw returns BR_OK without a valid picture when it could not make one; the layer is then
    // drawn live rather than left out.
    if (!mValid) return layer.DrawContent(graphics);
    mLastOutcome = Outcome::Redrawn;
    return Compose(graphics);
}

// Answers for the picture as it stands and draws nothing. It uses mCurrent as scratch but leaves
// mPrevious and the change run alone, so asking does not count as a draw. The context must have
// the target and projection of the coming draw, as both are part of the snapshot.
bool LayerCache::CoversTarget(render::Graphics* graphics, Layer& layer) {
    if (gAllLive || gDrawingPicture || !mValid || mTarget == nullptr || mTarget->GetTexture() == nullptr ||
        mTarget->GetTexture()->GetContentsSerial() != mContentsSerial || graphics == nullptr ||
        graphics->GetRender() == nullptr || graphics->GetProjection() == nullptr) {
        return false;
    }
    // This runs outside the draw walk, so the ancestors may not have been updated yet.
    layer.UpdateTransformFromRoot();
    layer.UpdateOpacityFromRoot();
    // The draw walk takes the same snapshot again; it finds the picture current, as here.
    if (!TakeSnapshot(graphics, layer) || mCurrent != mDrawn) return false;
    std::int32_t width = 0, height = 0;
    TargetSize(graphics, width, height);
    // The opaque tiles do not overlap: their area is the target's when they leave no pixel out.
    std::int64_t covered = 0;
    // Example: a 640 x 360 target has 23 tile rows, the last cut to 8 pixels, and one full
    // rectangle gives 230400, exactly the target's area.
    for (const render::TexelRect& rect : mOpaque) {
        covered += static_cast<std::int64_t>(rect.mWidth) * static_cast<std::int64_t>(rect.mHeight);
    }
    return width > 0 && height > 0 && covered == static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
}

// Looks for one cached layer whose picture alone fills the target; several that fill it together
// do not count, nor do layers drawn live. A cached layer answers for its whole subtree. The
// visibility of root's own ancestors is not looked at.
bool SubtreeCoversTarget(render::Graphics* graphics, Layer& root) {
    if (!root.mVisible) return false;
    if (root.GetCache() != nullptr) return root.GetCache()->CoversTarget(graphics, root);
    for (Layer* child : root.GetChildren()) {
        if (SubtreeCoversTarget(graphics, *child)) return true;
    }
    return false;
}

BRResultEnum LayerCache::Redraw(render::Graphics* graphics, Layer& layer) {
    // Cleared first and set again only at the end, so each early return leaves no picture that
    // Draw or CoversTarget would take as current.
    mValid = false;
    std::int32_t width = 0, height = 0;
    TargetSize(graphics, width, height);
    const math::Matrix4* projection = graphics->GetProjection();
    if (width <= 0 || height <= 0 || projection == nullptr || !PixelMap(*projection, width, height).valid) {
        return BR_OK;
    }
    render::Render* render = graphics->GetRender();
    // A target of the right size is kept and cleared; any other is replaced, since picture pixels
    // must match target pixels one to one.
    if (mTarget != nullptr && (mTarget->GetTexture() == nullptr || mTarget->GetTexture()->GetWidth() != width ||
                               mTarget->GetTexture()->GetHeight() != height)) {
        mTarget->Release();
        delete mTarget;
        mTarget = nullptr;
    }
    if (mTarget == nullptr) {
        if (render->CreateRenderTarget(width, height, mTarget, false) != BR_OK || mTarget == nullptr) {
            BR_LOG_ERROR(L"cached layer %s: no %d x %d picture; drawn live\n") % mName % width % height;
            mTarget = nullptr;
            return BR_OK;
        }
        mTarget->GetTexture()->SetKeepsCoverage(true);
    }
    // The picture is drawn as the frame's target would be: same projection and scissor units.
    mTarget->mProjection = *projection;
    const render::RenderState& outer = graphics->GetState();
    mTarget->mScale = math::Vector2(outer.mScaleX, outer.mScaleY);
    mTarget->mOffset = math::Vector2(outer.mOffsetX, outer.mOffsetY);
    {
        render::Graphics picture(mTarget);
        // Transparent black, so that pixels no layer touches add nothing when the picture is
        // blended over the frame.
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        BRResultEnum result = picture.Clear(1, clear, 1.0f, 0);
        if (result != BR_OK) return result;
        gDrawingPicture = true;
        // DrawContent, not Draw: Draw would run the layer's hooks a second time and lead back into
        // this cache.
        result = layer.DrawContent(&picture);
        // Reset before the result is looked at, or a failed draw would keep every cache live from
        // then on.
        gDrawingPicture = false;
        if (result != BR_OK) return result;
    }
    FindCoverage(graphics, layer);
    // Draw swapped this draw's snapshot into mPrevious, so this ties the picture to the state it
    // shows.
    mDrawn = mPrevious;
    // Read once the drawing is over, so that the picture's own drawing is not taken for a loss.
    mContentsSerial = mTarget->GetTexture()->GetContentsSerial();
    mValid = true;
    ++mRedraws;
    return BR_OK;
}

// Works from the layers' boxes and cell maps; no pixel is read back. The two marks err in opposite
// directions: what may show is widened by a margin, and what is opaque is claimed only for cells
// known to be so.
void LayerCache::FindCoverage(render::Graphics* graphics, Layer& root) {
    std::int32_t width = 0, height = 0;
    TargetSize(graphics, width, height);
    const PixelMap map(*graphics->GetProjection(), width, height);
    CoverageMap coverage(width, height);
    std::vector<render::TexelRect> pieces;
    // Every layer that draws marks where it can show; untinted, unturned opaque pictures at
    // full opacity also mark their opaque cells.
    auto visit = [&](auto& self, Layer& layer) -> void {
        // The root is exempt because Layer::Draw has already let it through.
        if (&layer != &root && !layer.mVisible) return;
        math::Transform& world = layer.mWorldTransform;
        const math::Matrix4& matrix = world.GetMatrix();
        // With the axes mixed, the upright box around a piece is larger than the piece, which is
        // fine for mark 1 but wrong for mark 2.
        const bool turned = matrix[1] != 0.0f || matrix[4] != 0.0f;
        auto markBox = [&](float x0, float y0, float x1, float y1, std::int32_t margin, std::uint8_t mark) {
            float xs[2] = {x0, x1}, ys[2] = {y0, y1};
            // All four corners are mapped and enclosed, so a turned or mirrored layer still gets a
            // box with its edges in order.
            double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
            for (float x : xs) {
                for (float y : ys) {
                    math::Vector3 out;
                    world.TransformPoint(math::Vector3(x, y, 0.0f), out);
                    left = std::min(left, static_cast<double>(map.X(out.x)));
                    right = std::max(right, static_cast<double>(map.X(out.x)));
                    top = std::min(top, static_cast<double>(map.Y(out.y)));
                    bottom = std::max(bottom, static_cast<double>(map.Y(out.y)));
                }
            }
            coverage.Mark(left, top, right, bottom, margin, mark);
        };
        std::uint64_t kind = 0;
        KindOf(layer, kind);
        if (kind == kKindImage && layer.mEffectiveOpacity > 0.0f) {
            const render::TextureHandle* image = static_cast<ImageLayer&>(layer).GetImage();
            if (image != nullptr) {
                const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
                if (image->CoverVisible(pieces)) {
                    for (const render::TexelRect& piece : pieces) {
                        markBox(static_cast<float>(piece.mX), static_cast<float>(piece.mY),
                                static_cast<float>(piece.mX + piece.mWidth), static_cast<float>(piece.mY + piece.mHeight),
                                2, 1);
                    }
                } else {
                    markBox(0.0f, 0.0f, w, h, 2, 1);
                }
                const render::Texture* texture = image->GetTexture();
                const render::VisibleCells* cells = texture != nullptr ? texture->GetVisibleCells() : nullptr;
                // Cells are counted in texture pixels; they fit image pixels only when the image
                // is the whole texture, unshifted and unscaled.
                const bool ownTexture = texture != nullptr && image->GetPixelOffsetX() == 0 &&
                                        image->GetPixelOffsetY() == 0 && image->GetScaleX() == 1.0f &&
                                        image->GetScaleY() == 1.0f && texture->GetWidth() == static_cast<std::int32_t>(w) &&
                                        texture->GetHeight() == static_cast<std::int32_t>(h);
                if (cells != nullptr && ownTexture && !turned && !layer.mTinted && !layer.mAdditive &&
                    layer.mEffectiveOpacity >= 1.0f) {
                    const std::int32_t size = render::VisibleCells::kCellSize;
                    for (std::int32_t row = 0; row < cells->GetRows(); ++row) {
                        for (std::int32_t column = 0; column < cells->GetColumns(); ++column) {
                            if (!cells->IsOpaque(column, row)) continue;
                            const float x0 = static_cast<float>(column * size), y0 = static_cast<float>(row * size);
                            // The last cells can reach past the image, so they are cut to its
                            // size. Neighbouring cells share an edge, so no pixel centre between
                            // them is missed.
                            markBox(x0, y0, std::min(x0 + size, w), std::min(y0 + size, h), 0, 2);
                        }
                    }
                }
            }
        } else if (kind == kKindText && layer.mEffectiveOpacity > 0.0f) {
            math::AABB box;
            // Text is marked as showing but not as opaque, with a wider margin than images;
            // without a measured box it marks nothing.
            if (static_cast<TextLayer&>(layer).MeasureBox(box)) markBox(box.min.x, box.min.y, box.max.x, box.max.y, 4, 1);
        }
        // Children are visited even under a layer of zero opacity, since one that does not inherit
        // opacity can still show.
        for (Layer* child : layer.GetChildren()) self(self, *child);
    };
    visit(visit, root);
    // Rounded up so that a partial tile is counted: 800 x 600 gives 50 columns and 38 rows, the
    // last row 8 pixels high.
    const std::int32_t columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            tiles[static_cast<std::size_t>(row) * columns + column] = coverage.Tile(column, row);
        }
    }
    // Tiles of state 0 enter neither list, so Compose spends no drawing on them.
    TileRects(tiles, columns, rows, 2, width, height, mOpaque);
    TileRects(tiles, columns, rows, 1, width, height, mCovered);
}

// Needs a projection that maps validly. Draw comes here only with a picture made under the same
// projection, which Redraw has checked.
BRResultEnum LayerCache::Compose(render::Graphics* graphics) {
    std::int32_t width = 0, height = 0;
    TargetSize(graphics, width, height);
    const PixelMap map(*graphics->GetProjection(), width, height);
    // Picture pixels back to game units, so that texel (i, j) lands on target pixel (i, j).
    math::Transform place;
    // The inverse of PixelMap: with scale 2 and offset -0.5, picture edge 20 becomes 20 / 2 + 0.25
    // = 10.25, which the map sends back to 20.
    place.Scale(math::Vector3(1.0f / map.scaleX, 1.0f / map.scaleY, 1.0f));
    place.Translate(math::Vector3(-map.offsetX / map.scaleX, -map.offsetY / map.scaleY, 0.0f));
    // The context is shared with the rest of the draw walk, so each setting changed below is saved
    // here and put back at the end. The transform must go back before the local place ends.
    const std::uint32_t shaderMode = graphics->GetShaderMode();
    render::Shader* shader = graphics->GetCurrentShader();
    const math::Vector4 colour = graphics->GetColor();
    math::Transform* transform = graphics->GetTransform();
    const std::uint32_t blend = graphics->GetBlendMode();
    graphics->SetShaderMode(render::SHADER_MODE_TEXTURED_MULT);
    // Plain white, because tint and opacity are already in the picture and would otherwise be
    // applied twice.
    graphics->SetColor(math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    graphics->SetTransform(&place);
    // The two lists share no tile, so neither pass draws over the other. Opaque tiles replace what
    // is behind them; the rest are blended with colours that already carry their alpha.
    for (const auto* part : {&mOpaque, &mCovered}) {
        graphics->SetBlendMode(part == &mOpaque ? render::BLEND_NONE : render::BLEND_PREMULTIPLIED);
        for (const render::TexelRect& piece : *part) {
            const float rect[4] = {static_cast<float>(piece.mX), static_cast<float>(piece.mY),
                                   static_cast<float>(piece.mWidth), static_cast<float>(piece.mHeight)};
            // The same position serves as source and destination, so each piece lands where it was
            // in the picture.
            graphics->DrawImageRect(mTarget, rect).Translate(rect[0], rect[1]);
        }
    }
    graphics->SetShaderMode(shaderMode);
    if (shaderMode == render::SHADER_MODE_CUSTOM) graphics->SetShader(shader);
    graphics->SetColor(colour);
    graphics->SetTransform(transform);
    graphics->SetBlendMode(blend);
    return BR_OK;
}

}  // namespace layer
