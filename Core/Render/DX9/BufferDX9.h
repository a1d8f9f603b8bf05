#pragma once
// The Direct3D 9 vertex and index buffers behind the renderer's caches. Dynamic buffers live in
// the default pool: released on device loss and made again, empty, on reset.

#include "Core/Render/Buffer.h"
#include "Platform/D3D9/Buffer.h"

namespace render {

class RenderDX9;

// What both kinds share: the Direct3D buffer, its lock, and its release and rebuild.
template <class Base, class D3DBuffer>
class BufferImplDX9 : public Base {
public:
    explicit BufferImplDX9(RenderDX9* render);
    ~BufferImplDX9() override;

    // Whole buffer, discarding; 1 without a Direct3D buffer or when locked already.
    BRResultEnum Lock() override;
    // 1 without a Direct3D buffer or when not locked.
    BRResultEnum Unlock() override;
    // A dynamic buffer is made again with the stored sizes; a static one keeps its own.
    BRResultEnum OnResetDevice() override;
    // A dynamic buffer releases its Direct3D buffer; a static one keeps it.
    BRResultEnum OnLostDevice() override;
    BRResultEnum CheckLocked() override;

    D3DBuffer* GetD3DBuffer() const { return mBuffer; }
    bool IsDynamic() const { return mDynamic != 0; }

protected:
    // Makes the Direct3D buffer from the stored fields.
    virtual BRResultEnum CreateD3D() = 0;

    RenderDX9* mBackEnd;
    D3DBuffer* mBuffer = nullptr;
    std::uint8_t mDynamic = 0;
};

class VertexBufferImplDX9 : public BufferImplDX9<VertexBufferImpl, d3d9::IDirect3DVertexBuffer9> {
public:
    using BufferImplDX9::BufferImplDX9;

    // 1 when a Direct3D buffer is held already.
    BRResultEnum Create(const VertexFormat& format, std::uint32_t count, bool dynamic) override;
    std::uint32_t GetFVF() const { return mFVF; }

private:
    BRResultEnum CreateD3D() override;

    std::uint32_t mFVF = 0;
};

class IndexBufferImplDX9 : public BufferImplDX9<IndexBufferImpl, d3d9::IDirect3DIndexBuffer9> {
public:
    using BufferImplDX9::BufferImplDX9;

    // indexSize 4 makes 32-bit indices, anything else 16-bit. The dynamic flag is kept even
    // when the creation fails.
    BRResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) override;

private:
    BRResultEnum CreateD3D() override;
};

}  // namespace render
