// Mesh libraries: the ".lib" reader (rebased indices, flipped v, version word, the checks on
// every entry), texture loading by distinct name and lookups.
#include "tests/AllocationLimit.h"
#include "tests/Core/Animation/SceneFixture.h"

#include "Core/Base/MemoryStream.h"
#include "Core/LightWave/MeshLibrary.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>

namespace lightwave {
namespace {

namespace sw = scenewriter;

// Two quads, the second's vertices after the first's, and a triangle sharing the first's
// texture.
sw::Library ThreeMeshes() {
    // Each quad adds four vertices and six indices, so the triangle's vertices start at 8 and its
    // indices at 12. Its stored indices 9, 10, 11 are 1-based over the whole vertex list and mean
    // vertices 8, 9, 10. The numbers in an entry are first vertex, vertex count, first index and
    // index count. In total there are 11 vertices and 15 indices, which the tests below rely on.
    sw::Library library;
    sw::AddQuad(library, "left", "wood.png", -20.0f, 0.0f, 10.0f, 10.0f);
    sw::AddQuad(library, "right", "stone.png", 20.0f, 0.0f, 10.0f, 10.0f);
    library.vertices.push_back({0.0f, 0.0f, 0.0f, 0.5f, 0.25f});
    library.vertices.push_back({1.0f, 0.0f, 0.0f, 0.5f, 0.25f});
    library.vertices.push_back({0.0f, 1.0f, 0.0f, 0.5f, 0.25f});
    library.indices.insert(library.indices.end(), {9, 10, 11});
    library.entries.push_back({"tri", "wood.png", 8, 3, 12, 3});
    return library;
}

BRResultEnum ReadBytes(const std::string& bytes, MeshLibrary& library) {
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return library.ReadMeshes(stream);
}

TEST(MeshLibraryRead, RebasesIndicesAndFlipsV) {
    MeshLibrary library;
    ASSERT_EQ(ReadBytes(sw::WriteLibrary(ThreeMeshes()), library), BR_OK);
    ASSERT_EQ(library.mEntries.size(), 3u);
    EXPECT_EQ(library.mVertices.size(), 11u);
    EXPECT_EQ(library.mTextures.size(), 2u);

    const MeshEntry& left = library.mEntries[0];
    EXPECT_EQ(left.mTextureName, L"wood.png");
    EXPECT_EQ(left.mMesh.mIndexCount, 6u);
    EXPECT_EQ(left.mMesh.mVertexCount, 4u);
    EXPECT_FALSE(left.mMesh.mOwnsArrays);
    // Stored 1-based over the whole list: 1 of an entry starting at vertex 0 becomes 0.
    EXPECT_EQ(left.mMesh.mIndices[0], 0u);
    // The last of the quad's six indices, rebased, names the fourth vertex, the highest an entry
    // with four vertices may use.
    EXPECT_EQ(left.mMesh.mIndices[5], 3u);

    const MeshEntry& right = library.mEntries[1];
    // An entry's mesh points into the library's shared arrays and does not own them, so those
    // arrays must stay in place as long as the entry is used. The second quad begins four vertices
    // and six indices in.
    EXPECT_EQ(right.mMesh.mVertices, library.mVertices.data() + 4);
    EXPECT_EQ(right.mMesh.mIndices, library.mIndices.data() + 6);
    EXPECT_EQ(right.mMesh.mIndices[0], 0u);  // stored 5
    EXPECT_EQ(right.mMesh.mIndices[2], 2u);  // stored 7

    // The triangle's second vertex was written with v 0.25 and must read back as 1 - 0.25 = 0.75,
    // while u stays at 0.5. The file's vertex has just a position and a texture coordinate, so w
    // and both colours are filled in by the reader.
    const render::SVertex2D& vertex = library.mEntries[2].mMesh.mVertices[1];
    EXPECT_EQ(vertex.x, 1.0f);
    EXPECT_EQ(vertex.w, 1.0f);
    EXPECT_EQ(vertex.u, 0.5f);
    EXPECT_EQ(vertex.v, 0.75f);
    EXPECT_EQ(vertex.diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(vertex.specular, 0xFFFFFFFFu);

    EXPECT_EQ(library.FindMesh("tri"), &library.mEntries[2]);
    // Lookup by name is case-sensitive, and a name that is not found gives null.
    EXPECT_EQ(library.FindMesh("Tri"), nullptr);
}

TEST(MeshLibraryRead, TakesBothVersionsAndNoOther) {
    for (std::uint32_t version : {2011u, 2012u, 2013u, 0u}) {
        SCOPED_TRACE(version);
        sw::Library source = ThreeMeshes();
        source.version = version;
        MeshLibrary library;
        EXPECT_EQ(ReadBytes(sw::WriteLibrary(source), library), version == 2011 || version == 2012 ? BR_OK : BR_FAIL);
    }
}

TEST(MeshLibraryRead, EveryCutOfTheFileFails) {
    const std::string bytes = sw::WriteLibrary(ThreeMeshes());
    // Runs from the empty file up to one byte short of the whole, so the reader has to notice the
    // end of the data inside any field, including the last one.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        MeshLibrary library;
        EXPECT_EQ(ReadBytes(bytes.substr(0, size), library), BR_FAIL);
    }
}

TEST(MeshLibraryRead, RefusesEntriesThatLeaveTheirSlices) {
    // The base library has 11 vertices and 15 indices. Vertices 9 + 3 = 12 and indices 13 + 3 = 16
    // pass the ends, while 0xFFFFFFFF + 2 and 0xFFFFFFFE + 3 both wrap to 1 in 32 bits and would
    // look small to a check that adds first. For vertices 9 and 10 the stored indices may be 10 or
    // 11, so 9 is too low; for vertices 8 and 9 they may be 9 or 10, so 11 is too high.
    const struct {
        const char* name;
        sw::MeshEntry entry;
        std::vector<std::uint32_t> extraIndices;
    } rows[] = {
        {"vertices past the list", {"bad", "wood.png", 9, 3, 12, 3}, {}},
        {"vertex range wrapping around", {"bad", "wood.png", 0xFFFFFFFFu, 2, 12, 3}, {}},
        {"indices past the list", {"bad", "wood.png", 8, 3, 13, 3}, {}},
        {"index range wrapping around", {"bad", "wood.png", 8, 3, 0xFFFFFFFEu, 3}, {}},
        {"index below the entry's vertices", {"bad", "wood.png", 9, 2, 15, 3}, {9, 10, 11}},
        {"index past the entry's vertices", {"bad", "wood.png", 8, 2, 15, 3}, {9, 10, 11}},
        {"index 0", {"bad", "wood.png", 8, 3, 15, 3}, {0, 9, 10}},
        {"index range of another entry", {"bad", "wood.png", 0, 4, 0, 6}, {}},
        {"index range reaching into another entry's", {"bad", "wood.png", 8, 3, 10, 3}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sw::Library source = ThreeMeshes();
        // The extra indices land at position 15, just after the base library's own, which is why
        // the rows that bring some start their index range at 15.
        source.indices.insert(source.indices.end(), row.extraIndices.begin(), row.extraIndices.end());
        source.entries.push_back(row.entry);
        MeshLibrary library;
        EXPECT_EQ(ReadBytes(sw::WriteLibrary(source), library), BR_FAIL);
    }
    // Disjoint slices next to each other, and an entry without indices, are fine.
    sw::Library source = ThreeMeshes();
    source.indices.insert(source.indices.end(), {9, 10, 11});
    // Vertices 8 to 10 are already used by the triangle and may be shared; index ranges may not.
    // Rebased values are kept in the shared index list, so one slot can hold the right value for
    // just one entry.
    source.entries.push_back({"again", "wood.png", 8, 3, 15, 3});
    // A range of no indices overlaps nothing, even though its start, 0, lies within the first
    // quad's range.
    source.entries.push_back({"empty", "wood.png", 0, 0, 0, 0});
    MeshLibrary library;
    EXPECT_EQ(ReadBytes(sw::WriteLibrary(source), library), BR_OK);
}

TEST(MeshLibraryRead, CountsLargerThanTheFileFailBeforeAllocating) {
    const std::string good = sw::WriteLibrary(ThreeMeshes());
    // The first count word takes 4 bytes and the 15 indices 4 bytes each, which puts the vertex
    // count at 64. The 11 vertices of 20 bytes follow it, so the entry count is at 64 + 4 + 220 =
    // 288. These offsets depend on ThreeMeshes and must change with it.
    const std::size_t vertexCountAt = 4 + 15 * 4;
    const std::size_t entryCountAt = vertexCountAt + 4 + 11 * 20;
    for (std::size_t at : {std::size_t{0}, vertexCountAt, entryCountAt, entryCountAt + 4}) {
        // The second value is chosen for wrapping: 0x40000000 elements of 4 or 20 bytes come to a
        // multiple of 2^32, so a size worked out in 32 bits would be 0 and seem to fit in the
        // file.
        for (std::uint32_t value : {0xFFFFFFFFu, 0x40000000u}) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(value));
            std::string bytes = good;
            std::string word;
            sw::PutU32(word, value);
            bytes.replace(at, 4, word);
            MeshLibrary library;
            // Nothing near the size a damaged count asks for is ever requested.
            gvtest::AllocationLimit limit(std::size_t(1) << 20);
            EXPECT_EQ(ReadBytes(bytes, library), BR_FAIL);
            // Failing is not enough: a refused allocation would mean the reader asked for the
            // memory before comparing the count with the bytes that remain.
            EXPECT_EQ(limit.Refused(), 0u);
        }
    }
}

using resource::ResourceManager;
using resource::ResourceTexture;

class MeshLibraryLoad : public gvtest::SceneTest {};

TEST_F(MeshLibraryLoad, LoadsEachDistinctTextureOnceInNameOrder) {
    Put("lib/parts.lib", sw::WriteLibrary(ThreeMeshes()));
    PutTexture("lib/images/wood.png");
    PutTexture("lib/images/stone.png");
    RefCountedPtr<MeshLibrary> library = ResourceManager::GetResource<MeshLibrary>(L"lib/parts.lib");
    // The renderer must be set before Load, because loading the library also creates its textures;
    // without one Load fails, as the next test shows.
    library->SetRender(&mRender);
    ASSERT_EQ(library->Load(), BR_OK);

    ASSERT_EQ(library->mTextures.size(), 2u);
    // The map is ordered by name, so stone.png comes first although wood.png is the first texture
    // named by the entries. Two textures serve three entries, since the left quad and the triangle
    // share one.
    EXPECT_EQ(library->mTextures.begin()->first, L"stone.png");
    EXPECT_EQ(ResourceManager::GetResourceMap<ResourceTexture>().size(), 2u);
    EXPECT_EQ(mRender.GetTextures().size(), 2u);
    EXPECT_EQ(library->mEntries[0].mTexture, library->mTextures.at(L"wood.png"));
    EXPECT_EQ(library->mEntries[2].mTexture, library->mTextures.at(L"wood.png"));
    EXPECT_EQ(library->mEntries[1].mTexture, library->mTextures.at(L"stone.png"));
    // Texture names in the file are looked up in the images folder beside the library, not
    // relative to the resource root.
    EXPECT_EQ(library->mEntries[1].mTexture->GetResource()->GetName(), L"lib/images/stone.png");

    // Unloading must also release the textures, so the renderer ends up with none even though the
    // library object itself is still referenced.
    ASSERT_EQ(library->UnLoad(), BR_OK);
    EXPECT_TRUE(library->mEntries.empty());
    EXPECT_TRUE(library->mTextures.empty());
    EXPECT_TRUE(mRender.GetTextures().empty());
}

TEST_F(MeshLibraryLoad, AMissingTextureOrRendererFailsAndLeavesItEmpty) {
    Put("lib/parts.lib", sw::WriteLibrary(ThreeMeshes()));
    PutTexture("lib/images/wood.png");
    RefCountedPtr<MeshLibrary> library = ResourceManager::GetResource<MeshLibrary>(L"lib/parts.lib");
    EXPECT_EQ(library->Load(), BR_FAIL);
    EXPECT_NE(mLog.mText.find(L"mesh library lib/parts.lib has no renderer"), std::wstring::npos);

    library->SetRender(&mRender);
    // The wood texture exists and the stone one does not. A partial result is not kept: entries,
    // texture map and renderer textures must all be empty after the failure.
    EXPECT_EQ(library->Load(), BR_FAIL);
    EXPECT_NE(mLog.mText.find(L"lib/images/stone.png"), std::wstring::npos);
    EXPECT_FALSE(library->IsLoaded());
    EXPECT_TRUE(library->mEntries.empty());
    EXPECT_TRUE(library->mTextures.empty());
    EXPECT_TRUE(mRender.GetTextures().empty());

    // A failed Load leaves the object fit for another try, so adding the missing file is enough
    // and no UnLoad is needed in between.
    PutTexture("lib/images/stone.png");
    EXPECT_EQ(library->Load(), BR_OK);
    EXPECT_EQ(library->mEntries.size(), 3u);
}

}  // namespace
}  // namespace lightwave
