#include "GlFixture.h"

#include "Platform/D3D9/TestHooks.h"

namespace d3d9test {
namespace {

using namespace d3d9;
using DeviceTest = GlFixture;

TEST_F(DeviceTest, ClearHonoursScissorAndViewportButNotWriteMasks) {
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Hex(Pixel(5, 5)), "FF000000");
    // ZWRITEENABLE and COLORWRITEENABLE gate draws, never Clear.
    mDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    mDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    const RECT scissor{10, 20, 30, 25};
    ASSERT_EQ(mDevice->SetScissorRect(&scissor), D3D_OK);
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Hex(Pixel(10, 20)), "FF112233");
    EXPECT_EQ(Hex(Pixel(29, 24)), "FF112233");
    EXPECT_EQ(Hex(Pixel(9, 20)), "FF000000");
    EXPECT_EQ(Hex(Pixel(30, 24)), "FF000000");
    EXPECT_EQ(Hex(Pixel(10, 19)), "FF000000");
    EXPECT_EQ(Hex(Pixel(10, 25)), "FF000000");
    // With the scissor test off the whole viewport is cleared.
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    const D3DVIEWPORT9 viewport{2, 3, 4, 5, 0.0f, 1.0f};
    ASSERT_EQ(mDevice->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Hex(Pixel(2, 3)), "FF0000FF");
    EXPECT_EQ(Hex(Pixel(5, 7)), "FF0000FF");
    EXPECT_EQ(Hex(Pixel(6, 7)), "FF000000");
    EXPECT_EQ(Hex(Pixel(5, 8)), "FF000000");
}

}  // namespace
}  // namespace d3d9test
