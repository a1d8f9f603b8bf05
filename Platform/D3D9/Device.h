#pragma once
// IDirect3DDevice9 over an OpenGL 3.3 core context on the window's SDL window.
//
// Conventions kept for every draw: row 0 is the top of every target the engine can see. Render
// targets are framebuffer objects stored top row first. The back buffer is drawn straight into
// the window's framebuffer (bottom row first) when it has the window's size; the y flip is then
// folded into the vertex epilogue, the viewport and the scissor rectangle; a full-screen Present
// keeps a copy of the frame there for read-backs, since a flip leaves the window's back buffer
// undefined. For other sizes it is a framebuffer object of its own that Present stretches onto
// the window. The vertex
// epilogue adds D3D9's half pixel and maps depth 0..1 to -1..1; shader constants are
// device-global registers; states keep D3D9's values and are applied to GL at draw time,
// through a cache of what GL already has, so that a state set again sends nothing.

#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/Shader.h"
#include "Platform/D3D9/Texture.h"
#include "Platform/D3D9/Unknown.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct SDL_Window;

namespace d3d9 {

class IDirect3D9;
using GLintArray4 = std::array<int, 4>;

class IDirect3DDevice9 : public Unknown {
public:
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT Present(const RECT* source, const RECT* dest, HWND override, const void* dirty);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    // The current mode of the display the device's window is on (its refresh rate 0 when the
    // system does not say).
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode);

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
    // True while the back buffer is the window's own framebuffer.
    bool BackBufferOnWindow() const { return mDirect; }
    // The framebuffer holding a copy of the frame a full-screen Present put on the window, while
    // nothing has drawn on the back buffer since; else 0.
    unsigned PresentedFrameCopy() const { return mDirect && mPresentedFrameKept ? mBackBufferFbo : 0; }
    // True from a full-screen Present on the window until something draws on it: its back
    // buffer is undefined then.
    bool BackBufferFlipped() const { return mDirect && mFlipped; }
    // The GL framebuffer a surface draws into: 0 for the back buffer on the window.
    unsigned FramebufferOf(IDirect3DSurface9* surface);

    // The GL state cache. Code that changes GL state behind it says so.
    void BindArrayBuffer(unsigned buffer);
    void BindTexture(unsigned unit, unsigned texture);
    void ForgetArrayBuffer(unsigned buffer);
    void ForgetTexture(unsigned texture);
    void ForgetFramebuffer(unsigned framebuffer);
    void ForgetGlState();
    // Frames are counted by Present, from 1.
    std::uint64_t CurrentFrame() const { return mFrame; }
    // GL calls the draws sent since the counter was last read (for tests of the cache).
    unsigned TakeGlCallCount();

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
    void KeepPresentedFrame(int width, int height);
    // Chooses between drawing straight to the window and the off-screen back buffer.
    void ChooseBackBufferPath();
    void WindowSurfaceSize(int& width, int& height) const;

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
    bool mDirect = false;
    bool mWindowFits = false;
    bool mPresentedFrameKept = false;
    bool mFlipped = false;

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
        // What the uniforms hold: the constant writes they saw and the epilogue values.
        std::uint64_t vertexSerial = ~std::uint64_t{0};
        std::uint64_t pixelSerial = ~std::uint64_t{0};
        std::array<float, 4> fixValue{};
        bool fixKnown = false;
    };
    std::map<std::pair<const ShaderObject*, const ShaderObject*>, Program> mPrograms;
    Program* mLastProgram = nullptr;
    const ShaderObject* mLastVs = nullptr;
    const ShaderObject* mLastPs = nullptr;
    std::uint64_t mVertexSerial = 0;
    std::uint64_t mPixelSerial = 0;

    // What GL holds, as last sent. valid false: unknown, everything is sent again.
    struct RasterState {
        GLintArray4 viewport{};
        float depthNear = 0, depthFar = 0;
        bool blend = false;
        // GL's own initial values, sent whole while the cache is unknown.
        std::array<unsigned, 4> blendFunc{1, 0, 1, 0};           // GL_ONE, GL_ZERO
        std::array<unsigned, 2> blendEquation{0x8006, 0x8006};  // GL_FUNC_ADD
        bool depthTest = false;
        unsigned depthFunc = 0x0201;  // GL_LESS
        bool depthMask = false;
        unsigned cull = 0;  // 0 none, else the GL face culled
        unsigned frontFace = 0;
        bool scissor = false;
        GLintArray4 scissorRect{};
        std::array<bool, 4> colorMask{};
        bool operator==(const RasterState&) const = default;
    };
    struct GlCache {
        bool rasterKnown = false;
        RasterState raster;
        unsigned framebuffer = ~0u;
        unsigned arrayBuffer = ~0u;
        unsigned program = ~0u;
        unsigned activeUnit = ~0u;
        std::array<unsigned, kSamplerCount> textures;
        std::array<bool, kSamplerCount> samplerBound{};
        std::array<bool, kSamplerCount> samplerKnown{};
        std::array<std::array<DWORD, kSamplerStateCount>, kSamplerCount> samplerStates{};
        bool layoutKnown = false;
        DWORD layoutFvf = 0;
        unsigned layoutBuffer = 0;
        UINT layoutOffset = 0;
        UINT layoutStride = 0;
        unsigned elementBuffer = ~0u;
    };
    GlCache mGl;
    std::uint64_t mFrame = 1;
    void MarkFrameEnd();
    unsigned mGlCalls = 0;
    void BindFramebuffer(unsigned framebuffer);
    void ActiveUnit(unsigned unit);
    std::vector<Unknown*> mDefaultPool;
};

// Bytes per vertex of an FVF code; 0 for codes the stand-in cannot draw.
UINT FvfSize(DWORD fvf);

}  // namespace d3d9
