#pragma once
// The picture of a still subtree, kept in a render target of the size of the target the frame
// draws into and laid over the frame in place of the subtree: opaque tiles with blending off,
// the rest with premultiplied blending, nothing where the subtree shows nothing. Every frame
// the subtree's drawing state (transforms, opacities, colours, pictures, texts, children and
// their order, the target's size and projection) is compared with the state the picture was
// drawn from; a difference draws the picture again, and a subtree that differs in two frames
// running (something in it moves or fades) is drawn live until it keeps still again. A
// subtree holding a layer of a kind that draws by itself (particles, meshes, draw hooks) is
// always drawn live, and so is a cached layer shown at part opacity (a fade): its picture laid
// with blending would not be the same pixels as its layers blended one by one. The plain kinds
// are the plain, image, text and rectangle layers and the layers that draw as plain ones (a
// button's root: Layer::DrawsAsPlainLayer). The log says once per cached layer why it draws
// live.

#include "Core/Base/Result.h"
#include "Core/Render/VisibleCells.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {
class Graphics;
class RenderTarget;
}  // namespace render

namespace layer {

class Layer;

class LayerCache {
public:
    // name: how the log calls the cached layer.
    explicit LayerCache(std::wstring name);
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Draws the layer's own content and its children, from the picture when it still holds.
    // The layer's own transform and opacity are up to date.
    BRResultEnum Draw(render::Graphics* graphics, Layer& layer);

    // Whether the next Draw lays the kept picture unchanged and opaque over the whole target:
    // the subtree (its transforms and opacities brought up to date from the root) is in the
    // state the picture was drawn from, and the picture's opaque tiles cover every pixel of the
    // target the context draws into. Whatever was drawn there before is then painted over.
    bool CoversTarget(render::Graphics* graphics, Layer& layer);

    // Test switch: every cached layer draws live (off at start).
    static void DrawAllLive(bool live);

    // How the last Draw went.
    enum class Outcome { None, Redrawn, Reused, Live };
    Outcome GetLastOutcome() const { return mLastOutcome; }
    // Pictures drawn so far.
    std::uint32_t GetRedrawCount() const { return mRedraws; }
    const std::wstring& GetName() const { return mName; }

private:
    // The subtree's drawing state into mCurrent; false when some layer in it cannot be cached.
    bool TakeSnapshot(render::Graphics* graphics, Layer& layer);
    bool SnapshotChildren(Layer& layer);
    BRResultEnum Redraw(render::Graphics* graphics, Layer& layer);
    // Sorts the picture's tiles into opaque, partly covered and empty (mOpaque, mCovered).
    void FindCoverage(render::Graphics* graphics, Layer& layer);
    BRResultEnum Compose(render::Graphics* graphics);
    void LogLiveOnce(bool& logged, const wchar_t* why);

    std::wstring mName;
    render::RenderTarget* mTarget = nullptr;
    // The target texture's contents serial when the picture was drawn.
    std::uint64_t mContentsSerial = 0;
    bool mValid = false;
    std::vector<std::uint64_t> mCurrent;
    std::vector<std::uint64_t> mPrevious;
    std::vector<std::uint64_t> mDrawn;
    // Frames in a row whose state differed from the frame before.
    std::uint32_t mChangedRun = 0;
    bool mLoggedMoving = false;
    bool mLoggedKind = false;
    Outcome mLastOutcome = Outcome::None;
    std::uint32_t mRedraws = 0;
    // The picture's parts in target pixels: drawn without blending, and blended.
    std::vector<render::TexelRect> mOpaque;
    std::vector<render::TexelRect> mCovered;
};

// Whether a shown cached layer of the subtree (the root itself included) covers the whole
// target as LayerCache::CoversTarget says; the walk skips hidden layers and does not look inside
// a cached layer.
bool SubtreeCoversTarget(render::Graphics* graphics, Layer& root);

}  // namespace layer
