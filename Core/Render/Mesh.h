#pragma once
// A mesh as plain arrays: indices are 0-based vertex numbers within its own vertices.

#include <cstdint>

namespace render {

template <class V, class I>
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

    bool mOwnsArrays = false;  // the destructor deletes both arrays
    std::uint32_t mIndexCount = 0;
    I* mIndices = nullptr;
    std::uint32_t mVertexCount = 0;
    V* mVertices = nullptr;
};

}  // namespace render
