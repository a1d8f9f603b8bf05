/*
 * Compiles short HLSL texts through D3DXCompileShader and checks what comes back: the result, the
 * error text, the constant table and a code buffer that parses into GLSL. Each check builds a
 * Compiled, which makes the call in its constructor and drops the returned interfaces when it goes
 * out of scope. Two tests take texts that must compile, and ask the constant table for names,
 * registers and classes. The third runs a table of texts that must fail, each with its own
 * message. No device is created for this.
 */
#include "BuiltinShaders.h"

#include "Platform/D3D9/D3DX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace d3d9test {
namespace {

using namespace d3dx;

// Holds one reference to each interface the compile returned, so it has to stay a local object: a
// copy would release the same pointers a second time.
struct Compiled {
    HRESULT result = 0;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ID3DXConstantTable* table = nullptr;

    Compiled(const char* text, const char* entry, const char* profile) {
        // The length comes from strlen, so the terminating zero is not part of the source. The two
        // null arguments mean no macro definitions and no include handler.
        result = D3DXCompileShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, entry, profile,
                                   D3DXSHADER_DEBUG, &code, &errors, &table);
    }
    ~Compiled() {
        // Which pointers are set depends on the outcome: a good compile is expected to leave
        // errors null, a failed one code and table. Each is therefore checked on its own.
        if (code) code->Release();
        if (errors) errors->Release();
        if (table) table->Release();
    }
    // Gives an empty string when there is no error buffer, so it can be streamed into any
    // assertion, whether the compile failed or not.
    std::string Errors() const { return errors ? static_cast<const char*>(errors->GetBufferPointer()) : ""; }
    std::string Glsl() const {
        // The code buffer is not plain GLSL but a block of DWORDs that ParseShaderCode unpacks. A
        // missing buffer or a failed parse gives an empty text, so a caller searching it gets a
        // failed expectation and not a crash.
        d3d9::ShaderCodeInfo info;
        if (!code || !d3d9::ParseShaderCode(static_cast<const DWORD*>(code->GetBufferPointer()), info)) return "";
        return info.glsl;
    }
};

// The flags drive the expectations: vertex picks the entry name, the profile and whether Proj must
// exist, and textured says whether TextureSampler must.
struct BuiltIn {
    const char* name;
    const char* text;
    bool vertex;
    bool textured;
};

// The vertex shaders of the textured pairs have textured set to false, because only the pixel
// shader of a pair declares a sampler that reaches its constant table.
const BuiltIn kBuiltIns[] = {
    {"VertexGeom", kVertexShaderGeomText, true, false},
    {"PixelGeom", kPixelShaderGeomText, false, false},
    {"VertexTexturedMult", kVertexShaderTexturedMultText, true, false},
    {"PixelTexturedMult", kPixelShaderTexturedMultText, false, true},
    {"VertexTexturedTint", kVertexShaderTexturedTintText, true, false},
    {"PixelTexturedTint", kPixelShaderTexturedTintText, false, true},
};

