#pragma once
// Device-independent vertex and index buffers. The back end derives the device buffers from
// these; every buffer is in its renderer's registry from construction to destruction.

#include "Core/Base/Result.h"

#include <cstdint>

namespace render {

class Render;
class VertexFormat;

class Buffer {
public:
    explicit Buffer(Render* render);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Locks the whole buffer, discarding its contents; the fill position goes to 0.
    virtual BRResultEnum Lock() = 0;
    // Unlocks; the fill position goes to 0.
    virtual BRResultEnum Unlock() = 0;
    virtual BRResultEnum OnResetDevice() = 0;
    virtual BRResultEnum OnLostDevice() = 0;
    // 1 when there is no device buffer or it is not locked.
    virtual BRResultEnum CheckLocked() = 0;

    // Hands out up to count elements of the locked buffer after the fill position. obtained
    // is what was really handed out; data null and obtained 0 once the buffer is full.
    BRResultEnum Allocate(std::uint32_t count, void*& data, std::uint32_t& obtained);

    Render* GetRender() const { return mRender; }
    // Bytes per element: the vertex stride, or the index size 2 or 4.
    std::uint32_t GetElementSize() const { return mElementSize; }
    // Capacity in elements.
    std::uint32_t GetElementCount() const { return mElementCount; }
    bool IsLocked() const { return mLocked != 0; }
    // The locked memory (null while unlocked).
    const void* GetLockedData() const { return mLockedData; }
    // Elements handed out since the last lock.
    std::uint32_t GetFillPosition() const { return mFillPosition; }
    std::uint32_t GetFreeCount() const { return mElementCount - mFillPosition; }

protected:
    // Null once the renderer is gone (it detaches every buffer still registered).
    Render* mRender;
    friend class Render;
    std::uint32_t mElementSize = 0;
    std::uint32_t mElementCount = 0;
    std::uint8_t mLocked = 0;
    void* mLockedData = nullptr;
    std::uint32_t mFillPosition = 0;
};

class VertexBufferImpl : public Buffer {
public:
    using Buffer::Buffer;
    virtual BRResultEnum Create(const VertexFormat& format, std::uint32_t count, bool dynamic) = 0;

    // Id of the vertex format the buffer was created with; the renderer records a format
    // change only when it differs between consecutive buffers.
    std::uint32_t GetFormatId() const { return mFormatId; }

protected:
    std::uint32_t mFormatId = 0;
};

class IndexBufferImpl : public Buffer {
public:
    using Buffer::Buffer;
    virtual BRResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) = 0;
};

}  // namespace render
