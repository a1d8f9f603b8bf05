/*
 * Keeps bytes in one owned block with a single position shared by Read, Write and Seek. Both
 * transfers start at that position and advance it by the count they return, which may be less than
 * asked.
 */
#include "Core/Base/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace base {

MemoryStream::MemoryStream(const void* data, std::uint32_t size) {
    Resize(size, false);
    if (size > 0) std::memcpy(mData, data, size);
}

MemoryStream::~MemoryStream() { delete[] mData; }

std::uint32_t MemoryStream::Read(void* buffer, std::uint32_t count) {
    const std::uint32_t position = static_cast<std::uint32_t>(mPosition);
    // Relies on the position never passing the size, or the subtraction would wrap. With size 10
    // and position 8, a request for 5 gives 2.
    const std::uint32_t n = std::min(count, mSize - position);
    if (n > 0) std::memcpy(buffer, mData + position, n);
    mPosition += static_cast<std::int32_t>(n);
    return n;
}

std::uint32_t MemoryStream::Write(const void* buffer, std::uint32_t count) {
    const auto position = static_cast<std::uint32_t>(mPosition);
    // A stream never passes 4 GiB - 1 bytes (nor a signed 32-bit position).
    const std::uint64_t limit = 0x7FFFFFFFu;
    count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, limit - position));
    // Grows only for the part past the end: size 10, position 8 and count 5 resize to 13, keeping
    // the first 8 bytes.
    if (count > mSize - position) Resize(position + count, true);
    if (count > 0) std::memcpy(mData + position, buffer, count);
    mPosition += static_cast<std::int32_t>(count);
    return count;
}

std::int32_t MemoryStream::Seek(std::int32_t offset, std::uint32_t origin) {
    mPosition = SeekWithin(mPosition, mSize, offset, origin);
    return mPosition;
}

void MemoryStream::Resize(std::uint32_t newSize, bool keep) {
    // Allocated before the old block is freed, so the kept bytes can be copied across.
    std::uint8_t* block = newSize > 0 ? new std::uint8_t[newSize] : nullptr;
    if (keep && mData != nullptr && block != nullptr)
        std::memcpy(block, mData, std::min(mSize, newSize));
    delete[] mData;
    mData = block;
    mSize = newSize;
    if (static_cast<std::uint32_t>(mPosition) > mSize) mPosition = static_cast<std::int32_t>(mSize);
}

}  // namespace base
