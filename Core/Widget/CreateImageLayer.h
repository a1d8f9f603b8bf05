#pragma once
// One layout element as an image layer: the element's texture through the renderer, owned by
// the new layer, which may be placed at the element's rectangle. The game application's
// CreateImageLayer passes its renderer; layout-driven controls pass the published one (gRender).

#include "Core/Base/Result.h"

#include <string>

namespace base {
class ImageInfo;
}

namespace file {
class ImageContainer;
}

namespace layer {
class ImageLayer;
}

namespace render {
class Render;
}

namespace gui {

// The element's texture from the layout (a failure is returned and nothing is made), a new
// image layer owning it in out, at the element's x and y when place is set (each written only
// when it differs), and the element's description in info when given.
BRResultEnum CreateImageLayer(render::Render* render, const std::wstring& name, file::ImageContainer* layout,
                              layer::ImageLayer*& out, bool place, base::ImageInfo* info);

}  // namespace gui
