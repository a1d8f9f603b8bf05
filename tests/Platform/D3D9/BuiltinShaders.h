/*
 * Holds HLSL sources as string constants in three vertex and pixel pairs: plain vertex colour,
 * texture times colour, and a weighted sum of texture and colour. Each vertex shader multiplies
 * the position, as a row vector, by Proj and hands its outputs to the pixel shader by semantic, so
 * both halves of a pair must agree on those.
 */
#pragma once
// The engine's six built-in shader texts, as the renderer hands them to the compiler.

namespace d3d9test {

// The position has three components, so w is set to 1 for Proj's translation row to apply.
inline constexpr const char* kVertexShaderGeomText = R"(// gVertexShaderGeomText
float4x4 Proj;
struct VI { float3 pos : POSITION; float4 col : COLOR0; };
struct VO { float4 pos : POSITION; float4 col : COLOR0; };
VO vertex_shader(VI i) { VO o; o.pos = mul(float4(i.pos, 1.0), Proj); o.col = i.col; return o; }
)";

inline constexpr const char* kPixelShaderGeomText = R"(// gPixelShaderGeomText
float4 pixel_shader(float4 col : COLOR0) : COLOR0 { return col; }
)";

inline constexpr const char* kVertexShaderTexturedMultText = R"(// gVertexShaderTexturedMultText
float4x4 Proj;
struct VI { float4 pos : POSITION; float4 col : COLOR0; float4 spec : COLOR1; float2 uv : TEXCOORD0; };
struct VO { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VO vertex_shader(VI i) { VO o; o.pos = mul(i.pos, Proj); o.col = i.col; o.uv = i.uv; return o; }
)";

// All four channels multiply: opaque white leaves the texel as it is, and alpha 0.5 on texel alpha
// 0.5 gives 0.25.
inline constexpr const char* kPixelShaderTexturedMultText = R"(// gPixelShaderTexturedMultText
texture g_MeshTexture;
sampler TextureSampler = sampler_state { Texture = <g_MeshTexture>; MipFilter = LINEAR; MinFilter = LINEAR; MagFilter = LINEAR; };
float4 pixel_shader(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return col * tex2D(TextureSampler, uv); }
)";

// Green of the second colour becomes tint.x and blue becomes tint.y.
inline constexpr const char* kVertexShaderTexturedTintText = R"(// gVertexShaderTexturedTintText
float4x4 Proj;
struct VI { float4 pos : POSITION; float4 col : COLOR0; float4 spec : COLOR1; float2 uv : TEXCOORD0; };
struct VO { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; float2 tint : TEXCOORD1; };
VO vertex_shader(VI i) { VO o; o.pos = mul(i.pos, Proj); o.col = i.col; o.uv = i.uv; o.tint = i.spec.gb; return o; }
)";

// Weights of tint (0, 1) show the texture's rgb alone, (1, 0) the vertex colour's; alpha is their
// product either way.
inline constexpr const char* kPixelShaderTexturedTintText = R"(// gPixelShaderTexturedTintText
texture g_MeshTexture;
sampler TextureSampler = sampler_state { Texture = <g_MeshTexture>; MipFilter = LINEAR; MinFilter = LINEAR; MagFilter = LINEAR; };
float4 pixel_shader(float4 col : COLOR0, float2 uv : TEXCOORD0, float2 tint : TEXCOORD1) : COLOR0
{ float4 t = tex2D(TextureSampler, uv); return float4(t.rgb * tint.y + col.rgb * tint.x, t.a * col.a); }
)";

}  // namespace d3d9test
