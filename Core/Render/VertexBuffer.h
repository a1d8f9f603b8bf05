/*
 * Wraps a device buffer made by Render in a type that fixes its element, either a vertex struct or
 * an index integer. Both templates offer the same names, so generic code can be written against
 * either. A wrapper starts without a device buffer; Create asks the Render for one, and the
 * destructor deletes it.
 */
#pragma once
// Typed buffers: one owned device buffer for a vertex type or an index width.

#include "Core/Render/Buffer.h"
#include "Core/Render/Render.h"
#include "Core/Render/VertexFormat.h"

#include <cstdint>

namespace render {

template <class T>
class VertexBuffer {
public:
    using Element = T;
    using Impl = VertexBufferImpl;

    explicit VertexBuffer(Render* render) : mRender(render) {}
    virtual ~VertexBuffer() { delete mImpl; }
    // A copy would delete the same mImpl a second time.
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    BRResultEnum Create(std::uint32_t count, bool dynamic) {
        // T must supply a static Format(), which describes the vertex layout to the device.
        return mRender->CreateVertexBuffer(&T::Format(), count, dynamic, mImpl);
    }
    // A size of 0 stands for the format's own sizes.
    static void DefaultSizes(std::uint32_t& size, std::uint32_t& overflowSize) {
        // For SVertex2D, sizes of 0 and 0 become 40960 and 10240; a non-zero size is kept.
        if (size == 0) size = T::Format().mCacheSize;
        if (overflowSize == 0) overflowSize = T::Format().mOverflowSize;
    }

    VertexBufferImpl* GetImpl() const { return mImpl; }

private:
    Render* mRender;
    VertexBufferImpl* mImpl = nullptr;
};

template <class T>
class IndexBuffer {
public:
    using Element = T;
    using Impl = IndexBufferImpl;

    explicit IndexBuffer(Render* render) : mRender(render) {}
    virtual ~IndexBuffer() { delete mImpl; }
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    BRResultEnum Create(std::uint32_t count, bool dynamic) {
        // The element's byte size selects the index width, for instance 2 for a 16-bit type.
        return mRender->CreateIndexBuffer(sizeof(T), count, dynamic, mImpl);
    }
    // Index types have no format to take sizes from, so a 0 stays 0.
    static void DefaultSizes(std::uint32_t&, std::uint32_t&) {}

    IndexBufferImpl* GetImpl() const { return mImpl; }

private:
    Render* mRender;
    IndexBufferImpl* mImpl = nullptr;
};

}  // namespace render
