/*
 * Keeps one Direct3D vertex or index buffer per object and follows it through creation, locking
 * and device loss. Create stores the sizes and then calls CreateD3D; OnResetDevice calls the same
 * CreateD3D later, so the stored fields must be enough to rebuild the buffer without the caller.
 * Lock and Unlock work as a strict pair through mLocked, and a null mBuffer makes both fail.
 */
#include "Core/Render/DX9/BufferDX9.h"

#include "Core/Base/Log.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/VertexFormat.h"

namespace render {

using namespace d3d9;

namespace {

DWORD Usage(bool dynamic) { return dynamic ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY; }
// Must agree with Usage: Direct3D refuses dynamic usage in the managed pool. Managed buffers
// survive a device reset, default-pool ones do not, which is why only dynamic buffers react to
// loss and reset.
D3DPOOL Pool(bool dynamic) { return dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

}  // namespace

template <class Base, class D3DBuffer>
BufferImplDX9<Base, D3DBuffer>::BufferImplDX9(RenderDX9* render) : Base(render), mBackEnd(render) {}

template <class Base, class D3DBuffer>
BufferImplDX9<Base, D3DBuffer>::~BufferImplDX9() {
    if (mBuffer != nullptr) mBuffer->Release();
}

template <class Base, class D3DBuffer>
BRResultEnum BufferImplDX9<Base, D3DBuffer>::Lock() {
    if (mBuffer == nullptr || this->mLocked) return BR_FAIL;
    void* memory = nullptr;
    // Offset 0 and size 0 mean the whole buffer. The lock state below changes only once this has
    // succeeded.
    if (mBuffer->Lock(0, 0, &memory, D3DLOCK_DISCARD) < 0) return BR_FAIL;
    this->mLockedData = memory;
    this->mLocked = 1;
    this->mFillPosition = 0;
    return BR_OK;
}

template <class Base, class D3DBuffer>
BRResultEnum BufferImplDX9<Base, D3DBuffer>::Unlock() {
    if (mBuffer == nullptr || !this->mLocked) return BR_FAIL;
    // A refused unlock leaves mLocked and mLockedData as they were, so the buffer still counts as
    // locked.
    if (mBuffer->Unlock() < 0) return BR_FAIL;
    this->mLocked = 0;
    this->mFillPosition = 0;
    this->mLockedData = nullptr;
    return BR_OK;
}

template <class Base, class D3DBuffer>
BRResultEnum BufferImplDX9<Base, D3DBuffer>::CheckLocked() {
    return mBuffer != nullptr && this->mLocked ? BR_OK : BR_FAIL;
}

template <class Base, class D3DBuffer>
BRResultEnum BufferImplDX9<Base, D3DBuffer>::OnLostDevice() {
    if (!mDynamic || mBuffer == nullptr) return BR_OK;
    mBuffer->Release();
    mBuffer = nullptr;
    // The locked memory went with the buffer.
    this->mLocked = 0;
    this->mLockedData = nullptr;
    this->mFillPosition = 0;
    return BR_OK;
}

template <class Base, class D3DBuffer>
BRResultEnum BufferImplDX9<Base, D3DBuffer>::OnResetDevice() {
    // A buffer that is still held is left alone, so a second call cannot overwrite the pointer and
    // leak it.
    if (!mDynamic || mBuffer != nullptr) return BR_OK;
    return CreateD3D();
}

// The member bodies are visible only in this source file, so both kinds are instantiated here for
// other files to link against.
template class BufferImplDX9<VertexBufferImpl, IDirect3DVertexBuffer9>;
template class BufferImplDX9<IndexBufferImpl, IDirect3DIndexBuffer9>;

BRResultEnum VertexBufferImplDX9::Create(const VertexFormat& format, std::uint32_t count, bool dynamic) {
    if (mBuffer != nullptr) return BR_FAIL;
    mDynamic = dynamic ? 1 : 0;
    mElementCount = count;
    mElementSize = format.mStride;
    mFormatId = format.mId;
    mFVF = format.mFVF;
    return CreateD3D();
}

BRResultEnum VertexBufferImplDX9::CreateD3D() {
    const UINT length = mElementSize * mElementCount;
    if (mBackEnd->GetDevice()->CreateVertexBuffer(length, Usage(mDynamic), mFVF, Pool(mDynamic), &mBuffer, nullptr) <
        0) {
        // Null marks the buffer as absent, so Lock fails, the destructor releases nothing and
        // Create may be called again.
        mBuffer = nullptr;
        BR_LOG_ERROR(L"cannot create a vertex buffer of %u bytes\n") % length;
        return BR_FAIL;
    }
    return BR_OK;
}

BRResultEnum IndexBufferImplDX9::Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) {
    mDynamic = dynamic ? 1 : 0;
    if (mBuffer != nullptr) return BR_FAIL;
    mElementSize = indexSize;
    mElementCount = count;
    return CreateD3D();
}

BRResultEnum IndexBufferImplDX9::CreateD3D() {
    const UINT length = mElementSize * mElementCount;
    // CreateD3D sees only the stored size, so a rebuild after a reset picks the same index width
    // as the first creation.
    const D3DFORMAT format = mElementSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
    if (mBackEnd->GetDevice()->CreateIndexBuffer(length, Usage(mDynamic), format, Pool(mDynamic), &mBuffer, nullptr) <
        0) {
        mBuffer = nullptr;
        BR_LOG_ERROR(L"cannot create an index buffer of %u bytes\n") % length;
        return BR_FAIL;
    }
    return BR_OK;
}

}  // namespace render
