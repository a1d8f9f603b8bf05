#include "Platform/D3D9/Buffer.h"

#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/TestHooks.h"

namespace d3d9 {

DeviceBuffer::DeviceBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool)
    : DeviceResource(device, pool), mShadow(length, 0), mUsage(usage) {
    glGenBuffers(1, &mGlBuffer);
    // The element-array binding is vertex-array state; upload through the array target.
    glBindBuffer(GL_ARRAY_BUFFER, mGlBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mShadow.size()), mShadow.data(),
                 (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

DeviceBuffer::~DeviceBuffer() { glDeleteBuffers(1, &mGlBuffer); }

HRESULT DeviceBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (const HRESULT failure = TakeFailure(Call::LockBuffer); FAILED(failure)) return failure;
    if (mLocked || offset > mShadow.size()) return D3DERR_INVALIDCALL;
    // Size 0 locks from offset to the end.
    if (size != 0 && size > mShadow.size() - offset) return D3DERR_INVALIDCALL;
    mLocked = true;
    *data = mShadow.data() + offset;
    return D3D_OK;
}

HRESULT DeviceBuffer::Unlock() {
    if (const HRESULT failure = TakeFailure(Call::UnlockBuffer); FAILED(failure)) return failure;
    if (!mLocked) return D3DERR_INVALIDCALL;
    mLocked = false;
    // Re-specifying the whole store also orphans what earlier draws still read.
    glBindBuffer(GL_ARRAY_BUFFER, mGlBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mShadow.size()), mShadow.data(),
                 (mUsage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return D3D_OK;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceBuffer(device, length, usage, pool), mFvf(fvf) {}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : DeviceBuffer(device, length, usage, pool), mFormat(format) {}

}  // namespace d3d9
