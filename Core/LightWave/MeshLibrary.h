#pragma once
// A mesh library (".lib"): one vertex list and one index list shared by named meshes, each a
// slice of both drawn with one texture from the "images/" folder beside the file.
//
// File, little-endian, no padding:
//   u32 N | N x u32 index (1-based over the whole vertex list)
//   u32 M | M x { f32 x, y, z, u, v }
//   u32 K | K x { string name | string texture | u32 first vertex, vertex count,
//                 first index, index count }
//   u32 version (2011 or 2012)
// where a string is a u32 byte count and that many bytes.
//
// The reader rejects entries whose slices leave the lists, whose indices leave the entry's own
// vertex range, or whose index range meets another entry's: the indices are made relative to
// the entry in place, so a shared range would be rebased twice.

#include "Core/Base/Result.h"
#include "Core/Render/Mesh.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/Resource.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace render {
class Render;
class TextureHandle;
}  // namespace render

namespace lightwave {

class FieldReader;

constexpr std::uint32_t kLibraryVertexSize = 20;
// Two empty strings and four words.
constexpr std::uint32_t kLibraryEntryMinSize = 24;

struct MeshEntry {
    // Index ranges claimed by the entries read so far: first index to one past the last.
    using IndexRanges = std::map<std::uint32_t, std::uint32_t>;

    // One entry record. The slices are checked against the lists, the index range against
    // those already claimed (it is claimed in turn) and the indices against the entry's vertex
    // range; then the indices are rebased in place to 0-based within the entry.
    BRResultEnum Read(FieldReader& reader, std::vector<std::uint32_t>& indices,
                      std::vector<render::SVertex2D>& vertices, IndexRanges& claimed);

    std::string mName;
    std::wstring mTextureName;
    std::uint32_t mFirstVertex = 0;
    std::uint32_t mFirstIndex = 0;
    // Slices of the library's lists (not owned).
    render::Mesh<render::SVertex2D, unsigned int> mMesh;
    // Owned by the library's texture map; null until the textures are loaded.
    render::TextureHandle* mTexture = nullptr;
};

class MeshLibrary : public resource::Resource {
public:
    MeshLibrary() = default;
    ~MeshLibrary() override;

    void Release() override;
    // Finds the file under the resource name, reads the meshes and loads the textures. Starts
    // from the empty state, and a failure leaves it empty.
    BRResultEnum DoLoad() override;
    BRResultEnum DoUnLoad() override;

    BRResultEnum SetRender(render::Render* render);
    // The format above, from the stream's position. 1 on a short read, a count larger than
    // what is left, an entry breaking the rules above, or a version other than 2011 and 2012.
    BRResultEnum ReadMeshes(base::Stream& stream);
    BRResultEnum ReadMeshes(FieldReader& reader);
    // One texture per distinct name from the library's folder + "images/", in name order;
    // every entry then points at its texture.
    BRResultEnum LoadTextures();
    // The first entry of that name (exact bytes); null when none.
    MeshEntry* FindMesh(const std::string& name);

    // Used to load the textures; not owned.
    render::Render* mRender = nullptr;
    std::vector<std::uint32_t> mIndices;
    std::vector<render::SVertex2D> mVertices;
    // File order; they point into the two lists, which never change size while loaded. A
    // deque: entries are made in place and never move.
    std::deque<MeshEntry> mEntries;
    // Owned handles, one per distinct texture name.
    std::map<std::wstring, render::TextureHandle*> mTextures;
};

}  // namespace lightwave
