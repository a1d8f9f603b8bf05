// Shader pairs on the device: variable blocks, rebinding, and failed compiles.

#include "DX9Fixture.h"

#include "Core/Base/MemoryStream.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/DX9/ShaderImplDX9.h"

#include <cstring>

namespace render::test {
namespace {

using ShaderTest = DX9Fixture;

// Little-endian bytes of a recorded block: u8 count, then (u8 index, 8-byte pointer) entries.
std::vector<std::uint8_t> Block(std::initializer_list<const void*> values) {
    // The braces make a vector of one byte holding the count, not a vector of that length. Each
    // value then adds nine bytes, so two values give 1 + 2 x 9 = 19 bytes and one gives 10.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(values.size())};
    std::uint8_t index = 0;
    for (const void* value : values) {
        // The index is the value's place in the list, so callers must list the values in the
        // shader's own variable order.
        bytes.push_back(index++);
        const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value));
        // The pointer is widened to 64 bits first, so a 32-bit build also yields eight bytes, the
        // upper four zero.
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
    return bytes;
}

// How often opcode 7 is recorded for impl.
int VariableBlocksOf(CommandBuffer& commands, const ShaderImpl* impl) {
    // Twelve bytes to look for: the opcode as a four-byte little-endian word, then impl's address.
    // The address tells one shader's blocks from another's.
    std::vector<std::uint8_t> pattern{CMD_SHADER_VARIABLES, 0, 0, 0};
    const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(impl));
    for (int i = 0; i < 8; ++i) pattern.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    const std::uint8_t* data = commands.GetData();
    const auto size = static_cast<std::size_t>(commands.GetPosition());
    int count = 0;
    // The search tries every byte offset and does not step from command to command. The sum on the
    // left keeps a recording shorter than the pattern from wrapping the unsigned subtraction; it
    // simply counts 0.
    for (std::size_t at = 0; at + pattern.size() <= size; ++at) {
        if (std::memcmp(data + at, pattern.data(), pattern.size()) == 0) ++count;
    }
    return count;
}

TEST_F(ShaderTest, ATexturedShaderWritesProjectionThenTexture) {
    MakeTexture();
    ShaderTextured* mult = Mult();
    mult->SetProjection(&mRender->GetProjection());
    mult->SetTexture(mTexture.get());
    base::MemoryStream block;
    ASSERT_EQ(mult->GetImpl()->WriteVariables(&block), BR_OK);
    const std::vector<std::uint8_t> expected = Block({&mRender->GetProjection(), mTexture.get()});
    // This must stop the test on a mismatch, because the next line reads expected.size() bytes
    // from the block.
    ASSERT_EQ(static_cast<std::size_t>(block.GetPosition()), expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(block.GetData(), block.GetData() + expected.size()), expected);
    // Writing the block clears the change flags, which gives the setter checks below a clean
    // start.
    EXPECT_FALSE(mult->GetImpl()->HasChangedVariables());

    // The same pointer again flags nothing; another one does.
    mult->SetProjection(&mRender->GetProjection());
    mult->SetTexture(mTexture.get());
    EXPECT_FALSE(mult->GetImpl()->HasChangedVariables());
    const math::Matrix4 other;
    mult->SetProjection(&other);
    EXPECT_TRUE(mult->GetImpl()->HasChangedVariables());

    // Geom has the projection only.
    base::MemoryStream geom;
    Geom()->SetProjection(&mRender->GetProjection());
    ASSERT_EQ(Geom()->GetImpl()->WriteVariables(&geom), BR_OK);
    // Only the length matters here, so a null stands in for the projection: 1 + 9 = 10 bytes.
    EXPECT_EQ(static_cast<std::size_t>(geom.GetPosition()), Block({nullptr}).size());
}

TEST_F(ShaderTest, BindingMultGeomMultRewritesMultsWholeBlock) {
    MakeTexture();
    ASSERT_TRUE(mRender->BeginFrame());
    ASSERT_EQ(mRender->BeginScene(), BR_OK);
    Quad(Mult(), 40.0f, 4.0f, 2.0f, 2.0f, 0xFFFFFFFFu, 0.0f);
    Rect(30.0f, 4.0f, 8.0f, 8.0f, 0xFF20A040u);
    Quad(Mult(), 44.0f, 4.0f, 2.0f, 2.0f, 0xFFFFFFFFu, 0.0f);
    ASSERT_EQ(mRender->EndScene(), BR_OK);
    // No value changed between the two Mult draws, yet its block is there twice, whole.
    EXPECT_EQ(VariableBlocksOf(mRender->GetCommandBuffer(), Mult()->GetImpl()), 2);
    // Rect draws through Geom, and this single block between the two Mult draws is what forces
    // Mult's second one.
    EXPECT_EQ(VariableBlocksOf(mRender->GetCommandBuffer(), Geom()->GetImpl()), 1);
    ASSERT_EQ(mRender->Present(), BR_OK);
    ASSERT_EQ(mRender->ExecuteCommands(), BR_OK);
    // The second Mult quad's top left pixel shows texel 0, so the texture was bound again after
    // Geom, which has none.
    EXPECT_EQ(Pixel(44, 4) & 0xFFFFFFu, kTexels[0] & 0xFFFFFFu);
}

TEST_F(ShaderTest, ACompileErrorFailsTheCreationAndIsLogged) {
    const struct {
        const char* vertex;
        const char* pixel;
    } cases[] = {
        {"// broken vertex\nfloat4 vertex_shader( : POSITION\n",
         "// pixel\nfloat4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }\n"},
        {"// vertex\nfloat4x4 Proj;\nfloat4 vertex_shader(float4 p : POSITION) : POSITION { return mul(p, Proj); }\n",
         "// broken pixel\nfloat4 pixel_shader(float4 c : COLOR0) : COLOR0 { return undefined_name; }\n"},
    };
    // Each case breaks one stage and keeps the other valid. The broken source opens with a "//
    // broken" line that the log repeats, so one search text serves both stages and must be found
    // exactly once.
    for (const auto& c : cases) {
        mLog.mText.clear();
        ShaderImpl* impl = nullptr;
        EXPECT_EQ(mRender->CreateShader(c.vertex, c.pixel, impl), BR_FAIL);
        EXPECT_EQ(impl, nullptr);
        EXPECT_EQ(mLog.Count(L"cannot compile // broken"), 1u) << mLog.mText;
    }
    // The failed pairs left the registry.
    EXPECT_EQ(mRender->GetShaderImpls().size(), 3u);
}

}  // namespace
}  // namespace render::test
