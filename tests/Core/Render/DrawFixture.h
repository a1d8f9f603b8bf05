#pragma once
// A recording renderer in a scene with a drawing context on its back buffer, and the vertices
// the draws wrote, read back from the caches' memory.

#include "tests/Support/RecordingRender.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace render::test {

// Everything a cache buffer handed out since its lock, in order.
template <class T, class B>
std::vector<T> Filled(B* buffer) {
    auto* impl = buffer->GetImpl();
    void* end = nullptr;
    std::uint32_t obtained = 0;
    if (impl == nullptr || !impl->IsLocked() || impl->Allocate(0, end, obtained) != BR_OK || end == nullptr) return {};
    const T* last = static_cast<const T*>(end);
    return std::vector<T>(last - impl->GetFillPosition(), last);
}

class DrawFixture {
public:
    explicit DrawFixture(const RenderInitParam* params = nullptr)
        : mOwned(std::make_unique<RecordingRender>()), mRender(*mOwned) {
        if (params != nullptr) EXPECT_EQ(mRender.InitRender(nullptr, *params), BR_OK);
        else EXPECT_EQ(mRender.InitDefault(), BR_OK);
        Begin();
    }
    // On a renderer initialised by the caller (whose textures the draws use).
    explicit DrawFixture(RecordingRender& render) : mRender(render) {
        mRender.mDraws.clear();
        Begin();
    }
    ~DrawFixture() {
        mGraphics.reset();
        if (mRender.IsInScene()) mRender.EndScene();
    }

    std::vector<SVertex2D> Vertices2D() { return Filled<SVertex2D>(mRender.GetVertexCache<SVertex2D>()->GetMainBuffer()); }
    std::vector<SVertexGeom> VerticesGeom() {
        return Filled<SVertexGeom>(mRender.GetVertexCache<SVertexGeom>()->GetMainBuffer());
    }
    std::vector<unsigned short> Indices16() { return Filled<unsigned short>(mRender.GetIndexCache16()->GetMainBuffer()); }
    std::vector<unsigned int> Indices32() { return Filled<unsigned int>(mRender.GetIndexCache32()->GetMainBuffer()); }

    // Ends the scene and replays; the device draws are then in mRender.mDraws.
    BRResultEnum Replay() {
        EXPECT_EQ(mRender.EndScene(), BR_OK);
        EXPECT_EQ(mRender.Present(), BR_OK);
        return mRender.ExecuteCommands();
    }
    // Primitives the replayed commands drew.
    std::uint32_t DrawnPrimitives() const {
        std::uint32_t count = 0;
        for (const DeviceDraw& draw : mRender.mDraws) count += draw.mCount;
        return count;
    }

    std::unique_ptr<RecordingRender> mOwned;
    RecordingRender& mRender;
    std::unique_ptr<Graphics> mGraphics;

private:
    void Begin() {
        mRender.Name(&mRender.GetProjection(), "P");
        EXPECT_EQ(mRender.BeginScene(), BR_OK);
        mGraphics = std::make_unique<Graphics>(&mRender);
    }
};

}  // namespace render::test
