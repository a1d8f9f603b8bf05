// gVertexShaderGeomText
float4x4 Proj;
struct VI { float3 pos : POSITION; float4 col : COLOR0; };
struct VO { float4 pos : POSITION; float4 col : COLOR0; };
VO vertex_shader(VI i)
{
    VO o;
    o.pos = mul(float4(i.pos, 1.0), Proj);
    o.col = i.col;
    return o;
}
