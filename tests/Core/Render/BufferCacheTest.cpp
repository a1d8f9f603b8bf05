// Vertex formats, buffers handing out ranges, and the per-frame caches with overflow buffers.

#include "tests/Support/RecordingRender.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Shader.h"
#include "Core/Render/VertexFormat.h"

#include <gtest/gtest.h>

namespace render::test {
namespace {

TEST(VertexFormatTest, TheThreeFormatsHaveTheirIdsStridesCodesAndSets) {
    struct Row {
        // A reference, so that the address can be compared below: `Format()` must return the very
        // entry in the list, not an equal copy.
        const VertexFormat& format;
        std::uint32_t id, stride, fvf, cacheSize, overflowSize;
        std::vector<std::uint32_t> texCoordOffsets;
    } rows[] = {
        {SVertex2D::Format(), 0, 32, 0x41C2, 40960, 10240, {24}},
        {SVertexGeom::Format(), 1, 16, 0x42, 5120, 1024, {}},
        {SVertexRT::Format(), 2, 24, 0x4102, 0, 0, {16}},
    };
    ASSERT_EQ(GetVertexFormats().size(), 3u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.format.mId, row.id);
        EXPECT_EQ(row.format.mStride, row.stride);
        EXPECT_EQ(row.format.mFVF, row.fvf);
        EXPECT_EQ(row.format.mCacheSize, row.cacheSize);
        EXPECT_EQ(row.format.mOverflowSize, row.overflowSize);
        EXPECT_EQ(row.format.mPosition.mName, "pos");
        ASSERT_EQ(row.format.mTexCoordSets.size(), row.texCoordOffsets.size());
        for (std::size_t i = 0; i < row.texCoordOffsets.size(); ++i) {
            EXPECT_EQ(row.format.mTexCoordSets[i].mComponents, 2u);
            EXPECT_EQ(row.format.mTexCoordSets[i].mOffset, row.texCoordOffsets[i]);
        }
        // The id doubles as the index into both the format list and the list of cache creators, so
        // the order of registration must match the ids. A creator exists even for the format whose
        // cache sizes are zero.
        EXPECT_EQ(&GetVertexFormats()[row.id], &row.format);
        EXPECT_NE(GetBufferDoubleCacheCreators()[row.id], nullptr);
    }
}

TEST(VertexFormatTest, TextureCoordinateSetsAddTheirSizeBitsAndCount) {
    // Sets of 1, 3, 4 and 2 components: size codes 3, 1, 2 and 0 at bits 16, 18, 20, 22; TEX4.
    VertexFormat format(0, 0, 40);
    // Offset and size are in bytes, and each offset is the previous one plus its size: 0, 12, 24,
    // 28, 40, 56.
    format.AddElement("pos", 0, 12, VU_POSITION, 3);
    format.AddElement("norm", 12, 12, VU_NORMAL, 3);
    format.AddElement("t0", 24, 4, VU_TEXCOORD, 1);
    format.AddElement("t1", 28, 12, VU_TEXCOORD, 3);
    format.AddElement("t2", 40, 16, VU_TEXCOORD, 4);
    format.AddElement("t3", 56, 8, VU_TEXCOORD, 2);
    format.EndElements();
    // The set with two components has size code 0 and adds no bits of its own, so it shows only in
    // the count, 4 << 8.
    EXPECT_EQ(format.mFVF, 0x002u | 0x010u | (3u << 16) | (1u << 18) | (2u << 20) | (4u << 8));
    EXPECT_EQ(format.mTexCoordSets.size(), 4u);
}

TEST(BufferTest, AllocateHandsOutUpToTheCapacity) {
    RecordingRender render;
    FakeIndexBuffer buffer(&render);
    void* data = nullptr;
    std::uint32_t obtained = 99;
    EXPECT_EQ(buffer.Allocate(1, data, obtained), BR_FAIL);  // not created
    ASSERT_EQ(buffer.Create(2, 10, true), BR_OK);
    EXPECT_EQ(buffer.Allocate(1, data, obtained), BR_FAIL);  // not locked
    ASSERT_EQ(buffer.Lock(), BR_OK);

    // The rows build on one another. With 4 of 10 elements taken, a request for 8 obtains the
    // remaining 6 and still returns `BR_OK`; once full, the call succeeds with 0 elements and a
    // null pointer. A caller must therefore look at the obtained count and not just at the result.
    struct Row {
        std::uint32_t count, obtained, fill;
        bool data;
    } rows[] = {{4, 4, 4, true}, {8, 6, 10, true}, {1, 0, 10, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        ASSERT_EQ(buffer.Allocate(row.count, data, obtained), BR_OK);
        EXPECT_EQ(obtained, row.obtained);
        EXPECT_EQ(buffer.GetFillPosition(), row.fill);
        EXPECT_EQ(data != nullptr, row.data);
    }
    EXPECT_EQ(buffer.Unlock(), BR_OK);
    // Unlocking starts the buffer over, so ranges handed out earlier no longer reserve anything.
    EXPECT_EQ(buffer.GetFillPosition(), 0u);
    EXPECT_EQ(buffer.Unlock(), BR_FAIL);
}

// Starts every test inside an open scene: `SetUp` has already called `Begin`, and `Lock` leaves
// its result in `mData` and `mRange`, overwriting the previous one. The cache pointer comes from
// the renderer and is not released here.
class CacheTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mRender.InitDefault(), BR_OK);
        mCache = mRender.GetVertexCache<SVertex2D>();
        ASSERT_NE(mCache, nullptr);
        ASSERT_EQ(mCache->Begin(), BR_OK);
    }

    BRResultEnum Lock(std::uint32_t count) { return mCache->LockRange(count, mData, mRange); }

    RecordingRender mRender;
    BufferDoubleCache<VertexBuffer<SVertex2D>>* mCache = nullptr;
    SVertex2D* mData = nullptr;
    BufferRange<VertexBuffer<SVertex2D>> mRange;
};

