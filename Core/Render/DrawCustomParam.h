#pragma once
// A draw of vertices the caller wrote into a locked cache range (lines, rectangles, custom
// geometry), with or without indices.

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/VertexFormat.h"

#include <cstdint>

namespace render {

class DrawParam;

class DrawCustomParam : public GraphicsFriend {
public:
    DrawCustomParam(Graphics* graphics, std::uint32_t type, void* vertices, const VertexFormat& format,
                    std::uint32_t vertexStart, std::uint32_t vertexCount, VertexBufferImpl* vertexBuffer,
                    Shader* shader);
    DrawCustomParam(Graphics* graphics, std::uint32_t type, void* vertices, const VertexFormat& format,
                    std::uint32_t vertexStart, std::uint32_t vertexCount, VertexBufferImpl* vertexBuffer,
                    std::uint32_t indexStart, std::uint32_t indexCount, IndexBufferImpl* indexBuffer, Shader* shader);
    // A draw of nothing (no vertices): what a line or rectangle gets when the cache cannot
    // supply its vertices.
    explicit DrawCustomParam(Graphics* graphics);

    // The primitive count of n vertices (or indices) of a type; never below 0.
    static std::uint32_t DerivePrimitiveCount(std::uint32_t type, std::uint32_t n);

    // Transforms (pending draw's, layer, half pixel), projection, and the draw; no texture.
    BRResultEnum Draw(DrawParam* pending);

    std::uint32_t mPrimitiveType;
    void* mVertices;
    VertexFormat mFormat;
    std::uint32_t mVertexStart;
    std::uint32_t mVertexCount;
    VertexBufferImpl* mVertexBuffer;
    std::uint32_t mIndexStart = 0;
    std::uint32_t mIndexCount = 0;
    IndexBufferImpl* mIndexBuffer = nullptr;  // null: not indexed
    Shader* mShader;
    std::uint32_t mPrimitiveCount = 0;  // 0: derived at draw time
};

}  // namespace render
