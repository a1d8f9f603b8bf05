/*
 * Draws a sprite frame with bare OpenGL calls into an SDL window. Open builds everything once:
 * context, program, textures, vertex array and two stream buffers, all of which stay bound.
 * DrawFrame then refills the buffers and issues one indexed draw for each entry, changing only the
 * texture binding in between. It therefore needs a successful Open first, and the context current
 * with the program, vertex array and buffers bound as Open left them. The destructor releases the
 * GL objects and then the context.
 */
#include "tools/glreference/SpriteReference.h"

#include "tools/glreference/Context.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace glreference {

namespace {

// Bytes per vertex: 16 for the position, 4 for the diffuse colour, 4 for the specular colour,
// which no attribute reads, and 8 for the texture coordinates.
constexpr GLsizei kStride = 32;

// The null length argument makes GL read text up to its terminating zero.
GLuint Compile(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same work per vertex and pixel as the engine's textured multiply pair.
constexpr const char* kVertexText = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 uv;
uniform mat4 projection;
uniform vec2 halfPixel;
out vec4 colour;
out vec2 texel;
void main() {
    vec4 p = projection * position;
    gl_Position = vec4(p.x + p.w * halfPixel.x, p.y - p.w * halfPixel.y, 2.0 * p.z - p.w, p.w);
    colour = diffuse;
    texel = uv;
}
)";
constexpr const char* kPixelText = R"(#version 330 core
in vec4 colour;
in vec2 texel;
uniform sampler2D image;
layout(location = 0) out vec4 result;
void main() { result = texture(image, texel) * colour; }
)";

}  // namespace

// The order matters: uniforms go to the program in use, and attribute pointers are recorded in the
// bound vertex array from the bound array buffer.
bool SpriteReference::Open(void* sdlWindow, int width, int height, const std::vector<std::uint32_t>& texels,
                           std::size_t vertexBytes, std::size_t indexBytes) {
    void* context = MakeContext(sdlWindow);
    if (context == nullptr) return false;
    mWindow = sdlWindow;
    mContext = context;

    mProgram = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexText);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kPixelText);
    glAttachShader(mProgram, vs);
    glAttachShader(mProgram, fs);
    glLinkProgram(mProgram);
    // Deleting an attached shader only marks it; GL frees it when the program goes, so the program
    // alone has to be kept.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glUseProgram(mProgram);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Column-major, from pixels with y down to clip space. On an 800 x 600 window (0, 0) gives
    // (-1, 1) and (400, 300) gives (0, 0). Depth passes through as 0 to 1, and the vertex shader's
    // 2z - w stretches it to GL's -1 to 1.
    const float projection[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(mProgram, "projection"), 1, GL_FALSE, projection);
    // A pixel is 2 / w wide in clip space, so 1 / w is half of one. The shader moves vertices
    // right and down by it, because Direct3D 9 puts pixel centres on whole coordinates and GL puts
    // them on halves.
    glUniform2f(glGetUniformLocation(mProgram, "halfPixel"), 1.0f / w, 1.0f / h);
    glUniform1i(glGetUniformLocation(mProgram, "image"), 0);

    // A tail of fewer than 256 words makes no texture: 600 words give two.
    mTextures.assign(texels.size() / 256, 0);
    glGenTextures(static_cast<GLsizei>(mTextures.size()), mTextures.data());
    for (std::size_t i = 0; i < mTextures.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, mTextures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, &texels[i * 256]);
        // The default minification filter expects mipmaps. None are uploaded, so without this line
        // and the level limit below the texture could count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(2, mBuffers);
    mVertexBytes = vertexBytes;
    mIndexBytes = indexBytes;
    glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_STREAM_DRAW);
    // The index buffer binding belongs to the vertex array, so it has to come after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    // GL_BGRA in place of a component count swaps the bytes into RGBA order; GL accepts it only
    // with normalised values for this type.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(24));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glViewport(0, 0, width, height);
    return true;
}

void SpriteReference::DrawFrame(const void* vertices, const void* indices, const std::vector<Draw>& draws, bool finish) {
    glClearColor(0.1f, 0.15f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Respecifying the store with no data lets the driver hand out fresh memory while the GPU may
    // still read the last frame's. The upload then copies the full size given to Open, so vertices
    // and indices must each hold that many bytes even if the draws use fewer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertexBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mVertexBytes), vertices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mIndexBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mIndexBytes), indices);
    for (const Draw& draw : draws) {
        // draw.texture indexes the textures in the order of Open's texels and must be below their
        // count.
        glBindTexture(GL_TEXTURE_2D, mTextures[draw.texture]);
        // The offset is in bytes, so firstIndex 6 becomes 12.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(std::uintptr_t{draw.firstIndex} * sizeof(unsigned short)));
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mWindow));
    if (finish) glFinish();
}

// A null mContext means Open never succeeded, and then there is nothing to release and no GL call
// to make.
SpriteReference::~SpriteReference() {
    if (mContext == nullptr) return;
    glDeleteBuffers(2, mBuffers);
    glDeleteVertexArrays(1, &mVao);
    glDeleteTextures(static_cast<GLsizei>(mTextures.size()), mTextures.data());
    glDeleteProgram(mProgram);
    DeleteContext(mWindow, mContext);
}

void Finish() { glFinish(); }

}  // namespace glreference
