/*
 * Presents part of another stream as a stream of its own, with a private position counted from the
 * start of the window. A read is cut to the window, moves the source there and advances by what
 * arrived, while seeking touches the private position alone.
 */
#include "Core/Base/FrameStream.h"

#include <algorithm>

namespace base {

FrameStream::FrameStream(Stream* source, bool ownsSource, std::uint32_t offset,
                         std::uint32_t size)
    : mSource(source), mOwnsSource(ownsSource), mOffset(offset), mSize(size) {}

FrameStream::~FrameStream() {
    if (mOwnsSource) delete mSource;
}

std::uint32_t FrameStream::Read(void* buffer, std::uint32_t count) {
    // With size 100 and position 90, a request for 50 becomes 10. The position must stay within 0
    // to mSize, or the unsigned subtraction would wrap.
    const std::uint32_t n = std::min(count, mSize - static_cast<std::uint32_t>(mPosition));
    if (n == 0 || mSource == nullptr) return 0;
    // Added in 64 bits so that the sum cannot wrap before the check.
    const std::uint64_t start = static_cast<std::uint64_t>(mOffset) + static_cast<std::uint32_t>(mPosition);
    // Seek offsets are signed 32-bit: a window beyond 2 GiB cannot be reached.
    if (start > 0x7FFFFFFFu) return 0;
    if (mSource->Seek(static_cast<std::int32_t>(start), kSeekBegin) != static_cast<std::int32_t>(start))
        return 0;
    const std::uint32_t got = mSource->Read(buffer, n);
    mPosition += static_cast<std::int32_t>(got);
    return got;
}

std::uint32_t FrameStream::Write(const void*, std::uint32_t) { return 0; }

std::int32_t FrameStream::Seek(std::int32_t offset, std::uint32_t origin) {
    mPosition = SeekWithin(mPosition, mSize, offset, origin);
    return mPosition;
}

}  // namespace base
