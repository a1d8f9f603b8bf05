/*
 * Loads a binary library of named meshes that share one index list and one vertex list. DoLoad
 * opens the file, parses it through a FieldReader, then fetches the textures, and empties the
 * library again if a step fails. Entries keep raw pointers into the shared lists, so both lists
 * get their final size before the first entry is read. Parsing registers texture names with null
 * handles; LoadTextures fills them in and needs SetRender to have been called before.
 */
#include "Core/LightWave/MeshLibrary.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/FilePath.h"
#include "Core/LightWave/FieldReader.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

#include <iterator>
#include <memory>

namespace lightwave {

namespace {

constexpr std::uint32_t kVersion2011 = 2011;
constexpr std::uint32_t kVersion2012 = 2012;

}  // namespace

// Checks come before changes: the slices, the claimed ranges and the index values are tested
// first, so a rejected entry leaves the shared index list as it was. Vertex slices may overlap
// between entries, because vertices are not rewritten here.
BRResultEnum MeshEntry::Read(FieldReader& reader, std::vector<std::uint32_t>& indices,
                             std::vector<render::SVertex2D>& vertices, IndexRanges& claimed) {
    std::string texture;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    if (reader.ReadString(mName, "mesh name") != BR_OK || reader.ReadString(texture, "mesh texture") != BR_OK ||
        reader.ReadU32(mFirstVertex, "mesh first vertex") != BR_OK ||
        reader.ReadU32(vertexCount, "mesh vertex count") != BR_OK ||
        reader.ReadU32(mFirstIndex, "mesh first index") != BR_OK ||
        reader.ReadU32(indexCount, "mesh index count") != BR_OK) {
        return BR_FAIL;
    }
    mTextureName = base::ToWide(texture, base::ENCODING_BYTES);

    // Summed in 64 bits so that a damaged record cannot wrap past the check: first vertex
    // 4294967295 with count 2 gives 4294967297, where 32 bits would give 1.
    const std::uint64_t vertexEnd = static_cast<std::uint64_t>(mFirstVertex) + vertexCount;
    const std::uint64_t indexEnd = static_cast<std::uint64_t>(mFirstIndex) + indexCount;
    if (vertexEnd > vertices.size()) {
        return reader.Fail("mesh '" + mName + "' takes vertices " + std::to_string(mFirstVertex) + " to " +
                           std::to_string(vertexEnd) + " of " + std::to_string(vertices.size()));
    }
    if (indexEnd > indices.size()) {
        return reader.Fail("mesh '" + mName + "' takes indices " + std::to_string(mFirstIndex) + " to " +
                           std::to_string(indexEnd) + " of " + std::to_string(indices.size()));
    }
    if (indexCount > 0) {
        const std::uint32_t end = static_cast<std::uint32_t>(indexEnd);
        // The claimed ranges do not overlap, so two neighbours are enough to look at: the first
        // range starting after this one and the last starting at or before it. With 0 to 6 and 12
        // to 18 claimed, 6 to 12 fits exactly, while 6 to 13 meets the next and 5 to 12 the
        // previous.
        auto after = claimed.upper_bound(mFirstIndex);
        const bool meetsNext = after != claimed.end() && after->first < end;
        const bool meetsPrevious = after != claimed.begin() && std::prev(after)->second > mFirstIndex;
        if (meetsNext || meetsPrevious) {
            return reader.Fail("mesh '" + mName + "' shares indices " + std::to_string(mFirstIndex) + " to " +
                               std::to_string(end) + " with an earlier mesh");
        }
        for (std::uint32_t i = mFirstIndex; i < end; ++i) {
            // Stored 1-based over the whole list.
            const std::uint64_t vertex = static_cast<std::uint64_t>(indices[i]) - 1;
            if (indices[i] == 0 || vertex < mFirstVertex || vertex >= vertexEnd) {
                return reader.Fail("mesh '" + mName + "' index " + std::to_string(i) + " names vertex " +
                                   std::to_string(indices[i]) + " outside its vertices " +
                                   std::to_string(mFirstVertex + 1) + " to " + std::to_string(vertexEnd));
            }
        }
        claimed.emplace(mFirstIndex, end);
        // With first vertex 10, a stored 11 becomes 0, the entry's own first vertex. The smallest
        // value that passed the check is mFirstVertex + 1, so the subtraction cannot go below
        // zero.
        for (std::uint32_t i = mFirstIndex; i < end; ++i) indices[i] = indices[i] - mFirstVertex - 1;
    }

    // The arrays belong to the library's lists and the mesh just points into them; an empty slice
    // gets a null pointer.
    mMesh.mOwnsArrays = false;
    mMesh.mIndexCount = indexCount;
    mMesh.mIndices = indexCount > 0 ? indices.data() + mFirstIndex : nullptr;
    mMesh.mVertexCount = vertexCount;
    mMesh.mVertices = vertexCount > 0 ? vertices.data() + mFirstVertex : nullptr;
    return BR_OK;
}

MeshLibrary::~MeshLibrary() { DoUnLoad(); }

void MeshLibrary::Release() { resource::ResourceManager::ReleaseResource(this); }

BRResultEnum MeshLibrary::SetRender(render::Render* render) {
    mRender = render;
    return BR_OK;
}

// The reader and its problem text end with this call; DoLoad uses the other overload so that it
// can log the text.
BRResultEnum MeshLibrary::ReadMeshes(base::Stream& stream) {
    FieldReader reader(stream);
    return ReadMeshes(reader);
}

BRResultEnum MeshLibrary::ReadMeshes(FieldReader& reader) {
    std::uint32_t indexCount = 0;
    if (reader.ReadU32(indexCount, "index count") != BR_OK) return BR_FAIL;
    if (reader.CheckCount(indexCount, 4, "index") != BR_OK) return BR_FAIL;
    mIndices.assign(indexCount, 0);
    if (reader.ReadU32s(mIndices.data(), indexCount, "indices") != BR_OK) return BR_FAIL;

    std::uint32_t vertexCount = 0;
    if (reader.ReadU32(vertexCount, "vertex count") != BR_OK) return BR_FAIL;
    if (reader.CheckCount(vertexCount, kLibraryVertexSize, "vertex") != BR_OK) return BR_FAIL;
    // x, y, z, u, v per vertex, read in one go.
    std::vector<float> fields(static_cast<std::size_t>(vertexCount) * 5);
    // The count check bounds vertexCount * 20 by the bytes left, a 32-bit number, so vertexCount *
    // 5 cannot overflow.
    if (reader.ReadF32s(fields.data(), vertexCount * 5, "vertices") != BR_OK) return BR_FAIL;
    mVertices.assign(vertexCount, render::SVertex2D{});
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        render::SVertex2D& vertex = mVertices[i];
        const float* field = fields.data() + static_cast<std::size_t>(i) * 5;
        vertex.x = field[0];
        vertex.y = field[1];
        vertex.z = field[2];
        vertex.u = field[3];
        vertex.v = field[4];
        vertex.w = 1.0f;
        vertex.diffuse = 0xFFFFFFFFu;
        vertex.specular = 0xFFFFFFFFu;
        // Stored with the origin at the bottom.
        vertex.v = 1.0f - vertex.v;
    }