TEST_F(CacheTest, TheRendererMakesCachesForFormatsWithSizesAndBothIndexWidths) {
    EXPECT_NE(mRender.GetVertexCache<SVertexGeom>(), nullptr);
    // Both cache sizes of this format are 0, so the renderer makes no cache and callers get null.
    EXPECT_EQ(mRender.GetVertexCache<SVertexRT>(), nullptr);
    EXPECT_EQ(mCache->GetMainBuffer()->GetImpl()->GetElementCount(), 40960u);
    EXPECT_EQ(mRender.GetVertexCache<SVertexGeom>()->GetMainBuffer()->GetImpl()->GetElementCount(), 5120u);
    EXPECT_EQ(mRender.GetIndexCache16()->GetMainBuffer()->GetImpl()->GetElementCount(), 10240u);
    EXPECT_EQ(mRender.GetIndexCache16()->GetMainBuffer()->GetImpl()->GetElementSize(), 2u);
    EXPECT_EQ(mRender.GetIndexCache16()->GetOverflowSize(), 1024u);
    EXPECT_EQ(mRender.GetIndexCache32()->GetMainBuffer()->GetImpl()->GetElementCount(), 61440u);
    EXPECT_EQ(mRender.GetIndexCache32()->GetMainBuffer()->GetImpl()->GetElementSize(), 4u);
    EXPECT_EQ(mRender.GetIndexCache32()->GetOverflowSize(), 10240u);
}

TEST_F(CacheTest, ConsecutiveRangesAdjoinInOneBuffer) {
    ASSERT_EQ(Lock(4), BR_OK);
    EXPECT_EQ(mRange.mStart, 0u);
    SVertex2D* first = mData;
    ASSERT_EQ(Lock(4), BR_OK);
    EXPECT_EQ(mRange.mStart, 4u);
    EXPECT_EQ(mRange.mCount, 4u);
    EXPECT_EQ(mRange.mBuffer, mCache->GetMainBuffer());
    // The pointer advances by whole vertices, matching the step in `mStart`. Neighbouring ranges
    // like these can be covered by one draw.
    EXPECT_EQ(mData, first + 4);
}

