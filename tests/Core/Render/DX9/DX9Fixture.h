#pragma once
// A renderer on a hidden window of the offscreen video driver, with a frame that draws through
// the three built-in shaders, and read-back of the back buffer.

#include "Core/App/Window.h"
#include "Core/Base/Log.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shader.h"
#include "tests/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render::test {

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;

// Texels of the 2 x 2 test texture, row by row.
constexpr std::uint32_t kTexels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
// The vertex colour of the textured quads.
constexpr std::uint32_t kQuadColour = 0xFF4080C0u;

// "AARRGGBB" for failure messages.
std::string Hex(std::uint32_t value);
// Each channel within tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance);

// An uncompressed image of given words, row by row; the mask bit is set where alpha >= 10.
class WordImage : public ImageData {
public:
    WordImage(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> words);
    BRResultEnum Load(base::Stream*, const wchar_t*) override { return BR_OK; }
    BRResultEnum CopyTo(std::int32_t pitch, void* destination, AlphaMask& mask) const override;

    std::vector<std::uint32_t> mWords;
};

class DX9Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RenderInitParam Params(std::uint32_t width = kWidth, std::uint32_t height = kHeight, bool windowed = true) const;
    // Makes the 2 x 2 texture of kTexels (managed: it survives resets) into mTexture.
    void MakeTexture();
    // Makes the off-screen target the frame clears and then shows at (50, 20) as 4 x 4 pixels.
    void MakeOffscreen(std::int32_t width, std::int32_t height);

    // One whole frame: check, scene, clear to black, the drawing, present, replay. False when
    // the check skipped it; the replay's result goes to replayed. With repeated, the frame ends
    // through ExecuteFrame, which says there whether it dropped the frame as a repeat.
    bool Frame(BRResultEnum* replayed = nullptr, bool* repeated = nullptr);
    // Drawn by the frame after everything else.
    virtual void DrawMore() {}
    // The drawing of the frame: a line and a rectangle (Geom), a 2 x 2 textured quad (Mult)
    // and three tinted quads (tint 0, 0.5, 1).
    void Draw();
    void Line(float x0, float y0, float x1, float y1, std::uint32_t colour);
    void DrawGeom(VertexBufferImpl* buffer, std::uint32_t type, std::uint32_t start, std::uint32_t count);
    // type: the primitive type of the two triangles' draw.
    void Rect(float x, float y, float width, float height, std::uint32_t colour, std::uint32_t type = PT_TRIANGLELIST);
    // A quad over whole pixels (x, y) to (x + width, y + height) showing the whole texture.
    // texture: mTexture when null.
    void Quad(ShaderTextured* shader, float x, float y, float width, float height, std::uint32_t colour,
              float tint, Texture* texture = nullptr);

    std::vector<std::uint32_t> Pixels(d3d9::IDirect3DSurface9* surface = nullptr);
    std::uint32_t Pixel(int x, int y);

    ShaderTextured* Mult();
    ShaderTextured* Tint();
    Shader* Geom();

    static win32::HWND sHandle;
    app::Window mWindow{nullptr, false, false, false};
    std::unique_ptr<RenderDX9> mRender;
    std::unique_ptr<Texture> mTexture;
    std::unique_ptr<RenderTarget> mOffscreen;
    // The colour the frame clears the off-screen target to.
    float mOffscreenColour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    RenderState mState;
    // Made before SetUp, so that the device's own lines there are counted too.
    CapturedLog mLog;
};

}  // namespace render::test
