#pragma once
// The floor the sprite benchmark measures the engine against: the same sprite frame drawn with
// plain OpenGL 3.3 on the same SDL window, nothing of the engine in between.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glreference {

// One draw: a texture and a run of the index list, in indices.
struct Draw {
    std::uint32_t texture = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class SpriteReference {
public:
    SpriteReference() = default;
    SpriteReference(const SpriteReference&) = delete;
    SpriteReference& operator=(const SpriteReference&) = delete;
    ~SpriteReference();

    // A 3.3 core context on sdlWindow (an SDL_Window), one 16 x 16 texture per 256 BGRA words of
    // texels, and stream buffers of these sizes. Vertices have the engine's 2D layout: position
    // (4 floats), diffuse colour (BGRA bytes), specular, texture coordinates (2 floats). False
    // when no context can be made.
    bool Open(void* sdlWindow, int width, int height, const std::vector<std::uint32_t>& texels,
              std::size_t vertexBytes, std::size_t indexBytes);
    // Clears, uploads the vertices and 16-bit indices, makes the draws, swaps and, with finish,
    // waits for the GPU.
    void DrawFrame(const void* vertices, const void* indices, const std::vector<Draw>& draws, bool finish = true);

private:
    void* mWindow = nullptr;
    void* mContext = nullptr;
    std::uint32_t mProgram = 0;
    std::uint32_t mVao = 0;
    std::uint32_t mBuffers[2] = {0, 0};
    std::vector<std::uint32_t> mTextures;
    std::size_t mVertexBytes = 0;
    std::size_t mIndexBytes = 0;
};

// Waits until the GPU has done the work of the current context.
void Finish();

}  // namespace glreference
