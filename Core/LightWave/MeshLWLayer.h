#pragma once
// A layer that draws one mesh of a mesh library with its own colour, opacity, tint and blend
// settings at its world transform.

#include "Core/Layer/Layer.h"
#include "Core/Render/GraphicsFriend.h"

namespace lightwave {
struct MeshEntry;
}

namespace layer {

class MeshLWLayer : public Layer, public render::GraphicsFriend {
public:
    explicit MeshLWLayer(lightwave::MeshEntry* mesh = nullptr) : mMesh(mesh) {}

    // Tinted: the tint shader with the layer's tint amount; else the multiply shader. Additive
    // blending when the additive flag is set, else alpha; the blend mode is left as set, the
    // context's shader, colour, tint and transform are put back.
    BRResultEnum DoDraw(render::Graphics* graphics) override;

    // Not owned; the library must stay loaded while the layer can draw. Null draws nothing.
    lightwave::MeshEntry* mMesh;
};

}  // namespace layer
