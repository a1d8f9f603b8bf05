#pragma once
// The byte-stream interface for files, pack-archive entries and memory.
// Sizes and positions are 32-bit: a stream holds at most 4 GiB - 1 bytes.

#include <cstdint>

namespace base {

// Seek origins.
constexpr std::uint32_t kSeekBegin = 0;
constexpr std::uint32_t kSeekCurrent = 1;
constexpr std::uint32_t kSeekEnd = 2;

class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    virtual bool IsEnd() { return false; }
    virtual std::uint32_t GetSize() = 0;
    virtual ~Stream() = default;
    // Returns the number of bytes read; fewer than count at the end or on a failure.
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    // Returns the number of bytes written.
    virtual std::uint32_t Write(const void* buffer, std::uint32_t count) = 0;
    // Returns the new position.
    virtual std::int32_t Seek(std::int32_t offset, std::uint32_t origin) = 0;

    // Copies count bytes from the source's current position (or, for 0xFFFFFFFF, the whole
    // source from its start) in chunks of at most 1 MiB. Stops early when the source delivers
    // nothing or a write falls short; returns the number of bytes written.
    std::uint32_t CopyFrom(Stream& source, std::uint32_t count);
};

// The seek rule of streams over a known size: the new position clamped to [0, size].
std::int32_t SeekWithin(std::int32_t position, std::uint32_t size, std::int32_t offset,
                        std::uint32_t origin);

}  // namespace base
