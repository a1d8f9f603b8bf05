#pragma once
// An indexed triangle list: vertex and index arrays, owned or borrowed.

#include <cstdint>
#include <utility>

namespace render {

template <class Vertex, class Index>
struct Mesh {
    Mesh() = default;
    ~Mesh() {
        if (mOwnsArrays) {
            delete[] mIndices;
            delete[] mVertices;
        }
    }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    Mesh(Mesh&& other) noexcept { *this = std::move(other); }
    Mesh& operator=(Mesh&& other) noexcept {
        std::swap(mOwnsArrays, other.mOwnsArrays);
        std::swap(mIndexCount, other.mIndexCount);
        std::swap(mIndices, other.mIndices);
        std::swap(mVertexCount, other.mVertexCount);
        std::swap(mVertices, other.mVertices);
        return *this;
    }

    // The destructor deletes both arrays.
    bool mOwnsArrays = false;
    std::uint32_t mIndexCount = 0;
    // 0-based vertex numbers within mVertices, three per triangle.
    Index* mIndices = nullptr;
    std::uint32_t mVertexCount = 0;
    Vertex* mVertices = nullptr;
};

}  // namespace render
