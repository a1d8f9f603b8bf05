#pragma once
// IDirect3DDevice9 over an OpenGL 3.3 core context on the window's SDL window.
//
// Conventions kept for every draw: all drawing goes into framebuffer objects with row 0 at the
// top (the back buffer is one too, of exactly the back-buffer size, blitted to the window by
// Present); the vertex epilogue adds D3D9's half pixel, flips y and maps depth 0..1 to -1..1;
// shader constants are device-global registers; states keep D3D9's values and are applied to GL
// at draw time.

#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/Shader.h"
#include "Platform/D3D9/Texture.h"
#include "Platform/D3D9/Unknown.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct SDL_Window;

namespace d3d9 {

class IDirect3D9;

class IDirect3DDevice9 : public Unknown {
public:
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT Present(const RECT* source, const RECT* dest, HWND override, const void* dirty);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT GetScissorRect(RECT* rect);

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* sharedHandle);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void* sharedHandle);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* sharedHandle);
    HRESULT CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader);
    HRESULT CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader);

    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count);
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count);
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count);

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertexIndex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);

    // The simulated cooperative level.
    enum class Cooperation { Ok, Lost, NotReset };
    Cooperation CooperativeState() const { return mCooperation; }
    void SetCooperativeState(Cooperation state) { mCooperation = state; }
    bool Windowed() const { return mParams.Windowed != 0; }
    HWND Window() const { return mWindow; }
    // Its window was destroyed: the device takes the (hidden) SDL window, which it frees last,
    // and is lost for good, as a Direct3D 9 device whose window is gone.
    void OnWindowDestroyed();
    bool WindowGone() const { return mWindowGone; }
    UINT LiveDefaultPoolObjects() const;

    // Used by the objects the device creates.
    void AddDefaultPoolObject(Unknown* object);
    void RemoveDefaultPoolObject(Unknown* object);
    void ForgetShader(const ShaderObject* shader);
    unsigned DepthStencil() const { return mDepthStencil; }
    UINT BackBufferWidth() const { return mParams.BackBufferWidth; }
    UINT BackBufferHeight() const { return mParams.BackBufferHeight; }
    bool HasS3tc() const { return mHasS3tc; }
    // Makes this device's GL context current when another one is (tests may hold several).
    void MakeCurrent() const;

private:
    friend class IDirect3D9;
    IDirect3DDevice9(SDL_Window* window, HWND hwnd, void* context);
    ~IDirect3DDevice9() override;
    void OnLastRelease() override;

    HRESULT Initialise(const D3DPRESENT_PARAMETERS& params);
    HRESULT MakeBackBuffer(UINT width, UINT height);
    HRESULT ResetDevice(const D3DPRESENT_PARAMETERS& params);
    void ReleaseBackBuffer();
    void ResetStates();
    void DropBindings();
    void TargetChanged(IDirect3DSurface9* surface);
    void StretchToWindow(int width, int height);

    // Draw-time GL state.
    HRESULT PrepareDraw(const char* call);
    bool WithoutShaders(const char* call);
    unsigned ProgramFor(IDirect3DVertexShader9* vs, IDirect3DPixelShader9* ps);
    void ApplyRenderStates();
    void ApplySamplers();
    bool ApplyVertexAttributes();

    SDL_Window* mSdlWindow;
    HWND mWindow;
    void* mContext;
    D3DPRESENT_PARAMETERS mParams{};
    Cooperation mCooperation = Cooperation::Ok;
    bool mWindowGone = false;
    bool mInScene = false;
    bool mHasS3tc = false;
    bool mHasAnisotropy = false;
    bool mWarnedNoShader = false;

    // The back buffer: colour and the auto depth-stencil buffer.
    std::unique_ptr<IDirect3DSurface9> mBackBuffer;
    unsigned mBackBufferFbo = 0;
    unsigned mBackBufferColor = 0;
    unsigned mDepthStencil = 0;
    unsigned mPresentProgram = 0;

    unsigned mVao = 0;
    std::array<unsigned, kSamplerCount> mSamplers{};

    std::array<DWORD, kRenderStateCount> mRenderStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, 8> mStageStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerCount> mSamplerStates{};
    D3DVIEWPORT9 mViewport{};
    RECT mScissor{};
    DWORD mFvf = 0;

    // Bindings (device holds, not references).
    IDirect3DSurface9* mTarget = nullptr;
    IDirect3DTexture9* mTargetTexture = nullptr;
    std::array<IDirect3DTexture9*, kSamplerCount> mTextures{};
    IDirect3DVertexBuffer9* mStream = nullptr;
    UINT mStreamOffset = 0;
    UINT mStreamStride = 0;
    IDirect3DIndexBuffer9* mIndices = nullptr;
    IDirect3DVertexShader9* mVertexShader = nullptr;
    IDirect3DPixelShader9* mPixelShader = nullptr;

    std::vector<std::array<float, 4>> mVertexConstants;
    std::vector<std::array<float, 4>> mPixelConstants;

    struct Program {
        unsigned id = 0;
        int vertexConstants = -1;
        int pixelConstants = -1;
        int fix = -1;
    };
    std::map<std::pair<const ShaderObject*, const ShaderObject*>, Program> mPrograms;
    std::vector<Unknown*> mDefaultPool;
};

// Bytes per vertex of an FVF code; 0 for codes the stand-in cannot draw.
UINT FvfSize(DWORD fvf);

}  // namespace d3d9