TEST_F(CacheTest, AFullMainBufferSpillsToAnOverflowBufferKeptForLaterFrames) {
    // 10,240 quads of 4 vertices fill the 40,960 exactly. No overflow buffer exists yet, because
    // one is made when a request does not fit and not when the main buffer becomes full.
    for (int quad = 0; quad < 10240; ++quad) ASSERT_EQ(Lock(4), BR_OK);
    EXPECT_EQ(mCache->GetMainBuffer()->GetImpl()->GetFreeCount(), 0u);
    EXPECT_EQ(mCache->GetOverflowCount(), 0u);

    ASSERT_EQ(Lock(4), BR_OK);
    ASSERT_EQ(mCache->GetOverflowCount(), 1u);
    VertexBuffer<SVertex2D>* overflow = mCache->GetOverflowBuffer(0);
    EXPECT_EQ(mRange.mBuffer, overflow);
    EXPECT_EQ(mRange.mStart, 0u);
    EXPECT_EQ(overflow->GetImpl()->GetElementCount(), 10240u);
    ASSERT_EQ(mCache->End(), BR_OK);
    EXPECT_FALSE(mCache->GetMainBuffer()->GetImpl()->IsLocked());
    EXPECT_FALSE(overflow->GetImpl()->IsLocked());

    // Next frame: the main buffer first, then the same overflow buffer again.
    ASSERT_EQ(mCache->Begin(), BR_OK);
    ASSERT_EQ(Lock(4), BR_OK);
    EXPECT_EQ(mRange.mBuffer, mCache->GetMainBuffer());
    EXPECT_EQ(mRange.mStart, 0u);
    // Together with the 4 above this fills the main buffer again, so the next request, the size of
    // a whole overflow buffer, has to go to the one kept from the first frame.
    ASSERT_EQ(Lock(40960 - 4), BR_OK);
    ASSERT_EQ(Lock(10240), BR_OK);
    EXPECT_EQ(mRange.mBuffer, overflow);
    EXPECT_EQ(mCache->GetOverflowCount(), 1u);
    // A small request after the overflow lands in the main buffer again once it has room.
    ASSERT_EQ(Lock(1), BR_OK);
    // The main buffer and the first overflow buffer are both full here, so even a single vertex
    // needs a second overflow buffer.
    EXPECT_EQ(mCache->GetOverflowCount(), 2u);
}

TEST_F(CacheTest, RequestsThatCannotBeMetFailCleanly) {
    ASSERT_EQ(Lock(30000), BR_OK);
    // Larger than an overflow buffer and more than the main buffer has left.
    EXPECT_EQ(Lock(20000), BR_FAIL);
    // The refused request leaves no trace: no overflow buffer was made and the fill position has
    // not moved. The 10,960 vertices left are still available, as the next request shows.
    EXPECT_EQ(mCache->GetOverflowCount(), 0u);
    EXPECT_EQ(mCache->GetMainBuffer()->GetImpl()->GetFillPosition(), 30000u);
    EXPECT_EQ(Lock(10000), BR_OK);

    // An overflow buffer that cannot be made fails the request with the creation's result.
    ASSERT_EQ(Lock(960), BR_OK);
    // The earlier requests, 30,000 + 10,000 + 960, have filled the main buffer exactly, so the
    // next one must create an overflow buffer. The flag spoils one creation, which is why the
    // request after it succeeds.
    mRender.mFailNextBufferCreate = true;
    EXPECT_EQ(Lock(4), BR_FAIL);
    EXPECT_EQ(mCache->GetOverflowCount(), 0u);
    EXPECT_EQ(Lock(4), BR_OK);  // made on the next request
    EXPECT_EQ(mCache->GetOverflowCount(), 1u);
    ASSERT_EQ(mCache->End(), BR_OK);

    // A buffer that cannot be locked fails through Allocate.
    ASSERT_EQ(mCache->Begin(), BR_OK);
    // Set after `Begin` has succeeded, so the failure must come from the request itself: the
    // buffer is locked when a range is first asked for. The cast relies on the recording renderer
    // making its vertex buffers as `FakeVertexBuffer`.
    static_cast<FakeVertexBuffer*>(mCache->GetMainBuffer()->GetImpl())->mFailLock = true;
    EXPECT_EQ(Lock(4), BR_FAIL);
}

TEST_F(CacheTest, BeginAndEndPairUp) {
    // `SetUp` has already opened the scene, so this is a second `Begin` without an `End` between
    // them.
    EXPECT_EQ(mCache->Begin(), BR_FAIL);
    ASSERT_EQ(Lock(4), BR_OK);
    EXPECT_EQ(mCache->End(), BR_OK);
    EXPECT_EQ(mCache->End(), BR_FAIL);
    EXPECT_EQ(Lock(4), BR_FAIL);  // outside a scene
}

}  // namespace
}  // namespace render::test

namespace render::test {
namespace {

// Leak checking of the test build shows that what was made is released with the renderer.
TEST(CacheInitTest, InitStopsAtACacheThatCannotBeMade) {
    RecordingRender render;
    // Spoils the first buffer created during `InitDefault`. The shader is still available
    // afterwards, so its creation must not depend on the caches having been made.
    render.mFailNextBufferCreate = true;
    EXPECT_EQ(render.InitDefault(), BR_FAIL);
    EXPECT_EQ(render.GetIndexCache16(), nullptr);
    RefCountedPtr<Shader> shader;
    render.GetShaderGeom(shader);
    EXPECT_NE(shader.Get(), nullptr);
}

}  // namespace
}  // namespace render::test
