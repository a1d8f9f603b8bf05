/*
 * Registers each buffer with its renderer and hands out consecutive pieces of the locked memory by
 * advancing a fill position.
 */
#include "Core/Render/Buffer.h"

#include "Core/Render/Render.h"

namespace render {

Buffer::Buffer(Render* render) : mRender(render) {
    if (mRender != nullptr) mRender->RegisterBuffer(this);
}

Buffer::~Buffer() {
    if (mRender != nullptr) mRender->UnregisterBuffer(this);
}

BRResultEnum Buffer::Allocate(std::uint32_t count, void*& data, std::uint32_t& obtained) {
    const BRResultEnum locked = CheckLocked();
    if (locked != BR_OK) return locked;
    if (mFillPosition >= mElementCount) {
        data = nullptr;
        obtained = 0;
        return BR_OK;
    }
    data = static_cast<unsigned char*>(mLockedData) +
           static_cast<std::size_t>(mElementSize) * mFillPosition;
    // Summed in 64 bits so that a huge count cannot wrap around. At position 90 of 100, a request
    // for 20 obtains 10 and leaves the buffer full.
    const std::uint64_t end = static_cast<std::uint64_t>(mFillPosition) + count;
    if (end >= mElementCount) {
        obtained = mElementCount - mFillPosition;
        mFillPosition = mElementCount;
    } else {
        obtained = count;
        mFillPosition = static_cast<std::uint32_t>(end);
    }
    return BR_OK;
}

}  // namespace render
