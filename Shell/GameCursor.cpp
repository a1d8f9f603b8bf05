/*
 * Gives the cursor widget a layer of its own when it is constructed, and hangs one image layer
 * under it once the renderer has delivered the texture.
 */
#include "Shell/GameCursor.h"

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Render.h"

GameCursor::GameCursor() { SetLayer(new layer::Layer, true, false); }

GameCursor::~GameCursor() {
    if (mImage != nullptr) {
        // The image leaves its parent before it is deleted, so the parent keeps no pointer to it.
        if (GetLayer() != nullptr) GetLayer()->RemoveChild(mImage);
        delete mImage;
        mImage = nullptr;
    }
}

BRResultEnum GameCursor::Load() {
    if (gRender == nullptr) return BR_FAIL;
    render::TextureHandle* texture = nullptr;
    const BRResultEnum result = gRender->GetTexture(L"data/gui/cursor", nullptr, &texture, nullptr);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"the cursor image data/gui/cursor cannot be loaded\n");
        return result;
    }
    mImage = new layer::ImageLayer;
    mImage->SetImage(texture, true);
    GetLayer()->AddChild(mImage);
    return BR_OK;
}
