#pragma once
// Vertex formats: a description of each vertex type, registered by id in a table at start-up,
// and the three vertex types of the engine with their formats (ids 0, 1, 2).

#include "Core/Base/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Render;
class BufferDoubleCacheBase;

enum VertexUsage : std::uint32_t {
    VU_POSITION = 0,    // x y z
    VU_POSITIONW = 1,   // x y z w
    VU_NORMAL = 2,
    VU_DIFFUSE = 3,
    VU_SPECULAR = 4,
    VU_TEXCOORD = 5,
};

// The flexible-vertex-format bits the back end selects formats with.
constexpr std::uint32_t kFvfXyz = 0x002;
constexpr std::uint32_t kFvfXyzw = 0x4002;
constexpr std::uint32_t kFvfNormal = 0x010;
constexpr std::uint32_t kFvfDiffuse = 0x040;
constexpr std::uint32_t kFvfSpecular = 0x080;
constexpr std::uint32_t kFvfTexCountShift = 8;

struct VertexElement {
    std::string mName;
    std::uint32_t mComponents = 0;
    std::uint32_t mSize = 0;    // bytes
    std::uint32_t mOffset = 0;  // bytes from the vertex start
};

struct TexCoordSet {
    std::uint32_t mComponents = 0;
    std::uint32_t mOffset = 0;
};

class VertexFormat {
public:
    // A format with no elements yet; the id is the next free one in the format table.
    VertexFormat(std::uint32_t cacheSize, std::uint32_t overflowSize, std::uint32_t stride);
    // An empty table entry; takes no id.
    VertexFormat() = default;

    // Appends an element and adds its flexible-vertex-format bits.
    void AddElement(const std::string& name, std::uint32_t offset, std::uint32_t size,
                    VertexUsage usage, std::uint32_t components);
    // Records the texture-coordinate sets and adds their count to the code.
    void EndElements();

    std::uint32_t mId = 0;
    std::uint32_t mCacheSize = 0;     // vertices in each main buffer; 0 with 0 overflow: no cache
    std::uint32_t mOverflowSize = 0;  // vertices in each overflow buffer
    std::uint32_t mStride = 0;        // bytes per vertex
    std::uint32_t mFVF = 0;
    VertexElement mPosition;          // copy of the "pos" element
    std::vector<VertexElement> mElements;
    std::vector<TexCoordSet> mTexCoordSets;

private:
    std::vector<std::uint32_t> mTexCoordComponents;  // while declaring
};

// Makes the vertex cache of one vertex type.
class BufferDoubleCacheCreator {
public:
    virtual ~BufferDoubleCacheCreator() = default;
    virtual BRResultEnum Create(Render* render, std::uint32_t cacheSize, std::uint32_t overflowSize,
                                BufferDoubleCacheBase*& out) = 0;
};

// The format table, indexed by id: copies of every registered format.
const std::vector<VertexFormat>& GetVertexFormats();
// The cache-creator table, indexed by id.
const std::vector<BufferDoubleCacheCreator*>& GetBufferDoubleCacheCreators();

// Enters a format and its creator into the two tables at entry format.mId (takes the creator).
void RegisterVertexFormat(const VertexFormat& format, BufferDoubleCacheCreator* creator);

struct SVertex2D {
    float x, y, z, w;
    std::uint32_t diffuse;   // ARGB
    std::uint32_t specular;  // ARGB
    float u, v;
    static const VertexFormat& Format();
};

struct SVertexGeom {
    float x, y, z;
    std::uint32_t diffuse;  // ARGB
    static const VertexFormat& Format();
};

struct SVertexRT {
    float x, y, z, w;
    float u, v;
    static const VertexFormat& Format();
};

}  // namespace render
