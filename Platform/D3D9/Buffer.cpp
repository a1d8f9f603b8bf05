#include "Platform/D3D9/Buffer.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlInternal.h"
#include "Platform/D3D9/TestHooks.h"

#include <algorithm>

namespace d3d9 {

DeviceBuffer::DeviceBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool)
    : DeviceResource(device, pool), mShadow(length, 0), mUsage(usage) {
    device->MakeCurrent();
    glGenBuffers(1, &mGlBuffer);
    // The element-array binding is vertex-array state; upload through the array target.
    device->BindArrayBuffer(mGlBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mShadow.size()), mShadow.data(),
                 (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

DeviceBuffer::~DeviceBuffer() {
    Device()->MakeCurrent();
    Device()->ForgetArrayBuffer(mGlBuffer);
    glDeleteBuffers(1, &mGlBuffer);
}

HRESULT DeviceBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (const HRESULT failure = TakeFailure(Call::LockBuffer); FAILED(failure)) return failure;
    if (mLocked || offset > mShadow.size()) return D3DERR_INVALIDCALL;
    // Size 0 locks from offset to the end.
    if (size != 0 && size > mShadow.size() - offset) return D3DERR_INVALIDCALL;
    mLocked = true;
    mLockBegin = offset;
    mLockEnd = size == 0 ? static_cast<UINT>(mShadow.size()) : offset + size;
    if (flags & D3DLOCK_DISCARD) {
        // Earlier draws uploaded what they read; the rest of the old contents is dropped.
        mPendingBegin = mPendingEnd = 0;
        mOrphan = true;
        if (DebugPoison()) std::fill(mShadow.begin(), mShadow.end(), kPoisonByte);
    }
    *data = mShadow.data() + offset;
    return D3D_OK;
}

HRESULT DeviceBuffer::Unlock() {
    if (const HRESULT failure = TakeFailure(Call::UnlockBuffer); FAILED(failure)) return failure;
    if (!mLocked) return D3DERR_INVALIDCALL;
    mLocked = false;
    if (mLockEnd > mLockBegin) {
        if (mPendingEnd > mPendingBegin) {
            mPendingBegin = std::min(mPendingBegin, mLockBegin);
            mPendingEnd = std::max(mPendingEnd, mLockEnd);
        } else {
            mPendingBegin = mLockBegin;
            mPendingEnd = mLockEnd;
        }
    }
    return D3D_OK;
}

void DeviceBuffer::UploadThrough(UINT end) {
    // Draws read their ranges in order, so the written bytes go up as the draws reach them: a
    // draw that finds its bytes not yet uploaded takes the written bytes after them as well, up
    // to kUploadStep in all, so that the next draws of the frame find theirs there. Only
    // written bytes go: a later lock of a range puts it back in the pending range.
    const UINT begin = mPendingBegin;
    const std::uint64_t lastDraw = mLastDrawFrame;
    mLastDrawFrame = Device()->CurrentFrame();
    if (std::min(end, mPendingEnd) <= begin) return;
    end = std::min(mPendingEnd, std::max(end, begin + std::min(kUploadStep, Length() - begin)));
    Device()->BindArrayBuffer(mGlBuffer);
    if (mOrphan && lastDraw != 0) {
        // A fresh store: draws queued on the old one keep theirs. Asking whether they are
        // done would take a fence a frame, which a software rasterizer answers by finishing
        // the frame; a fresh store costs nothing.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mShadow.size()), nullptr,
                     (mUsage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    }
    mOrphan = false;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(begin), static_cast<GLsizeiptr>(end - begin),
                    mShadow.data() + begin);
    mPendingBegin = end;
    if (mPendingBegin >= mPendingEnd) mPendingBegin = mPendingEnd = 0;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceBuffer(device, length, usage, pool), mFvf(fvf) {}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : DeviceBuffer(device, length, usage, pool), mFormat(format) {}

}  // namespace d3d9
