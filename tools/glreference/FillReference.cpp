/*
 * Fills the window with a blended, textured quad a chosen number of times per frame, using shader
 * programs the caller supplies. Open must succeed first: it makes the context and sets up the one
 * texture, quad and blend state that the programs share. AddProgram then returns an index, which
 * SetVectors and DrawFrame use unchecked, so -1 must not be passed on. These three make the
 * context current before their GL calls, so another context may have been in use between them.
 */
#include "tools/glreference/FillReference.h"

#include "tools/glreference/Context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>

namespace glreference {

namespace {

// position (4 floats), diffuse colour (4), specular colour (4: the tint in .gb), texture
// coordinates (2), at the attribute locations the Direct3D 9 stand-in gives those semantics.
constexpr GLsizei kStride = 14 * sizeof(float);

// Returns 0 on failure, after printing the log; GL never gives 0 to a real shader, so AddProgram
// can test for it.
GLuint Compile(GLenum stage, const std::string& text) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "glreference: shader does not compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Alpha falls evenly from the centre to 0 at a distance of 128. Texel (127, 127) gets 253, while
// the corner (0, 0), at 1.41 radii, would go negative and is held at 0.
std::uint32_t FillReference::GlowTexel(int x, int y) {
    const double d = std::hypot(x - 127.5, y - 127.5) / 128.0;
    const auto alpha = static_cast<std::uint32_t>(255.0 * std::fmax(0.0, 1.0 - d));
    return (alpha << 24) | 0x00E0A060u;
}

const char* FillReference::PlainVertexText() {
    return R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec4 specular;
layout(location = 3) in vec2 uv;
out vec4 colour;
out vec2 texel;
out vec2 amount;
void main() {
    gl_Position = position;
    colour = diffuse;
    texel = uv;
    amount = specular.gb;
}
)";
}

const char* FillReference::PlainPixelText() {
    return R"(#version 330 core
in vec4 colour;
in vec2 texel;
in vec2 amount;
uniform sampler2D image;
layout(location = 0) out vec4 result;
void main() {
    vec4 t = texture(image, texel);
    result = vec4(t.rgb * amount.y + colour.rgb * amount.x, t.a * colour.a);
}
)";
}

bool FillReference::Open(void* sdlWindow, int width, int height) {
    void* context = MakeContext(sdlWindow);
    if (context == nullptr) return false;
    // Stored as soon as the context exists, since the destructor cleans up only when mContext is
    // set.
    mWindow = sdlWindow;
    mContext = context;

    std::vector<std::uint32_t> texels(256 * 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) texels[static_cast<std::size_t>(y) * 256 + x] = GlowTexel(x, y);
    }
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // GL_BGRA in bytes matches GlowTexel's words, alpha in the top byte, on a little-endian
    // machine.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One level, as the engine's pictures have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    // A triangle strip: bottom left, bottom right, top left, top right. Specular green is 0 and
    // blue 1, so the plain shader shows the texture's colour alone, its alpha times 0.8.
    const float quad[4][14] = {
        {-1, -1, 0, 1, 1, 1, 1, 0.8f, 0, 0, 1, 1, 0, 1},
        {1, -1, 0, 1, 1, 1, 1, 0.8f, 0, 0, 1, 1, 1, 1},
        {-1, 1, 0, 1, 1, 1, 1, 0.8f, 0, 0, 1, 1, 0, 0},
        {1, 1, 0, 1, 1, 1, 1, 0.8f, 0, 0, 1, 1, 1, 0},
    };
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    const GLint sizes[4] = {4, 4, 4, 2};
    // The offsets come to 0, 16, 32 and 48 bytes within the 56 of kStride.
    std::size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[i]) * sizeof(float);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glViewport(0, 0, width, height);
    return true;
}

void FillReference::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != mContext) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mWindow), mContext);
}

int FillReference::AddProgram(const std::string& vertexText, const std::string& pixelText, const std::string& sampler) {
    MakeCurrent();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexText);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, pixelText);
    if (vs == 0 || fs == 0) return -1;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here and goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "glreference: program does not link: %s\n", log);
        glDeleteProgram(program);
        return -1;
    }
    glUseProgram(program);
    // glUniform1i acts on the program in use, hence the call before it. A sampler name the program
    // lacks gives -1, which GL silently ignores.
    glUniform1i(glGetUniformLocation(program, sampler.c_str()), 0);
    mPrograms.push_back(program);
    return static_cast<int>(mPrograms.size()) - 1;
}

bool FillReference::SetVectors(int program, const std::string& name, const float* values, int count) {
    MakeCurrent();
    glUseProgram(mPrograms[static_cast<std::size_t>(program)]);
    const GLint location = glGetUniformLocation(mPrograms[static_cast<std::size_t>(program)], name.c_str());
    // Also the case for a uniform that the linker dropped as unused. count is in vectors, so
    // values holds four floats for each.
    if (location < 0) return false;
    glUniform4fv(location, count, values);
    return true;
}

void FillReference::DrawFrame(int program, int layers, bool mipmapFilter) {
    MakeCurrent();
    glUseProgram(mPrograms[static_cast<std::size_t>(program)]);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // With a single texture level both filters give the same picture; only the filter mode
    // differs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glClearColor(0.1f, 0.15f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < layers; ++i) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mWindow));
    // Waits until GL has finished the frame, so time measured around DrawFrame includes the
    // drawing.
    glFinish();
}

FillReference::~FillReference() {
    if (mContext == nullptr) return;
    // The GL objects belong to this context, so it must be current while they are deleted, and it
    // goes last.
    MakeCurrent();
    glDeleteBuffers(1, &mBuffer);
    glDeleteVertexArrays(1, &mVao);
    glDeleteTextures(1, &mTexture);
    for (std::uint32_t program : mPrograms) glDeleteProgram(program);
    DeleteContext(mWindow, mContext);
}

}  // namespace glreference
