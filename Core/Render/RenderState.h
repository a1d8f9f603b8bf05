#pragma once
// The render state block: what a draw needs the device to have set. Every drawing context holds
// one; the renderer holds two (the state wanted next and the state its commands establish).

#include <cstdint>

namespace render {

class Texture;
class ShaderImpl;
class VertexBufferImpl;
class IndexBufferImpl;

enum BlendMode : std::uint32_t {
    BLEND_NONE = 0,
    BLEND_ALPHA = 1,
    BLEND_ADD = 2,
    // Source colours already multiplied by their alpha: a layer's cached picture drawn over
    // what lies below it.
    BLEND_PREMULTIPLIED = 3,
};

enum PrimitiveType : std::uint32_t {
    PT_POINTLIST = 0,
    PT_LINELIST = 1,
    PT_LINESTRIP = 2,
    PT_TRIANGLELIST = 3,
    PT_TRIANGLESTRIP = 4,
    PT_TRIANGLEFAN = 5,
    PT_NONE = 6,  // no pending draw
};

struct RenderState {
    Texture* mTarget = nullptr;  // null: the back buffer
    // Game units to target pixels (pixel = game * scale + offset); travels with the target.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    ShaderImpl* mShader = nullptr;
    VertexBufferImpl* mVertexBuffer = nullptr;
    IndexBufferImpl* mIndexBuffer = nullptr;  // null: not indexed
    std::uint32_t mBlendMode = BLEND_NONE;
    std::uint8_t mScissorEnable = 0;
    float mScissorRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height in game units
    std::uint8_t mDepthEnable = 0;
    std::uint8_t mDepthWrite = 1;
};

}  // namespace render
