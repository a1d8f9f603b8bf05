/*
 * Copies bytes between two streams through a bounded buffer and computes clamped seek positions.
 * The copy first settles how much it may move from the source's size and position, then alternates
 * reads and writes until that amount is reached or one side falls short. The streams are touched
 * only through their virtual calls, so different kinds can be paired.
 */
#include "Core/Base/Stream.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace base {

namespace {
constexpr std::uint32_t kCopyChunk = 0x100000;
constexpr std::uint32_t kCopyAll = 0xFFFFFFFFu;
}  // namespace

std::uint32_t Stream::CopyFrom(Stream& source, std::uint32_t count) {
    if (count == 0) return 0;
    std::uint32_t amount = 0;
    if (count == kCopyAll) {
        amount = source.GetSize();
        source.Seek(0, kSeekBegin);
    } else {
        // A negative position counts as 0. With size 100, position 90 and count 50, amount becomes
        // 10.
        const auto position = static_cast<std::uint32_t>(std::max(source.Seek(0, kSeekCurrent), 0));
        const std::uint32_t size = source.GetSize();
        const std::uint32_t available = size > position ? size - position : 0;
        amount = std::min(count, available);
    }
    std::vector<std::uint8_t> buffer(std::min(amount, kCopyChunk));
    std::uint32_t copied = 0;
    while (copied < amount) {
        const std::uint32_t want = std::min(amount - copied, kCopyChunk);
        const std::uint32_t got = source.Read(buffer.data(), want);
        if (got == 0) break;  // a failed read or a source shorter than it said
        // A short write (a full disk) ends the copy; the count says what arrived.
        const std::uint32_t written = Write(buffer.data(), got);
        copied += std::min(written, got);
        if (written != got) break;
    }
    return copied;
}

std::int32_t SeekWithin(std::int32_t position, std::uint32_t size, std::int32_t offset,
                        std::uint32_t origin) {
    // 64 bits keep the sum from overflowing before the clamp; an unknown origin keeps the
    // position. Size 100 with offset -120 from the end gives -20, clamped to 0.
    std::int64_t target = position;
    if (origin == kSeekBegin) target = offset;
    else if (origin == kSeekCurrent) target = static_cast<std::int64_t>(position) + offset;
    else if (origin == kSeekEnd) target = static_cast<std::int64_t>(size) + offset;
    const std::int64_t limit =
        std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, limit));
}

}  // namespace base