TEST(HlslTranslator, TheSixBuiltInTextsCompileWithTheirConstantTables) {
    for (const BuiltIn& shader : kBuiltIns) {
        SCOPED_TRACE(shader.name);
        Compiled c(shader.text, shader.vertex ? "vertex_shader" : "pixel_shader", shader.vertex ? "vs_1_1" : "ps_2_0");
        // An ASSERT leaves the whole test, so the shaders after a failing one are not tried; the
        // trace above names the one that stopped it.
        ASSERT_EQ(c.result, 0) << c.Errors();
        EXPECT_EQ(c.errors, nullptr);
        ASSERT_NE(c.table, nullptr);
        EXPECT_NE(c.Glsl().find("#version 330 core"), std::string::npos);

        D3DXHANDLE proj = c.table->GetConstantByName(nullptr, "Proj");
        D3DXHANDLE sampler = c.table->GetConstantByName(nullptr, "TextureSampler");
        D3DXCONSTANT_DESC desc;
        // The count goes both ways: on entry it is the room in descriptions, here one, and on
        // return the number written.
        UINT count = 1;
        if (shader.vertex) {
            ASSERT_NE(proj, nullptr);
            ASSERT_EQ(c.table->GetConstantDesc(proj, &desc, &count), 0);
            EXPECT_EQ(count, 1u);
            EXPECT_STREQ(desc.Name, "Proj");
            EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4);
            EXPECT_EQ(desc.RegisterIndex, 0u);
            // A 4 x 4 matrix takes one float4 register for each column, so Proj fills registers 0
            // to 3.
            EXPECT_EQ(desc.RegisterCount, 4u);
            EXPECT_EQ(desc.Class, D3DXPC_MATRIX_COLUMNS);
            EXPECT_EQ(sampler, nullptr);
        } else {
            EXPECT_EQ(proj, nullptr);
            // A missing name gives a null handle, and a null handle has no description.
            EXPECT_EQ(c.table->GetConstantDesc(proj, &desc, &count), d3d9::D3DERR_INVALIDCALL);
        }
        if (shader.textured) {
            ASSERT_NE(sampler, nullptr);
            ASSERT_EQ(c.table->GetConstantDesc(sampler, &desc, &count), 0);
            EXPECT_EQ(desc.RegisterSet, D3DXRS_SAMPLER);
            // Samplers are numbered in their own register set, so index 0 here does not clash with
            // a float constant at register 0.
            EXPECT_EQ(desc.RegisterIndex, 0u);
            EXPECT_EQ(desc.RegisterCount, 1u);
            // The texture object itself is not a constant.
            EXPECT_EQ(c.table->GetConstantByName(nullptr, "g_MeshTexture"), nullptr);
        } else if (!shader.vertex) {
            EXPECT_EQ(sampler, nullptr);
        }
    }
}

// Unused is declared first but takes no register, so World starts at 0 and fills 0 to 3. Scale
// then gets 4 and Offset 5: a scalar or a float3 takes a whole register and shares it with
// nothing.
TEST(HlslTranslator, ConstantsPackInDeclarationOrderAndUnusedOnesAreLeftOut) {
    const char* text = R"(
float4 Unused;
float4x4 World;
float Scale;
float3 Offset;
float4 vertex_shader(float4 p : POSITION) : POSITION { return mul(p, World) * Scale + float4(Offset, 0); }
)";
    Compiled c(text, "vertex_shader", "vs_2_0");
    ASSERT_EQ(c.result, 0) << c.Errors();
    EXPECT_EQ(c.table->GetConstantByName(nullptr, "Unused"), nullptr);
    struct Expected {
        const char* name;
        UINT index;
        UINT count;
        D3DXPARAMETER_CLASS cls;
    };
    for (const Expected& e : {Expected{"World", 0, 4, D3DXPC_MATRIX_COLUMNS}, Expected{"Scale", 4, 1, D3DXPC_SCALAR},
                              Expected{"Offset", 5, 1, D3DXPC_VECTOR}}) {
        SCOPED_TRACE(e.name);
        D3DXCONSTANT_DESC desc;
        // Set again for each constant, since the call both reads and writes it.
        UINT count = 1;
        // Handles may also be the constant's name itself.
        ASSERT_EQ(c.table->GetConstantDesc(e.name, &desc, &count), 0);
        EXPECT_EQ(desc.RegisterIndex, e.index);
        EXPECT_EQ(desc.RegisterCount, e.count);
        EXPECT_EQ(desc.Class, e.cls);
    }
}

