#pragma once
// A layer whose children are state images from a layout (a button's normal and pressed looks),
// centred on the union of their rectangles. A derived control supplies the table of state
// layers and its count, loads each state's element, then arranges them; it decides which state
// shows.

#include "Core/Base/Point.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/GameControlHelper.h"

#include <cstdint>
#include <string>

namespace layer {
class ImageLayer;
}

namespace gui {

class GameControl : public layer::Layer, public GameControlHelper {
public:
    GameControl() = default;
    // Detaches and deletes every state layer.
    ~GameControl() override;

    // An empty name leaves the state empty (0). Otherwise the element becomes the state's layer
    // (owned by the control, not by the helper's list) and its rectangle joins the bounding
    // rectangle. An index not below the state count deletes the new layer and gives 1.
    BRResultEnum LoadStateImage(std::uint32_t state, const std::wstring& name, layer::ImageLayer** out);
    // Moves the control to the centre of the bounding rectangle (floor of origin + size / 2),
    // then hangs the state layers under it, each placed relative to that centre.
    void ArrangeStates();

    // The control shows its state layers alone: the layer cache keeps it as a plain layer
    // (a hover, press or fade changes the state layers, and the cache then draws it live until
    // it is still again). A control that draws by itself says false.
    bool DrawsAsPlainLayer() const override { return true; }

    const math::Rect& GetBoundingRect() const { return mBoundingRect; }
    bool HasBoundingRect() const { return mHasRect; }

protected:
    // The union of the loaded state images' rectangles.
    math::Rect mBoundingRect;
    bool mHasRect = false;
    // Storage of the derived control: mStateCount entries indexed by state.
    layer::ImageLayer** mStateLayers = nullptr;
    std::uint32_t mStateCount = 0;
};

}  // namespace gui