    std::uint32_t entryCount = 0;
    if (reader.ReadU32(entryCount, "mesh count") != BR_OK) return BR_FAIL;
    if (reader.CheckCount(entryCount, kLibraryEntryMinSize, "mesh") != BR_OK) return BR_FAIL;
    mEntries.clear();
    MeshEntry::IndexRanges claimed;
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        MeshEntry& entry = mEntries.emplace_back();
        if (entry.Read(reader, mIndices, mVertices, claimed) != BR_OK) {
            mEntries.pop_back();
            return BR_FAIL;
        }
        // A name that is already present is left alone, so meshes with the same texture share one
        // handle.
        mTextures.emplace(entry.mTextureName, nullptr);
    }

    std::uint32_t version = 0;
    if (reader.ReadU32(version, "version") != BR_OK) return BR_FAIL;
    // Both versions share the layout read above; the number only decides whether the file is
    // accepted. Being the last field, it is reached after the lists and entries have been filled.
    if (version != kVersion2012 && version != kVersion2011) {
        return reader.Fail("version " + std::to_string(version) + " is neither 2011 nor 2012");
    }
    return BR_OK;
}

BRResultEnum MeshLibrary::LoadTextures() {
    if (mRender == nullptr) {
        BR_LOG_ERROR(L"mesh library %s has no renderer for its textures\n") % mName;
        return BR_FAIL;
    }
    const std::wstring folder = file::GetFolderWithoutDrive(mName) + L"images/";
    // handle refers to the map's own value, so GetTexture is given the address of the slot. Filled
    // slots are skipped, and a failure keeps the handles obtained so far, which DoLoad then frees
    // through DoUnLoad.
    for (auto& [name, handle] : mTextures) {
        if (handle != nullptr) continue;
        const BRResultEnum result = mRender->GetTexture(folder + name, nullptr, &handle, nullptr);
        if (result != BR_OK) {
            BR_LOG_ERROR(L"mesh library %s cannot load texture %s\n") % mName % (folder + name);
            return result;
        }
    }
    for (MeshEntry& entry : mEntries) {
        const auto found = mTextures.find(entry.mTextureName);
        if (found == mTextures.end() || found->second == nullptr) {
            BR_LOG_ERROR(L"mesh library %s has no texture %s\n") % mName % entry.mTextureName;
            return BR_FAIL;
        }
        entry.mTexture = found->second;
    }
    return BR_OK;
}

MeshEntry* MeshLibrary::FindMesh(const std::string& name) {
    for (MeshEntry& entry : mEntries) {
        if (entry.mName == name) return &entry;
    }
    return nullptr;
}

BRResultEnum MeshLibrary::DoLoad() {
    // A failed earlier load may have left something behind.
    DoUnLoad();
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance().GetFileInfo(mName));
    if (!info) {
        BR_LOG_ERROR(L"cannot find mesh library %s\n") % mName;
        return BR_FAIL;
    }
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) {
        BR_LOG_ERROR(L"cannot open mesh library %s\n") % mName;
        return BR_FAIL;
    }
    FieldReader reader(*stream);
    BRResultEnum result = ReadMeshes(reader);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"mesh library %s is damaged: %s\n") % mName % base::ToWide(reader.GetProblem(), base::ENCODING_UTF8);
    } else {
        result = LoadTextures();
    }
    if (result != BR_OK) DoUnLoad();
    return result;
}

// Entries go first because they point into the lists and at the handles. A repeated call finds
// empty containers and changes nothing, which lets DoLoad, its failure path and the destructor all
// call it.
BRResultEnum MeshLibrary::DoUnLoad() {
    mEntries.clear();
    mIndices.clear();
    // Clearing a vector keeps its capacity; this asks for the memory to be given back.
    mIndices.shrink_to_fit();
    mVertices.clear();
    mVertices.shrink_to_fit();
    for (auto& [name, handle] : mTextures) {
        if (handle == nullptr) continue;
        handle->Release();
        delete handle;
    }
    mTextures.clear();
    return BR_OK;
}

}  // namespace lightwave
