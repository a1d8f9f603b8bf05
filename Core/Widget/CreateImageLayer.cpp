/*
 * Looks up a layout element's texture by name and wraps it in a new image layer, handed to the
 * caller through out.
 */
#include "Core/Widget/CreateImageLayer.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"

namespace gui {

BRResultEnum CreateImageLayer(render::Render* render, const std::wstring& name, file::ImageContainer* layout,
                              layer::ImageLayer*& out, bool place, base::ImageInfo* info) {
    // Cleared before the first check, so a failure leaves the caller a null pointer and not an old
    // one.
    out = nullptr;
    if (render == nullptr) {
        BR_LOG_ERROR(L"image layer %s: no renderer to load it with\n") % name;
        return BR_FAIL;
    }
    render::TextureHandle* texture = nullptr;
    base::ImageInfo element;
    const BRResultEnum result = render->GetTexture(name, layout, &texture, &element);
    // The texture lookup has logged its failure with the element's full name.
    if (result != BR_OK) return result;
    auto* created = new layer::ImageLayer;
    created->SetImage(texture, true);
    if (place) {
        created->SetX(static_cast<float>(element.mX));
        created->SetY(static_cast<float>(element.mY));
    }
    // Written only on success; after a failure the caller's info keeps its earlier contents.
    if (info != nullptr) *info = element;
    out = created;
    return BR_OK;
}

}  // namespace gui
