#pragma once
// A read-only window [offset, offset + size) onto another stream. It seeks the source before
// every read, so several windows can share one source.

#include "Core/Base/Stream.h"

namespace base {

class FrameStream : public Stream {
public:
    FrameStream(Stream* source, bool ownsSource, std::uint32_t offset, std::uint32_t size);
    ~FrameStream() override;

    bool IsEnd() override { return static_cast<std::uint32_t>(mPosition) == mSize; }
    std::uint32_t GetSize() override { return mSize; }
    // Reports what the source delivered, which may be short when the window reaches past its
    // real end.
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    // Read-only: always 0.
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    std::int32_t Seek(std::int32_t offset, std::uint32_t origin) override;

private:
    Stream* mSource;
    bool mOwnsSource;
    std::uint32_t mOffset;
    std::int32_t mPosition = 0;
    std::uint32_t mSize;
};

}  // namespace base
