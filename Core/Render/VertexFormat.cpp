/*
 * Builds the table of vertex formats and the parallel table of cache creators, both indexed by
 * format id. Constructing a format takes the next id, AddElement and EndElements build up its
 * element list and flexible-vertex-format code, and RegisterVertexFormat stores a copy with its
 * creator. The built-in formats go through this once, on the first call of BuiltIns, and the
 * public getters call it before they hand out a table.
 */
#include "Core/Render/VertexFormat.h"

#include "Core/Render/BufferDoubleCache.h"

#include <cstddef>
#include <memory>

namespace render {

namespace {

// mCreatorsOwned holds the ownership and mCreators mirrors it as plain pointers for callers, so
// both must change together.
struct FormatTables {
    std::vector<VertexFormat> mFormats;
    std::vector<std::unique_ptr<BufferDoubleCacheCreator>> mCreatorsOwned;
    std::vector<BufferDoubleCacheCreator*> mCreators;
    std::uint32_t mNextId = 0;
};

FormatTables& Tables() {
    // A function-local static is constructed on first use, so the tables exist even when another
    // unit's static initialiser gets here first.
    static FormatTables tables;
    return tables;
}

// Direct3D's texture-coordinate size codes, by component count.
std::uint32_t TexCoordSizeBits(std::uint32_t components, std::uint32_t set) {
    // Each set has two bits starting at bit 16, so sets 0 to 7 fit in 32 bits. Three components in
    // set 1 give 1 << 18; two components are coded as 0.
    const std::uint32_t shift = 16 + 2 * set;
    switch (components) {
    case 1: return 3u << shift;
    case 3: return 1u << shift;
    case 4: return 2u << shift;
    default: return 0;
    }
}

}  // namespace

VertexFormat::VertexFormat(std::uint32_t cacheSize, std::uint32_t overflowSize, std::uint32_t stride)
    : mId(Tables().mNextId++), mCacheSize(cacheSize), mOverflowSize(overflowSize), mStride(stride) {}

void VertexFormat::AddElement(const std::string& name, std::uint32_t offset, std::uint32_t size,
                              VertexUsage usage, std::uint32_t components) {
    mElements.push_back(VertexElement{name, components, size, offset});
    switch (usage) {
    case VU_POSITION: mFVF |= kFvfXyz; break;
    case VU_POSITIONW: mFVF |= kFvfXyzw; break;
    case VU_NORMAL: mFVF |= kFvfNormal; break;
    case VU_DIFFUSE: mFVF |= kFvfDiffuse; break;
    case VU_SPECULAR: mFVF |= kFvfSpecular; break;
    case VU_TEXCOORD:
        // The size before the push is the index of the set being added, so the bits must be
        // computed first.
        mFVF |= TexCoordSizeBits(components, static_cast<std::uint32_t>(mTexCoordSets.size()));
        mTexCoordSets.push_back(TexCoordSet{components, offset});
        break;
    }
    // The first element added becomes mPosition whatever its usage, so the position has to be
    // declared first.
    if (mElements.size() == 1) mPosition = mElements.front();
}

void VertexFormat::EndElements() {
    const std::size_t count = mTexCoordSets.size();
    // The count is ORed in, so this must run once, after the last element: 1 followed by 2 would
    // leave 3. SVertex2D has one set and ends with the code 0x41C2.
    if (count >= 1 && count <= 8) mFVF |= static_cast<std::uint32_t>(count) << kFvfTexCountShift;
}

void RegisterVertexFormat(const VertexFormat& format, BufferDoubleCacheCreator* creator) {
    FormatTables& tables = Tables();
    if (tables.mFormats.size() < format.mId + 1u) {
        // Ids that were taken but not registered leave default entries with a null creator.
        // Growing may move the formats, so a reference from Format() must not be kept across a
        // registration.
        tables.mFormats.resize(format.mId + 1u);
        tables.mCreatorsOwned.resize(format.mId + 1u);
        tables.mCreators.resize(format.mId + 1u, nullptr);
    }
    tables.mFormats[format.mId] = format;
    // Registering an id again deletes the creator entered before.
    tables.mCreatorsOwned[format.mId].reset(creator);
    tables.mCreators[format.mId] = creator;
}

// The three formats are made here, in this order, so that their ids are 0, 1 and 2 whatever
// order the other translation units are initialised in.
namespace {

// The offsets and sizes below are written as literals; these checks stop the build if a struct's
// layout drifts away from them.
static_assert(sizeof(SVertex2D) == 32 && offsetof(SVertex2D, diffuse) == 16 &&
              offsetof(SVertex2D, specular) == 20 && offsetof(SVertex2D, u) == 24);
static_assert(sizeof(SVertexGeom) == 16 && offsetof(SVertexGeom, diffuse) == 12);
static_assert(sizeof(SVertexRT) == 24 && offsetof(SVertexRT, u) == 16);

template <class T>
const VertexFormat& Register(VertexFormat format) {
    format.EndElements();
    RegisterVertexFormat(format, new BufferDoubleCacheCreatorConcrete<T>());
    // Reads Tables() directly: GetVertexFormats() would enter BuiltIns() again while its static is
    // still being constructed.
    return Tables().mFormats[format.mId];
}

struct BuiltInFormats {
    std::uint32_t mVertex2D;
    std::uint32_t mVertexGeom;
    std::uint32_t mVertexRT;

    BuiltInFormats() {
        VertexFormat vertex2D(40960, 10240, sizeof(SVertex2D));
        vertex2D.AddElement("pos", 0, 16, VU_POSITIONW, 4);
        vertex2D.AddElement("diff", 16, 4, VU_DIFFUSE, 4);
        vertex2D.AddElement("spec", 20, 4, VU_SPECULAR, 4);
        vertex2D.AddElement("tutv", 24, 8, VU_TEXCOORD, 2);
        mVertex2D = Register<SVertex2D>(vertex2D).mId;

        VertexFormat vertexGeom(5120, 1024, sizeof(SVertexGeom));
        vertexGeom.AddElement("pos", 0, 12, VU_POSITION, 3);
        vertexGeom.AddElement("diff", 12, 4, VU_DIFFUSE, 4);
        mVertexGeom = Register<SVertexGeom>(vertexGeom).mId;

        // Both cache sizes are 0, yet a creator is still registered under this id.
        VertexFormat vertexRT(0, 0, sizeof(SVertexRT));
        vertexRT.AddElement("pos", 0, 16, VU_POSITIONW, 4);
        vertexRT.AddElement("tutv", 16, 8, VU_TEXCOORD, 2);
        mVertexRT = Register<SVertexRT>(vertexRT).mId;
    }
};

// Built at static start-up; reached through BuiltIns() so that a caller from another unit's
// static initialiser still finds it made.
const BuiltInFormats& BuiltIns() {
    static const BuiltInFormats formats;
    return formats;
}

const BuiltInFormats& gBuiltInFormats = BuiltIns();

}  // namespace

const std::vector<VertexFormat>& GetVertexFormats() {
    BuiltIns();
    return Tables().mFormats;
}

const std::vector<BufferDoubleCacheCreator*>& GetBufferDoubleCacheCreators() {
    BuiltIns();
    return Tables().mCreators;
}

const VertexFormat& SVertex2D::Format() { return GetVertexFormats()[BuiltIns().mVertex2D]; }
const VertexFormat& SVertexGeom::Format() { return GetVertexFormats()[BuiltIns().mVertexGeom]; }
const VertexFormat& SVertexRT::Format() { return GetVertexFormats()[BuiltIns().mVertexRT]; }

}  // namespace render
