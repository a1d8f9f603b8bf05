#pragma once
// Builds image layers from a layout by element name for a widget or control: it remembers the
// layout, the owner widget and a parent layer, owns every layer it attaches and puts each
// behind or in front of its siblings with one of three hit-test treatments. Positions of added
// layers are made relative to the helper's parent layer, whichever parent they are hung under.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}

namespace layer {
class HitTestListener;
class ImageLayer;
class Layer;
}  // namespace layer

namespace widget {
class TrapHitTestListener;
class Widget;
}  // namespace widget

namespace gui {

// What an added layer does with the mouse.
enum HitMode : std::uint32_t {
    // Keeps the default listener it was loaded with, or none.
    kHitKeep = 0,
    // Not hit-tested.
    kHitNone = 1,
    // Swallows presses for the owner widget through the shared trap listener.
    kHitTrap = 2,
    kHitModeCount
};

class GameControlHelper {
public:
    GameControlHelper() = default;
    // Detaches and deletes every owned layer, deletes the trap listener and an owned layout.
    virtual ~GameControlHelper();
    GameControlHelper(const GameControlHelper&) = delete;
    GameControlHelper& operator=(const GameControlHelper&) = delete;

    // Opens the layout by name through the file manager (1 when none opens) and keeps it with
    // the rest as InitWithContainer does.
    BRResultEnum Init(const std::wstring& layoutName, widget::Widget* owner, layer::HitTestListener* listener,
                      layer::Layer* parent, bool ownsLayout);
    // The parent layer is the given one or, when null, the owner's root layer. 0.
    BRResultEnum InitWithContainer(file::ImageContainer* layout, widget::Widget* owner,
                                   layer::HitTestListener* listener, layer::Layer* parent, bool ownsLayout);

    // Created for the owner widget on first use, shared by every trapping layer.
    widget::TrapHitTestListener* GetTrapListener();

    // The element as an image layer at its layout position with the default listener, and the
    // element's rectangle. Not owned by the helper: the caller keeps it (or adds it).
    BRResultEnum LoadImageLayer(const std::wstring& name, math::Rect& rect, layer::ImageLayer*& out);
    // Applies the hit mode, takes ownership and hangs the layer under parent (the helper's
    // parent layer when null): first among the children (behind them) or last (in front).
    // A failure (an unknown mode, no parent layer) changes nothing: the layer stays the
    // caller's, to delete.
    BRResultEnum InsertLayer(layer::Layer* child, HitMode mode, layer::Layer* parent);
    BRResultEnum AddLayer(layer::Layer* child, HitMode mode, layer::Layer* parent);
    // LoadImageLayer, the position made relative to the helper's parent layer, then InsertLayer
    // or AddLayer; out (may be null) receives the layer, which stays the helper's. On a failure
    // nothing is handed out and no layer is left behind.
    BRResultEnum InsertImageLayer(const std::wstring& name, HitMode mode, layer::Layer* parent,
                                  layer::ImageLayer** out);
    BRResultEnum AddImageLayer(const std::wstring& name, HitMode mode, layer::Layer* parent,
                               layer::ImageLayer** out);

    // The layer to hang a layer made in code for the element in front under parent (the
    // helper's parent layer when null): the element's cache group, as for its image layer
    // (CacheGroupFor), else that parent. Null without a parent layer.
    layer::Layer* ParentFor(const std::wstring& name, layer::Layer* parent);

    file::ImageContainer* GetLayout() const { return mLayout; }
    widget::Widget* GetOwnerWidget() const { return mOwnerWidget; }
    layer::Layer* GetParentLayer() const { return mParentLayer; }
    const std::vector<layer::Layer*>& GetOwnedLayers() const { return mOwnedLayers; }

private:
    BRResultEnum Attach(layer::Layer* child, HitMode mode, layer::Layer* parent, bool inFront);
    BRResultEnum AttachImageLayer(const std::wstring& name, HitMode mode, layer::Layer* parent,
                                  layer::ImageLayer** out, bool inFront);
    // The further pieces the content generator cut a picture into ("<name>+2", "<name>+3", ...,
    // at their layout places), as children of the picture's layer, so that they move, fade and
    // hit-test with it; owned by the helper, apart from the layers it hung.
    void AttachPieces(const std::wstring& name, layer::ImageLayer& picture, const math::Vector3& origin);
    // Where an element's layer goes under the layer it is hung under: an element of a still
    // group (the layout's cache="<group>") joins the group's cached layer when that layer is the
    // neighbour it would be placed beside, else a new cached layer of the group goes there.
    // Anything else, or a group split by other layers between, goes as it is.
    layer::Layer* CacheGroupFor(const std::wstring& name, layer::Layer* under, bool inFront);

    struct CacheGroup {
        layer::Layer* layer;
        std::wstring name;
    };

    std::vector<layer::Layer*> mOwnedLayers;
    std::vector<layer::Layer*> mPieces;
    // The cached layers the helper made for still groups; owned, apart from the layers it hung.
    std::vector<CacheGroup> mCacheGroups;
    file::ImageContainer* mLayout = nullptr;
    bool mOwnsLayout = false;
    widget::Widget* mOwnerWidget = nullptr;
    layer::Layer* mParentLayer = nullptr;
    layer::HitTestListener* mDefaultListener = nullptr;
    widget::TrapHitTestListener* mTrapListener = nullptr;
};

}  // namespace gui
