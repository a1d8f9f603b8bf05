#pragma once
// The Direct3D 9 back end of the recording renderer: owns the device on the application window,
// performs each replayed command, makes the device-side objects, and keeps drawing possible
// across device loss, reset and screen-mode switches by releasing and rebuilding every
// registered object.

#include "Core/Render/Render.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Direct3D9.h"

#include <cstdint>

namespace render {

class RenderDX9 : public Render {
public:
    RenderDX9();
    ~RenderDX9() override;

    BRResultEnum InitRender(app::Window* window, const RenderInitParam& params) override;
    BRResultEnum PrepareSwitchScreenMode() override;
    BRResultEnum SwitchScreenMode(const RenderInitParam& params) override;
    BRResultEnum CreateTexture(Texture*& out) override;
    BRResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText,
                              ShaderImpl*& out) override;
    BRResultEnum CreateShaderGeom(ShaderImpl*& out) override;
    BRResultEnum CreateShaderTexturedMult(ShaderImpl*& out) override;
    BRResultEnum CreateShaderTexturedTint(ShaderImpl*& out) override;
    BRResultEnum CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                    VertexBufferImpl*& out) override;
    BRResultEnum CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                   IndexBufferImpl*& out) override;
    bool CheckDevice() override;

    BRResultEnum DoClear(std::uint32_t flags, const float* colour, float depth, std::uint32_t stencil) override;
    BRResultEnum DoBeginScene() override;
    BRResultEnum DoEndScene() override;
    BRResultEnum DoPresent() override;
    BRResultEnum DoSetRenderTarget(Texture* target) override;
    BRResultEnum DoSetShader(ShaderImpl* shader) override;
    BRResultEnum DoSetVertexFormat(std::uint32_t id) override;
    BRResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
    BRResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
    BRResultEnum DoSetBlendMode(std::uint32_t mode) override;
    BRResultEnum DoSetScissorEnable(std::uint8_t enable) override;
    BRResultEnum DoSetScissorRect(const std::int32_t* rect) override;
    BRResultEnum DoSetDepth(std::uint8_t enable, std::uint8_t write) override;
    BRResultEnum DoDrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t count) override;
    BRResultEnum DoDrawIndexedPrimitive(std::uint32_t type, std::uint32_t indexSize, std::uint32_t startIndex,
                                        std::uint32_t count, std::uint32_t lowestVertex,
                                        std::uint32_t vertexCount) override;

    BRResultEnum FillPresentParams();
    BRResultEnum SetDefaultStates();
    BRResultEnum InitDeviceState();
    // Releases every default-pool object and the back-buffer reference and drops the
    // recording; always 0.
    BRResultEnum LostDevice();
    // 0 when the device was reset and every registered object came back; otherwise the
    // objects are released again and the next check retries. Only failures are logged: a
    // mode switch's reset is the switch's to report.
    BRResultEnum ResetDevice();

    // The device's display mode: the monitor the window is on now.
    std::uint32_t GetRefreshRate() override;
    d3d9::IDirect3DDevice9* GetDevice() const { return mDevice; }
    d3d9::IDirect3DSurface9* GetBackBufferSurface() const { return mBackBufferSurface; }
    const d3d9::D3DPRESENT_PARAMETERS& GetPresentParams() const { return mPresentParams; }
    std::uint32_t GetBackBufferWidth() const { return mBackBufferWidth; }
    std::uint32_t GetBackBufferHeight() const { return mBackBufferHeight; }
    bool IsWindowed() const { return mWindowed != 0; }
    bool IsDeviceLost() const { return mDeviceLost != 0; }
    bool AreResourcesReleased() const { return mResourcesReleased != 0; }
    // How long a lost device waits per check, in milliseconds (tests shorten it).
    std::uint32_t mLostSleepMilliseconds = 100;

private:
    // The back-buffer reference, viewport, an opaque black clear, a present and the default
    // states: what creation and every reset need.
    BRResultEnum PrepareDevice();
    // Every registered object's default-pool part and the back-buffer reference.
    void ReleaseDeviceObjects();
    // The alpha channel's blend factors for the current target and blend mode.
    BRResultEnum SetAlphaBlendFactors();
    // LostDevice for a loss the device or the window reported (not a mode switch), with one
    // log line saying why.
    void ReleaseForLoss(const wchar_t* why);

    app::Window* mWindow = nullptr;
    win32::HWND mWindowHandle = nullptr;
    std::uint32_t mBackBufferWidth = 0;
    std::uint32_t mBackBufferHeight = 0;
    std::uint8_t mWindowed = 0;
    std::uint8_t mMultithreaded = 1;
    d3d9::IDirect3D9* mD3D = nullptr;
    d3d9::IDirect3DDevice9* mDevice = nullptr;
    d3d9::IDirect3DSurface9* mBackBufferSurface = nullptr;
    d3d9::D3DPRESENT_PARAMETERS mPresentParams{};
    d3d9::D3DVIEWPORT9 mViewport{};
    std::uint8_t mDeviceLost = 0;
    // The device draws into a texture that keeps coverage (Texture::KeepsCoverage).
    bool mCoverageTarget = false;
    // The blend mode last set on the device.
    std::uint32_t mBlendMode = 0;
    // Set by every release on loss, cleared only by a successful reset: the device is never
    // reported ready while the default-pool objects are gone.
    std::uint8_t mResourcesReleased = 0;
};

}  // namespace render
