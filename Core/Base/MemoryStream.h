#pragma once
// A growable in-memory stream. The block is always exactly size bytes; Write grows it through
// the virtual Resize, so a derived buffer can choose its own growth policy.

#include "Core/Base/Stream.h"

namespace base {

class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    // A stream holding a copy of the given bytes, positioned at 0.
    MemoryStream(const void* data, std::uint32_t size);
    ~MemoryStream() override;

    bool IsEnd() override { return static_cast<std::uint32_t>(mPosition) == mSize; }
    std::uint32_t GetSize() override { return mSize; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    std::int32_t Seek(std::int32_t offset, std::uint32_t origin) override;
    // With keep the first min(old, new) bytes survive; without it the contents are undefined.
    // A position beyond the new size moves to the end.
    virtual void Resize(std::uint32_t newSize, bool keep);

    // The block (null when the size is 0).
    std::uint8_t* GetData() { return mData; }
    const std::uint8_t* GetData() const { return mData; }
    std::int32_t GetPosition() const { return mPosition; }

protected:
    std::uint8_t* mData = nullptr;
    std::int32_t mPosition = 0;
    std::uint32_t mSize = 0;
};

}  // namespace base
