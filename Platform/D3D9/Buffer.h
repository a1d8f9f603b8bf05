#pragma once
// Vertex and index buffers: a GL buffer and a CPU copy that Lock hands out. Unlock records the
// locked range as written; the first draw that reads it uploads the written bytes it reaches
// (glBufferSubData), so a large dynamic store filled only in part costs only that part. A
// D3DLOCK_DISCARD lock orphans the GL store before its first upload once any draw has read it
// (a store never drawn from is written in place); D3DLOCK_NOOVERWRITE keeps the store and
// writes beside what earlier draws read.

#include "Platform/D3D9/DeviceResource.h"

#include <cstdint>
#include <vector>

namespace d3d9 {

class DeviceBuffer : public DeviceResource {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    UINT Length() const { return static_cast<UINT>(mShadow.size()); }
    DWORD Usage() const { return mUsage; }
    unsigned GlBuffer() const { return mGlBuffer; }
    bool Locked() const { return mLocked; }
    const std::uint8_t* Shadow() const { return mShadow.data(); }
    // Makes the written bytes below end current in the GL store, and those after them up to a
    // step ahead; the device calls it before a draw.
    void UploadThrough(UINT end);
    static constexpr UINT kUploadStep = 256 * 1024;
    // Bytes written and not yet uploaded (for tests of the upload rule).
    UINT PendingBytes() const { return mPendingEnd > mPendingBegin ? mPendingEnd - mPendingBegin : 0; }

protected:
    DeviceBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DPOOL pool);
    ~DeviceBuffer() override;

private:
    std::vector<std::uint8_t> mShadow;
    DWORD mUsage;
    unsigned mGlBuffer = 0;
    bool mLocked = false;
    UINT mLockBegin = 0;
    UINT mLockEnd = 0;
    // Written by unlocked locks, not yet in the GL store.
    UINT mPendingBegin = 0;
    UINT mPendingEnd = 0;
    bool mOrphan = false;
    std::uint64_t mLastDrawFrame = 0;  // the device frame of the last draw that read the store; 0: none
};

class IDirect3DVertexBuffer9 : public DeviceBuffer {
public:
    DWORD Fvf() const { return mFvf; }

private:
    friend class IDirect3DDevice9;
    IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    DWORD mFvf;
};

class IDirect3DIndexBuffer9 : public DeviceBuffer {
public:
    D3DFORMAT Format() const { return mFormat; }
    UINT IndexSize() const { return mFormat == D3DFMT_INDEX32 ? 4 : 2; }

private:
    friend class IDirect3DDevice9;
    IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DFORMAT mFormat;
};

}  // namespace d3d9