TEST(HlslTranslator, TextsOutsideTheSubsetFailWithAMessage) {
    // The message only has to occur somewhere in the error text. Rows that give a position, such
    // as (1,51), pin the line and column as well, both counted from 1.
    struct Case {
        const char* text;
        const char* entry;
        const char* profile;
        const char* message;
    };
    const Case cases[] = {
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { if (c.a) return c; return c; }", "pixel_shader", "ps_2_0",
         "(1,51): error: unsupported statement 'if'"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }", "main", "ps_2_0", "entrypoint not found"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }", "pixel_shader", "ps_4_0",
         "unsupported profile 'ps_4_0'"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return d; }", "pixel_shader", "ps_2_0",
         "undeclared identifier 'd'"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c.xyz; }", "pixel_shader", "ps_2_0",
         "return type float3 does not match float4"},
        {"float4 pixel_shader(float2 c : COLOR0) : COLOR0 { return float4(c, 1); }", "pixel_shader", "ps_2_0",
         "'float4' needs 4 components, not 3"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c * c.xy; }", "pixel_shader", "ps_2_0",
         "type mismatch: float4 * float2"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c.xq; }", "pixel_shader", "ps_2_0",
         "invalid swizzle 'xq'"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c > 0.5 ? c : c; }", "pixel_shader", "ps_2_0",
         "unsupported operator '>'"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return sin(c); }", "pixel_shader", "ps_2_0",
         "unsupported function 'sin'"},
        {"half4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }", "pixel_shader", "ps_2_0",
         "unsupported type 'half4'"},
        {"float4 pixel_shader(float4 c : VPOS) : COLOR0 { return c; }", "pixel_shader", "ps_3_0",
         "unsupported semantic 'VPOS'"},
        {"float4 pixel_shader(float4 c) : COLOR0 { return c; }", "pixel_shader", "ps_2_0", "missing semantic"},
        {"float4x4 M; float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return M * c; }", "pixel_shader", "ps_2_0",
         "use mul()"},
        {"float4 vertex_shader(float4 p : POSITION) : COLOR0 { return p; }", "vertex_shader", "vs_1_1",
         "does not write POSITION"},
        {"#define X 1\nfloat4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }", "pixel_shader", "ps_2_0",
         "(1,1): error: preprocessor directives are not supported"},
        {"static const float k = 1; float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }", "pixel_shader",
         "ps_2_0", "'static' is not supported"},
        {"float4 helper(float4 c) { return c; }\nfloat4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; }",
         "pixel_shader", "ps_2_0", "(1,8): error: function 'helper': only the entry function is supported"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return helper(c); }", "pixel_shader", "ps_2_0",
         "unsupported function 'helper'"},
        {"sampler S = sampler_state { Texture = <T>; };\nfloat4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(S, uv); }",
         "pixel_shader", "ps_2_0", "undeclared texture 'T'"},
        {"sampler S; float4 pixel_shader(float3 uv : TEXCOORD0) : COLOR0 { return tex2D(S, uv); }", "pixel_shader",
         "ps_2_0", "tex2D needs float2 coordinates, not float3"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c; ", "pixel_shader", "ps_2_0",
         "unexpected end of input"},
        {"float4 pixel_shader(float4 c : COLOR0) : COLOR0 { /* return c; }", "pixel_shader", "ps_2_0",
         "unterminated comment"},
        {"float4 Proj[4]; float4 vertex_shader(float4 p : POSITION) : POSITION { return p; }", "vertex_shader",
         "vs_1_1", "arrays are not supported"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Compiled c(test.text, test.entry, test.profile);
        // Failed results are negative, so the sign is checked and not one particular code.
        EXPECT_LT(c.result, 0);
        // A failed compile must hand out neither code nor table, so a caller cannot go on with
        // half a result.
        EXPECT_EQ(c.code, nullptr);
        EXPECT_EQ(c.table, nullptr);
        // The full error text is streamed on a mismatch, which shows what the translator said
        // instead.
        EXPECT_NE(c.Errors().find(test.message), std::string::npos) << c.Errors();
    }
}

}  // namespace
}  // namespace d3d9test
