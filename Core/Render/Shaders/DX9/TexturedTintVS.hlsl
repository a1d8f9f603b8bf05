// gVertexShaderTexturedTintText
float4x4 Proj;
struct VI { float4 pos : POSITION; float4 col : COLOR0; float4 spec : COLOR1; float2 uv : TEXCOORD0; };
struct VO { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; float2 tint : TEXCOORD1; };
VO vertex_shader(VI i)
{
    VO o;
    o.pos = mul(i.pos, Proj);
    o.col = i.col;
    o.uv = i.uv;
    o.tint = i.spec.gb;
    return o;
}
