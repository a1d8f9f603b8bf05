/*
 * Enters each texture in its renderer's registry and makes the renderer forget the presented frame
 * when pixels change.
 */
#include "Core/Render/Texture.h"

#include "Core/Render/Render.h"

namespace render {

Texture::Texture(Render* render) : mRender(render) {
    if (mRender != nullptr) mRender->RegisterTexture(this);
}

Texture::~Texture() {
    if (mRender != nullptr) mRender->UnregisterTexture(this);
}

void Texture::NoteWritten() {
    if (mRender != nullptr) mRender->ForgetPresentedFrame();
}

}  // namespace render
